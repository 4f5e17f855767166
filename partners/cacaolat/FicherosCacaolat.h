#pragma once
#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "partners/cacaolat/SeleccionCacaolat.h"
#include "partners/core/EstadoProceso.h"
#include "platform/core/DateTime.h"

// The six files the Cacaolat export leaves in its folder, written from the
// rows the filter loaded: one record a line, every field followed by "|#|"
// (the last one too), Windows-1252, CR LF after every line. Plain C++: the
// form hands in the selection, its run state and the folder.

namespace cacaolat {

// The files in the order they are written and sent.
enum class TFicheroCacaolat { Articulos = 0, Vendedores, Rutas, Clientes, Ventas, Clasificaciones };
constexpr size_t kFicherosCacaolat = 6;
using TNombresFicheros = std::array<std::string, kFicherosCacaolat>;

// Prefix + "dd-mm-yyyy" of `fecha` + ".txt", in the order above.
TNombresFicheros NombresFicheros(TDateTime fecha);

// Removes every file of the six kinds from the folder, whatever day its name
// holds: what an earlier generation (of this window or another) left must
// not go out with the next upload as if it were the latest.
void BorraFicherosCacaolat(const std::string& carpeta);

// "#########0.###": at most three decimals, trailing zeros dropped, decimal
// comma, no thousands separator.
std::string NumeroCacaolat(double valor);

// The numbers of a sales line, each rounded to three decimals in this order
// (q, p, d, u, n). A line without quantity has no discount per unit: u and
// n are 0.
struct TNumerosVenta {
  double q = 0, p = 0, d = 0, u = 0, n = 0;
};
TNumerosVenta NumerosVenta(double cantidad, double precio, double importeDto);

// A value that would break the partner's record: each CR and LF becomes a
// blank, then each "#" between two "|" a blank. True when it changed.
bool LimpiaValor(std::string& valor);

// One field of a file's table (in FicherosCacaolat.cpp).
struct TCampoTabla;

// How a generation ended.
enum class TFinGeneracion {
  Escrita,   // the six files (or those with rows) are in the folder
  Detenida,  // "Detener" or a row that could not be written: files deleted
};

class TFicherosCacaolat {
public:
  // The three are the caller's and outlive this object.
  TFicherosCacaolat(const TSeleccionCacaolat& seleccion, TEstadoProceso& estado,
                    std::string carpeta, TNombresFicheros nombres);

  // The six writers in order; a stop or a failure deletes what this
  // generation wrote. A file that cannot be written is logged and ends it
  // as a stop; the text of that failure is in Error().
  TFinGeneracion Genera();
  const std::string& Error() const { return error_; }

  // One file each; false when the generation must stop (a stop asked for,
  // a value the file cannot hold, a write that failed).
  bool WriteArticulos();
  bool WriteVendedores();
  bool WriteRutas();
  bool WriteClientes();
  bool WriteVentas();
  bool WriteClasificaciones();

  std::string Ruta(TFicheroCacaolat fichero) const;

private:
  bool Escribe(TFicheroCacaolat fichero, TListaCacaolat lista,
               const std::vector<TCampoTabla>& tabla, const char* estadoTexto,
               const char* cuentaTexto, const char* contador);
  bool Guarda(TFicheroCacaolat fichero, const std::string& bytes);
  void Borra(TFicheroCacaolat fichero);

  const TSeleccionCacaolat& seleccion_;
  TEstadoProceso& estado_;
  std::string carpeta_;
  TNombresFicheros nombres_;
  std::array<bool, kFicherosCacaolat> escritos_{};
  std::string error_;
};

}  // namespace cacaolat
