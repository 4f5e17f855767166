/*
 * Copies the header columns named in kCopiaCabecera from another goods document, through the
 * shared header's column table.
 */
#include "model/core/CabeceraDocumento.h"

#include "model/core/ColumnasAlmacen.h"

namespace {

constexpr auto kCabecera = columnasalmacen::Cabecera<TCabeceraAlmacen>();

}  // namespace

void TCabeceraAlmacen::AssignCabecera(const TCabeceraAlmacen& other) {
  columnas::Copiar<TCabeceraAlmacen>(kCabecera, *this, other, columnasalmacen::kCopiaCabecera);
}
