#pragma once
#include <cstdint>
#include <exception>
#include <memory>
#include <string>
#include <string_view>

#include "model/core/GuardadoDocumento.h"
#include "model/core/ListaPropia.h"
#include "model/invoices/LineaAlmacen.h"
#include "platform/core/DateTime.h"
#include "platform/db/Command.h"
#include "platform/db/DbError.h"
#include "platform/db/Statement.h"
#include "platform/ui/DialogService.h"

namespace db {
class Param;
class Query;
class Statement;
}  // namespace db

// What the warehouse documents of both sides (notes, orders, quotes and
// purchase proposals) do alike, whatever their table: a header row read by
// column name, a notice box, the link rows between their lines, the advance
// of an order and what is still pending of it.

namespace documentos {

// A row read by column name; a null column reads as 0, "" or no.
struct FilaDocumento {
  db::Command& row;
  db::Field& Campo(std::string_view nombre) const { return row.FieldByName(nombre); }
  std::string Texto(std::string_view nombre) const;
  double Real(std::string_view nombre) const;
  int32_t Entero(std::string_view nombre) const;
  TDateTime Fecha(std::string_view nombre) const;
  // The columns that hold "S" or "N".
  bool Si(std::string_view nombre) const { return Texto(nombre) == "S"; }
};

// A box with the application's title, shown through MostrarAviso: a partner
// run that routes the business objects' boxes to its incidence list gets
// these too.
void Aviso(const std::string& texto, ui::MsgIcon icono = ui::MsgIcon::None);
// The text without its leading and trailing blanks and control characters.
std::string Recortado(const std::string& texto);

// A date-time whose whole part is 0 is no date.
bool EsFecha(TDateTime valor);
// The date, or NULL when it is no date.
void FechaONulo(db::Param& param, TDateTime valor);

// Writes both link rows of each line with a partner (LineaEnlace) and clears
// the pair: the partner's line must not keep pointing at a line it does not
// own.
void InsertarEnlaces(TListaPropia<TLineaAlmacen>& lineas, db::Statement& sql);
// Adds `cantidad` of one source line to the order as a line of its own,
// linked both ways to the source line, which records it as ordered (in
// memory and in its stored row); then writes the link rows. Pedido is the
// order's class, of either side.
template <class Pedido>
void PedirLinea(Pedido& pedido, TLineaAlmacen& linea, db::Statement& sql, double cantidad) {
  auto nueva = std::make_unique<TLineaAlmacen>();
  nueva->Assign(linea);
  TLineaAlmacen& anadida = pedido.AddLinea(std::move(nueva));
  anadida.SetNumLin(pedido.GetLineas().Count() - 1);
  anadida.LineaEnlace = &linea;
  linea.LineaEnlace = &anadida;
  anadida.SetCantidad(cantidad);
  anadida.SetCantPedida(cantidad);
  linea.SetCantPedida(linea.GetCantPedida() + cantidad);
  pedido.CalculateDescuentosLinea(anadida);
  linea.AddCantPedida(sql, cantidad);
  InsertarEnlaces(pedido.GetLineas(), sql);
}

// Deletes the link rows from and to the document's lines in each of the two
// link tables, in the order given; the rows of the second deletion. `es` is
// the side of the document: "E" or "S".
int BorrarEnlaces(db::Statement& sql, const char* tabla1, const char* tabla2, int32_t numero,
                  int32_t serie, int32_t tipo, const char* es);

// A delivery note's save under its savepoint (TGuardadoDocumento): the
// step's result, or 0 when a line has shown its own box or anything else
// failed, which mostrar(text) shows. Every road out leaves nothing of the
// step behind.
template <class Documento, class Paso, class Mostrar>
int GuardarNota(Documento& nota, db::Statement& sql, Paso paso, Mostrar mostrar) {
  try {
    return TGuardadoDocumento::Ejecutar(nota, *sql.GetTransaction(), paso);
  } catch (const ELineaMostrada&) {
    // The line has shown its message.
    return 0;
  } catch (const std::exception& e) {
    mostrar(db::ConDetalle(e.what(), db::DetalleDe(e)));
    return 0;
  }
}
// The delivery note's advance check, both to the cent: an advance above the
// total is refused; true when an advance covers a total above 0, which
// leaves the note collected (paid).
bool CheckAnticipoNota(double anticipoTotal, double total);

// The order's handler: the advance's refusal speaks for itself; whatever
// else fails has been shown by the note's save or is not shown at all.
void MostrarErrorPedido(const std::exception& e);
// The advance may not be above the total, both to the cent. Unlike the
// note's check, a covering advance does not mark the order settled.
void CheckAnticipoPedido(double anticipoTotal, double total);
// What is still pending, taxes included, over the open query's line rows
// (CANTIDAD, CANT_SERVIDA, IMPORTETOTAL, IMPORTEIVA, IMPORTERECARGO).
double SumarPendiente(db::Query& query);
// The rows the line query delivered, the query closed.
int CerrarContandoFilas(db::Query& query);

}  // namespace documentos
