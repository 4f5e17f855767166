#include "app/SeleccionaBDArranque.h"

#include "app/FSplash.h"
#include "app/PondaviaData.h"
#include "config/ConfigAlmacen.h"
#include "config/forms/uFDatosConexion.h"
#include "config/forms/uFSeleccionaBD2.h"

TSeleccionaBDArranque::TSeleccionaBDArranque(db::Database& bdSistema, db::Transaction& tranSis,
                                             TConfigAlmacen& config, db::Database* almacenDB)
    // Owned by the splash while it shows: the splash stays on top and would
    // otherwise hide the chooser on a real desktop, as it would the login.
    : form_(std::make_unique<TFSeleccionaBD2>(FSplash && FSplash->isVisible() ? FSplash : nullptr,
                                              bdSistema, tranSis, config)) {
  form_->SetEditorConexion(TFDatosConexion::Editor(bdSistema, tranSis, almacenDB));
}

TSeleccionaBDArranque::~TSeleccionaBDArranque() = default;

int TSeleccionaBDArranque::Execute(db::DestinoConexion& destino, std::string& descripcion,
                                   std::string& prefijo) {
  // The chooser hands its choice over as loose values; a cancelled one
  // leaves them, and so the target, as they were.
  std::string servidor = destino.Servidor();
  int puerto = destino.Puerto();
  std::string ruta = destino.Ruta();
  const int result = form_->Execute(servidor, puerto, ruta, descripcion, prefijo);
  if (result == 1) destino = db::DestinoConexion(servidor, puerto, std::move(ruta));
  return result;
}

TCrearSeleccionaBD CrearSeleccionaBDArranque() {
  return []() -> std::unique_ptr<ISeleccionaBD> {
    if (!PondaviaData || !PondaviaData->ConfigAlmacen) return nullptr;
    TPondaviaData& data = *PondaviaData;
    return std::make_unique<TSeleccionaBDArranque>(data.BDSISTEMA, data.TranSIS,
                                                   *data.ConfigAlmacen, &data.AlmacenDB);
  };
}
