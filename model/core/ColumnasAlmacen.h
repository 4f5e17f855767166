#pragma once
#include <array>
#include <cstdint>
#include <type_traits>

#include "model/core/Columnas.h"

struct TCabeceraAlmacen;

// The header columns SALIDAALMACEN and ENTRADAALMACEN have alike, described
// once for both documents: each side's table joins these to its own columns.
// Included by the two documents' sources (and TCabeceraAlmacen's), where the
// header's and the companions' classes are complete: this file only declares
// them, and never includes the header it describes.
namespace columnasalmacen {

using columnas::Regla;
using columnas::Tipo;

// The columns TCabeceraAlmacen holds, for O: TCabeceraAlmacen itself or a
// goods document. H is always TCabeceraAlmacen: a parameter only so that its
// members are looked up where the table is made.
template <class O, class H = TCabeceraAlmacen>
constexpr std::array<columnas::Columna<O>, 33> Cabecera() {
  static_assert(std::is_base_of_v<H, O>);
  using C = columnas::Campos<O>;
  return {{
      C::template Fecha<&H::FECHA>("FECHA"),
      C::template De<&H::NUMBULTOS>("NUMBULTOS"),
      C::template De<&H::REFERENCIA>("REFERENCIA", 40),
      C::template De<&H::OBSERVACIONES>("OBSERVACIONES", 2000),
      C::template De<&H::PORDTO>("PORDTO"),
      C::template De<&H::IMPORTEDTO>("IMPORTEDTO"),
      C::template De<&H::PORTES>("PORTES"),
      C::template De<&H::IVAPORTES>("IVAPORTES"),
      C::template De<&H::RECPORTES>("RECPORTES"),
      C::template De<&H::SUBTOTAL>("SUBTOTAL"),
      C::template De<&H::BASE1>("BASE1"),
      C::template De<&H::BASE2>("BASE2"),
      C::template De<&H::BASE3>("BASE3"),
      C::template De<&H::BASEEXENTA>("BASEEXENTA"),
      C::template De<&H::IVA1>("IVA1"),
      C::template De<&H::IVA2>("IVA2"),
      C::template De<&H::IVA3>("IVA3"),
      C::template De<&H::RECARGO1>("RECARGO1"),
      C::template De<&H::RECARGO2>("RECARGO2"),
      C::template De<&H::RECARGO3>("RECARGO3"),
      C::template De<&H::TOTALBASE>("TOTALBASE"),
      C::template De<&H::TOTALIVA>("TOTALIVA"),
      C::template De<&H::TOTALRECARGO>("TOTALRECARGO"),
      C::template De<&H::TOTALTASAS>("TOTALTASAS"),
      C::template De<&H::TOTALIVA_TASAS>("TOTALIVA_TASAS"),
      C::template De<&H::TOTALRECARGO_TASAS>("TOTALRECARGO_TASAS"),
      C::template De<&H::IMPRETENCION>("IMPRETENCION"),
      C::template De<&H::ANTICIPO>("ANTICIPO"),
      C::template De<&H::ANTICIPOTOTAL>("ANTICIPOTOTAL"),
      C::template De<&H::NUMLINEAS>("NUMLINEAS"),
      // A note not invoiced yet has no invoice date.
      C::template Fecha<&H::FECHAFAC>("FECHAFAC", Regla::NuloSinDia),
      C::template De<&H::SERIEFAC_>("SERIEFAC_"),
      C::template De<&H::FINALIZADO>("FINALIZADO", Regla::SiNo),
  }};
}

// What a copy of a goods document takes of those: not the invoice's date and
// series, the advances nor the notes, which each kind decides on.
inline constexpr const char* kCopiaCabecera[] = {
    "PORDTO",       "IMPORTEDTO", "SUBTOTAL",       "TOTALIVA",
    "TOTALRECARGO", "BASE1",      "BASE2",          "BASE3",
    "BASEEXENTA",   "IVA1",       "IVA2",           "IVA3",
    "RECARGO1",     "RECARGO2",   "RECARGO3",       "TOTALBASE",
    "FECHA",        "NUMBULTOS",  "NUMLINEAS",      "PORTES",
    "IVAPORTES",    "RECPORTES",  "REFERENCIA",     "FINALIZADO",
    "IMPRETENCION", "TOTALTASAS", "TOTALIVA_TASAS", "TOTALRECARGO_TASAS",
};

// The columns both documents keep in TDocumento and in their companions: the
// type and series of the key (the number's column has each side's name), the
// totals and states of the document, and the companions' codes. O is a
// goods document.
template <class O>
constexpr std::array<columnas::Columna<O>, 14> Documento() {
  using C = columnas::Campos<O>;
  return {{
      // Through the virtual setter: a kind that fixes its type keeps it.
      C::Propia(
          "TIPO_", Tipo::Entero,
          [](const O& o) { return Variant(static_cast<int64_t>(o.GetTipo())); },
          [](O& o, const Variant& v) { o.SetTipo(static_cast<int32_t>(v.AsInt64())); }),
      C::Propia(
          "SERIE_", Tipo::Entero,
          [](const O& o) { return Variant(static_cast<int64_t>(o.GetSerieCodigo())); },
          [](O& o, const Variant& v) { o.GetSerie().SetSerie(static_cast<int32_t>(v.AsInt64())); }),
      C::Propia(
          "PORRECFINANCIERO", Tipo::Doble,
          [](const O& o) { return Variant(o.GetPorRecFinanciero()); },
          [](O& o, const Variant& v) { o.SetPorRecFinanciero(v.AsDouble()); }),
      C::Propia(
          "IMPORTERECFINANCIERO", Tipo::Doble,
          [](const O& o) { return Variant(o.GetImporteRecFinanciero()); },
          [](O& o, const Variant& v) { o.SetImporteRecFinanciero(v.AsDouble()); }),
      C::Propia(
          "TOTAL", Tipo::Doble, [](const O& o) { return Variant(o.GetTotal()); },
          [](O& o, const Variant& v) { o.SetTotal(v.AsDouble()); }),
      C::Propia(
          "FACTURADO", Tipo::Logico, [](const O& o) { return Variant(o.GetFacturado() ? 1 : 0); },
          [](O& o, const Variant& v) { o.SetFacturado(v.AsInt64() != 0); }, Regla::SiNo),
      C::Propia(
          "STOCK", Tipo::Logico, [](const O& o) { return Variant(o.GetStock() ? 1 : 0); },
          [](O& o, const Variant& v) { o.SetStock(v.AsInt64() != 0); }, Regla::SiNo),
      C::Propia(
          "SERVIDO", Tipo::Entero,
          [](const O& o) { return Variant(static_cast<int64_t>(o.GetServido())); },
          [](O& o, const Variant& v) { o.SetServido(static_cast<int32_t>(v.AsInt64())); }),
      C::Propia(
          "PEDIDO", Tipo::Entero,
          [](const O& o) { return Variant(static_cast<int64_t>(o.GetPedido())); },
          [](O& o, const Variant& v) { o.SetPedido(static_cast<int32_t>(v.AsInt64())); }),
      C::Propia(
          "ID_TERMINAL", Tipo::Texto, [](const O& o) { return Variant(o.GetIdTerminal()); },
          [](O& o, const Variant& v) { o.SetIdTerminal(v.AsString()); }, Regla::Normal, 40),
      // The companions' codes; the companions themselves load on their own.
      C::Propia(
          "ALMACEN_", Tipo::Texto,
          [](const O& o) { return Variant(o.GetAlmacen().GetCodigoAlmacen()); },
          [](O& o, const Variant& v) { o.GetAlmacen().SetCodigoAlmacen(v.AsString()); },
          Regla::Normal, 3),
      C::Propia(
          "VENDEDOR_", Tipo::Texto, [](const O& o) { return o.GetVendedor().GetCodigo(); },
          [](O& o, const Variant& v) { o.GetVendedor().SetCodigo(v); }, Regla::Normal, 10),
      C::Propia(
          "FORMAPAGO_", Tipo::Entero,
          [](const O& o) { return Variant(static_cast<int64_t>(o.GetFormaPago().GetFormaPago())); },
          [](O& o, const Variant& v) {
            o.GetFormaPago().SetFormaPago(static_cast<int16_t>(v.AsInt64()));
          }),
      C::Propia(
          "CODIVAPORTES", Tipo::Entero, [](const O& o) { return o.GetIvaPortes().GetCodigo(); },
          [](O& o, const Variant& v) { o.GetIvaPortes().SetCodigo(v); }),
  }};
}

}  // namespace columnasalmacen
