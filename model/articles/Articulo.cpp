/*
 * Keeps an article in sync with the ARTICULO table and with its satellites: stock rows (through
 * TAlmacen), bar codes, supplier references, extras groups, printers, kitchen monitors,
 * properties, breakdowns and the per-profile group and position. The constexpr table kTabla drives
 * Clear (Limpiar), the load (Cargar), the copy (Copiar), parameter binding (Asignar) and the width
 * checks. The unit, sale VAT, subfamily, family and supplier are borrowed through raw pointers.
 * AdoptarCompanias can also make the article own them, and most writes call CheckCompanias first.
 * Insert writes the row and then inserts each satellite list. UpdateArticulo writes the row and
 * then synchronises each list through satelite::Sincronizar, either deleting stored rows the list
 * lacks or rewriting every link, using the loaded marks to skip a list that has not changed.
 */
#include "model/articles/Articulo.h"

#include <algorithm>
#include <functional>
#include <iterator>
#include <map>
#include <span>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "model/articles/Almacen.h"
#include "model/articles/CodigoBarras.h"
#include "model/articles/ConjuntoDesgloses.h"
#include "model/articles/ConjuntoPropiedades.h"
#include "model/articles/Desglose.h"
#include "model/articles/ExtraArticulo.h"
#include "model/articles/Familia.h"
#include "model/articles/GrupoExtraArticulo.h"
#include "model/articles/Iva.h"
#include "model/articles/Magnitud.h"
#include "model/articles/Marca.h"
#include "model/articles/Propiedad.h"
#include "model/articles/SubFamilia.h"
#include "model/articles/Tasa.h"
#include "model/core/ColumnWidth.h"
#include "model/core/Columnas.h"
#include "model/parties/Proveedor.h"
#include "model/parties/RefProveedor.h"
#include "model/pos/Impresora.h"
#include "model/pos/MonitorCocina.h"
#include "model/pricing/Oferta.h"
#include "model/pricing/OfertaDto.h"
#include "model/pricing/OfertaVol.h"
#include "model/pricing/OfertaXY.h"
#include "platform/core/Exception.h"
#include "platform/core/TextUtils.h"
#include "platform/db/Query.h"
#include "platform/db/Statement.h"

namespace {

// The name lookup in Select cuts the searched name to this width with Utf8Copy, so a longer name
// is compared by its first 60 characters.
constexpr size_t kAnchoNombre = 60;    // ARTICULO.NOMBRE; the lookup by name cuts to it
constexpr size_t kAnchoPerfil = 10;    // ART_PERFIL.PERFIL_
constexpr size_t kAnchoPropiedad = 8;  // ART_PROP.PROPIEDAD_

// What the profile row is stored under.
std::string CodigoPerfil(const std::string& perfil) { return Utf8Copy(perfil, 0, kAnchoPerfil); }

// The message names the missing companion. The function never returns, so the caller's next line
// can assume the pointer is set.
[[noreturn]] void ErrorDeProgramacion(const std::string& falta) {
  throw Exception("Error de programación: el artículo no tiene " + falta + ".");
}

// A VAT type's code as its column holds it: none unless above 0.
Variant CodigoIva(const TIva& iva) {
  // A code of 0 or below becomes a NULL Variant, so the column stores no VAT type at all rather
  // than a code 0.
  return iva.GetCodigoIva() > 0 ? Variant(iva.GetCodigoIva()) : Variant();
}

// A satellite's load: the rows stored under the article's code, each handed
// to `fila`; the list then holds the stored rows of that code. A code longer
// than the column holds none.
// The keys of the list's items, in its order.
template <class T>
std::vector<std::string> ClavesDe(
    const TListaPropia<T>& lista,
    const std::type_identity_t<std::function<std::string(const T&)>>& clave) {
  // The keys come out in the list's own order. The loaded mark compares them in that same order
  // later.
  std::vector<std::string> claves;
  claves.reserve(static_cast<size_t>(lista.Count()));
  for (const T& item : lista) claves.push_back(clave(item));
  return claves;
}

// `clave`, when given, names each loaded item for the loaded mark, so that a
// save can tell a list left as it was loaded.
template <class T>
int CargarLista(TListaPropia<T>& lista, db::Query& query, const std::string& codigo, bool cabe,
                const char* texto, const char* parametro,
                const std::function<void(db::Query&)>& fila,
                const std::type_identity_t<std::function<std::string(const T&)>>& clave = nullptr) {
  // The list is emptied before anything is read, so a failed width check leaves it empty rather
  // than holding an earlier article's items.
  lista.Clear();
  int count = 0;
  // With cabe false no query runs. The list is still marked loaded under the code, empty, and 0
  // comes back.
  if (cabe) {
    query.SetSQL(texto);
    query.ParamByName(parametro).SetString(codigo);
    query.Open();
    for (query.First(); !query.Eof(); query.Next()) {
      fila(query);
      ++count;
    }
    query.Close();
  }
  // Without a clave function the mark records the code with no keys. With one, it records each
  // item's key as the list stands after the load.
  lista.MarcarCargada(codigo, clave ? ClavesDe(lista, clave) : std::vector<std::string>());
  return count;
}

// satelite::Reemplazar for the property set, which is a class of its own
// with its loaded mark kept beside it.
void SincronizarConjunto(bool cargado, db::Statement& sql, const satelite::Reemplazar& regla) {
  // A loaded set that is unchanged writes nothing. A loaded set that has changed is deleted in
  // full and inserted again with plain inserts. A set never loaded goes through the upserts only,
  // so no stored link is removed.
  if (cargado) {
    if (regla.comoSeCargo && regla.comoSeCargo()) return;
    regla.borrarTodas(sql);
    regla.escribir(sql, false);
  } else {
    regla.escribir(sql, true);
  }
}

}  // namespace

// ---------------------------------------------------------------------------
// The row

struct TArticulo::Columnas {
  using T = columnas::Tabla<TArticulo, &TArticulo::d_>;
  using C = columnas::Columna<TArticulo>;
  using Tipo = columnas::Tipo;
  using Regla = columnas::Regla;

  // FAMILIA_ holds the subfamily's family's code, and loads into both.
  static void PonerFamilia(TArticulo& a, const Variant& v) {
    // FAMILIA_ is read once and goes both to the article's family and to the subfamily's family.
    const std::string familia = v.AsString();
    a.familia_->SetFamilia(familia);
    // A subfamily without a family of its own takes the article's: the same
    // object, which whoever frees the companions frees once.
    if (!a.subFamilia_->GetFamilia())
      a.subFamilia_->SetFamilia(a.familia_);
    else
      a.subFamilia_->GetFamilia()->SetFamilia(familia);
  }

  // The column holds one style: the last present in this order.
  static Variant EstiloFuente(const TArticulo& a) {
    // Each check overwrites the one before it. Bold together with italic stores 1, and all four
    // styles store 3; with none of them the Variant stays empty.
    Variant estilo;
    if (a.font_.Has(TFuenteBoton::fsBold)) estilo = Variant(0);
    if (a.font_.Has(TFuenteBoton::fsItalic)) estilo = Variant(1);
    if (a.font_.Has(TFuenteBoton::fsUnderline)) estilo = Variant(2);
    if (a.font_.Has(TFuenteBoton::fsStrikeOut)) estilo = Variant(3);
    return estilo;
  }
  static void PonerEstiloFuente(TArticulo& a, const Variant& v) {
    // FONTNAME comes before FONTSTYLE in kTabla, so the name has been read by the time this runs.
    // With no name, the style keeps its value and SetDatos later gives the default font.
    if (a.font_.nombre.empty()) return;  // see FONTNAME
    switch (v.AsInt64()) {
      case 0:
        a.font_.estilo = TFuenteBoton::fsBold;
        break;
      case 1:
        a.font_.estilo = TFuenteBoton::fsItalic;
        break;
      case 2:
        a.font_.estilo = TFuenteBoton::fsUnderline;
        break;
      case 3:
        a.font_.estilo = TFuenteBoton::fsStrikeOut;
        break;
      default:
        // A code outside 0 to 3, NULL included if AsInt64 gives 0 for it, goes to case 0; any
        // other unknown code clears the style to 0.
        a.font_.estilo = 0;
        break;
    }
  }

  // The levy: TASA_ says whether there is one (the load then reads the levy
  // from the same row, Assign copies it); without one, its five columns are
  // all NULL (see BindColumnas).
  static Variant CodigoTasa(const TArticulo& a) {
    // With no levy object the column stores kSinTasa. The Centinela rule on TASA_ then governs how
    // that -1 is written.
    return a.tasa_ ? Variant(a.tasa_->GetTasa()) : Variant(kSinTasa);
  }
  static void PonerTasa(TArticulo& a, const Variant& v) {
    // A NULL column and -1 both mean no levy, and any levy object held before is freed.
    if (v.IsNull() || v.AsInt64() == kSinTasa) {
      a.tasa_.reset();
      return;
    }
    // Every other code gets a new levy object holding only its code. SetDatos fills the rest from
    // the same row afterwards.
    a.tasa_ = std::make_unique<TTasa>();
    a.tasa_->SetTasa(static_cast<int32_t>(v.AsInt64()));
  }
  static constexpr int kSinTasa = -1;

  // ARTICULO's 76 columns. The companions' keys (MAGNITUD_, IVA_,
  // IVACOMPRA_, SUBFAMILIA_, FAMILIA_, ULTPROVEEDOR, PROVEEDOR_, MARCA_) are
  // the companions' own: they clear and copy themselves, and the unit and
  // VAT types load themselves from the select's joins. The button's font is
  // kept apart by Clear and Assign too.
  static constexpr C kTabla[] = {
      T::De<&Datos::codigo>("ARTICULO_", kLongitudCodigo),
      T::Propia(
          "MAGNITUD_", Tipo::Texto,
          [](const TArticulo& a) { return Variant(a.magnitud_->GetMagnitud()); }, nullptr,
          Regla::NuloSiVacio, 2)
          .SinCarga(),
      T::Propia(
          "IVA_", Tipo::Entero, [](const TArticulo& a) { return CodigoIva(*a.iva_); }, nullptr)
          .SinCarga(),
      T::Propia(
          "IVACOMPRA_", Tipo::Entero, [](const TArticulo& a) { return CodigoIva(*a.ivaCompra_); },
          nullptr)
          .SinCarga(),
      T::Propia(
          "SUBFAMILIA_", Tipo::Texto,
          [](const TArticulo& a) { return Variant(a.subFamilia_->GetSubFamilia()); },
          [](TArticulo& a, const Variant& v) { a.subFamilia_->SetSubFamilia(v.AsString()); },
          Regla::NuloSiVacio, 4)
          .Aparte(),
      T::Propia(
          "FAMILIA_", Tipo::Texto,
          [](const TArticulo& a) { return Variant(a.FamiliaDeSubFamilia().GetFamilia()); },
          &PonerFamilia, Regla::NuloSiVacio, 3)
          .Aparte(),
      T::De<&Datos::nombre>("NOMBRE", kAnchoNombre),
      T::De<&Datos::artAlias>("ARTALIAS", 60).Opcional(),
      T::Fecha<&Datos::fechaAlta>("FECHAALTA").InicialAhora(),
      T::Fecha<&Datos::fechaBaja>("FECHABAJA", Regla::NuloSinDia),
      T::De<&Datos::tarifa1>("TARIFA1"),
      T::De<&Datos::tarifa1S>("TARIFA1S"),
      T::De<&Datos::tarifa2>("TARIFA2"),
      T::De<&Datos::tarifa2S>("TARIFA2S"),
      T::De<&Datos::tarifa3>("TARIFA3"),
      T::De<&Datos::tarifa3S>("TARIFA3S"),
      T::De<&Datos::ptp>("PTP"),
      T::De<&Datos::precioCoste>("PRECIOCOSTE"),
      T::De<&Datos::puntoVerde>("PUNTOVERDE"),
      T::De<&Datos::margenFijo>("MARGENFIJO", Regla::UnoCero),
      T::De<&Datos::margenT1>("MARGENT1"),
      T::De<&Datos::margenT2>("MARGENT2"),
      T::De<&Datos::margenT3>("MARGENT3"),
      T::De<&Datos::margenT1S>("MARGENT1S"),
      T::De<&Datos::margenT2S>("MARGENT2S"),
      T::De<&Datos::margenT3S>("MARGENT3S"),
      T::De<&Datos::margenComT1>("MARGENCOMT1"),
      T::De<&Datos::margenComT2>("MARGENCOMT2"),
      T::De<&Datos::margenComT3>("MARGENCOMT3"),
      T::De<&Datos::margenComT1S>("MARGENCOMT1S"),
      T::De<&Datos::margenComT2S>("MARGENCOMT2S"),
      T::De<&Datos::margenComT3S>("MARGENCOMT3S"),
      T::De<&Datos::factor>("FACTOR").Inicial(1),
      T::De<&Datos::factorCompra>("FACTORCOMPRA").Inicial(1),
      // Retired by the ERP.
      T::Propia("DESCRIPCION2N", Tipo::Texto, nullptr, nullptr, Regla::SiempreNulo),
      T::Propia("TIPO2N", Tipo::Texto, nullptr, nullptr, Regla::SiempreNulo),
      T::De<&Datos::texto>("TEXTO", 255),
      T::De<&Datos::ctaConVen>("CTACONVEN", 20),
      T::De<&Datos::ctaConCom>("CTACONCOM", 20),
      // The supplier's code goes in ULTPROVEEDOR and again in PROVEEDOR_; the
      // load reads the first.
      T::Propia(
          "ULTPROVEEDOR", Tipo::Texto,
          [](const TArticulo& a) { return Variant(a.proveedor_->GetProveedor()); },
          [](TArticulo& a, const Variant& v) { a.proveedor_->SetProveedor(v.AsString()); },
          Regla::Normal, 10)
          .Aparte(),
      T::De<&Datos::refProveedor>("REFPROVEEDOR", 30),
      // The select gives the profile's group and position under these names,
      // ahead of the article's own.
      T::De<&Datos::grupo>("GRUPO_", 10, Regla::NuloSiVacio),
      T::De<&Datos::posicion>("POSICION"),
      T::De<&Datos::imagen>("IMAGEN", 255),
      T::Propia(
          "PROVEEDOR_", Tipo::Texto,
          [](const TArticulo& a) { return Variant(a.proveedor_->GetProveedor()); }, nullptr)
          .SinCarga(),
      T::De<&Datos::colorBoton>("COLORBOTON").Centinela(kColorBotonSinValor),
      // The button's font spreads over four columns; a button that never had
      // one (no FONTNAME) takes the touch screens' own (see SetDatos), so the
      // other three are read only after a name. The table's order matters.
      T::Propia(
          "FONTNAME", Tipo::Texto, [](const TArticulo& a) { return Variant(a.font_.nombre); },
          [](TArticulo& a, const Variant& v) { a.font_.nombre = v.AsString(); }, Regla::Normal, 40)
          .Aparte(),
      T::Propia(
          "FONTCOLOR", Tipo::Entero, [](const TArticulo& a) { return Variant(a.font_.color); },
          [](TArticulo& a, const Variant& v) {
            // The colour is read only after a font name, in the same way as size and style, so a
            // button without a font keeps its defaults.
            if (!a.font_.nombre.empty()) a.font_.color = static_cast<TColor>(v.AsInt64());
          })
          .Aparte(),
      T::Propia(
          "FONTSIZE", Tipo::Entero,
          [](const TArticulo& a) { return Variant(static_cast<int>(a.font_.size)); },
          [](TArticulo& a, const Variant& v) {
            if (!a.font_.nombre.empty()) a.font_.size = static_cast<int16_t>(v.AsInt64());
          })
          .Aparte(),
      T::Propia("FONTSTYLE", Tipo::Entero, &EstiloFuente, &PonerEstiloFuente).Aparte(),
      T::Propia("TASA_", Tipo::Entero, &CodigoTasa, &PonerTasa)
          .Centinela(kSinTasa)
          .Inicial(kSinTasa),
      T::De<&Datos::porTasa>("PORTASA", Regla::NuloSiCero),
      T::De<&Datos::impTasa>("IMPTASA", Regla::NuloSiCero),
      T::De<&Datos::ctaConTasaVen>("CTACONTASAVEN", 20),
      T::De<&Datos::ctaConTasaCom>("CTACONTASACOM", 20),
      T::De<&Datos::textoAmpliado>("TEXTOAMPLIADO", 2000),
      T::De<&Datos::peso>("PESO"),
      T::De<&Datos::portes>("PORTES"),
      T::De<&Datos::fianza>("FIANZA"),
      T::De<&Datos::artAsociado>("ART_ASOCIADO_", kLongitudCodigo),
      T::De<&Datos::sincronizado>("SINCRONIZADO", Regla::SiNo),
      T::Fecha<&Datos::timeUpdate>("TIMEUPDATE").InicialAhora(),
      T::De<&Datos::intstCN8>("INTST_CN8", Regla::NuloSiCero),
      T::De<&Datos::dtoCompra>("DTO_COMPRA"),
      T::De<&Datos::costeBruto>("COSTE_BRUTO"),
      T::De<&Datos::dtoMaterialRep>("DTO_MATERIALREP").Opcional(),
      T::De<&Datos::litros>("LITROS"),
      T::De<&Datos::porDtoMaximo>("PORDTO_MAXIMO").Centinela(-1).Inicial(-1),  // -1: no limit
      T::De<&Datos::ordArt>("ORDART").Inicial(1).Opcional(),
      T::De<&Datos::extrasAuto>("EXTRASAUTO", Regla::UnoCero).Inicial(1).Opcional(),
      T::De<&Datos::afectaStock>("AFECTA_STOCK", Regla::SiNo).Inicial(1).Opcional(),
      T::De<&Datos::canjeable>("CANJEABLE", Regla::SiNo).Opcional(),
      T::De<&Datos::puntosCanje>("PUNTOS_CANJE").Opcional(),
      T::Propia(
          "MARCA_", Tipo::Texto,
          [](const TArticulo& a) { return Variant(a.marca_->GetCodigoMarca()); },
          [](TArticulo& a, const Variant& v) { a.marca_->SetCodigoMarca(v.AsString()); },
          Regla::NuloSiVacio, 8)
          .Aparte(),
      T::De<&Datos::formulaStock>("FORMULASTOCK", 255).Opcional(),
      T::De<&Datos::artWeb>("ARTWEB", Regla::UnoCero),
  };
  // The three static_asserts hold kTabla, kInsert and kUpdate at 76 names each. A column added to
  // one list without the others fails to compile.
  static_assert(std::size(kTabla) == 76);

  // The insert's columns, in the order the ERP's other programs rely on.
  static constexpr const char* kInsert[] = {
      "articulo_",       "magnitud_",    "iva_",          "ivacompra_",    "subfamilia_",
      "familia_",        "nombre",       "ARTALIAS",      "fechaalta",     "fechabaja",
      "tarifa1",         "tarifa1s",     "tarifa2",       "tarifa2s",      "tarifa3",
      "tarifa3s",        "ptp",          "preciocoste",   "puntoverde",    "MARGENFIJO",
      "MARGENT1",        "MARGENT2",     "MARGENT3",      "MARGENT1S",     "MARGENT2S",
      "MARGENT3S",       "MARGENCOMT1",  "MARGENCOMT2",   "MARGENCOMT3",   "MARGENCOMT1S",
      "MARGENCOMT2S",    "MARGENCOMT3S", "factor",        "factorcompra",  "descripcion2n",
      "tipo2n",          "texto",        "ctaconven",     "ctaconcom",     "ultproveedor",
      "refproveedor",    "grupo_",       "posicion",      "imagen",        "proveedor_",
      "colorboton",      "fontname",     "fontcolor",     "fontsize",      "fontstyle",
      "tasa_",           "portasa",      "imptasa",       "ctacontasaven", "ctacontasacom",
      "textoampliado",   "peso",         "portes",        "fianza",        "art_asociado_",
      "sincronizado",    "timeupdate",   "intst_cn8",     "dto_compra",    "coste_bruto",
      "DTO_MATERIALREP", "litros",       "pordto_maximo", "ordart",        "extrasauto",
      "AFECTA_STOCK",    "CANJEABLE",    "puntos_canje",  "marca_",        "formulastock",
      "artweb"};
  static_assert(std::size(kInsert) == 76);

  // The update's assignments in their order; the key goes in the WHERE.
  static constexpr const char* kUpdate[] = {
      "nombre",        "ARTALIAS",        "fechaalta",    "fechabaja",     "magnitud_",
      "iva_",          "ivacompra_",      "subfamilia_",  "familia_",      "tarifa1",
      "tarifa1s",      "tarifa2",         "tarifa2s",     "tarifa3",       "tarifa3s",
      "ptp",           "preciocoste",     "puntoverde",   "factor",        "factorcompra",
      "descripcion2n", "tipo2n",          "texto",        "ctaconven",     "ctaconcom",
      "ultproveedor",  "refproveedor",    "imagen",       "proveedor_",    "grupo_",
      "posicion",      "colorboton",      "fontname",     "fontcolor",     "fontsize",
      "fontstyle",     "textoampliado",   "peso",         "fianza",        "portes",
      "art_asociado_", "dto_compra",      "coste_bruto",  "sincronizado",  "timeupdate",
      "intst_cn8",     "tasa_",           "portasa",      "imptasa",       "ctacontasaven",
      "ctacontasacom", "DTO_MATERIALREP", "LITROS",       "PORDTO_MAXIMO", "ordart",
      "extrasauto",    "AFECTA_STOCK",    "CANJEABLE",    "puntos_canje",  "MARCA_",
      "formulastock",  "artweb",          "MARGENFIJO",   "MARGENT1",      "MARGENT2",
      "MARGENT3",      "MARGENT1S",       "MARGENT2S",    "MARGENT3S",     "MARGENCOMT1",
      "MARGENCOMT2",   "MARGENCOMT3",     "MARGENCOMT1S", "MARGENCOMT2S",  "MARGENCOMT3S",
      "articulo_"};
  static_assert(std::size(kUpdate) == 76);

  // The six tariff prices alone.
  static constexpr const char* kTarifas[] = {"tarifa1", "tarifa1s", "tarifa2",  "tarifa2s",
                                             "tarifa3", "tarifa3s", "articulo_"};
  // The display group and position of an article without a profile.
  static constexpr const char* kPerfil[] = {"POSICION", "GRUPO_", "ARTICULO_"};
  // The levy's columns: without a levy, all of them are NULL.
  static constexpr const char* kTasa[] = {"tasa_", "portasa", "imptasa", "ctacontasaven",
                                          "ctacontasacom"};
  // The classification the satellites' statements bind (:magnitud_, …).
  static constexpr const char* kClasificacion[] = {"magnitud_", "iva_", "subfamilia_", "familia_"};

  // These Registro objects name the table and the operation for each column list.
  static inline const columnas::Registro kRegistroInsert{"ARTICULO", "insert", kInsert};
  static inline const columnas::Registro kRegistroUpdate{"ARTICULO", "update", kUpdate};
  static inline const columnas::Registro kRegistroTarifas{"ARTICULO", "update of the tariffs",
                                                          kTarifas};
  static inline const columnas::Registro kRegistroPerfil{"ARTICULO", "update of the group",
                                                         kPerfil};
};

// ivaCompra_, marca_, propiedades_ and desgloses_ are always owned. The other five companions
// start out null, so CheckCompanias raises until they are set.
TArticulo::TArticulo()
    : ivaCompra_(std::make_unique<TIva>()),
      marca_(std::make_unique<TMarca>()),
      propiedades_(std::make_unique<TConjuntoPropiedades>()),
      desgloses_(std::make_unique<TConjuntoDesgloses>(this)) {
  tabla_ = "ARTICULO";
  campoClave_ = "ARTICULO_";
  longitudCodigo_ = kLongitudCodigo;
  titulo_ = "Artículo";
  codigoObjeto_ = "ARTIC";
  // A new article is given the current moment as its registration date. Clear resets it through
  // the table's InicialAhora rule.
  d_.fechaAlta = Now();
}

// The family object is freed with familiaDeSubFamilia_. A subfamily that outlives the article must
// not keep a pointer to it, so the pointer is cleared first.
TArticulo::~TArticulo() {
  // The subfamily may be its creator's and outlive the article: it must not
  // be left holding the family freed here.
  if (familiaDeSubFamilia_ && subFamilia_ &&
      subFamilia_->GetFamilia() == familiaDeSubFamilia_.get())
    subFamilia_->SetFamilia(nullptr);
}

// A null family is never the article's own, so a subfamily with no family is left as it is.
bool TArticulo::EsFamiliaPropia(const TFamilia* familia) const {
  return familia && familia == familiaDeSubFamilia_.get();
}

// ---------------------------------------------------------------------------
// Companions

void TArticulo::AdoptarCompanias(std::unique_ptr<Companias> companias) {
  // Assigning to companias_ frees any earlier set of companions. A null argument sets all five
  // borrowed pointers to null.
  companias_ = std::move(companias);
  magnitud_ = companias_ ? companias_->magnitud.get() : nullptr;
  iva_ = companias_ ? companias_->iva.get() : nullptr;
  subFamilia_ = companias_ ? companias_->subFamilia.get() : nullptr;
  familia_ = companias_ ? companias_->familia.get() : nullptr;
  proveedor_ = companias_ ? companias_->proveedor.get() : nullptr;
}

// The first missing companion in this order raises. For example, a missing unit is reported even
// when the supplier is missing too.
void TArticulo::CheckCompanias() const {
  if (!magnitud_) ErrorDeProgramacion("unidad (TMagnitud)");
  if (!iva_) ErrorDeProgramacion("IVA de venta (TIva)");
  if (!subFamilia_) ErrorDeProgramacion("subfamilia (TSubFamilia)");
  if (!familia_) ErrorDeProgramacion("familia (TFamilia)");
  if (!proveedor_) ErrorDeProgramacion("proveedor (TProveedor)");
}

// The family comes from the subfamily, not from familia_. That is the value the FAMILIA_ column
// writes.
TFamilia& TArticulo::FamiliaDeSubFamilia() const {
  if (!subFamilia_) ErrorDeProgramacion("subfamilia (TSubFamilia)");
  TFamilia* familia = subFamilia_->GetFamilia();
  if (!familia) ErrorDeProgramacion("familia en su subfamilia (TFamilia)");
  return *familia;
}

// The four companions are checked before any binding, so that an exception leaves no parameter
// half-set. Asignar then binds magnitud_, iva_, subfamilia_ and familia_ from kTabla.
void TArticulo::BindClasificacion(db::Command& command) const {
  if (!magnitud_) ErrorDeProgramacion("unidad (TMagnitud)");
  if (!iva_) ErrorDeProgramacion("IVA de venta (TIva)");
  if (!subFamilia_) ErrorDeProgramacion("subfamilia (TSubFamilia)");
  FamiliaDeSubFamilia();  // raises when the subfamily has no family
  columnas::Asignar<TArticulo>(Columnas::kTabla, *this, command, Columnas::kClasificacion);
}

// This raises, rather than returning an empty code, when no supplier is set.
const std::string& TArticulo::GetCodigoProveedor() const {
  if (!proveedor_) ErrorDeProgramacion("proveedor (TProveedor)");
  return proveedor_->GetProveedor();
}

bool TArticulo::CabeCodigo() const { return columnwidth::Fits(d_.codigo, kLongitudCodigo); }

void TArticulo::AsignarArticulo(const TArticuloDeSatelites& otro) {
  // dynamic_cast on a reference throws std::bad_cast when the object is not a TArticulo.
  Assign(dynamic_cast<const TArticulo&>(otro));
}

// This is a linear search of the stock-row list by address.
bool TArticulo::EsAlmacenPropio(const TAlmacen* almacen) const {
  for (int i = 0; i < GetAlmacenesCount(); ++i)
    if (GetAlmacen(i) == almacen) return true;
  return false;
}

void TArticulo::CheckLongitudCodigo() const {
  if (!CabeCodigo())
    throw Exception("El código de artículo " + d_.codigo + " tiene más de " +
                    std::to_string(kLongitudCodigo) + " caracteres.");
}

// Any levy held before is freed. A null argument leaves the article without a levy.
void TArticulo::SetTasa(std::unique_ptr<TTasa> tasa) { tasa_ = std::move(tasa); }

// ---------------------------------------------------------------------------
// Reset and load

void TArticulo::Clear() {
  // Every companion is cleared below, so all of them must be set first.
  CheckCompanias();
  // The button keeps its colour, like its font.
  const TColor colorBoton = d_.colorBoton;
  columnas::Limpiar<TArticulo>(Columnas::kTabla, *this);
  d_.colorBoton = colorBoton;
  comentario_.clear();
  subFamilia_->Clear();
  familia_->Clear();
  iva_->Clear();
  magnitud_->Clear();
  proveedor_->Clear();
  ivaCompra_->Clear();
  marca_->Clear();
  ClearAlmacenes();
  ClearCodigosBarras();
  ClearRefsProveedor();
  propiedades_->ClearLista();
  // Forgetting the mark makes the next save treat the properties as never loaded, so it only
  // upserts.
  propiedadesCargadas_.Olvidar();
  desgloses_->Clear();
  ClearExtras();
  incExtras_ = 0;
  ordEnviado_ = false;
  comandaImpresa_ = false;
  ClearGruposExtra();
  ClearImpresoras();
  ClearMonitores();
  ClearOfertas();
  SetFlags(true, false, false);
}

void TArticulo::SetDatos(db::Command& row) {
  // Cargar fills the row's columns and skips the SinCarga ones. The unit and the two VAT types
  // then read their joined columns from the same row.
  CheckCompanias();
  columnas::Cargar<TArticulo>(Columnas::kTabla, *this, row);
  magnitud_->SetDatos(row);
  iva_->SetDatos(row);
  ivaCompra_->SetDatosIvaCompra(row);
  // A row with no FONTNAME gets Arial, size 7, bold. Because the other font columns are skipped
  // without a name, this default is the only font set.
  if (font_.nombre.empty()) {
    // The touch screens' own font for buttons that never had one.
    font_.nombre = "Arial";
    font_.size = 7;
    font_.estilo = TFuenteBoton::fsBold;
  }
  // tasa_ exists here only when PonerTasa found a levy code during Cargar.
  if (tasa_) tasa_->SetDatos(row);
  SetFlags(false, false, true);
}

// ---------------------------------------------------------------------------
// Lookups

bool TArticulo::Exists(db::Query& query) {
  // The query is closed first, so it ends up closed on every path.
  query.Close();
  if (!CabeCodigo()) return false;  // no row holds such a code
  query.SetSQL("SELECT articulo_,nombre FROM ARTICULO WHERE articulo_ = :articulo_");
  query.ParamByName("articulo_").SetString(d_.codigo);
  query.Open();
  const bool found = query.RecordCount() > 0;
  if (found) {
    // The stored code and name replace the ones held, so the object afterwards holds exactly what
    // the table returned.
    d_.codigo = query.FieldByName("articulo_").AsString();
    d_.nombre = query.FieldByName("nombre").AsString();
  }
  query.Close();
  return found;
}

int TArticulo::Select(db::Query& query) { return Select(query, false); }

int TArticulo::Select(db::Query& query, bool soloDesgloses) {
  query.ClearSQL();
  // The search is by code whenever a code is set, and also when both code and name are empty. Code
  // "" with name "Pan" searches by name; code "P1" with any name searches by code.
  const bool porCodigo = !d_.codigo.empty() || d_.nombre.empty();
  // A code longer than the column is no stored article's: cutting it would
  // load another one.
  if (porCodigo && !CabeCodigo()) return 0;

  // The profile's group and position come first, so that the row's GRUPO_
  // and POSICION are theirs (the article's own become GRUPO_1, POSICION1).
  query.AddSQL(
      "SELECT COALESCE(AP.GRUPO_,A.GRUPO_) AS GRUPO_,COALESCE(AP.POSICION,A.POSICION) AS "
      "POSICION, A.*,I.*,IC.*,M.*,T.*,ICT.*,IVT.*");
  query.AddSQL("FROM ARTICULO A");
  query.AddSQL("LEFT OUTER JOIN IVA I ON A.IVA_=I.IVA_ ");
  query.AddSQL("LEFT OUTER JOIN IVA IC ON A.IVACOMPRA_=IC.IVA_ ");
  query.AddSQL("LEFT OUTER JOIN magnitud m on a.magnitud_ = m. magnitud_ ");
  query.AddSQL("LEFT OUTER JOIN TASAS T ON T.TASA_=A.TASA_ ");
  query.AddSQL("LEFT OUTER JOIN IVA ICT ON ICT.IVA_=T.IVACOMPRA_TASA_ ");
  query.AddSQL("LEFT OUTER JOIN IVA IVT ON IVT.IVA_=T.IVAVENTA_TASA_ ");
  // The profile join adds at most the row for PERFIL_, so an article with no profile row keeps its
  // own GRUPO_ and POSICION through COALESCE.
  query.AddSQL("LEFT OUTER JOIN ART_PERFIL AP ON A.ARTICULO_=AP.ARTICULO_ AND AP.PERFIL_=:PERFIL_");
  if (porCodigo) {
    query.AddSQL("WHERE A.articulo_ = :articulo_");
    query.ParamByName("articulo_").SetString(d_.codigo);
  } else {
    query.AddSQL("WHERE UPPER(nombre) = UPPER(:nombre)");
    // The name is compared in upper case and cut to 60 characters. Several articles can match;
    // only the first row is loaded, but the full count is returned.
    query.ParamByName("nombre").SetString(Utf8Copy(d_.nombre, 0, kAnchoNombre));
  }
  // PERFIL_ is bound on both paths, since the join always uses it. An empty profile is cut to an
  // empty code.
  query.ParamByName("PERFIL_").SetString(CodigoPerfil(perfil_));
  query.Open();
  const int count = query.RecordCount();
  if (count > 0) {
    query.First();
    // The row is loaded first. Properties and breakdowns then run their own SQL on the same query,
    // which replaces the article's result set.
    SetDatos(query);
    LoadPropiedades(query);
    desgloses_->Load(query, soloDesgloses);
    SetFlags(false, false, true);
  }
  query.Close();
  return count;
}

// ---------------------------------------------------------------------------
// Writing the row

void TArticulo::CheckAnchos() const {
  // The code first: its own message says a cut code would name another
  // article.
  CheckLongitudCodigo();
  // The code is checked first, then every column width in the insert list. Insert and update both
  // call this before binding anything.
  columnas::CheckAnchos<TArticulo>(Columnas::kTabla, *this, Columnas::kInsert);
}

// Asignar binds the listed columns. Without a levy the five levy parameters are then forced to
// NULL, overriding whatever the table produced for them.
void TArticulo::BindColumnas(db::Statement& sql, std::span<const char* const> lista) const {
  columnas::Asignar<TArticulo>(Columnas::kTabla, *this, sql, lista);
  // The levy writes its five columns, or none.
  if (!tasa_)
    for (const char* columna : Columnas::kTasa) sql.ParamByName(columna).SetNull();
}

// The companions and widths are checked before any SQL runs, so a failure leaves nothing written.
int TArticulo::Insert(db::Statement& sql) {
  CheckCompanias();
  CheckAnchos();
  static const std::string texto = columnas::TextoInsert("ARTICULO", Columnas::kInsert);
  sql.SetSQL(texto);
  BindColumnas(sql, Columnas::kInsert);
  const int rows = sql.Execute();

  // The row is written first, then the profile and every satellite, each of which refers to the
  // article's code. Each item's owner is set before its insert.
  SavePerfil(sql);
  for (TAlmacen& almacen : almacenes_) {
    almacen.SetOwner(this);
    almacen.InsertArtAlmacen(sql);
  }
  for (TCodigoBarras& codigoBarras : codigosBarras_) {
    codigoBarras.SetOwner(this);
    codigoBarras.Insert(sql);
  }
  for (TRefProveedor& ref : refsProveedor_) {
    ref.SetOwner(this);
    ref.Insert(sql);
  }
  InsertGruposExtra(sql);
  InsertImpresoras(sql);
  InsertMonitores(sql);
  InsertPropiedades(sql);
  desgloses_->Insert(sql);

  // What the lists hold is now what is stored under the code.
  almacenes_.MarcarCargada(d_.codigo);
  codigosBarras_.MarcarCargada(d_.codigo);
  refsProveedor_.MarcarCargada(d_.codigo);
  gruposExtra_.MarcarCargada(d_.codigo);
  impresoras_.MarcarCargada(d_.codigo);
  monitores_.MarcarCargada(d_.codigo);
  propiedadesCargadas_.Marcar(d_.codigo);
  SetFlags(false, false, false);
  return rows;
}

int TArticulo::Update(db::Statement& sql) {
  // A Query is built on the statement's own database and transaction, so the synchronisation reads
  // see the writes this transaction has just made.
  if (!sql.GetDatabase() || !sql.GetTransaction())
    throw Exception("Error de programación: sentencia sin base de datos o transacción.");
  db::Query query(*sql.GetDatabase(), *sql.GetTransaction());
  return UpdateArticulo(sql, query, false);
}

// conStock goes only to the stock rows. The row and the other satellites are written the same way
// either way.
int TArticulo::UpdateArticulo(db::Statement& sql, db::Query& query, bool conStock) {
  CheckCompanias();
  CheckAnchos();
  static const std::string texto =
      columnas::TextoUpdate("ARTICULO", Columnas::kUpdate, {"articulo_"});
  sql.SetSQL(texto);
  BindColumnas(sql, Columnas::kUpdate);
  const int rows = sql.Execute();
  // The profile is saved after the row and before the satellites, as Insert does.
  SavePerfil(sql);

  SyncAlmacenes(sql, query, conStock);
  SyncCodigosBarras(sql, query);
  SyncRefsProveedor(sql, query);
  SyncGruposExtra(sql);
  SyncImpresoras(sql);
  SyncMonitores(sql);
  SyncPropiedades(sql);
  desgloses_->Save(sql);

  SetFlags(false, false, true);
  return rows;
}

// Only the six prices are written, with the code in the WHERE clause. Companions and the other
// widths are not checked.
int TArticulo::UpdateTarifas(db::Statement& sql) {
  CheckLongitudCodigo();
  static const std::string texto =
      columnas::TextoUpdate("ARTICULO", Columnas::kTarifas, {"articulo_"});
  sql.SetSQL(texto);
  columnas::Asignar<TArticulo>(Columnas::kTabla, *this, sql, Columnas::kTarifas);
  const int rows = sql.Execute();
  SetFlags(false, false, true);
  return rows;
}

int TArticulo::Delete(db::Statement& sql) {
  // A code too long for the column returns 0 without running any delete.
  if (!CabeCodigo()) return 0;  // nothing is stored under such a code
  static constexpr const char* kSatelites[] = {
      "DELETE FROM ARTALMACEN WHERE articulo_ = :articulo_",
      "DELETE FROM CODIGOBARRAS WHERE articulo_ = :articulo_",
      "DELETE FROM REFSPROVEEDOR WHERE articulo_ = :articulo_",
  };
  // The stock rows, bar codes and supplier references are deleted before the base deletes the
  // ARTICULO row.
  for (const char* text : kSatelites) {
    sql.SetSQL(text);
    sql.ParamByName("articulo_").SetString(d_.codigo);
    sql.Execute();
  }
  return TObjetoGestion::Delete(sql);
}

Variant TArticulo::GetCodigo() const { return Variant(d_.codigo); }
void TArticulo::SetCodigo(const Variant& codigo) { d_.codigo = codigo.AsString(); }
std::string TArticulo::GetNombre() const { return d_.nombre; }
std::string TArticulo::GetNombreSecundario() const { return d_.imagen; }

// ---------------------------------------------------------------------------
// Profile group and position

int TArticulo::SavePerfil(db::Statement& sql) {
  // The profile write needs both the code and the GRUPO_ and POSICION widths, so all three are
  // checked first.
  CheckLongitudCodigo();
  columnas::CheckAnchos<TArticulo>(Columnas::kTabla, *this, Columnas::kPerfil);
  // With no profile, the group and position go to the article's own row.
  if (perfil_.empty()) {
    static const std::string texto =
        columnas::TextoUpdate("ARTICULO", Columnas::kPerfil, {"ARTICULO_"});
    sql.SetSQL(texto);
    columnas::Asignar<TArticulo>(Columnas::kTabla, *this, sql, Columnas::kPerfil);
    return sql.Execute();
  }
  // A group that is blank after Trim deletes the profile's row instead of writing it. Select then
  // falls back to the article's own group through COALESCE.
  if (!Trim(d_.grupo).empty()) {
    sql.SetSQL(
        "UPDATE OR INSERT INTO ART_PERFIL (PERFIL_,ARTICULO_,GRUPO_,POSICION) VALUES "
        "(:PERFIL_,:ARTICULO_,:GRUPO_,:POSICION) MATCHING (PERFIL_,ARTICULO_);");
    sql.ParamByName("GRUPO_").SetString(d_.grupo);
    sql.ParamByName("POSICION").SetInteger(d_.posicion);
  } else {
    sql.SetSQL("DELETE FROM ART_PERFIL WHERE PERFIL_=:PERFIL_ AND ARTICULO_=:ARTICULO_;");
  }
  // Both branches bind the profile cut to 10 characters and the article code. The upsert also
  // binds the group and position.
  sql.ParamByName("PERFIL_").SetString(CodigoPerfil(perfil_));
  sql.ParamByName("ARTICULO_").SetString(d_.codigo);
  return sql.Execute();
}

// ---------------------------------------------------------------------------
// Stock rows

int TArticulo::LoadAlmacenes(db::Query& query) {
  // The stock rows are read in warehouse code order. No key function is given, so the loaded mark
  // holds only the code.
  return CargarLista(almacenes_, query, d_.codigo, CabeCodigo(),
                     "SELECT * FROM ALMACEN A, ARTALMACEN AA WHERE AA.ARTICULO_ = :articulo_ AND "
                     "A.ALMACEN_ = AA.ALMACEN_ ORDER BY A.ALMACEN_ ASC;",
                     "articulo_", [this](db::Query& q) { AddAlmacen()->SetDatosArtAlmacen(q); });
}

bool TArticulo::ExistsArtAlmacen(db::Query& query, const std::string& almacen) {
  query.Close();
  // An article or warehouse code too long for its column cannot be stored, so the answer is false
  // without a query.
  if (!CabeCodigo() || !columnwidth::Fits(almacen, TAlmacen::kAnchoCodigo)) return false;
  query.SetSQL(
      "SELECT articulo_ FROM ARTALMACEN AA WHERE AA.ARTICULO_ = :articulo_ AND AA.ALMACEN_ = "
      ":almacen_");
  query.ParamByName("articulo_").SetString(d_.codigo);
  query.ParamByName("almacen_").SetString(almacen);
  query.Open();
  const bool found = query.RecordCount() > 0;
  query.Close();
  return found;
}

int TArticulo::ClearAlmacenes() { return almacenes_.Clear(); }

// Each new stock row is given this article as its owner, which the stock-row methods require.
TAlmacen* TArticulo::AddAlmacen() {
  TAlmacen* almacen = almacenes_.Add();
  almacen->SetOwner(this);
  return almacen;
}

// A warehouse already in the list returns false and adds nothing. The comparison is an exact
// string match.
bool TArticulo::RegistrarEnAlmacen(const std::string& almacen) {
  for (const TAlmacen& item : almacenes_)
    if (item.GetCodigoAlmacen() == almacen) return false;
  AddAlmacen()->SetCodigoAlmacen(almacen);
  return true;
}

void TArticulo::DeleteAlmacen(int index) { almacenes_.Delete(index); }

void TArticulo::SyncAlmacenes(db::Statement& sql, db::Query& query, bool conStock) {
  // A loaded list reads the stored warehouses first: whether an item's row
  // is there is known from them, without a read of its own per row.
  const bool cargada = almacenes_.Cargada(d_.codigo);
  std::vector<std::string> guardados;
  // guardado compares with satelite::IgualEnSql instead of ==, so a list code counts as stored
  // when the SQL comparison would equal it.
  const auto guardado = [&guardados](const std::string& almacen) {
    return std::any_of(guardados.begin(), guardados.end(),
                       [&](const std::string& g) { return satelite::IgualEnSql(g, almacen); });
  };
  satelite::Sincronizar(
      almacenes_, d_.codigo, query, sql,
      satelite::BorrarSobrantes<TAlmacen>{
          .consultar =
              [this](db::Query& q) {
                q.SetSQL("SELECT almacen_ FROM ARTALMACEN WHERE articulo_ = :articulo_");
                q.ParamByName("articulo_").SetString(d_.codigo);
              },
          .claveGuardada =
              [&guardados](db::Query& q) {
                // Each stored warehouse code is kept in guardados as it is read, and also returned
                // as that row's key.
                guardados.push_back(q.FieldByName("almacen_").AsString());
                return guardados.back();
              },
          .claveDe = [](const TAlmacen& almacen) { return almacen.GetCodigoAlmacen(); },
          .borrar =
              [this](db::Statement& s, const std::string& almacen) {
                s.SetSQL(
                    "DELETE FROM ARTALMACEN WHERE articulo_ = :articulo_ AND almacen_ = "
                    ":almacen_");
                s.ParamByName("articulo_").SetString(d_.codigo);
                s.ParamByName("almacen_").SetString(almacen);
                s.Execute();
              },
          // Only an edit that counts stock writes STOCK: an ordinary one
          // leaves what documents have moved.
          .escribir =
              [&](TAlmacen& almacen) {
                almacen.SetOwner(this);
                // With a loaded list, existence is looked up in guardados. Otherwise
                // SelectArtAlmacen queries the database, using the shared query.
                const bool existe = cargada ? guardado(almacen.GetCodigoAlmacen())
                                            : almacen.SelectArtAlmacen(query);
                if (existe) {
                  // An existing row is updated, with STOCK only when conStock is true. A new one
                  // is inserted with the figures held.
                  almacen.UpdateArtAlmacen(sql, conStock);
                } else {
                  almacen.InsertArtAlmacen(sql);
                  // A second item of the same warehouse finds this row.
                  guardados.push_back(almacen.GetCodigoAlmacen());
                }
              },
      });
  // The statement is closed after the last write.
  sql.Close();
}

// ---------------------------------------------------------------------------
// Bar codes

int TArticulo::LoadCodigosBarras(db::Query& query) {
  // Only rows with DESGLOSE_=0 are read, so the breakdowns' bar codes stay out of the article's
  // list.
  return CargarLista(codigosBarras_, query, d_.codigo, CabeCodigo(),
                     "SELECT * FROM CODIGOBARRAS WHERE ARTICULO_ = :articulo_ and DESGLOSE_=0",
                     "articulo_", [this](db::Query& q) {
                       TCodigoBarras* codigoBarras = AddCodigoBarras();
                       // A loaded bar code holds only its code and type.
                       codigoBarras->SetCodigo(q.FieldByName("codigo_").AsString());
                       codigoBarras->SetTipo(q.FieldByName("tipo").AsString());
                     });
}

int TArticulo::ClearCodigosBarras() { return codigosBarras_.Clear(); }

TCodigoBarras* TArticulo::AddCodigoBarras() {
  TCodigoBarras* codigoBarras = codigosBarras_.Add();
  codigoBarras->SetOwner(this);
  return codigoBarras;
}

void TArticulo::DeleteCodigoBarras(int index) { codigosBarras_.Delete(index); }

void TArticulo::SyncCodigosBarras(db::Statement& sql, db::Query& query) {
  // Only the article's own codes: its variants' are left alone.
  satelite::Sincronizar(
      codigosBarras_, d_.codigo, query, sql,
      satelite::BorrarSobrantes<TCodigoBarras>{
          .consultar =
              [this](db::Query& q) {
                q.SetSQL(
                    "SELECT codigo_ FROM CODIGOBARRAS WHERE articulo_ = :articulo_ AND "
                    "desglose_ = 0");
                q.ParamByName("articulo_").SetString(d_.codigo);
              },
          .claveGuardada = [](db::Query& q) { return q.FieldByName("codigo_").AsString(); },
          .claveDe = [](const TCodigoBarras& codigo) { return codigo.GetCodigo(); },
          .borrar =
              [this](db::Statement& s, const std::string& codigo) {
                // The delete repeats the DESGLOSE_=0 filter, so a breakdown's row with the same
                // code is never removed.
                s.SetSQL(
                    "DELETE FROM CODIGOBARRAS WHERE codigo_ = :codigo_ AND articulo_ = "
                    ":articulo_ AND desglose_ = 0");
                s.ParamByName("codigo_").SetString(codigo);
                s.ParamByName("articulo_").SetString(d_.codigo);
                s.Execute();
              },
          .escribir =
              [&](TCodigoBarras& codigoBarras) {
                codigoBarras.SetOwner(this);
                // Each bar code asks the database whether it exists, then updates or inserts its
                // row.
                if (codigoBarras.Exists(query))
                  codigoBarras.Update(sql);
                else
                  codigoBarras.Insert(sql);
              },
      });
  sql.Close();
}

// ---------------------------------------------------------------------------
// Supplier references

namespace {

// A stored reference stays while an item has the same reference and
// supplier, compared as the reference, "-#-" and the supplier together.
std::string ClaveRef(const std::string& referencia, const std::string& proveedor) {
  // The reference "A1" with supplier "P9" gives "A1-#-P9", the key both the stored rows and the
  // list items are compared by.
  return referencia + "-#-" + proveedor;
}

}  // namespace

int TArticulo::LoadRefsProveedor(db::Query& query) {
  return CargarLista(refsProveedor_, query, d_.codigo, CabeCodigo(),
                     "SELECT * FROM REFSPROVEEDOR WHERE ARTICULO_ = :articulo_", "articulo_",
                     [this](db::Query& q) {
                       TRefProveedor* ref = AddRefProveedor();
                       ref->SetArticulo(q.FieldByName("articulo_").AsString());
                       ref->SetProveedor(q.FieldByName("proveedor_").AsString());
                       ref->SetRefArticulo(q.FieldByName("refarticulo_").AsString());
                     });
}

int TArticulo::ClearRefsProveedor() { return refsProveedor_.Clear(); }

TRefProveedor* TArticulo::AddRefProveedor() {
  TRefProveedor* ref = refsProveedor_.Add();
  ref->SetOwner(this);
  return ref;
}

void TArticulo::DeleteRefProveedor(int index) { refsProveedor_.Delete(index); }

void TArticulo::SyncRefsProveedor(db::Statement& sql, db::Query& query) {
  // The stored rows by their key, so that a delete names the row's own
  // supplier and reference.
  std::map<std::string, std::pair<std::string, std::string>> guardadas;
  satelite::Sincronizar(
      refsProveedor_, d_.codigo, query, sql,
      satelite::BorrarSobrantes<TRefProveedor>{
          .consultar =
              [this](db::Query& q) {
                q.SetSQL(
                    "SELECT articulo_, proveedor_, refarticulo_ FROM REFSPROVEEDOR WHERE "
                    "articulo_ = :articulo_");
                q.ParamByName("articulo_").SetString(d_.codigo);
              },
          .claveGuardada =
              [&guardadas](db::Query& q) {
                // Each stored row's key is mapped to its supplier and reference. emplace keeps the
                // first entry when two rows give the same key.
                std::string proveedor = q.FieldByName("proveedor_").AsString();
                std::string referencia = q.FieldByName("refarticulo_").AsString();
                std::string clave = ClaveRef(referencia, proveedor);
                guardadas.emplace(clave, std::pair{std::move(proveedor), std::move(referencia)});
                return clave;
              },
          .claveDe =
              [](const TRefProveedor& ref) {
                return ClaveRef(ref.GetRefArticulo(), ref.GetProveedor());
              },
          .borrar =
              [&](db::Statement& s, const std::string& clave) {
                // at() throws std::out_of_range for a key that was never read. The delete binds
                // the stored supplier and reference, not ones rebuilt from the key.
                const auto& [proveedor, referencia] = guardadas.at(clave);
                s.SetSQL(
                    "DELETE FROM REFSPROVEEDOR WHERE articulo_ = :articulo_ AND proveedor_ = "
                    ":proveedor_ AND refarticulo_ = :refarticulo_");
                s.ParamByName("articulo_").SetString(d_.codigo);
                s.ParamByName("proveedor_").SetString(proveedor);
                s.ParamByName("refarticulo_").SetString(referencia);
                s.Execute();
              },
          .escribir =
              [&](TRefProveedor& ref) {
                ref.SetOwner(this);
                // A reference already stored is left as it is. Only a missing one is inserted.
                if (!ref.Exists(query)) ref.Insert(sql);
              },
      });
}

// ---------------------------------------------------------------------------
// Extras groups

int TArticulo::LoadGruposExtra(db::Query& query) {
  // A link's own limit wins, and the group's MINIMO or MAXIMO fills a NULL one. The groups load in
  // ORDENEXTRA order and are keyed by group code.
  return CargarLista(
      gruposExtra_, query, d_.codigo, CabeCodigo(),
      "SELECT AG.GRUPOEXTRA_, AG.ARTICULO_, AG.ORDENEXTRA, COALESCE (AG.MINEXTRAS, G.MINIMO) "
      "AS MINEXTRAS, COALESCE (AG.MAXEXTRAS, G.MAXIMO) AS MAXEXTRAS, G.DESCGRUPOEXTRA\n"
      "FROM ARTGRUPOEXTRA AG JOIN GRUPOEXTRA G ON AG.GRUPOEXTRA_=G.GRUPOEXTRA_\n"
      "WHERE AG.ARTICULO_ = :ARTICULO_\n"
      "ORDER BY AG.ORDENEXTRA ASC;",
      "ARTICULO_", [this](db::Query& q) { AddGrupoExtra()->SetDatos(q); },
      [](const TGrupoExtraArticulo& grupo) { return grupo.GetGrupoExtra(); });
}

int TArticulo::EscribirGruposExtra(db::Statement& sql, bool soloQueFalten) {
  // With soloQueFalten the statement upserts on the group and article pair. Otherwise it inserts
  // plainly, which a row that already exists would refuse.
  if (soloQueFalten)
    sql.SetSQL(
        "UPDATE OR INSERT INTO ARTGRUPOEXTRA (GRUPOEXTRA_, ARTICULO_, ORDENEXTRA, MINEXTRAS, "
        "MAXEXTRAS) VALUES (:GRUPOEXTRA_, :ARTICULO_, :ORDENEXTRA, :MINEXTRAS, :MAXEXTRAS) "
        "MATCHING (GRUPOEXTRA_, ARTICULO_)");
  else
    sql.SetSQL(
        "INSERT INTO ARTGRUPOEXTRA (GRUPOEXTRA_, ARTICULO_, ORDENEXTRA, MINEXTRAS, MAXEXTRAS) "
        "VALUES (:GRUPOEXTRA_, :ARTICULO_, :ORDENEXTRA, :MINEXTRAS, :MAXEXTRAS)");
  for (const TGrupoExtraArticulo& grupo : gruposExtra_) {
    // The width check raises before this group's row is executed. Groups earlier in the list have
    // already been written.
    columnwidth::Check(grupo.GetGrupoExtra(), TGrupoExtraArticulo::kLongitudCodigo, "GRUPOEXTRA_");
    sql.ParamByName("GRUPOEXTRA_").SetString(grupo.GetGrupoExtra());
    sql.ParamByName("ARTICULO_").SetString(d_.codigo);
    // The order is bound as its decimal text, such as "2" for order 2.
    sql.ParamByName("ORDENEXTRA").SetString(std::to_string(grupo.GetOrdenExtra()));
    // A limit of 0 is none: the link then follows the group's.
    db::Param& minimo = sql.ParamByName("MINEXTRAS");
    db::Param& maximo = sql.ParamByName("MAXEXTRAS");
    // Both limits start as NULL, and only non-zero ones are set. Minimum 0 with maximum 3 stores
    // NULL and 3.
    minimo.SetNull();
    maximo.SetNull();
    if (grupo.GetMinimo() != 0) minimo.SetInteger(grupo.GetMinimo());
    if (grupo.GetMaximo() != 0) maximo.SetInteger(grupo.GetMaximo());
    sql.Execute();
  }
  // This returns the size of the list, not the number of rows the statements touched.
  return GetGruposExtraCount();
}

int TArticulo::InsertGruposExtra(db::Statement& sql) {
  // An article code too long for the column raises before any group is written.
  CheckLongitudCodigo();
  return EscribirGruposExtra(sql, false);
}

int TArticulo::DeleteGruposExtra(db::Statement& sql) {
  sql.Close();
  // A code too long for the column returns 0 without a delete. The statement has already been
  // closed.
  if (!CabeCodigo()) return 0;
  sql.SetSQL("DELETE FROM ARTGRUPOEXTRA WHERE ARTICULO_ = :ARTICULO_");
  sql.ParamByName("ARTICULO_").SetString(d_.codigo);
  return sql.Execute();
}

int TArticulo::ClearGruposExtra() { return gruposExtra_.Clear(); }
TGrupoExtraArticulo* TArticulo::AddGrupoExtra() { return gruposExtra_.Add(); }
void TArticulo::DeleteGrupoExtra(int index) { gruposExtra_.Delete(index); }

// This holds only when the list is empty and was loaded empty. Any list with items is deleted and
// rewritten on a save once loaded.
bool TArticulo::GruposExtraComoSeCargaron() const {
  return gruposExtra_.Empty() && gruposExtra_.ComoSeCargo({});
}

void TArticulo::SyncGruposExtra(db::Statement& sql) {
  // Links of a list never loaded are added where missing; none is taken away.
  satelite::Sincronizar(
      gruposExtra_, d_.codigo, sql,
      satelite::Reemplazar{
          .borrarTodas = [this](db::Statement& s) { DeleteGruposExtra(s); },
          .escribir = [this](db::Statement& s,
                             bool soloQueFalten) { EscribirGruposExtra(s, soloQueFalten); },
          .comoSeCargo = [this] { return GruposExtraComoSeCargaron(); }});
  // The loaded keys are dropped when the list differs from what was loaded. An unchanged list
  // keeps them.
  if (!GruposExtraComoSeCargaron()) gruposExtra_.OlvidarClaves();
}

// ---------------------------------------------------------------------------
// Printers and kitchen monitors

namespace {

// A link table between articles and one kind of device, keyed on both codes.
struct EnlaceDispositivo {
  // The SELECT joins the device table, so a loaded item carries the device's own columns.
  const char* load;
  const char* insert;
  // This is used when a list was never loaded: it writes the links that are missing and keeps the
  // rest.
  const char* upsert;  // the insert of what is missing
  const char* del;
  // The device code is bound under this column's name, and width errors are reported with it.
  const char* columna;  // the device's code column
};

// Each statement binds :ARTICULO_ plus the column named last. The load orders printers by their
// code.
constexpr EnlaceDispositivo kEnlaceImpresora = {
    "SELECT I.*\nFROM ARTIMPRE AI JOIN IMPRESORA I ON AI.CODIMPRE_=I.CODIMPRE_\n"
    "WHERE AI.ARTICULO_ = :ARTICULO_\nORDER BY I.CODIMPRE_ ASC;",
    "INSERT INTO ARTIMPRE (ARTICULO_, CODIMPRE_) VALUES (:ARTICULO_, :CODIMPRE_)",
    "UPDATE OR INSERT INTO ARTIMPRE (ARTICULO_, CODIMPRE_) VALUES (:ARTICULO_, :CODIMPRE_) "
    "MATCHING (ARTICULO_, CODIMPRE_)",
    "DELETE FROM ARTIMPRE WHERE ARTICULO_ = :ARTICULO_", "CODIMPRE_"};

// This is the same shape for kitchen monitors, bound on CODMON_.
constexpr EnlaceDispositivo kEnlaceMonitor = {
    "SELECT M.*\nFROM ARTMONITOR AM JOIN MONITORCOCINA M ON AM.CODMON_=M.CODMON_\n"
    "WHERE AM.ARTICULO_ = :ARTICULO_\nORDER BY M.CODMON_ ASC;",
    "INSERT INTO ARTMONITOR(ARTICULO_, CODMON_) VALUES (:ARTICULO_, :CODMON_)",
    "UPDATE OR INSERT INTO ARTMONITOR(ARTICULO_, CODMON_) VALUES (:ARTICULO_, :CODMON_) "
    "MATCHING (ARTICULO_, CODMON_)",
    "DELETE FROM ARTMONITOR WHERE ARTICULO_ = :ARTICULO_", "CODMON_"};

template <typename Dispositivo>
std::string CodigoDispositivo(const Dispositivo& dispositivo) {
  // The key used for the loaded mark and for the comparison on save.
  return dispositivo.GetCodigoDispositivo();
}

template <typename Dispositivo>
int CargarDispositivos(db::Query& query, const EnlaceDispositivo& enlace,
                       const std::string& articulo, bool cabe, TListaPropia<Dispositivo>& lista) {
  // Each row adds a device filled from the joined device columns, and the mark records their codes
  // in load order.
  return CargarLista<Dispositivo>(
      lista, query, articulo, cabe, enlace.load, "ARTICULO_",
      [&lista](db::Query& q) { lista.Add()->SetDatos(q); }, CodigoDispositivo<Dispositivo>);
}

// A link row holds the two codes and nothing else: a list with the codes it
// was loaded with, in the same order, is what is stored.
template <typename Dispositivo>
bool DispositivosComoSeCargaron(const TListaPropia<Dispositivo>& lista) {
  // A list with the same codes in the same order as at load counts as unchanged. A reordered list
  // counts as changed.
  return lista.ComoSeCargo(ClavesDe<Dispositivo>(lista, CodigoDispositivo<Dispositivo>));
}

template <typename Dispositivo>
int EscribirDispositivos(db::Statement& sql, const EnlaceDispositivo& enlace,
                         const std::string& articulo, const TListaPropia<Dispositivo>& lista,
                         bool soloQueFalten) {
  // The statement is prepared once and executed once per device, with new parameters each time.
  sql.SetSQL(soloQueFalten ? enlace.upsert : enlace.insert);
  for (const Dispositivo& dispositivo : lista) {
    const std::string& codigo = dispositivo.GetCodigoDispositivo();
    // A code too long for its column raises before that device's row is executed.
    columnwidth::Check(codigo, TDispositivoSalida::kLongitudCodigo, enlace.columna);
    sql.ParamByName("ARTICULO_").SetString(articulo);
    sql.ParamByName(enlace.columna).SetString(codigo);
    sql.Execute();
  }
  // This returns the list's size, not the number of rows written.
  return lista.Count();
}

int BorrarEnlaces(db::Statement& sql, const EnlaceDispositivo& enlace,
                  const std::string& articulo) {
  // Every link of the article is removed, whatever the devices are.
  sql.SetSQL(enlace.del);
  sql.ParamByName("ARTICULO_").SetString(articulo);
  return sql.Execute();
}

}  // namespace

int TArticulo::LoadImpresoras(db::Query& query) {
  return CargarDispositivos(query, kEnlaceImpresora, d_.codigo, CabeCodigo(), impresoras_);
}

int TArticulo::LoadMonitores(db::Query& query) {
  return CargarDispositivos(query, kEnlaceMonitor, d_.codigo, CabeCodigo(), monitores_);
}

int TArticulo::EscribirImpresoras(db::Statement& sql, bool soloQueFalten) {
  return EscribirDispositivos(sql, kEnlaceImpresora, d_.codigo, impresoras_, soloQueFalten);
}

int TArticulo::EscribirMonitores(db::Statement& sql, bool soloQueFalten) {
  return EscribirDispositivos(sql, kEnlaceMonitor, d_.codigo, monitores_, soloQueFalten);
}

int TArticulo::InsertImpresoras(db::Statement& sql) {
  CheckLongitudCodigo();
  return EscribirImpresoras(sql, false);
}

int TArticulo::InsertMonitores(db::Statement& sql) {
  CheckLongitudCodigo();
  return EscribirMonitores(sql, false);
}

int TArticulo::DeleteImpresoras(db::Statement& sql) {
  sql.Close();
  // The statement is closed first. A code too long for the column returns 0 without a delete.
  return CabeCodigo() ? BorrarEnlaces(sql, kEnlaceImpresora, d_.codigo) : 0;
}

int TArticulo::DeleteMonitores(db::Statement& sql) {
  sql.Close();
  return CabeCodigo() ? BorrarEnlaces(sql, kEnlaceMonitor, d_.codigo) : 0;
}

int TArticulo::ClearImpresoras() { return impresoras_.Clear(); }
int TArticulo::ClearMonitores() { return monitores_.Clear(); }
TImpresora* TArticulo::AddImpresora() { return impresoras_.Add(); }
TMonitorCocina* TArticulo::AddMonitor() { return monitores_.Add(); }
void TArticulo::DeleteImpresora(int index) { impresoras_.Delete(index); }
void TArticulo::DeleteMonitor(int index) { monitores_.Delete(index); }

// The monitor's code is compared as text, exactly, against the argument.
bool TArticulo::HasMonitor(const std::string& codigo) const {
  for (const TMonitorCocina& monitor : monitores_)
    if (monitor.GetCodigo().AsString() == codigo) return true;
  return false;
}

// Printers go through the Reemplazar rule: an unchanged loaded list is skipped, a changed one is
// rewritten, and one never loaded is only upserted.
void TArticulo::SyncImpresoras(db::Statement& sql) {
  satelite::Sincronizar(
      impresoras_, d_.codigo, sql,
      satelite::Reemplazar{
          .borrarTodas = [this](db::Statement& s) { DeleteImpresoras(s); },
          .escribir = [this](db::Statement& s,
                             bool soloQueFalten) { EscribirImpresoras(s, soloQueFalten); },
          .comoSeCargo = [this] { return DispositivosComoSeCargaron(impresoras_); }});
  // The same comparison runs again after the write. If the list still differs from its load, its
  // keys are dropped.
  if (!DispositivosComoSeCargaron(impresoras_)) impresoras_.OlvidarClaves();
}

void TArticulo::SyncMonitores(db::Statement& sql) {
  satelite::Sincronizar(
      monitores_, d_.codigo, sql,
      satelite::Reemplazar{
          .borrarTodas = [this](db::Statement& s) { DeleteMonitores(s); },
          .escribir = [this](db::Statement& s,
                             bool soloQueFalten) { EscribirMonitores(s, soloQueFalten); },
          .comoSeCargo = [this] { return DispositivosComoSeCargaron(monitores_); }});
  if (!DispositivosComoSeCargaron(monitores_)) monitores_.OlvidarClaves();
}

// ---------------------------------------------------------------------------
// Properties

int TArticulo::LoadPropiedades(db::Query& query) {
  // The set and its mark are reset first, so a code too long for the column leaves an empty set,
  // marked loaded.
  propiedades_->ClearLista();
  propiedadesCargadas_.Olvidar();
  int count = 0;
  if (CabeCodigo()) {
    // The properties are read in property-code order, from the article through ART_PROP to
    // PROPIEDAD.
    query.SetSQL(
        "SELECT P.PROPIEDAD_, P.NOMBRE, P.DESCRIPCION, P.VALORESVARIABLES, P.VALORESDINAMICOS, "
        "P.VALORESNUMERICOS, P.VALORESFECHA, P.VALORESFECHACAD, P.IMAGEN, P.CONTADOR_GA, "
        "P.MASCARA_GA, P.NUMDIGITCONTADOR");
    query.AddSQL(
        "FROM ARTICULO A JOIN ART_PROP AP ON A.ARTICULO_=AP.ARTICULO_ JOIN PROPIEDAD P ON "
        "AP.PROPIEDAD_=P.PROPIEDAD_ ");
    query.AddSQL("WHERE AP.ARTICULO_ = :ARTICULO_");
    query.AddSQL("ORDER BY P.PROPIEDAD_ ASC;");
    query.ParamByName("ARTICULO_").SetString(d_.codigo);
    query.Open();
    for (query.First(); !query.Eof(); query.Next()) {
      propiedades_->Add()->SetDatos(query);
      ++count;
    }
    query.Close();
  }
  // The mark records the code and the keys in load order. SyncPropiedades later compares the set
  // against them.
  propiedadesCargadas_.Marcar(d_.codigo, ClavesPropiedades());
  return count;
}

std::vector<std::string> TArticulo::ClavesPropiedades() const {
  std::vector<std::string> claves;
  const int count = propiedades_->GetCount();
  // The keys are the property codes, in the set's order.
  for (int i = 0; i < count; ++i) claves.push_back(propiedades_->GetPropiedad(i)->GetPropiedad());
  return claves;
}

int TArticulo::EscribirPropiedades(db::Statement& sql, bool soloQueFalten) {
  // With soloQueFalten the statement upserts on the article and property pair. Otherwise it
  // inserts plainly.
  if (soloQueFalten)
    sql.SetSQL(
        "UPDATE OR INSERT INTO ART_PROP (articulo_, propiedad_) VALUES (:articulo_, "
        ":propiedad_) MATCHING (articulo_, propiedad_)");
  else
    sql.SetSQL("INSERT INTO ART_PROP (articulo_, propiedad_) VALUES (:articulo_, :propiedad_)");
  const int count = propiedades_->GetCount();
  for (int i = 0; i < count; ++i) {
    const std::string& propiedad = propiedades_->GetPropiedad(i)->GetPropiedad();
    // A property code too long for its column raises before its link is written. Earlier links
    // have already been executed.
    columnwidth::Check(propiedad, kAnchoPropiedad, "PROPIEDAD_");
    sql.ParamByName("articulo_").SetString(d_.codigo);
    sql.ParamByName("propiedad_").SetString(propiedad);
    sql.Execute();
  }
  return count;
}

int TArticulo::InsertPropiedades(db::Statement& sql) { return EscribirPropiedades(sql, false); }

// Every property link of the article is deleted. This runs without a width check on the code.
int TArticulo::DeletePropiedades(db::Statement& sql) {
  sql.SetSQL("DELETE FROM ART_PROP WHERE ARTICULO_ = :ARTICULO_");
  sql.ParamByName("ARTICULO_").SetString(d_.codigo);
  return sql.Execute();
}

bool TArticulo::HasValoresDinamicos() const { return propiedades_->HasValoresDinamicos(); }

// The properties follow SincronizarConjunto, because the set's loaded mark is kept beside it
// rather than in a TListaPropia.
void TArticulo::SyncPropiedades(db::Statement& sql) {
  // The links of a set never loaded are added where missing; none is taken
  // away.
  SincronizarConjunto(
      GetPropiedadesCargadas(), sql,
      satelite::Reemplazar{
          .borrarTodas = [this](db::Statement& s) { DeletePropiedades(s); },
          .escribir = [this](db::Statement& s,
                             bool soloQueFalten) { EscribirPropiedades(s, soloQueFalten); },
          // A link row holds the two codes alone: the same codes in the same
          // order are what is stored.
          .comoSeCargo = [this] { return propiedadesCargadas_.ComoSeCargo(ClavesPropiedades()); }});
  // If the set still differs from its load after the write, its keys are dropped.
  if (!propiedadesCargadas_.ComoSeCargo(ClavesPropiedades())) propiedadesCargadas_.OlvidarClaves();
}

// ---------------------------------------------------------------------------
// Deep copy

void TArticulo::CheckCompaniasPara(const TArticulo& other) const {
  // This raises only when the other article has a companion that this one lacks. A companion this
  // one has and the other lacks is released later by the matching Soltar method.
  if (other.subFamilia_ && !subFamilia_) ErrorDeProgramacion("subfamilia (TSubFamilia)");
  if (other.familia_ && !familia_) ErrorDeProgramacion("familia (TFamilia)");
  if (other.iva_ && !iva_) ErrorDeProgramacion("IVA de venta (TIva)");
  if (other.magnitud_ && !magnitud_) ErrorDeProgramacion("unidad (TMagnitud)");
  if (other.proveedor_ && !proveedor_) ErrorDeProgramacion("proveedor (TProveedor)");
}

TArticulo& TArticulo::Assign(const TArticulo& other) {
  // Copying an article onto itself does nothing.
  if (&other == this) return *this;
  CheckCompaniasPara(other);
  // The row, and whether there is a levy (copied below).
  columnas::Copiar<TArticulo>(Columnas::kTabla, *this, other);
  comentario_ = other.comentario_;
  ordEnviado_ = other.ordEnviado_;
  comandaImpresa_ = other.comandaImpresa_;
  incExtras_ = other.incExtras_;
  // The companions are copied before the lists. CopiarListas copies the levy, which relies on the
  // row copy having set up tasa_.
  CopiarCompanias(other);
  propiedades_->Assign(*other.propiedades_);
  // The copied properties were never loaded under this code, so the next save only upserts their
  // links.
  propiedadesCargadas_.Olvidar();
  CopiarListas(other);
  return *this;
}

void TArticulo::CopiarCompanias(const TArticulo& other) {
  // Each companion the other has is copied by its own Assign into this article's object. One the
  // other lacks is released from this article.
  if (other.subFamilia_)
    subFamilia_->Assign(*other.subFamilia_);
  else
    SoltarSubFamilia();
  if (other.familia_)
    familia_->Assign(*other.familia_);
  else
    SoltarFamilia();
  // A subfamily without a family object would make the copy unusable for
  // storing; it gets one of the article's own, like the other's family.
  if (familia_ && subFamilia_ && !subFamilia_->GetFamilia()) {
    familiaDeSubFamilia_ = std::make_unique<TFamilia>();
    familiaDeSubFamilia_->Assign(*other.familia_);
    subFamilia_->SetFamilia(familiaDeSubFamilia_.get());
  }
  if (other.iva_)
    iva_->Assign(*other.iva_);
  else
    SoltarIva();
  // The purchase VAT and the brand are always owned by the article, so they are always copied.
  ivaCompra_->Assign(*other.ivaCompra_);
  if (other.magnitud_)
    magnitud_->Assign(*other.magnitud_);
  else
    SoltarMagnitud();
  if (other.proveedor_)
    proveedor_->Assign(*other.proveedor_);
  else
    SoltarProveedor();
  marca_->Assign(*other.marca_);
}

void TArticulo::CopiarListas(const TArticulo& other) {
  ClearAlmacenes();
  // Each stock row is copied while its owner is still null, so Assign copies only the row's
  // figures. The owner is set afterwards.
  for (const TAlmacen& origen : other.almacenes_) {
    // The owner is set after the copy: with an owner on both sides the stock
    // row's copy would copy the articles themselves.
    TAlmacen* almacen = almacenes_.Add();
    almacen->Assign(origen);
    almacen->SetOwner(this);
  }

  // The breakdown set and each breakdown in it are pointed back at this article after the copy.
  desgloses_->Assign(*other.desgloses_);
  desgloses_->SetOwner(this);
  for (int i = 0; i < desgloses_->Count(); ++i) desgloses_->GetDesglose(i)->SetOwner(this);

  // tasa_ exists here only when the copied TASA_ column named a levy. The levy's data then comes
  // from the other's object.
  if (tasa_) tasa_->Assign(*other.tasa_);

  // The extras, groups, printers and monitors are each emptied and refilled through each item's
  // Assign.
  ClearExtras();
  for (const TExtraArticulo& origen : other.extras_) extras_.Add()->Assign(origen);
  ClearGruposExtra();
  for (const TGrupoExtraArticulo& origen : other.gruposExtra_) AddGrupoExtra()->Assign(origen);
  ClearImpresoras();
  for (const TImpresora& origen : other.impresoras_) AddImpresora()->Assign(origen);
  ClearMonitores();
  for (const TMonitorCocina& origen : other.monitores_) AddMonitor()->Assign(origen);
}

// A companion the article drops is freed when the article owns it; any
// other is its creator's to free.

void TArticulo::SoltarSubFamilia() {
  // The pointer is cleared before anything is freed, so the article never holds a freed subfamily.
  TSubFamilia* subFamilia = std::exchange(subFamilia_, nullptr);
  if (!subFamilia) return;
  // The family the article gave it stays with the article.
  if (EsFamiliaPropia(subFamilia->GetFamilia())) subFamilia->SetFamilia(nullptr);
  // A subfamily the article does not own is only detached. An owned one is freed together with its
  // family.
  if (!companias_ || companias_->subFamilia.get() != subFamilia) return;
  subFamilia->SetFamilia(nullptr);
  companias_->subFamilia.reset();
  companias_->familiaDeSubFamilia.reset();
}

void TArticulo::SoltarFamilia() {
  TFamilia* familia = std::exchange(familia_, nullptr);
  // Only an owned family is freed, and only once the subfamily no longer points to it.
  if (!companias_ || !familia || companias_->familia.get() != familia) return;
  if (subFamilia_ && subFamilia_->GetFamilia() == familia) return;  // still the subfamily's
  companias_->familia.reset();
}

void TArticulo::SoltarMagnitud() {
  TMagnitud* magnitud = std::exchange(magnitud_, nullptr);
  // An owned unit is freed. A borrowed one is only forgotten.
  if (companias_ && companias_->magnitud.get() == magnitud) companias_->magnitud.reset();
}

void TArticulo::SoltarIva() {
  // The same rule applies to the sale VAT type.
  TIva* iva = std::exchange(iva_, nullptr);
  if (companias_ && companias_->iva.get() == iva) companias_->iva.reset();
}

void TArticulo::SoltarProveedor() {
  // The same rule applies to the supplier.
  TProveedor* proveedor = std::exchange(proveedor_, nullptr);
  if (companias_ && companias_->proveedor.get() == proveedor) companias_->proveedor.reset();
}

// ---------------------------------------------------------------------------
// Extras and variants

int TArticulo::ClearExtras() { return extras_.Clear(); }

TExtraArticulo* TArticulo::NewExtraArticulo() {
  // The order is the count after the add, so the first extra gets 1 and the third gets 3.
  TExtraArticulo* extra = extras_.Add();
  extra->CrearArticulo();
  extra->SetOrdenExtra(GetExtrasCount());
  return extra;
}

TExtraArticulo* TArticulo::NewExtraComentario() {
  // A comment extra is numbered in the same way as an article extra.
  TExtraArticulo* extra = extras_.Add();
  extra->CrearComentario();
  extra->SetOrdenExtra(GetExtrasCount());
  return extra;
}

double TArticulo::GetTotalIncExtras() const {
  // The total is the sum of every extra's increment, and 0 with no extras.
  double total = 0;
  for (const TExtraArticulo& extra : extras_) total += extra.GetIncremento();
  return total;
}

// The breakdown set returns the breakdown at that index.
TDesglose* TArticulo::GetDesglose(int index) const { return desgloses_->GetDesglose(index); }

// ---------------------------------------------------------------------------
// Offers in force

namespace {

// The union over the three kind tables. Each block is four lines: its table
// joined with the scope rows, the window, the weekday and the pass's scope.
constexpr const char* kOfertasDesde[] = {
    "SELECT DISTINCT OFERTA_XY.OFERTA_, TIPO FROM OFERTA_XY JOIN OFERTADETALLE ON "
    "(OFERTA_XY.OFERTA_ = OFERTADETALLE.OFERTA_) ",
    "UNION SELECT DISTINCT OFERTA_VOL.OFERTA_, TIPO FROM OFERTA_VOL JOIN OFERTADETALLE ON "
    "(OFERTA_VOL.OFERTA_ = OFERTADETALLE.OFERTA_) ",
    "UNION SELECT DISTINCT OFERTA_DTO.OFERTA_, TIPO FROM OFERTA_DTO JOIN OFERTADETALLE ON "
    "(OFERTA_DTO.OFERTA_ = OFERTADETALLE.OFERTA_) ",
};
// An offer is in force when :fechahoy lies between its start and end, each being the date plus the
// time.
constexpr const char* kOfertasVentana =
    "WHERE (CAST(FECHAINI + HORAINI AS TIMESTAMP) <= :fechahoy AND CAST(FECHAFIN + HORAFIN AS "
    "TIMESTAMP) >= :fechahoy)";
// The weekday is the moment's, not the server's date: a ticket of another
// day must see the offers of that day. EXTRACT counts Sunday as 0, DIASEMANA
// starts on Monday.
constexpr const char* kOfertasDia =
    "AND SUBSTRING(DIASEMANA FROM mod(EXTRACT(WEEKDAY FROM CAST(:fechahoy AS DATE)) + 6, 7)+1 FOR "
    "1)='1'";

// Each kind yields four lines, and the kinds are joined by line breaks. The weekday test turns
// Monday's EXTRACT 1 into position (1+6) mod 7 + 1 = 1, and Sunday's 0 into 7.
std::string TextoOfertas(const char* lineaAmbito) {
  std::string texto;
  for (const char* desde : kOfertasDesde) {
    if (!texto.empty()) texto += '\n';
    texto += std::string(desde) + '\n' + kOfertasVentana + '\n' + kOfertasDia + '\n' + lineaAmbito;
  }
  return texto;
}

// The kind that OFERTADETALLE.TIPO names; none for another text.
std::unique_ptr<TOferta> NuevaOferta(const std::string& tipo) {
  // A TIPO other than these three gives null, and the caller skips that row.
  if (tipo == "XY") return std::make_unique<TOfertaXY>();
  if (tipo == "VOL") return std::make_unique<TOfertaVol>();
  if (tipo == "DTO") return std::make_unique<TOfertaDto>();
  return nullptr;
}

}  // namespace

int TArticulo::ClearOfertas() { return ofertas_.Clear(); }

void TArticulo::LoadOfertas(db::Query& query, TDateTime momento) {
  // The subfamily pass needs the subfamily's code, so a missing subfamily raises before any offer
  // is cleared.
  if (!subFamilia_) ErrorDeProgramacion("subfamilia (TSubFamilia)");
  ClearOfertas();
  // The offers are read in three passes: by article code, by brand, then by subfamily. Each pass
  // adds to the same list.
  LoadOfertasDe(query, "AND (ARTICULO = :articulo)", "articulo", TOferta::kAnchoArticulo, d_.codigo,
                momento);
  LoadOfertasDe(query, "AND (MARCA_=:MARCA_)", "MARCA_", TOferta::kAnchoMarca,
                marca_->GetCodigoMarca(), momento);
  LoadOfertasDe(query, "AND (SUBFAMILIA = :subfamilia)", "subfamilia", TOferta::kAnchoSubFamilia,
                subFamilia_->GetSubFamilia(), momento);
}

void TArticulo::LoadOfertasDe(db::Query& query, const char* lineaAmbito, const char* parametro,
                              size_t ancho, const std::string& codigo, TDateTime momento) {
  // The query is closed first, so an early return still leaves it closed.
  query.Close();
  // No scope row holds a longer code, and Firebird would refuse to compare
  // it with the column.
  if (!columnwidth::Fits(codigo, ancho)) return;
  // Each pass builds its text again, with its own scope line, and binds only that scope's
  // parameter and the moment.
  query.SetSQL(TextoOfertas(lineaAmbito));
  query.ParamByName(parametro).SetString(codigo);
  query.ParamByName("fechahoy").SetDateTime(momento);
  query.Open();
  if (!query.IsEmpty()) {
    if (!query.GetDatabase() || !query.GetTransaction())
      throw Exception("Error de programación: consulta sin base de datos o transacción.");
    // The offers load on a query of their own while this one walks its rows.
    db::Query detalle(*query.GetDatabase(), *query.GetTransaction());
    for (query.First(); !query.Eof(); query.Next()) {
      std::unique_ptr<TOferta> nueva = NuevaOferta(query.FieldByName("TIPO").AsString());
      // A row of an unknown kind is skipped, and no offer is added for it.
      if (!nueva) continue;
      TOferta* oferta = ofertas_.Add(std::move(nueva));
      oferta->SetOferta(query.FieldByName("OFERTA_").AsInteger());
      // The offer loads its own details by its code through the detail query.
      oferta->Select(detalle);
    }
  }
  query.Close();
}
