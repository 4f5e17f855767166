/*
 * Wraps the update window TFActualizar as the start-up's IActualizar. CrearVentanaActualizar
 * returns a factory that captures the client and builds one wrapper per call. Each wrapper
 * publishes its window in FActualizar while it lives. LeeNumeroCliente reads the customer number
 * from nibo.ini and falls back to 0.
 */
#include "app/VentanaActualizar.h"

#include <filesystem>

#include "app/AppRuntime.h"
#include "platform/ini/IniFile.h"
#include "update/uFActualizar.h"

namespace {

class TVentanaActualizar : public IActualizar {
public:
  TVentanaActualizar(TIniFile* ini, std::string& ruta, TEntradaPrograma& programa, int32_t numero,
                     TdmNIBOClient* cliente)
      : ventana_(nullptr, ini, ruta, programa, numero) {
    // A null client leaves the window with the client it was built with.
    if (cliente) ventana_.SetCliente(cliente);
    FActualizar = &ventana_;
  }
  ~TVentanaActualizar() override {
    // It is cleared only while it still points here, so a window published later stays published.
    if (FActualizar == &ventana_) FActualizar = nullptr;
  }

  void SetPreComprobado(bool value) override { ventana_.SetPreComprobado(value); }

  bool CheckActualizaciones() override {
    // The check is optional: an answer of the service that cannot be read
    // is shown and the start-up goes on without it.
    try {
      return ventana_.CheckActualizaciones();
    } catch (const std::exception& error) {
      Application().ShowException(error);
      // False reads as "no update chosen", so the start-up carries on.
      return false;
    }
  }

  int ShowModal() override { return ventana_.ShowModal(); }

private:
  TFActualizar ventana_;
};

}  // namespace

TCrearActualizar CrearVentanaActualizar(TdmNIBOClient* cliente) {
  return [cliente](TIniFile* ini, std::string& ruta, TEntradaPrograma& programa,
                   int32_t numero) -> std::unique_ptr<IActualizar> {
    return std::make_unique<TVentanaActualizar>(ini, ruta, programa, numero, cliente);
  };
}

int32_t LeeNumeroCliente(const std::string& rutaNiboIni) {
  std::error_code error;
  // With the error_code overload, a path that cannot be checked counts as missing instead of
  // throwing.
  if (!std::filesystem::exists(rutaNiboIni, error)) return 0;
  try {
    return TIniFile(rutaNiboIni).ReadInteger("Server", "NumeroCliente", 0);
  } catch (const std::exception&) {
    return 0;
  }
}
