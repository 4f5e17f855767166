/*
 * Maps the series object onto table SERIE with one table of column getters and setters, and drives
 * loading and saving from ordered lists of column names. SetDatos hands that table and a list to
 * CargarColumnas several times: first the required columns, then two groups that may stop early on
 * an older table, then a final pair. Guardar asks which columns SERIE has, picks the full or the
 * older list, builds the insert or update text from it and binds every listed column through the
 * same getters. The counter setters skip this path and each write one column.
 */
#include "model/core/Serie.h"

#include <algorithm>
#include <initializer_list>
#include <iterator>
#include <utility>
#include <vector>

#include "model/core/Columnas.h"
#include "model/core/DesvioAvisos.h"
#include "model/core/TableColumns.h"
#include "model/parties/Pais.h"
#include "model/parties/Provincia.h"
#include "platform/core/Exception.h"
#include "platform/core/TextUtils.h"
#include "platform/db/Query.h"
#include "platform/db/Statement.h"
#include "platform/ui/DialogService.h"

namespace {

using columnas::Regla;
using columnas::Tipo;

// Column names of the 25 counters, indexed through Idx by the Contador value, so their order has
// to follow the enum's. The same entry names the column that is loaded and saved and the one
// EscribirContador updates.
constexpr const char* kContadores[TSerie::kNumContadores] = {
    "SIGUIENTETICKET",      "SIGUIENTEFACTURA",    "SIGFACTURACOMPRA",  "SIGALBARANVENTA",
    "SIGALBARANCOMPRA",     "SIGPEDIDOVENTA",      "SIGPEDIDOCOMPRA",   "SIGPRESUPUESTOVENTA",
    "SIGPRESUPUESTOCOMPRA", "SIGPARTEENTRADA",     "SIGPARTESALIDA",    "SIGPARTETRANSFERENCIA",
    "SIGPARTEINVENTARIO",   "SIGPARTEFABRICACION", "INIFACTURAVENTA",   "INIFACTURACOMPRA",
    "INIALBARANVENTA",      "INIALBARANCOMPRA",    "SIGMOVIMIENTOCAJA", "SIGNUMCOMANDA",
    "SIGORDENREPARACION",   "INIPEDIDOCLI",        "INIPEDIDOCOM",      "INIOFERTACOM",
    "INIOFERTACLI",
};

// Kind names in the Documento enum's order; NombreDocumento indexes this array by the enum value.
constexpr const char* kDocumentos[TSerie::kNumDocumentos] = {
    "AlbaranVenta",       "AlbaranCompra",    "FacturaVenta",    "FacturaCompra",
    "ParteInventario",    "ParteSalida",      "ParteEntrada",    "PedidoProveedor",
    "PedidoCliente",      "PresupuestoVenta", "PropuestaCompra", "ParteTransferencia",
    "FormulaFabricacion", "ParteFabricacion", "OrdenReparacion", "UdsClienteArticulo",
};

// The format and printer columns of each kind, in the kinds' order.
constexpr const char* kFormatos[TSerie::kNumDocumentos] = {
    "FmtAlbaranVenta",       "FmtAlbaranCompra",    "FmtFacturaVenta",    "FmtFacturaCompra",
    "FmtParteInventario",    "FmtParteSalida",      "FmtParteEntrada",    "FmtPedidoProveedor",
    "FmtPedidoCliente",      "FmtPresupuestoVenta", "FmtPropuestaCompra", "FmtParteTransferencia",
    "FmtFormulaFabricacion", "FmtParteFabricacion", "FmtOrdenReparacion", "FmtUdsClienteArticulo",
};
// Indexed by Documento like kFormatos; Impresoras() below reads this array in another order for
// the statements.
constexpr const char* kImpresoras[TSerie::kNumDocumentos] = {
    "PrinterFmtAlbaranVenta",       "PrinterFmtAlbaranCompra",    "PrinterFmtFacturaVenta",
    "PrinterFmtFacturaCompra",      "PrinterFmtParteInventario",  "PrinterFmtParteSalida",
    "PrinterFmtParteEntrada",       "PrinterFmtPedidoProveedor",  "PrinterFmtPedidoCliente",
    "PrinterFmtPresupuestoVenta",   "PrinterFmtPropuestaCompra",  "PrinterFmtParteTransferencia",
    "PrinterFmtFormulaFabricacion", "PrinterFmtParteFabricacion", "PrinterFmtOrdenReparacion",
    "PrinterFmtUdsClienteArticulo",
};

}  // namespace

// The series' row. The counters, formats and printers are arrays in Datos,
// so their columns read and write one element each. Four columns are not a
// plain field: PROVINCIA is loaded into the text as stored but written from
// the province object's name; PROVINCIA_ and PAIS_ are the codes of the
// province and the country; CRITERIOCAJA keeps one letter, and none is NULL.
struct TSerie::Columnas {
  using T = columnas::Tabla<TSerie, &TSerie::d_>;
  using C = columnas::Columna<TSerie>;

  // The width given to every format and printer column, the per-kind ones as well as those of
  // receipts and promissory notes.
  static constexpr size_t kAnchoFormato = 255;
  // The width given to the PROVINCIA column, whose value comes from the province object rather
  // than from a Datos field.
  static constexpr size_t kAnchoProvincia = 50;

  // Builds the column of counter I. The getter widens the int32 counter to int64 for the Variant.
  template <size_t I>
  static constexpr C Contador() {
    return T::Propia(
        kContadores[I], Tipo::Entero,
        [](const TSerie& s) { return Variant(static_cast<int64_t>(s.d_.contadores[I])); },
        [](TSerie& s, const Variant& v) {
          // A NULL counter loads as 0, not as the initial 1. A value outside the int32 range is
          // cut down by the cast.
          s.d_.contadores[I] = v.IsNull() ? 0 : static_cast<int32_t>(v.AsInt64());
        });
  }
  // Builds the format column of kind I; a NULL loads as an empty string.
  template <size_t I>
  static constexpr C Formato() {
    return T::Propia(
        kFormatos[I], Tipo::Texto, [](const TSerie& s) { return Variant(s.d_.fmt[I]); },
        [](TSerie& s, const Variant& v) { s.d_.fmt[I] = v.IsNull() ? "" : v.AsString(); },
        Regla::Normal, kAnchoFormato);
  }
  // Builds the printer column of kind I, with the same NULL rule as the format column.
  template <size_t I>
  static constexpr C Impresora() {
    return T::Propia(
        kImpresoras[I], Tipo::Texto, [](const TSerie& s) { return Variant(s.d_.printerFmt[I]); },
        [](TSerie& s, const Variant& v) { s.d_.printerFmt[I] = v.IsNull() ? "" : v.AsString(); },
        Regla::Normal, kAnchoFormato);
  }
  // Returns all 16 format columns followed by all 16 printer columns, each half in kind order: 32
  // entries in total.
  template <size_t... I>
  static constexpr std::array<C, 2 * sizeof...(I)> PorDocumento(std::index_sequence<I...>) {
    return {{Formato<I>()..., Impresora<I>()...}};
  }
  // Returns one column for each counter, in kContadores order.
  template <size_t... I>
  static constexpr std::array<C, sizeof...(I)> PorContador(std::index_sequence<I...>) {
    return {{Contador<I>()...}};
  }

  // The 39 columns that are single fields or special cases, apart from the per-counter and
  // per-kind arrays. The declared size has to match the number of entries and the 39 used in
  // kNumColumnas.
  static constexpr std::array<C, 39> Campos() {
    return {{
        T::De<&Datos::serie>("SERIE_"),
        T::De<&Datos::prefijo>("PREFIJO", 10).Opcional(),
        T::De<&Datos::sufijo>("SUFIJO", 10).Opcional(),
        T::De<&Datos::descripcion>("DESCRIPCION", 60),
        T::De<&Datos::nif>("NIF", 20),
        T::De<&Datos::nombreFiscal>("NOMBRE_FISCAL", 100),
        T::De<&Datos::nombreComercial>("NOMBRE_COMERCIAL", 100),
        T::De<&Datos::direccion>("DIRECCION", 100),
        T::De<&Datos::poblacion>("POBLACION", 60),
        T::Propia(
            "PROVINCIA", Tipo::Texto,
            [](const TSerie& s) { return Variant(s.provincia_.GetNombreProvincia()); },
            [](TSerie& s, const Variant& v) { s.d_.textoProvincia = v.AsString(); }, Regla::Normal,
            kAnchoProvincia),
        T::De<&Datos::cpostal>("CPOSTAL", 10),
        T::De<&Datos::telefono1>("TELEFONO1", 20),
        T::De<&Datos::telefono2>("TELEFONO2", 20),
        T::De<&Datos::fax>("FAX", 20),
        T::De<&Datos::email>("EMAIL", 100),
        T::De<&Datos::www>("WWW", 100),
        T::De<&Datos::ctaConVentas>("CTACON_VENTAS", 20),
        T::De<&Datos::ctaConIvaRep>("CTACON_IVA_REP", 20),
        T::De<&Datos::ctaConRetenciones>("CTACON_RETENCIONES", 20),
        T::De<&Datos::ctaConCompras>("CTACON_COMPRAS", 20),
        T::De<&Datos::ctaConIvaSop>("CTACON_IVA_SOP", 20),
        T::De<&Datos::ctaConRetenCompras>("CTACON_RETEN_COMPRAS", 20),
        T::De<&Datos::regMercantil>("REG_MERCANTIL", 255),
        T::De<&Datos::ean13>("EAN13", 13),
        T::De<&Datos::idDispositivo>("IDDISPOSITIVO", 60),
        T::De<&Datos::fmtRecibo>("FmtRecibo", kAnchoFormato),
        T::De<&Datos::printerFmtRecibo>("PrinterFmtRecibo", kAnchoFormato),
        T::De<&Datos::fmtPagare>("FmtPagare", kAnchoFormato),
        T::De<&Datos::printerFmtPagare>("PrinterFmtPagare", kAnchoFormato),
        T::De<&Datos::textoRgpd>("TEXTORGPD").Opcional(),
        T::De<&Datos::rectificativa>("RECTIFICATIVA", Regla::SiNo),
        T::De<&Datos::retenciones>("RETENCIONES", Regla::SiNo),
        T::De<&Datos::tasas>("TASAS", Regla::SiNo),
        T::De<&Datos::impEspeciales>("IMPESPECIALES", Regla::SiNo),
        T::De<&Datos::erpMobile>("ERPMOBILE", Regla::SiNo),
        T::De<&Datos::retSobreTotal>("RetSobreTotal", Regla::SiNo),
        // The row's PROVINCIA is read before it, among the required columns.
        T::Propia(
            "PROVINCIA_", Tipo::Entero,
            [](const TSerie& s) {
              // Writes the province object's code, not any Datos field.
              return Variant(static_cast<int64_t>(s.provincia_.GetProvincia()));
            },
            [](TSerie& s, const Variant& v) {
              // Sets the code first and then the name from the PROVINCIA text already loaded. If
              // PROVINCIA came later in the load order, the name would be the previous or empty
              // text.
              s.provincia_.SetProvincia(static_cast<int32_t>(v.AsInt64()));
              s.provincia_.SetNombre(s.d_.textoProvincia);
            },
            Regla::NuloSiCero),
        T::Propia(
            "PAIS_", Tipo::Entero,
            [](const TSerie& s) { return Variant(static_cast<int64_t>(s.pais_.GetPais())); },
            [](TSerie& s, const Variant& v) {
              // Gives the same code to the province's country and to the series' own country, so
              // the two agree after a load.
              const auto codigo = static_cast<int32_t>(v.AsInt64());
              s.provincia_.GetPais().SetPais(codigo);
              s.pais_.SetPais(codigo);
            },
            Regla::NuloSiCero),
        T::Propia(
            "CRITERIOCAJA", Tipo::Texto, [](const TSerie& s) { return Variant(s.d_.criterioCaja); },
            [](TSerie& s, const Variant& v) { s.SetCriterioCaja(TrimRight(v.AsString())); },
            Regla::NuloSiVacio),
    }};
  }

  // 39 + 25 + 2 × 16 = 96 columns. Adding a counter or a kind grows this count through the
  // constants.
  static constexpr size_t kNumColumnas = 39 + kNumContadores + 2 * kNumDocumentos;
  static const std::array<C, kNumColumnas> kTabla;
};

// Built once, during static initialization, from the three groups.
const std::array<TSerie::Columnas::C, TSerie::Columnas::kNumColumnas> TSerie::Columnas::kTabla =
    columnas::Juntar<TSerie>(Campos(), PorContador(std::make_index_sequence<kNumContadores>()),
                             PorDocumento(std::make_index_sequence<kNumDocumentos>()));

namespace {

using D = TSerie::Documento;
using Lista = std::vector<const char*>;

// The printers' columns stand in the statements in an order of their own: the
// transfer and manufacturing kinds come right after the purchase order.
constexpr D kOrdenImpresoras[TSerie::kNumDocumentos] = {
    D::AlbaranVenta,       D::AlbaranCompra,      D::FacturaVenta,     D::FacturaCompra,
    D::ParteInventario,    D::ParteSalida,        D::ParteEntrada,     D::PedidoProveedor,
    D::ParteTransferencia, D::FormulaFabricacion, D::ParteFabricacion, D::PedidoCliente,
    D::PresupuestoVenta,   D::PropuestaCompra,    D::OrdenReparacion,  D::UdsClienteArticulo,
};

// The format columns in kind order, the same order kFormatos uses.
Lista Formatos() { return Lista(std::begin(kFormatos), std::end(kFormatos)); }

// The printer columns in kOrdenImpresoras order. For example, the ninth entry is
// PrinterFmtParteTransferencia (kind 11), not PrinterFmtPedidoCliente (kind 8).
Lista Impresoras() {
  Lista columnas;
  for (D documento : kOrdenImpresoras)
    columnas.push_back(kImpresoras[static_cast<size_t>(documento)]);
  return columnas;
}

// Joins the lists in the order given and keeps duplicates, so a name listed twice would be read or
// bound twice.
Lista Unir(std::initializer_list<Lista> partes) {
  Lista todo;
  for (const Lista& parte : partes) todo.insert(todo.end(), parte.begin(), parte.end());
  return todo;
}

// ---------------------------------------------------------------------------
// Column groups

// The series' own texts, which every layout of SERIE has.
const Lista kDatosGenerales = {
    "DESCRIPCION",
    "NIF",
    "NOMBRE_FISCAL",
    "NOMBRE_COMERCIAL",
    "DIRECCION",
    "POBLACION",
    "PROVINCIA",
    "CPOSTAL",
    "TELEFONO1",
    "TELEFONO2",
    "FAX",
    "EMAIL",
    "WWW",
    "CTACON_VENTAS",
    "CTACON_IVA_REP",
    "CTACON_RETENCIONES",
};

// ---------------------------------------------------------------------------
// Loading

// Read in this order; a missing one is the caller's error, but for PREFIJO
// and SUFIJO, which older rows may lack.
const Lista kCargaObligatoria = Unir({{"SERIE_", "PREFIJO", "SUFIJO", "RECTIFICATIVA"},
                                      kDatosGenerales,
                                      {"SIGUIENTETICKET", "SIGUIENTEFACTURA"}});

// Columns later versions of the ERP added, in the order they came: a row of
// an older table stops at the first one it lacks. PROVINCIA_ brings the
// province's code and name, PAIS_ the country's code.
const Lista kCargaGrupoNuevo = {
    "CTACON_COMPRAS",
    "CTACON_IVA_SOP",
    "CTACON_RETEN_COMPRAS",
    "SIGFACTURACOMPRA",
    "SIGALBARANVENTA",
    "SIGALBARANCOMPRA",
    "SIGPEDIDOVENTA",
    "SIGPEDIDOCOMPRA",
    "SIGPRESUPUESTOVENTA",
    "SIGPRESUPUESTOCOMPRA",
    "SIGPARTEENTRADA",
    "SIGPARTESALIDA",
    "SIGPARTETRANSFERENCIA",
    "SIGPARTEINVENTARIO",
    "SIGPARTEFABRICACION",
    "SIGORDENREPARACION",
    "SIGNUMCOMANDA",
    "INIFACTURAVENTA",
    "INIFACTURACOMPRA",
    "INIALBARANVENTA",
    "INIALBARANCOMPRA",
    "INIPEDIDOCLI",
    "INIPEDIDOCOM",
    "REG_MERCANTIL",
    "SIGMOVIMIENTOCAJA",
    "RETENCIONES",
    "RetSobreTotal",
    "TASAS",
    "IMPESPECIALES",
    "EAN13",
    "PROVINCIA_",
    "PAIS_",
    "ERPMOBILE",
    "IDDISPOSITIVO",
    "INIOFERTACLI",
    "INIOFERTACOM",
};

// Per-kind formats, then the printers in their statement order, then the four receipt and
// promissory-note columns. A failure at any entry abandons the rest of this group.
const Lista kCargaGrupoFormatos = Unir(
    {Formatos(), Impresoras(), {"FmtRecibo", "FmtPagare", "PrinterFmtRecibo", "PrinterFmtPagare"}});

// Read last: TEXTORGPD when the row has it, CRITERIOCAJA always.
const Lista kCargaFinal = {"TEXTORGPD", "CRITERIOCAJA"};

// ---------------------------------------------------------------------------
// Saving

// Any of these missing from SERIE means a table of the older layout.
const Lista kColumnasSondeadas = {
    "CTACON_COMPRAS",        "CTACON_IVA_SOP",       "CTACON_RETEN_COMPRAS", "SIGFACTURACOMPRA",
    "SIGALBARANVENTA",       "SIGALBARANCOMPRA",     "SIGPEDIDOVENTA",       "SIGPEDIDOCOMPRA",
    "SIGPRESUPUESTOVENTA",   "SIGPRESUPUESTOCOMPRA", "SIGPARTEENTRADA",      "SIGPARTESALIDA",
    "SIGPARTETRANSFERENCIA", "SIGPARTEINVENTARIO",   "SIGPARTEFABRICACION",  "INIFACTURAVENTA",
    "INIFACTURACOMPRA",      "INIALBARANVENTA",      "INIALBARANCOMPRA",     "INIPEDIDOCLI",
    "INIPEDIDOCOM",          "INIOFERTACLI",         "INIOFERTACOM",         "REG_MERCANTIL",
    "SIGORDENREPARACION",
};

// The columns of the older layout. The older update leaves the cash
// criterion alone, and the older insert writes it last.
const Lista kUpdateAntiguo = Unir({
    {"SERIE_", "PREFIJO", "SUFIJO"},
    kDatosGenerales,
    {"SIGUIENTETICKET", "SIGUIENTEFACTURA", "RECTIFICATIVA", "RETENCIONES", "TASAS",
     "IMPESPECIALES", "EAN13", "PROVINCIA_", "PAIS_", "ERPMOBILE", "IDDISPOSITIVO",
     "RetSobreTotal"},
});
// The same columns as the older update, with CRITERIOCAJA appended last.
const Lista kInsertAntiguo = Unir({kUpdateAntiguo, {"CRITERIOCAJA"}});

// The newer layout's statements name their columns in this order of their
// own. SIGMOVIMIENTOCAJA is in neither layout: only its setter writes it.
const Lista kColumnasCompletas = Unir({
    {"SERIE_", "PREFIJO", "SUFIJO"},
    kDatosGenerales,
    {"CTACON_COMPRAS",      "CTACON_IVA_SOP",   "CTACON_RETEN_COMPRAS",  "SIGUIENTETICKET",
     "SIGUIENTEFACTURA",    "SIGFACTURACOMPRA", "SIGALBARANVENTA",       "SIGALBARANCOMPRA",
     "SIGPEDIDOVENTA",      "SIGPEDIDOCOMPRA",  "SIGPRESUPUESTOVENTA",   "SIGPRESUPUESTOCOMPRA",
     "SIGPARTEENTRADA",     "SIGPARTESALIDA",   "SIGPARTETRANSFERENCIA", "SIGPARTEINVENTARIO",
     "SIGPARTEFABRICACION", "INIFACTURAVENTA",  "INIFACTURACOMPRA",      "INIALBARANVENTA",
     "INIALBARANCOMPRA",    "INIPEDIDOCLI",     "INIPEDIDOCOM",          "INIOFERTACLI",
     "INIOFERTACOM",        "REG_MERCANTIL",    "SIGORDENREPARACION",    "SIGNUMCOMANDA"},
    Formatos(),
    Impresoras(),
    {"RECTIFICATIVA", "RETENCIONES", "TASAS", "IMPESPECIALES", "EAN13", "CRITERIOCAJA",
     "PrinterFmtRecibo", "PrinterFmtPagare", "FmtRecibo", "FmtPagare", "PROVINCIA_", "PAIS_",
     "ERPMOBILE", "IDDISPOSITIVO", "RetSobreTotal", "TEXTORGPD"},
});

const columnas::Registro kRegistroInsert{"SERIE", "insert", kColumnasCompletas};
const columnas::Registro kRegistroInsertAntiguo{"SERIE", "insert (older layout)", kInsertAntiguo};
const columnas::Registro kRegistroUpdateAntiguo{"SERIE", "update (older layout)", kUpdateAntiguo};
const columnas::Registro kRegistroCarga{"SERIE", "load (newer group)", kCargaGrupoNuevo};
const columnas::Registro kRegistroFormatos{"SERIE", "load (formats)", kCargaGrupoFormatos};

// True only when each of the 25 probed columns is among SERIE's columns. A single missing one
// sends Guardar to the older lists.
bool TablaCompleta(db::Command& sql) {
  const auto& columnas = tablecolumns::Of(sql, "SERIE");
  return std::all_of(kColumnasSondeadas.begin(), kColumnasSondeadas.end(),
                     [&](const char* c) { return tablecolumns::Has(columnas, c); });
}

}  // namespace

// ---------------------------------------------------------------------------
// Construction, names, copies

const char* TSerie::ColumnaContador(Contador contador) { return kContadores[Idx(contador)]; }

// Indexes kDocumentos by the enum value; there is no range check.
const char* TSerie::NombreDocumento(Documento documento) { return kDocumentos[Idx(documento)]; }

// 25 ones, used both as Datos' default and by ResetContadores.
std::array<int32_t, TSerie::kNumContadores> TSerie::ContadoresIniciales() {
  std::array<int32_t, kNumContadores> unos{};
  unos.fill(1);
  return unos;
}

// The owners are declared before the references, so they are built first and the references bind
// to objects that already exist.
TSerie::TSerie()
    : provinciaPropia_(std::make_unique<TProvincia>()),
      paisPropio_(std::make_unique<TPais>()),
      provincia_(*provinciaPropia_),
      pais_(*paisPropio_) {
  // Table name, key column and captions for the generic base code. The key is numeric, which
  // matches SERIE_ being an int32.
  tabla_ = "SERIE";
  campoClave_ = "SERIE_";
  claveNumerica_ = true;
  titulo_ = "Serie";
  codigoObjeto_ = "SERIE";
  // Starts the object in the same state that Clear gives.
  Clear();
}

TSerie::~TSerie() = default;

// The Datos{} assignment also empties filaLeida, so FilaLeida() is false until the next load.
void TSerie::Clear() {
  d_ = Datos{};
  ResetContadores();
  provincia_.Clear();
  pais_.Clear();
  // The base's three state flags become (true, false, false); SetDatos later sets them to (false,
  // false, true).
  SetFlags(true, false, false);
}

// Memory only; the table keeps its stored counters.
void TSerie::ResetContadores() { d_.contadores = ContadoresIniciales(); }

// filaLeida is part of Datos and is copied too, so a copy made from a loaded series still reports
// FilaLeida() when its code is the same.
void TSerie::Assign(const TSerie& other) {
  d_ = other.d_;
  provincia_.Assign(other.provincia_);
  pais_.Assign(other.pais_);
}

Variant TSerie::GetCodigo() const { return Variant(d_.serie); }
// A new code makes FilaLeida() false unless it equals the code that was loaded.
void TSerie::SetCodigo(const Variant& codigo) { d_.serie = codigo.AsInteger(); }
std::string TSerie::GetNombre() const { return d_.descripcion; }
// A series has no secondary name, so this is an empty string.
std::string TSerie::GetNombreSecundario() const { return {}; }

// Trims nothing here; the CRITERIOCAJA column trims trailing spaces before calling this. Only the
// first character is kept, so "SI" becomes "S".
void TSerie::SetCriterioCaja(std::string_view valor) { d_.criterioCaja = Utf8Copy(valor, 0, 1); }

// ---------------------------------------------------------------------------
// Loading

void TSerie::SetDatos(db::Command& row) {
  // The required columns. An exception from this call reaches the caller, and the fields already
  // set keep their new values.
  columnas::CargarColumnas<TSerie>(Columnas::kTabla, *this, row, kCargaObligatoria);
  // A row of an older table ends its groups early, at a column it lacks or
  // cannot read; what was read stays.
  for (const Lista* grupo : {&kCargaGrupoNuevo, &kCargaGrupoFormatos}) {
    // Each group is tried on its own. A failure in the first group still lets the formats group
    // run.
    try {
      columnas::CargarColumnas<TSerie>(Columnas::kTabla, *this, row, *grupo);
    } catch (const Exception&) {
    }
  }
  // Runs after both groups, whether or not they stopped early. An exception here reaches the
  // caller.
  columnas::CargarColumnas<TSerie>(Columnas::kTabla, *this, row, kCargaFinal);
  // Records which code this row belongs to. FilaLeida compares it with the current code.
  d_.filaLeida = d_.serie;
  SetFlags(false, false, true);
}

int TSerie::Select(db::Query& query) {
  // The base select loads the row through SetDatos, which sets the country's code from PAIS_.
  const int encontradas = TObjetoGestion::Select(query);
  if (encontradas > 0) {
    // A country missing from PAIS would come back as the default one, and the
    // next save would write that instead of the stored code.
    const int32_t codigo = pais_.GetPais();
    // Reuses the caller's query for PAIS. For example, code 250 with no PAIS row is kept as 250
    // with an empty name. A code of 0 keeps whatever the failed select left.
    if (pais_.Select(query) == 0 && codigo != 0) {
      pais_.SetPais(codigo);
      pais_.SetNombre({});
    }
  }
  return encontradas;
}

void TSerie::CargarContadores(db::Command& row) {
  // Only the counters whose columns the row carries are refreshed; the others keep their values in
  // memory.
  for (size_t i = 0; i < kNumContadores; ++i)
    if (db::Field* field = row.FindField(kContadores[i])) d_.contadores[i] = field->AsInteger();
}

// ---------------------------------------------------------------------------
// Saving

int TSerie::Guardar(db::Statement& sql, bool insertar) {
  // Set before the attempt. On failure nuevo_ stays equal to insertar and modificado_ stays false.
  nuevo_ = insertar;
  modificado_ = false;
  try {
    // Drops any earlier text on the caller's statement before new text is set.
    sql.ClearSQL();
    // The older layout lacks some of the newer columns: write what it has.
    const Lista& lista = TablaCompleta(sql) ? kColumnasCompletas
                         : insertar         ? kInsertAntiguo
                                            : kUpdateAntiguo;
    // The update is keyed on SERIE_, so it writes only this series' row, and SERIE_ itself is also
    // in the list.
    sql.SetSQL(insertar ? columnas::TextoInsert("SERIE", lista)
                        : columnas::TextoUpdate("SERIE", lista, {"SERIE_"}));
    // Binds each listed column through its getter in kTabla. PROVINCIA therefore takes the
    // province's name, not GetTextoProvincia.
    columnas::Asignar<TSerie>(Columnas::kTabla, *this, sql, lista);

    // The number of rows affected. An update of a code that has no row returns 0 here without an
    // exception.
    const int filas = sql.Execute();
    // After an insert, cargado_ is false.
    cargado_ = !insertar;
    nuevo_ = false;
    modificado_ = false;
    return filas;
  } catch (const Exception& e) {
    try {
      // Errors from Close are ignored, so that the original message is still shown.
      sql.Close();
    } catch (...) {
    }
    const char* accion = insertar ? "Save" : "Update";
    // The box's text starts with "Save" or "Update", followed by the exception's message. The
    // caller sees only the 0 that is returned.
    MostrarAviso({"", std::string(accion) + " - Series de facturación: \n\n" + e.Message(),
                  ui::MsgIcon::None, ui::mbOK});
    return 0;
  }
}

int TSerie::Insert(db::Statement& sql) { return Guardar(sql, true); }

int TSerie::Update(db::Statement& sql) { return Guardar(sql, false); }

// ---------------------------------------------------------------------------
// Counter setters

int TSerie::EscribirContador(db::Statement& sql, Contador contador, int32_t valor) {
  // For example, SIGALBARANVENTA gives "UPDATE SERIE SET SIGALBARANVENTA = :SIGALBARANVENTA WHERE
  // SERIE_ = :SERIE_". The column name always comes from the fixed kContadores array.
  const std::string columna = ColumnaContador(contador);
  sql.SetSQL("UPDATE SERIE SET " + columna + " = :" + columna + " WHERE SERIE_ = :SERIE_");
  sql.ParamByName("SERIE_").SetInteger(d_.serie);
  sql.ParamByName(columna).SetInteger(valor);
  // There is no try here, so a database error reaches the caller and the counter in memory is left
  // unchanged.
  const int filas = sql.Execute();
  // Zero rows, meaning no row with this code, leaves the counter in memory as it was.
  if (filas > 0) d_.contadores[Idx(contador)] = valor;
  return filas;
}

// Each setter below only passes its own Contador to EscribirContador and returns that call's row
// count.
int TSerie::SetSiguienteFactura(db::Statement& sql, int32_t valor) {
  return EscribirContador(sql, Contador::SIGUIENTEFACTURA, valor);
}
int TSerie::SetSigFacturaCompra(db::Statement& sql, int32_t valor) {
  return EscribirContador(sql, Contador::SIGFACTURACOMPRA, valor);
}
int TSerie::SetSigAlbaranVenta(db::Statement& sql, int32_t valor) {
  return EscribirContador(sql, Contador::SIGALBARANVENTA, valor);
}
int TSerie::SetSigAlbaranCompra(db::Statement& sql, int32_t valor) {
  return EscribirContador(sql, Contador::SIGALBARANCOMPRA, valor);
}
int TSerie::SetSigPedidoCompra(db::Statement& sql, int32_t valor) {
  return EscribirContador(sql, Contador::SIGPEDIDOCOMPRA, valor);
}
int TSerie::SetSigMovimientoCaja(db::Statement& sql, int32_t valor) {
  return EscribirContador(sql, Contador::SIGMOVIMIENTOCAJA, valor);
}
int TSerie::SetSigPedidoVenta(db::Statement& sql, int32_t valor) {
  return EscribirContador(sql, Contador::SIGPEDIDOVENTA, valor);
}
int TSerie::SetSigPresupuestoVenta(db::Statement& sql, int32_t valor) {
  return EscribirContador(sql, Contador::SIGPRESUPUESTOVENTA, valor);
}
int TSerie::SetSigPresupuestoCompra(db::Statement& sql, int32_t valor) {
  return EscribirContador(sql, Contador::SIGPRESUPUESTOCOMPRA, valor);
}
