#include "model/core/Serie.h"

#include <algorithm>
#include <initializer_list>
#include <vector>

#include "model/core/ColumnWidth.h"
#include "model/core/RowFields.h"
#include "model/core/TableColumns.h"
#include "model/parties/Pais.h"
#include "model/parties/Provincia.h"
#include "platform/core/Exception.h"
#include "platform/db/Query.h"
#include "platform/db/Statement.h"
#include "platform/ui/DialogService.h"
#include "platform/core/TextUtils.h"

namespace {

constexpr const char* kContadores[TSerie::kNumContadores] = {
    "SIGUIENTETICKET",      "SIGUIENTEFACTURA",    "SIGFACTURACOMPRA",  "SIGALBARANVENTA",
    "SIGALBARANCOMPRA",     "SIGPEDIDOVENTA",      "SIGPEDIDOCOMPRA",   "SIGPRESUPUESTOVENTA",
    "SIGPRESUPUESTOCOMPRA", "SIGPARTEENTRADA",     "SIGPARTESALIDA",    "SIGPARTETRANSFERENCIA",
    "SIGPARTEINVENTARIO",   "SIGPARTEFABRICACION", "INIFACTURAVENTA",   "INIFACTURACOMPRA",
    "INIALBARANVENTA",      "INIALBARANCOMPRA",    "SIGMOVIMIENTOCAJA", "SIGNUMCOMANDA",
    "SIGORDENREPARACION",   "INIPEDIDOCLI",        "INIPEDIDOCOM",      "INIOFERTACOM",
    "INIOFERTACLI",
};

constexpr const char* kDocumentos[TSerie::kNumDocumentos] = {
    "AlbaranVenta",       "AlbaranCompra",    "FacturaVenta",    "FacturaCompra",
    "ParteInventario",    "ParteSalida",      "ParteEntrada",    "PedidoProveedor",
    "PedidoCliente",      "PresupuestoVenta", "PropuestaCompra", "ParteTransferencia",
    "FormulaFabricacion", "ParteFabricacion", "OrdenReparacion", "UdsClienteArticulo",
};

using D = TSerie::Documento;

// The printers' columns stand in the statements in an order of their own: the
// transfer and manufacturing kinds come right after the purchase order.
constexpr D kOrdenImpresoras[TSerie::kNumDocumentos] = {
    D::AlbaranVenta,       D::AlbaranCompra,      D::FacturaVenta,     D::FacturaCompra,
    D::ParteInventario,    D::ParteSalida,        D::ParteEntrada,     D::PedidoProveedor,
    D::ParteTransferencia, D::FormulaFabricacion, D::ParteFabricacion, D::PedidoCliente,
    D::PresupuestoVenta,   D::PropuestaCompra,    D::OrdenReparacion,  D::UdsClienteArticulo,
};

using Lista = std::vector<std::string>;

Lista Formatos() {
  Lista columnas;
  for (const char* documento : kDocumentos) columnas.push_back(std::string("Fmt") + documento);
  return columnas;
}

Lista Impresoras() {
  Lista columnas;
  for (D documento : kOrdenImpresoras)
    columnas.push_back(std::string("PrinterFmt") + TSerie::NombreDocumento(documento));
  return columnas;
}

Lista Unir(std::initializer_list<Lista> partes) {
  Lista todo;
  for (const Lista& parte : partes) todo.insert(todo.end(), parte.begin(), parte.end());
  return todo;
}

// ---------------------------------------------------------------------------
// Column groups

// The series' own texts, which every layout of SERIE has.
const Lista kDatosGenerales = {
    "DESCRIPCION",   "NIF",       "NOMBRE_FISCAL", "NOMBRE_COMERCIAL", "DIRECCION",
    "POBLACION",     "PROVINCIA", "CPOSTAL",       "TELEFONO1",        "TELEFONO2",
    "FAX",           "EMAIL",     "WWW",           "CTACON_VENTAS",    "CTACON_IVA_REP",
    "CTACON_RETENCIONES",
};

// ---------------------------------------------------------------------------
// Loading

// Read in this order; a missing one is the caller's error.
const Lista kCargaObligatoria =
    Unir({{"RECTIFICATIVA"}, kDatosGenerales, {"SIGUIENTETICKET", "SIGUIENTEFACTURA"}});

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

const Lista& CargaGrupoFormatos() {
  static const Lista lista =
      Unir({Formatos(),
            Impresoras(),
            {"FmtRecibo", "FmtPagare", "PrinterFmtRecibo", "PrinterFmtPagare"}});
  return lista;
}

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

// The columns of the older layout, bound on every save; the newer layout has
// them all. The older update leaves the cash criterion alone, and the older
// insert writes it last.
const Lista kColumnasAntiguas = Unir({
    {"SERIE_", "PREFIJO", "SUFIJO"},
    kDatosGenerales,
    {"SIGUIENTETICKET", "SIGUIENTEFACTURA", "RECTIFICATIVA", "RETENCIONES", "TASAS",
     "IMPESPECIALES", "EAN13", "PROVINCIA_", "PAIS_", "ERPMOBILE", "IDDISPOSITIVO",
     "RetSobreTotal"},
});

// Bound when the statement has the first of them, that is, on the newer
// layout. SIGNUMCOMANDA came with the probed columns but is not probed.
const Lista kColumnasNuevas = Unir({kColumnasSondeadas, {"SIGNUMCOMANDA"}});

// The newer layout's statements name their columns in this order of their
// own. SIGMOVIMIENTOCAJA is in neither layout: only its setter writes it.
const Lista& ColumnasCompletas() {
  static const Lista lista = Unir({
      {"SERIE_", "PREFIJO", "SUFIJO"},
      kDatosGenerales,
      {"CTACON_COMPRAS",
       "CTACON_IVA_SOP",
       "CTACON_RETEN_COMPRAS",
       "SIGUIENTETICKET",
       "SIGUIENTEFACTURA",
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
       "INIFACTURAVENTA",
       "INIFACTURACOMPRA",
       "INIALBARANVENTA",
       "INIALBARANCOMPRA",
       "INIPEDIDOCLI",
       "INIPEDIDOCOM",
       "INIOFERTACLI",
       "INIOFERTACOM",
       "REG_MERCANTIL",
       "SIGORDENREPARACION",
       "SIGNUMCOMANDA"},
      Formatos(),
      Impresoras(),
      {"RECTIFICATIVA", "RETENCIONES", "TASAS", "IMPESPECIALES", "EAN13", "CRITERIOCAJA",
       "PrinterFmtRecibo", "PrinterFmtPagare", "FmtRecibo", "FmtPagare", "PROVINCIA_", "PAIS_",
       "ERPMOBILE", "IDDISPOSITIVO", "RetSobreTotal", "TEXTORGPD"},
  });
  return lista;
}

std::string TextoInsert(const Lista& columnas) {
  std::string nombres;
  std::string valores;
  for (const std::string& columna : columnas) {
    if (!nombres.empty()) {
      nombres += ", ";
      valores += ", ";
    }
    nombres += columna;
    valores += ":" + columna;
  }
  return "INSERT INTO SERIE (" + nombres + ")\nVALUES (" + valores + ")";
}

std::string TextoUpdate(const Lista& columnas) {
  std::string asignaciones;
  for (const std::string& columna : columnas) {
    if (columna == "SERIE_") continue;
    if (!asignaciones.empty()) asignaciones += ", ";
    asignaciones += columna + " = :" + columna;
  }
  return "UPDATE SERIE SET " + asignaciones + "\nWHERE SERIE_ = :SERIE_";
}

bool TablaCompleta(db::Command& sql) {
  const auto& columnas = tablecolumns::Of(sql, "SERIE");
  return std::all_of(kColumnasSondeadas.begin(), kColumnasSondeadas.end(),
                     [&](const std::string& c) { return tablecolumns::Has(columnas, c); });
}

const char* LetraSiNo(bool valor) { return valor ? "S" : "N"; }

void SetCodigoONulo(db::Param& param, int32_t codigo) {
  if (codigo == 0)
    param.SetNull();
  else
    param.SetInteger(codigo);
}

}  // namespace

// The text and yes/no columns with their fields; every other column is a
// counter, a format or printer, or handled by name.
struct TSerie::Columnas {
  struct Texto {
    const char* columna;
    std::string Datos::*campo;
    size_t ancho;  // 0: a text blob
  };
  struct SiNo {
    const char* columna;
    bool Datos::*campo;
  };

  static constexpr Texto kTextos[] = {
      {"PREFIJO", &Datos::prefijo, 10},
      {"SUFIJO", &Datos::sufijo, 10},
      {"DESCRIPCION", &Datos::descripcion, 60},
      {"NIF", &Datos::nif, 20},
      {"NOMBRE_FISCAL", &Datos::nombreFiscal, 100},
      {"NOMBRE_COMERCIAL", &Datos::nombreComercial, 100},
      {"DIRECCION", &Datos::direccion, 100},
      {"POBLACION", &Datos::poblacion, 60},
      {"CPOSTAL", &Datos::cpostal, 10},
      {"TELEFONO1", &Datos::telefono1, 20},
      {"TELEFONO2", &Datos::telefono2, 20},
      {"FAX", &Datos::fax, 20},
      {"EMAIL", &Datos::email, 100},
      {"WWW", &Datos::www, 100},
      {"CTACON_VENTAS", &Datos::ctaConVentas, 20},
      {"CTACON_IVA_REP", &Datos::ctaConIvaRep, 20},
      {"CTACON_RETENCIONES", &Datos::ctaConRetenciones, 20},
      {"CTACON_COMPRAS", &Datos::ctaConCompras, 20},
      {"CTACON_IVA_SOP", &Datos::ctaConIvaSop, 20},
      {"CTACON_RETEN_COMPRAS", &Datos::ctaConRetenCompras, 20},
      {"REG_MERCANTIL", &Datos::regMercantil, 255},
      {"EAN13", &Datos::ean13, 13},
      {"IDDISPOSITIVO", &Datos::idDispositivo, 60},
      {"FmtRecibo", &Datos::fmtRecibo, 255},
      {"PrinterFmtRecibo", &Datos::printerFmtRecibo, 255},
      {"FmtPagare", &Datos::fmtPagare, 255},
      {"PrinterFmtPagare", &Datos::printerFmtPagare, 255},
      {"TEXTORGPD", &Datos::textoRgpd, 0},
  };
  static constexpr SiNo kSiNo[] = {
      {"RECTIFICATIVA", &Datos::rectificativa},
      {"RETENCIONES", &Datos::retenciones},
      {"TASAS", &Datos::tasas},
      {"IMPESPECIALES", &Datos::impEspeciales},
      {"ERPMOBILE", &Datos::erpMobile},
      {"RetSobreTotal", &Datos::retSobreTotal},
  };
  static constexpr size_t kAnchoFormato = 255;
  static constexpr size_t kAnchoProvincia = 50;

  static const Texto* BuscarTexto(std::string_view columna) {
    for (const Texto& t : kTextos)
      if (SameText(t.columna, columna)) return &t;
    return nullptr;
  }
  static const SiNo* BuscarSiNo(std::string_view columna) {
    for (const SiNo& s : kSiNo)
      if (SameText(s.columna, columna)) return &s;
    return nullptr;
  }
  static bool BuscarContador(std::string_view columna, size_t& indice) {
    for (size_t i = 0; i < kNumContadores; ++i)
      if (SameText(kContadores[i], columna)) {
        indice = i;
        return true;
      }
    return false;
  }
  // "Fmt<kind>" (impresora false) or "PrinterFmt<kind>" (impresora true).
  static bool BuscarFormato(std::string_view columna, size_t& indice, bool& impresora) {
    impresora = StartsText("PrinterFmt", columna);
    const std::string_view prefijo = impresora ? "PrinterFmt" : "Fmt";
    if (!StartsText(prefijo, columna)) return false;
    const std::string_view documento = columna.substr(prefijo.size());
    for (size_t i = 0; i < kNumDocumentos; ++i)
      if (SameText(kDocumentos[i], documento)) {
        indice = i;
        return true;
      }
    return false;
  }
};

// ---------------------------------------------------------------------------
// Construction, names, copies

const char* TSerie::ColumnaContador(Contador contador) { return kContadores[Idx(contador)]; }

const char* TSerie::NombreDocumento(Documento documento) { return kDocumentos[Idx(documento)]; }

std::array<int32_t, TSerie::kNumContadores> TSerie::ContadoresIniciales() {
  std::array<int32_t, kNumContadores> unos{};
  unos.fill(1);
  return unos;
}

TSerie::TSerie()
    : provinciaPropia_(std::make_unique<TProvincia>()),
      paisPropio_(std::make_unique<TPais>()),
      provincia_(*provinciaPropia_),
      pais_(*paisPropio_) {
  tabla_ = "SERIE";
  campoClave_ = "SERIE_";
  claveNumerica_ = true;
  titulo_ = "Serie";
  codigoObjeto_ = "SERIE";
  Clear();
}

TSerie::~TSerie() = default;

void TSerie::Clear() {
  d_ = Datos{};
  ResetContadores();
  provincia_.Clear();
  pais_.Clear();
  SetFlags(true, false, false);
}

void TSerie::ResetContadores() { d_.contadores = ContadoresIniciales(); }

void TSerie::Assign(const TSerie& other) {
  d_ = other.d_;
  provincia_.Assign(other.provincia_);
  pais_.Assign(other.pais_);
}

Variant TSerie::GetCodigo() const { return Variant(d_.serie); }
void TSerie::SetCodigo(const Variant& codigo) { d_.serie = codigo.AsInteger(); }
std::string TSerie::GetNombre() const { return d_.descripcion; }
std::string TSerie::GetNombreSecundario() const { return {}; }

void TSerie::SetCriterioCaja(std::string_view valor) { d_.criterioCaja = Utf8Copy(valor, 0, 1); }

// ---------------------------------------------------------------------------
// Loading

void TSerie::LeerColumna(db::Command& row, std::string_view columna) {
  size_t indice = 0;
  bool impresora = false;
  if (const Columnas::Texto* texto = Columnas::BuscarTexto(columna)) {
    d_.*(texto->campo) = row.FieldByName(columna).AsString();
  } else if (const Columnas::SiNo* sino = Columnas::BuscarSiNo(columna)) {
    d_.*(sino->campo) = rowfields::IsFlagS(row.FieldByName(columna));
  } else if (Columnas::BuscarContador(columna, indice)) {
    d_.contadores[indice] = row.FieldByName(columna).AsInteger();
  } else if (Columnas::BuscarFormato(columna, indice, impresora)) {
    (impresora ? d_.printerFmt : d_.fmt)[indice] = row.FieldByName(columna).AsString();
  } else if (SameText(columna, "SERIE_")) {
    d_.serie = row.FieldByName("SERIE_").AsInteger();
  } else if (SameText(columna, "PROVINCIA")) {
    d_.textoProvincia = row.FieldByName("PROVINCIA").AsString();
  } else if (SameText(columna, "PROVINCIA_")) {
    const int32_t codigo = row.FieldByName("PROVINCIA_").AsInteger();
    std::string nombre = row.FieldByName("PROVINCIA").AsString();
    provincia_.SetProvincia(codigo);
    provincia_.SetNombre(std::move(nombre));
  } else if (SameText(columna, "PAIS_")) {
    const int32_t codigo = row.FieldByName("PAIS_").AsInteger();
    provincia_.GetPais().SetPais(codigo);
    pais_.SetPais(codigo);
  } else if (SameText(columna, "CRITERIOCAJA")) {
    SetCriterioCaja(TrimRight(row.FieldByName("CRITERIOCAJA").AsString()));
  } else {
    throw Exception("Columna desconocida de la serie: " + std::string(columna));
  }
}

void TSerie::SetDatos(db::Command& row) {
  LeerColumna(row, "SERIE_");
  if (row.FindField("PREFIJO")) LeerColumna(row, "PREFIJO");
  if (row.FindField("SUFIJO")) LeerColumna(row, "SUFIJO");
  for (const std::string& columna : kCargaObligatoria) LeerColumna(row, columna);

  // A row of an older table ends its groups early; what was read stays.
  try {
    for (const std::string& columna : kCargaGrupoNuevo) LeerColumna(row, columna);
  } catch (const Exception&) {
  }
  try {
    for (const std::string& columna : CargaGrupoFormatos()) LeerColumna(row, columna);
  } catch (const Exception&) {
  }

  if (row.FindField("TEXTORGPD")) LeerColumna(row, "TEXTORGPD");
  LeerColumna(row, "CRITERIOCAJA");
  SetFlags(false, false, true);
}

int TSerie::Select(db::Query& query) {
  const int encontradas = TObjetoGestion::Select(query);
  if (encontradas > 0) {
    // A country missing from PAIS would come back as the default one, and the
    // next save would write that instead of the stored code.
    const int32_t codigo = pais_.GetPais();
    if (pais_.Select(query) == 0 && codigo != 0) {
      pais_.SetPais(codigo);
      pais_.SetNombre({});
    }
  }
  return encontradas;
}

void TSerie::CargarContadores(db::Command& row) {
  for (size_t i = 0; i < kNumContadores; ++i)
    if (db::Field* field = row.FindField(kContadores[i])) d_.contadores[i] = field->AsInteger();
}

// ---------------------------------------------------------------------------
// Saving

void TSerie::AsignarParametro(db::Command& sql, std::string_view columna) const {
  db::Param& param = sql.ParamByName(columna);
  size_t indice = 0;
  bool impresora = false;
  if (const Columnas::Texto* texto = Columnas::BuscarTexto(columna)) {
    const std::string& valor = d_.*(texto->campo);
    if (texto->ancho > 0) columnwidth::Check(valor, texto->ancho, texto->columna);
    param.SetString(valor);
  } else if (const Columnas::SiNo* sino = Columnas::BuscarSiNo(columna)) {
    param.SetString(LetraSiNo(d_.*(sino->campo)));
  } else if (Columnas::BuscarContador(columna, indice)) {
    param.SetInteger(d_.contadores[indice]);
  } else if (Columnas::BuscarFormato(columna, indice, impresora)) {
    const std::string& valor = (impresora ? d_.printerFmt : d_.fmt)[indice];
    columnwidth::Check(valor, Columnas::kAnchoFormato, columna);
    param.SetString(valor);
  } else if (SameText(columna, "SERIE_")) {
    param.SetInteger(d_.serie);
  } else if (SameText(columna, "PROVINCIA")) {
    columnwidth::Check(provincia_.GetNombreProvincia(), Columnas::kAnchoProvincia, "PROVINCIA");
    param.SetString(provincia_.GetNombreProvincia());
  } else if (SameText(columna, "PROVINCIA_")) {
    SetCodigoONulo(param, provincia_.GetProvincia());
  } else if (SameText(columna, "PAIS_")) {
    SetCodigoONulo(param, pais_.GetPais());
  } else if (SameText(columna, "CRITERIOCAJA")) {
    // No letter is kept as NULL, which loads again as no letter.
    if (d_.criterioCaja.empty())
      param.SetNull();
    else
      param.SetString(d_.criterioCaja);
  } else {
    throw Exception("Columna desconocida de la serie: " + std::string(columna));
  }
}

int TSerie::Guardar(db::Statement& sql, bool insertar) {
  nuevo_ = insertar;
  modificado_ = false;
  try {
    sql.Close();
    sql.ClearSQL();
    // The older layout lacks some of the newer columns: write what it has.
    const bool completa = TablaCompleta(sql);
    if (!completa)
      sql.SetSQL(insertar ? TextoInsert(Unir({kColumnasAntiguas, {"CRITERIOCAJA"}}))
                          : TextoUpdate(kColumnasAntiguas));
    else
      sql.SetSQL(insertar ? TextoInsert(ColumnasCompletas()) : TextoUpdate(ColumnasCompletas()));

    for (const std::string& columna : kColumnasAntiguas) AsignarParametro(sql, columna);
    for (const Lista* grupo : {&kColumnasNuevas, &CargaGrupoFormatos()}) {
      for (const std::string& columna : *grupo) {
        if (!sql.FindParam(columna)) break;
        AsignarParametro(sql, columna);
      }
    }
    for (const char* columna : {"CRITERIOCAJA", "TEXTORGPD"})
      if (sql.FindParam(columna)) AsignarParametro(sql, columna);

    const int filas = ExecuteAndClose(sql);
    cargado_ = !insertar;
    nuevo_ = false;
    modificado_ = false;
    return filas;
  } catch (const Exception& e) {
    try {
      sql.Close();
    } catch (...) {
    }
    const char* accion = insertar ? "Save" : "Update";
    ui::ShowMessage("", std::string(accion) + " - Series de facturación: \n\n" + e.Message(),
                    ui::MsgIcon::None, ui::mbOK);
    return 0;
  }
}

int TSerie::Insert(db::Statement& sql) { return Guardar(sql, true); }

int TSerie::Update(db::Statement& sql) { return Guardar(sql, false); }

// ---------------------------------------------------------------------------
// Counter setters

int TSerie::EscribirContador(db::Statement& sql, Contador contador, int32_t valor) {
  const std::string columna = ColumnaContador(contador);
  sql.Close();
  sql.ClearSQL();
  sql.SetSQL("UPDATE SERIE SET " + columna + " = :" + columna + " WHERE SERIE_ = :SERIE_");
  sql.ParamByName("SERIE_").SetInteger(d_.serie);
  sql.ParamByName(columna).SetInteger(valor);
  const int filas = ExecuteAndClose(sql);
  if (filas > 0) d_.contadores[Idx(contador)] = valor;
  return filas;
}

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
