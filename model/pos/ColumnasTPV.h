/*
 * Builds, for a document type D, the array of column descriptions that the ticket and invoice
 * header rows share. Each entry pairs a column name and type with a getter that binds it and a
 * setter that loads it. Many columns reach through the document into its shift, its till, its
 * seller, its customer and its locator, so loading a row also writes into those objects. NULLs
 * come from getters that return an empty Variant, together with each column's Regla. Entries
 * marked SinCarga are written but never loaded, and their setters do nothing.
 */
#pragma once
#include <array>
#include <cstdint>
#include <string>

#include "model/core/Columnas.h"
#include "model/parties/Cliente.h"
#include "model/parties/Vendedor.h"
#include "model/pos/Caja.h"
#include "model/pos/DocumentoTPV.h"
#include "model/pos/Localizador.h"
#include "model/pos/Turno.h"
#include "model/treasury/ConjuntoImportesFP.h"
#include "platform/core/TextUtils.h"

// The header columns the ticket's row (TICKET) and the point-of-sale
// invoice's (FACTURA) share, for the document D that binds or loads them.
// Each document joins them with its own (columnas::Juntar) into the table of
// its row; the statements name the columns in their own order, so the
// table's order means nothing. The NULL rules are the ticket's: the
// locator's three columns go NULL together when there is no locator, the
// terminal id and the GUID when blank, the loyalty card's two columns when
// there is no card.
namespace columnas_tpv {

namespace detail {

// The till is reached through the document's shift. Loading CAJA_, ALMACEN_ and SERIE_ therefore
// sets the code, warehouse and series of the till that GetTurno returns.
template <class D>
TCaja& Caja(D& d) {
  return d.GetTurno().GetCaja();
}
// The const overload serves the getters, which only read.
template <class D>
const TCaja& Caja(const D& d) {
  return d.GetTurno().GetCaja();
}

// Blank means empty after Trim, so a text of spaces alone counts as blank and is written as NULL.
inline bool EnBlanco(const std::string& texto) { return Trim(texto).empty(); }
// Widening to int64_t makes every integer column bind as the same Variant type.
inline Variant Entero(int64_t v) { return Variant(v); }
// Writes 1 or 0; the loaders of VALIDADO and SINCRONIZADO treat any nonzero value as true.
inline Variant Flag(bool v) { return Variant(static_cast<int64_t>(v ? 1 : 0)); }

}  // namespace detail

// The shared columns; the number's column is named by the document's tables
// (TDocumentoTPV::TTablas::columnaDocumento, "TICKET_" or "FACTURA_").
template <class D>
constexpr auto Comunes(const char* columnaNumero) {
  using C = columnas::Campos<D>;
  using columnas::Regla;
  using columnas::Tipo;
  using detail::Caja;
  using detail::EnBlanco;
  using detail::Entero;
  using detail::Flag;
  // Every element has the same column type, so std::array deduces one array that columnas::Juntar
  // can join with each document's own columns.
  return std::array{
      C::Propia(
          columnaNumero, Tipo::Entero, [](const D& o) { return Entero(o.GetNumero()); },
          [](D& o, const Variant& v) { o.SetNumero(v.AsInteger()); }),
      C::Propia(
          "CAJA_", Tipo::Entero, [](const D& o) { return Entero(Caja(o).GetCaja()); },
          [](D& o, const Variant& v) { Caja(o).SetCaja(v.AsInteger()); }),
      C::Propia(
          "TURNO", Tipo::Entero, [](const D& o) { return Entero(o.GetTurno().TURNO); },
          [](D& o, const Variant& v) { o.GetTurno().TURNO = v.AsInteger(); }),
      C::Propia(
          "VENDEDOR_", Tipo::Texto, [](const D& o) { return Variant(o.GetVendedor().Vendedor); },
          [](D& o, const Variant& v) { o.GetVendedor().Vendedor = v.AsString(); }, Regla::Normal,
          10),
      C::Propia(
          "NOMVENDEDOR", Tipo::Texto,
          [](const D& o) { return Variant(o.GetVendedor().GetNombre()); },
          [](D& o, const Variant& v) { o.GetVendedor().SetNombre(v.AsString()); }, Regla::Normal,
          60),
      C::Propia(
          "ALMACEN_", Tipo::Texto,
          [](const D& o) { return Variant(Caja(o).GetAlmacen().GetAlmacen()); },
          [](D& o, const Variant& v) { Caja(o).GetAlmacen().SetAlmacen(v.AsString()); },
          Regla::Normal, 3),
      C::Propia(
          "SERIE_", Tipo::Entero, [](const D& o) { return Entero(Caja(o).GetSerie().GetSerie()); },
          [](D& o, const Variant& v) { Caja(o).GetSerie().SetSerie(v.AsInteger()); }),
      C::Propia(
          "FECHA_APERTURA", Tipo::Fecha,
          [](const D& o) { return Variant(o.GetTurno().FECHA_APERTURA); },
          [](D& o, const Variant& v) { o.GetTurno().FECHA_APERTURA = v.AsDateTime(); }),
      C::Propia(
          "CLIENTE_", Tipo::Entero, [](const D& o) { return Entero(o.GetCliente().GetCliente()); },
          [](D& o, const Variant& v) { o.GetCliente().SetCliente(v.AsInteger()); }),
      C::Propia(
          "LOCALIZADOR", Tipo::Texto,
          [](const D& o) { return Variant(o.GetLocalizador().GetLocalizador()); },
          [](D& o, const Variant& v) { o.GetLocalizador().SetLocalizador(v.AsString()); },
          Regla::NuloSiVacio, 3),
      C::Propia(
          "TIPOLOCALIZADOR", Tipo::Texto,
          [](const D& o) {
            const TLocalizador& l = o.GetLocalizador();
            // The locator's code decides the NULL, not the type: with an empty code and a type
            // set, NULL is still written.
            return l.GetLocalizador().empty() ? Variant() : Variant(l.GetTipo());
          },
          [](D& o, const Variant& v) { o.GetLocalizador().SetTipo(v.AsString()); },
          Regla::NuloSiVacio, 10),
      C::Propia(
          "NCOMENSALES", Tipo::Entero,
          [](const D& o) {
            const TLocalizador& l = o.GetLocalizador();
            // Likewise, with no locator code even a nonzero diner count is written as NULL.
            return l.GetLocalizador().empty() ? Variant() : Entero(l.GetNComensales());
          },
          [](D& o, const Variant& v) { o.GetLocalizador().SetNComensales(v.AsInteger()); },
          Regla::NuloSiVacio),
      C::template Fecha<&D::FECHACIERRE>("FECHACIERRE"),
      C::Propia(
          "NUMLINEAS", Tipo::Entero, [](const D& o) { return Entero(o.GetNumLineas()); },
          [](D&, const Variant&) {})
          .SinCarga(),
      // The name the document was made out to, which the load puts back over
      // the customer's current one.
      C::Propia(
          "NOMCLI", Tipo::Texto, [](const D& o) { return Variant(o.GetCliente().GetNombre()); },
          [](D& o, const Variant& v) {
            // Loading sets the customer's name and the document's own NOMCLI to the same text,
            // while binding reads the customer's name. A name changed on the customer after
            // loading is therefore what gets written.
            o.GetCliente().SetNombre(v.AsString());
            o.NOMCLI = v.AsString();
          },
          Regla::Normal, 80),
      C::Propia(
          "PORDTO", Tipo::Doble, [](const D& o) { return Variant(o.PORDTO); },
          [](D& o, const Variant& v) {
            o.PORDTO = v.AsDouble();
            // The document's PORDTO is set first and then copied to the customer, so both hold the
            // same discount; binding reads only the document's value.
            o.GetCliente().SetDto(o.PORDTO);
          }),
      C::template De<&D::IMPORTEDTO>("IMPORTEDTO"),
      C::template De<&D::PORCOMI_VENDEDOR>("PORCOMI_VENDEDOR"),
      C::template De<&D::BASE>("BASE"),
      C::template De<&D::CUANTIAIVA>("CUANTIAIVA"),
      C::template De<&D::CUANTIARECARGO>("CUANTIARECARGO"),
      C::Propia(
          "IMPORTETOTAL", Tipo::Doble, [](const D& o) { return Variant(o.GetTotal()); },
          [](D& o, const Variant& v) { o.SetTotal(v.AsDouble()); }),
      C::template De<&D::CONTADO>("CONTADO"),
      C::template De<&D::CUENTA>("CUENTA"),
      C::template De<&D::TARJETA>("TARJETA"),
      C::template De<&D::VALE>("VALE"),
      // Written for the reports; the load rebuilds the split from the
      // document's payment table (TICKET_FP, FACTURA_FP).
      C::Propia(
          "OTRASFP", Tipo::Doble,
          [](const D& o) {
            // GetImportesFP may return null, and then 0.0 is written; otherwise the split's total
            // is written.
            return Variant(o.GetImportesFP() ? o.GetImportesFP()->GetTotal() : 0.0);
          },
          [](D&, const Variant&) {})
          .SinCarga(),
      C::template De<&D::BASE1>("BASE1"),
      C::template De<&D::BASE2>("BASE2"),
      C::template De<&D::BASE3>("BASE3"),
      C::template De<&D::BASEEXENTA>("BASEEXENTA"),
      C::template De<&D::IMPORTEIVA1>("IMPORTEIVA1"),
      C::template De<&D::IMPORTEIVA2>("IMPORTEIVA2"),
      C::template De<&D::IMPORTEIVA3>("IMPORTEIVA3"),
      C::template De<&D::RECARGO1>("RECARGO1"),
      C::template De<&D::RECARGO2>("RECARGO2"),
      C::template De<&D::RECARGO3>("RECARGO3"),
      C::template De<&D::CAMBIO>("CAMBIO"),
      C::Propia(
          "VALIDADO", Tipo::Logico, [](const D& o) { return Flag(o.GetValidado()); },
          [](D& o, const Variant& v) { o.SetValidado(v.AsInt64() != 0); }, Regla::SiNo),
      C::template De<&D::BONIFICACION>("BONIFICACION"),
      C::template De<&D::APAGAR>("APAGAR"),
      C::Propia(
          "SINCRONIZADO", Tipo::Logico, [](const D& o) { return Flag(o.GetSincronizado()); },
          [](D& o, const Variant& v) { o.SetSincronizado(v.AsInt64() != 0); }, Regla::SiNo),
      C::template De<&D::NUMCOMANDA>("NUMCOMANDA").Opcional(),
      C::template De<&D::REFERENCIA>("REFERENCIA", 40).Opcional(),
      C::Propia(
          "ID_TERMINAL", Tipo::Texto,
          [](const D& o) {
            // Trim is used only for the test: a terminal id that is not blank is written as given,
            // spaces included.
            return EnBlanco(o.GetIdTerminal()) ? Variant() : Variant(o.GetIdTerminal());
          },
          [](D& o, const Variant& v) { o.SetIdTerminal(v.AsString()); }, Regla::NuloSiVacio, 40)
          .Opcional(),
      C::template Fecha<&D::HORAIMPCUENTA>("HORAIMPCUENTA", Regla::NuloSinDia).Opcional(),
      C::Propia(
          "ID", Tipo::Texto, [](const D& o) { return EnBlanco(o.ID) ? Variant() : Variant(o.ID); },
          [](D& o, const Variant& v) { o.ID = v.AsString(); }, Regla::NuloSiVacio, 38)
          .Opcional(),
      C::Propia(
          "TFIDE_NUMERO_", Tipo::Texto,
          [](const D& o) {
            // A blank card number is written as NULL, which also decides the points column below.
            return EnBlanco(o.GetTfideNumero()) ? Variant() : Variant(o.GetTfideNumero());
          },
          [](D& o, const Variant& v) { o.SetTfideNumero(v.AsString()); }, Regla::NuloSiVacio, 30)
          .Opcional(),
      C::Propia(
          "TFIDE_MOV_PUNTOS", Tipo::Entero,
          [](const D& o) {
            // The points follow the card number, not their own value. Points with no card are
            // written as NULL, while a card with 0 points writes 0.
            return EnBlanco(o.GetTfideNumero()) ? Variant() : Entero(o.GetTfideMovPuntos());
          },
          [](D& o, const Variant& v) { o.SetTfideMovPuntos(v.AsInteger()); }, Regla::NuloSiVacio)
          .Opcional(),
      C::template De<&D::TPVPC_CECABANK>("TPVPC_CECABANK", 1000).Opcional(),
      // Read through the TicketBAI record's own loader.
      C::template De<&D::TICKETBAI_ID>("TICKETBAI_ID").Opcional().SinCarga(),
  };
}

}  // namespace columnas_tpv
