/*
 * Defines the shared steps of the goods documents. Each step delegates to the common helpers
 * (TNumeracion, lineasdocumento, anticipos, satelite) and passes the side's constants from
 * Doc::kLado and the key type, series and number. Propio casts down to the concrete document,
 * which answers GetTipo and is handed to DocumentoDeLinea as the owner of the lines. The key is
 * read from the current number at each call, so lines and advances written before NumerarSiNuevo
 * or GetSiguienteNumero carry the old number.
 */
#pragma once
// The steps of TDocumentoAlmacen. Included only by the source of each side,
// which instantiates them for its own document (complete there).
#include <tuple>

#include "model/articles/Almacen.h"
#include "model/core/AnticiposAlmacen.h"
#include "model/core/DocumentoAlmacen.h"
#include "model/core/LineasDocumento.h"
#include "model/core/ListaPropia.h"
#include "model/core/Numeracion.h"
#include "model/core/Serie.h"
#include "model/invoices/LineaAlmacen.h"
#include "platform/db/Query.h"
#include "platform/db/Statement.h"

template <class Doc, class Tercero, class Anticipo>
TDocumentoAlmacen<Doc, Tercero, Anticipo>::TDocumentoAlmacen() = default;

template <class Doc, class Tercero, class Anticipo>
TDocumentoAlmacen<Doc, Tercero, Anticipo>::~TDocumentoAlmacen() = default;

template <class Doc, class Tercero, class Anticipo>
std::string TDocumentoAlmacen<Doc, Tercero, Anticipo>::GetDescripcion() const {
  // For example, kLado.descripcion "Albarán de Venta : " followed by series 3 and number 12 gives
  // "Albarán de Venta : 0003/0000012".
  return FormatDescripcion(Doc::kLado.descripcion);
}

template <class Doc, class Tercero, class Anticipo>
TLineaAlmacen& TDocumentoAlmacen<Doc, Tercero, Anticipo>::AddLinea(
    std::unique_ptr<TLineaAlmacen> linea) {
  // The owner comes from the concrete document, so the line points to the Doc and not only to this
  // base.
  return partes_.AddLinea(std::move(linea), DocumentoDeLinea(Propio()));
}

template <class Doc, class Tercero, class Anticipo>
TLineaAlmacen& TDocumentoAlmacen<Doc, Tercero, Anticipo>::AddLinea() {
  return AddLinea(std::make_unique<TLineaAlmacen>());
}

template <class Doc, class Tercero, class Anticipo>
void TDocumentoAlmacen<Doc, Tercero, Anticipo>::AssignComun(const Doc& other) {
  const TDocumentoAlmacen& otro = other;
  // The event handlers are copied too, so the copy notifies the same form as the original.
  OnChange = otro.OnChange;
  OnBeforeCalculate = otro.OnBeforeCalculate;
  partes_.AssignCompaneros(otro.partes_);
  GetSerie().Assign(otro.GetSerie());
  AssignCabecera(otro);
  // The old lines are destroyed first, so the copy replaces them instead of appending to them.
  ClearLineas();
  partes_.CopiarLineas(otro.partes_, DocumentoDeLinea(Propio()));
}

// ---------------------------------------------------------------------------
// Numbering and lines

template <class Doc, class Tercero, class Anticipo>
Variant TDocumentoAlmacen<Doc, Tercero, Anticipo>::GetSiguienteNumero(db::Query& query) {
  TSerie& serie = GetSerie();
  const int tipo = Propio().GetTipo();
  // kLado.usados gives the side's used numbers of this type and series, which the numbering reads
  // with the counter for the side's class and type.
  const int32_t numero =
      TNumeracion().Proponer(serie, TNumeracion::ContadorDocumento(Doc::kLado.clase, tipo), query,
                             Doc::kLado.usados(tipo, serie.GetSerie()));
  SetNumero(numero);
  return Variant(numero);
}

template <class Doc, class Tercero, class Anticipo>
void TDocumentoAlmacen<Doc, Tercero, Anticipo>::NumerarSiNuevo(db::Query& query,
                                                               db::Statement& sql) {
  const int tipo = Propio().GetTipo();
  // A delivery note (10) with number 0 is numbered. An order (9) already numbered 5 keeps 5. A
  // type 11 document with number 0 stays at 0.
  if (GetNumero() != 0 || (tipo != 9 && tipo != 10)) return;
  SetNumero(TNumeracion().Numerar(GetSerie(),
                                  TNumeracion::ContadorDocumento(Doc::kLado.clase, tipo), query,
                                  sql, Doc::kLado.usados(tipo, GetSerieCodigo())));
}

template <class Doc, class Tercero, class Anticipo>
int TDocumentoAlmacen<Doc, Tercero, Anticipo>::InsertLineas(db::Statement& sql) {
  return lineasdocumento::InsertLineas(partes_.lineas, GetAlmacen(), sql);
}

template <class Doc, class Tercero, class Anticipo>
int TDocumentoAlmacen<Doc, Tercero, Anticipo>::SaveLineas(db::Statement& sql) {
  // The side's line table and letter, together with the current key, pick the stored rows that are
  // renumbered and trimmed.
  return lineasdocumento::SaveLineas(
      partes_.lineas, GetAlmacen(), sql,
      {Doc::kLado.tablaLineas, Doc::kLado.es, Propio().GetTipo(), GetSerieCodigo(), GetNumero()});
}

template <class Doc, class Tercero, class Anticipo>
int TDocumentoAlmacen<Doc, Tercero, Anticipo>::DeleteAllLineas(db::Statement& sql) {
  return lineasdocumento::DeleteAllLineas(sql, {Doc::kLado.tablaLineas, Doc::kLado.es,
                                                Propio().GetTipo(), GetSerieCodigo(), GetNumero()});
}

template <class Doc, class Tercero, class Anticipo>
void TDocumentoAlmacen<Doc, Tercero, Anticipo>::CalculateDescuentosLinea(
    TLineaAlmacen& linea) const {
  // Each discount applies to what the ones before left. With price 10, quantity 2 and 10% then 5%:
  // dto1 = 2, dto2 = 5% of 18 = 0.9, so 2.9 in all rather than 15% of 20 = 3.
  const double g = linea.GetPrecio() * linea.GetCantidad();
  const double dto1 = g * linea.GetDto() / 100;
  const double dto2 = (g - dto1) * linea.GetDto2() / 100;
  const double dto3 = (g - dto1 - dto2) * linea.GetDto3() / 100;
  const double dto4 = (g - dto1 - dto2 - dto3) * linea.GetDto4() / 100;
  linea.SetImpDto(dto1);
  linea.SetImpDto2(dto2);
  linea.SetImpDto3(dto3);
  linea.SetImpDto4(dto4);
}

template <class Doc, class Tercero, class Anticipo>
int TDocumentoAlmacen<Doc, Tercero, Anticipo>::ComputeServido() const {
  // For example, lines served 1 and 1 give 1, 1 and 0 give 2, and no lines give 0.
  return lineasdocumento::ComputeEstado(partes_.lineas, &TLineaAlmacen::GetServido);
}

template <class Doc, class Tercero, class Anticipo>
int TDocumentoAlmacen<Doc, Tercero, Anticipo>::ComputePedido() const {
  return lineasdocumento::ComputeEstado(partes_.lineas, &TLineaAlmacen::GetPedido);
}

// ---------------------------------------------------------------------------
// Advance dues and their uses, under the document's own key: its TIPO_,
// which GetTipo answers on both sides

template <class Doc, class Tercero, class Anticipo>
int TDocumentoAlmacen<Doc, Tercero, Anticipo>::LoadAnticipos(db::Query& query) {
  // The concrete document is passed as the owner of each due it reads.
  return anticipos::Cargar(Propio(), {Propio().GetTipo(), GetSerieCodigo(), GetNumero()},
                           partes_.anticipos, partes_.referenciasVto, query);
}

template <class Doc, class Tercero, class Anticipo>
int TDocumentoAlmacen<Doc, Tercero, Anticipo>::SaveAnticipos(db::Statement& sql) {
  return anticipos::Guardar(Propio(), partes_.anticipos, partes_.referenciasVto, sql);
}

template <class Doc, class Tercero, class Anticipo>
int TDocumentoAlmacen<Doc, Tercero, Anticipo>::InsertReferenciasVto(db::Statement& sql) {
  return anticipos::InsertReferencias<Doc>(partes_.referenciasVto, sql);
}

template <class Doc, class Tercero, class Anticipo>
int TDocumentoAlmacen<Doc, Tercero, Anticipo>::DeleteAnticipos(db::Statement& sql) {
  // The result counts only the advance dues; the rows of the uses deleted afterwards are not
  // added.
  const int filas =
      anticipos::BorrarAnticipos<Doc>({Propio().GetTipo(), GetSerieCodigo(), GetNumero()}, sql);
  DeleteReferenciasVto(sql);
  return filas;
}

template <class Doc, class Tercero, class Anticipo>
int TDocumentoAlmacen<Doc, Tercero, Anticipo>::DeleteReferenciasVto(db::Statement& sql) {
  return anticipos::BorrarReferencias<Doc>({Propio().GetTipo(), GetSerieCodigo(), GetNumero()},
                                           sql);
}

template <class Doc, class Tercero, class Anticipo>
void TDocumentoAlmacen<Doc, Tercero, Anticipo>::SincronizarAnticipos(db::Statement& sql,
                                                                     bool usosSueltos) {
  // Both lists go to satelite::Sincronizar together, with DeleteAnticipos and InsertAnticipos as
  // the steps that clear and write them.
  satelite::Sincronizar(
      std::tie(partes_.anticipos, partes_.referenciasVto), sql,
      satelite::ReemplazarTodas{
          .borrarTodas = [this](db::Statement& s) { DeleteAnticipos(s); },
          .insertar = [this, usosSueltos](db::Statement& s) { InsertAnticipos(s, usosSueltos); }});
}

template <class Doc, class Tercero, class Anticipo>
void TDocumentoAlmacen<Doc, Tercero, Anticipo>::InsertAnticipos(db::Statement& sql,
                                                                bool usosSueltos) {
  // SaveAnticipos writes the uses along with the advances. Without advances, only a caller passing
  // usosSueltos writes the uses alone, so an order without advances writes nothing.
  if (!partes_.anticipos.Empty())
    SaveAnticipos(sql);
  else if (usosSueltos && !partes_.referenciasVto.Empty())
    InsertReferenciasVto(sql);
}
