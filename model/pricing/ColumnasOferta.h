#pragma once
#include <array>

#include "model/core/Columnas.h"

namespace columnasoferta {

// The columns every offer's rows share, for the object O that binds or loads
// them: the OFERTA row's and the kind table's common ones. Each kind joins
// them with its own values into the table of its row
// (columnas::Juntar(kCabeza, its values, kCola)), in the order its load
// reads them; TOferta itself binds the OFERTA row's texts from them.
//
// Oferta is always TOferta, whose row these are (TOferta::ColumnasComunes
// names it): a parameter so that its members are looked up where the table
// is used, in the offers' sources, and this file never includes the class it
// describes.
template <class O, class Oferta>
struct Comunes {
  using T = columnas::Tabla<O, &Oferta::d_>;
  using D = typename Oferta::Datos;
  using Regla = columnas::Regla;

  static constexpr size_t kAnchoCodigoPromocion = 20;
  static constexpr size_t kAnchoTextoMailing = 1024;
  static constexpr size_t kAnchoDiaSemana = 7;
  // "23:59:59" as a time of day.
  static constexpr double kFinDelDia = (23 * 3600 + 59 * 60 + 59) / 86400.0;

  // Everything up to the kind's values. TIPO_ is read only when the row has
  // it (the kind sets its own first), and Clear leaves it alone.
  static constexpr std::array<columnas::Columna<O>, 7> kCabeza = {{
      T::template De<&D::oferta>("OFERTA_"),
      T::template De<&D::tipo>("TIPO_").Opcional().Aparte(),
      T::template Fecha<&D::fechaIni>("FECHAINI").InicialAhora().Opcional(),
      T::template Fecha<&D::horaIni>("HORAINI").Opcional(),
      T::template Fecha<&D::fechaFin>("FECHAFIN").InicialAhora().Opcional(),
      T::template Fecha<&D::horaFin>("HORAFIN").Inicial(kFinDelDia).Opcional(),
      T::template De<&D::codigoPromocion>("CODIGO_PROMOCION", kAnchoCodigoPromocion,
                                          Regla::NuloSiVacio)
          .Opcional(),
  }};

  // Everything after them. The weekdays go through GetDiaSemana and
  // SetDiaSemana; Clear turns them all on itself.
  static constexpr std::array<columnas::Columna<O>, 5> kCola = {{
      T::template De<&D::sincronizado>("SINCRONIZADO", Regla::SiNo).Opcional(),
      T::template De<&D::acumulaPorArt>("ACUMULA_POR_ART", Regla::SiNo).Inicial(1).Opcional(),
      T::template De<&D::textoMailing>("TEXTO_MAILING", kAnchoTextoMailing).Opcional(),
      T::template De<&D::enviada>("ENVIADA", Regla::SiNo).Opcional(),
      T::Propia(
          "DIASEMANA", columnas::Tipo::Texto, [](const O& o) { return Variant(o.GetDiaSemana()); },
          [](O& o, const Variant& v) { o.SetDiaSemana(v.IsNull() ? "" : v.AsString()); },
          Regla::Normal, kAnchoDiaSemana)
          .Opcional()
          .Aparte(),
  }};

  static constexpr auto kTabla = columnas::Juntar(kCabeza, kCola);
};

}  // namespace columnasoferta
