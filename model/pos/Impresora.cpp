#include "model/pos/Impresora.h"

#include <iterator>
#include <utility>

#include "model/core/Columnas.h"
#include "platform/db/Command.h"

namespace {

constexpr const char* kColumnasFormato[] = {"FMTTICKET",
                                            "FMTTICKETBORRADOR",
                                            "FMTTICKETREGALO",
                                            "FMTRESUMENTICKET",
                                            "FMTVALE",
                                            "FMTFACTURA",
                                            "FMTMVTOCAJA",
                                            "FMTCOMANDA",
                                            "FMTCOMANDAENVIOORDEN",
                                            "FMTCOMANDACAMBIOLOC",
                                            "FMTBONOCLIENTE",
                                            "FMTRESUMENCIERRETURNO",
                                            "FMTRESUMENCIERRECAJA",
                                            "FMTRESUMENIVA",
                                            "FMTCITA"};
static_assert(std::size(kColumnasFormato) == TImpresora::kNumFormatos);

using columnas::Regla;
using columnas::Tipo;

}  // namespace

// IMPRESORA's row, every column required, read in this order. The code and
// the description are the output device's; the formats are an array, one
// column each.
struct TImpresora::Columnas {
  using T = columnas::Tabla<TImpresora, &TImpresora::d_>;
  using C = columnas::Columna<TImpresora>;

  template <size_t I>
  static constexpr C Formato() {
    return T::Propia(
        kColumnasFormato[I], Tipo::Texto,
        [](const TImpresora& o) { return Variant(o.d_.formatos[I]); },
        [](TImpresora& o, const Variant& v) { o.d_.formatos[I] = v.AsString(); }, Regla::Normal,
        255);
  }
  template <size_t... I>
  static constexpr std::array<C, sizeof...(I)> Formatos(std::index_sequence<I...>) {
    return {{Formato<I>()...}};
  }
  static constexpr std::array<C, 4> Cabeza() {
    return {{
        T::Propia(
            "CODIMPRE_", Tipo::Texto,
            [](const TImpresora& o) { return Variant(o.GetCodigoDispositivo()); },
            [](TImpresora& o, const Variant& v) { o.SetCodigoDispositivo(v.AsString()); },
            Regla::Normal, kLongitudCodigo),
        T::Propia(
            "DESCICOM", Tipo::Texto,
            [](const TImpresora& o) { return Variant(o.GetDescripcion()); },
            [](TImpresora& o, const Variant& v) { o.SetDescripcion(v.AsString()); }, Regla::Normal,
            60),
        T::De<&Datos::impSistema>("IMPSISTEMA", 255),
        T::De<&Datos::puertoCajon>("PUERTOCAJON", 60),
    }};
  }
  static constexpr std::array<C, 7> Cola() {
    return {{
        T::De<&Datos::copiasTicket>("COPIASTICKET"),
        T::De<&Datos::secuenciaCajon>("SECUENCIACAJON", 100),
        T::De<&Datos::abrirCajonCierreTicket>("ABRIRCAJONCIERRETICKET", Regla::UnoCero),
        T::De<&Datos::secuenciaCortePapel>("SECUENCIACORTEPAPEL", 100),
        T::De<&Datos::cortarPapelFinTicket>("CORTARPAPELFINTICKET", Regla::UnoCero),
        T::De<&Datos::salon>("SALON_"),
        T::De<&Datos::fmtCecabank>("FMTCECABANK", 255),
    }};
  }
  static const std::array<C, 4 + kNumFormatos + 7> kTabla;
};

const std::array<TImpresora::Columnas::C, 4 + TImpresora::kNumFormatos + 7>
    TImpresora::Columnas::kTabla = columnas::Juntar<TImpresora>(
        Cabeza(), Formatos(std::make_index_sequence<kNumFormatos>()), Cola());

const char* TImpresora::ColumnaFormato(Formato formato) { return kColumnasFormato[formato]; }

TImpresora::TImpresora() {
  titulo_ = "Impresora";
  codigoObjeto_ = "IMPRE";
  tabla_ = "IMPRESORA";
  campoClave_ = "CODIMPRE_";
  tablaEnlace_ = "ARTIMPRE";
}

TImpresora::~TImpresora() = default;

void TImpresora::Clear() {
  TDispositivoSalida::Clear();
  d_.impSistema.clear();
  d_.salon = 0;
}

void TImpresora::SetDatos(db::Command& row) {
  columnas::Cargar<TImpresora>(Columnas::kTabla, *this, row);
  SetFlags(false, false, true);
}

void TImpresora::Assign(const TImpresora& other) {
  codigo_ = other.codigo_;
  descripcion_ = other.descripcion_;
  d_ = other.d_;
}
