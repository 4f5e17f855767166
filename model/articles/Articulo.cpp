#include "model/articles/Articulo.h"

#include <algorithm>
#include <iterator>
#include <utility>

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
#include "model/core/RowFields.h"
#include "model/parties/Proveedor.h"
#include "model/parties/RefProveedor.h"
#include "model/pos/Impresora.h"
#include "model/pos/MonitorCocina.h"
#include "platform/core/Exception.h"
#include "platform/db/Query.h"
#include "platform/db/Statement.h"
#include "platform/core/TextUtils.h"
#include "model/core/ItemLista.h"

namespace {

constexpr size_t kAnchoNombre = 60;     // ARTICULO.NOMBRE; the lookup by name cuts to it
constexpr size_t kAnchoPerfil = 10;     // ART_PERFIL.PERFIL_
constexpr size_t kAnchoPropiedad = 8;   // ART_PROP.PROPIEDAD_

// ARTICULO's columns in the order the insert names them.
constexpr const char* kColumnasInsert[] = {
    "articulo_", "magnitud_", "iva_", "ivacompra_", "subfamilia_", "familia_", "nombre",
    "ARTALIAS", "fechaalta", "fechabaja", "tarifa1", "tarifa1s", "tarifa2", "tarifa2s",
    "tarifa3", "tarifa3s", "ptp", "preciocoste", "puntoverde", "MARGENFIJO", "MARGENT1",
    "MARGENT2", "MARGENT3", "MARGENT1S", "MARGENT2S", "MARGENT3S", "MARGENCOMT1", "MARGENCOMT2",
    "MARGENCOMT3", "MARGENCOMT1S", "MARGENCOMT2S", "MARGENCOMT3S", "factor", "factorcompra",
    "descripcion2n", "tipo2n", "texto", "ctaconven", "ctaconcom", "ultproveedor",
    "refproveedor", "grupo_", "posicion", "imagen", "proveedor_", "colorboton", "fontname",
    "fontcolor", "fontsize", "fontstyle", "tasa_", "portasa", "imptasa", "ctacontasaven",
    "ctacontasacom", "textoampliado", "peso", "portes", "fianza", "art_asociado_",
    "sincronizado", "timeupdate", "intst_cn8", "dto_compra", "coste_bruto", "DTO_MATERIALREP",
    "litros", "pordto_maximo", "ordart", "extrasauto", "AFECTA_STOCK", "CANJEABLE",
    "puntos_canje", "marca_", "formulastock", "artweb"};
static_assert(std::size(kColumnasInsert) == 76);

// The columns the update assigns, in its order; the key goes in the WHERE.
constexpr const char* kColumnasUpdate[] = {
    "nombre", "ARTALIAS", "fechaalta", "fechabaja", "magnitud_", "iva_", "ivacompra_",
    "subfamilia_", "familia_", "tarifa1", "tarifa1s", "tarifa2", "tarifa2s", "tarifa3",
    "tarifa3s", "ptp", "preciocoste", "puntoverde", "factor", "factorcompra", "descripcion2n",
    "tipo2n", "texto", "ctaconven", "ctaconcom", "ultproveedor", "refproveedor", "imagen",
    "proveedor_", "grupo_", "posicion", "colorboton", "fontname", "fontcolor", "fontsize",
    "fontstyle", "textoampliado", "peso", "fianza", "portes", "art_asociado_", "dto_compra",
    "coste_bruto", "sincronizado", "timeupdate", "intst_cn8", "tasa_", "portasa", "imptasa",
    "ctacontasaven", "ctacontasacom", "DTO_MATERIALREP", "LITROS", "PORDTO_MAXIMO", "ordart",
    "extrasauto", "AFECTA_STOCK", "CANJEABLE", "puntos_canje", "MARCA_", "formulastock",
    "artweb", "MARGENFIJO", "MARGENT1", "MARGENT2", "MARGENT3", "MARGENT1S", "MARGENT2S",
    "MARGENT3S", "MARGENCOMT1", "MARGENCOMT2", "MARGENCOMT3", "MARGENCOMT1S", "MARGENCOMT2S",
    "MARGENCOMT3S"};
static_assert(std::size(kColumnasUpdate) == 75);

const std::string& InsertSql() {
  static const std::string sql = [] {
    std::string columnas;
    std::string valores;
    for (const char* c : kColumnasInsert) {
      if (!columnas.empty()) {
        columnas += ", ";
        valores += ", ";
      }
      columnas += c;
      valores += std::string(":") + c;
    }
    return "INSERT INTO ARTICULO (" + columnas + ")\nVALUES (" + valores + ")";
  }();
  return sql;
}

const std::string& UpdateSql() {
  static const std::string sql = [] {
    std::string asignaciones;
    for (const char* c : kColumnasUpdate) {
      if (!asignaciones.empty()) asignaciones += ", ";
      asignaciones += std::string(c) + "=:" + c;
    }
    return "UPDATE ARTICULO SET " + asignaciones + "\nWHERE articulo_ = :articulo_";
  }();
  return sql;
}

const char* SiNo(bool value) { return value ? "S" : "N"; }

void SetTextoONull(db::Param& param, const std::string& value) {
  if (value.empty())
    param.SetNull();
  else
    param.SetString(value);
}

void SetDoubleONull(db::Param& param, double value, bool nulo) {
  if (nulo)
    param.SetNull();
  else
    param.SetDouble(value);
}

// Texts compared the way Firebird compares them: trailing blanks do not
// count, letter case does.
bool IgualEnSql(std::string_view a, std::string_view b) {
  return WithoutTrailingSpaces(a) == WithoutTrailingSpaces(b);
}

// What the profile row is stored under.
std::string CodigoPerfil(const std::string& perfil) { return Utf8Copy(perfil, 0, kAnchoPerfil); }

// Runs the statement as it stands and returns the rows affected.
void ErrorDeProgramacion(const std::string& falta) {
  throw Exception("Error de programación: el artículo no tiene " + falta + ".");
}

// The text columns the article writes from its own fields.
struct ColumnaTexto {
  const char* columna;
  size_t ancho;
  std::string TArticulo::*campo;
};

}  // namespace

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
  fechaAlta_ = Now();
}

TArticulo::~TArticulo() {
  // The subfamily is its creator's and outlives the article: it must not be
  // left holding the family freed here.
  if (familiaDeSubFamilia_ && subFamilia_ &&
      subFamilia_->GetFamilia() == familiaDeSubFamilia_.get())
    subFamilia_->SetFamilia(nullptr);
}

bool TArticulo::EsFamiliaPropia(const TFamilia* familia) const {
  return familia && familia == familiaDeSubFamilia_.get();
}

// ---------------------------------------------------------------------------
// Companions

void TArticulo::CheckCompanias() const {
  if (!magnitud_) ErrorDeProgramacion("unidad (TMagnitud)");
  if (!iva_) ErrorDeProgramacion("IVA de venta (TIva)");
  if (!subFamilia_) ErrorDeProgramacion("subfamilia (TSubFamilia)");
  if (!familia_) ErrorDeProgramacion("familia (TFamilia)");
  if (!proveedor_) ErrorDeProgramacion("proveedor (TProveedor)");
}

TFamilia& TArticulo::FamiliaDeSubFamilia() const {
  if (!subFamilia_) ErrorDeProgramacion("subfamilia (TSubFamilia)");
  TFamilia* familia = subFamilia_->GetFamilia();
  if (!familia) ErrorDeProgramacion("familia en su subfamilia (TFamilia)");
  return *familia;
}

void TArticulo::BindClasificacion(db::Command& command) const {
  if (!magnitud_) ErrorDeProgramacion("unidad (TMagnitud)");
  if (!iva_) ErrorDeProgramacion("IVA de venta (TIva)");
  SetTextoONull(command.ParamByName("magnitud_"), magnitud_->GetMagnitud());
  db::Param& iva = command.ParamByName("iva_");
  if (iva_->GetCodigoIva() > 0)
    iva.SetInteger(iva_->GetCodigoIva());
  else
    iva.SetNull();
  if (!subFamilia_) ErrorDeProgramacion("subfamilia (TSubFamilia)");
  SetTextoONull(command.ParamByName("subfamilia_"), subFamilia_->GetSubFamilia());
  SetTextoONull(command.ParamByName("familia_"), FamiliaDeSubFamilia().GetFamilia());
}

const std::string& TArticulo::GetCodigoProveedor() const {
  if (!proveedor_) ErrorDeProgramacion("proveedor (TProveedor)");
  return proveedor_->GetProveedor();
}

bool TArticulo::CabeCodigo() const { return columnwidth::Fits(codigo_, kLongitudCodigo); }

void TArticulo::CheckLongitudCodigo() const {
  if (!CabeCodigo())
    throw Exception("El código de artículo " + codigo_ + " tiene más de " +
                    std::to_string(kLongitudCodigo) + " caracteres.");
}

void TArticulo::SetTasa(std::unique_ptr<TTasa> tasa) { tasa_ = std::move(tasa); }

// ---------------------------------------------------------------------------
// Reset and load

void TArticulo::Clear() {
  CheckCompanias();
  sincronizado_ = false;
  timeUpdate_ = Now();
  fechaAlta_ = timeUpdate_;
  codigo_.clear();
  nombre_.clear();
  artAlias_.clear();
  fechaBaja_ = 0;
  tarifa1_ = tarifa1S_ = tarifa2_ = tarifa2S_ = tarifa3_ = tarifa3S_ = 0;
  ptp_ = 0;
  precioCoste_ = 0;
  puntoVerde_ = 0;
  factor_ = 1;
  factorCompra_ = 1;
  texto_.clear();
  ctaConVen_.clear();
  ctaConCom_.clear();
  refProveedor_.clear();
  comentario_.clear();
  imagen_.clear();
  grupo_.clear();
  posicion_ = 0;
  dtoMaterialRep_ = 0;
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
  propiedadesCargadas_.Olvidar();
  desgloses_->Clear();
  formulaStock_.clear();
  tasa_.reset();
  porTasa_ = 0;
  impTasa_ = 0;
  ctaConTasaVen_.clear();
  ctaConTasaCom_.clear();
  textoAmpliado_.clear();
  peso_ = 0;
  portes_ = 0;
  fianza_ = 0;
  artAsociado_.clear();
  litros_ = 0;
  porDtoMaximo_ = -1;
  intstCN8_ = 0;
  dtoCompra_ = 0;
  costeBruto_ = 0;
  ordArt_ = 1;
  extrasAuto_ = true;
  afectaStock_ = true;
  canjeable_ = false;
  puntosCanje_ = 0;
  artWeb_ = false;
  margenFijo_ = false;
  margenT_.fill(0);
  margenTS_.fill(0);
  margenComT_.fill(0);
  margenComTS_.fill(0);
  ClearExtras();
  incExtras_ = 0;
  ordEnviado_ = false;
  comandaImpresa_ = false;
  ClearGruposExtra();
  ClearImpresoras();
  ClearMonitores();
  SetFlags(true, false, false);
}

void TArticulo::SetDatos(db::Command& row) {
  CheckCompanias();
  codigo_ = row.FieldByName("ARTICULO_").AsString();
  nombre_ = row.FieldByName("NOMBRE").AsString();
  rowfields::ReadText(row, "ARTALIAS", artAlias_);
  fechaAlta_ = row.FieldByName("FECHAALTA").AsDateTime();
  fechaBaja_ = row.FieldByName("FECHABAJA").AsDateTime();

  magnitud_->SetDatos(row);
  iva_->SetDatos(row);
  ivaCompra_->SetDatosIvaCompra(row);

  subFamilia_->SetSubFamilia(row.FieldByName("SUBFAMILIA_").AsString());
  const std::string familia = row.FieldByName("FAMILIA_").AsString();
  familia_->SetFamilia(familia);
  // A subfamily without a family of its own takes the article's: the same
  // object, which whoever frees the companions frees once.
  if (!subFamilia_->GetFamilia())
    subFamilia_->SetFamilia(familia_);
  else
    subFamilia_->GetFamilia()->SetFamilia(familia);

  tarifa1_ = row.FieldByName("TARIFA1").AsDouble();
  tarifa1S_ = row.FieldByName("TARIFA1S").AsDouble();
  tarifa2_ = row.FieldByName("TARIFA2").AsDouble();
  tarifa2S_ = row.FieldByName("TARIFA2S").AsDouble();
  tarifa3_ = row.FieldByName("TARIFA3").AsDouble();
  tarifa3S_ = row.FieldByName("TARIFA3S").AsDouble();
  margenFijo_ = row.FieldByName("MARGENFIJO").AsInteger() != 0;
  for (int t = 1; t <= 3; ++t) {
    const std::string n = std::to_string(t);
    margenT_[Idx(t)] = row.FieldByName("MARGENT" + n).AsDouble();
    margenTS_[Idx(t)] = row.FieldByName("MARGENT" + n + "S").AsDouble();
    margenComT_[Idx(t)] = row.FieldByName("MARGENCOMT" + n).AsDouble();
    margenComTS_[Idx(t)] = row.FieldByName("MARGENCOMT" + n + "S").AsDouble();
  }
  ptp_ = row.FieldByName("PTP").AsDouble();
  precioCoste_ = row.FieldByName("PRECIOCOSTE").AsDouble();
  puntoVerde_ = row.FieldByName("PUNTOVERDE").AsDouble();
  factor_ = row.FieldByName("FACTOR").AsDouble();
  factorCompra_ = row.FieldByName("FACTORCOMPRA").AsDouble();

  texto_ = row.FieldByName("TEXTO").AsString();
  ctaConVen_ = row.FieldByName("CTACONVEN").AsString();
  ctaConCom_ = row.FieldByName("CTACONCOM").AsString();
  proveedor_->SetProveedor(row.FieldByName("ULTPROVEEDOR").AsString());
  refProveedor_ = row.FieldByName("REFPROVEEDOR").AsString();
  imagen_ = row.FieldByName("IMAGEN").AsString();
  grupo_ = row.FieldByName("GRUPO_").AsString();
  posicion_ = row.FieldByName("POSICION").AsInteger();
  rowfields::ReadDouble(row, "DTO_MATERIALREP", dtoMaterialRep_);

  const db::Field& color = row.FieldByName("COLORBOTON");
  colorBoton_ = color.IsNull() ? kColorBotonSinValor : color.AsInteger();

  const std::string fontName = row.FieldByName("FONTNAME").AsString();
  if (fontName.empty()) {
    // The touch screens' own font for buttons that never had one.
    font_.nombre = "Arial";
    font_.size = 7;
    font_.estilo = TFuenteBoton::fsBold;
  } else {
    font_.nombre = fontName;
    font_.color = row.FieldByName("FONTCOLOR").AsInteger();
    font_.size = static_cast<int16_t>(row.FieldByName("FONTSIZE").AsInteger());
    switch (row.FieldByName("FONTSTYLE").AsInteger()) {
      case 0: font_.estilo = TFuenteBoton::fsBold; break;
      case 1: font_.estilo = TFuenteBoton::fsItalic; break;
      case 2: font_.estilo = TFuenteBoton::fsUnderline; break;
      case 3: font_.estilo = TFuenteBoton::fsStrikeOut; break;
      default: font_.estilo = 0; break;
    }
  }

  tasa_.reset();
  if (!row.FieldByName("TASA_").IsNull()) {
    auto tasa = std::make_unique<TTasa>();
    tasa->SetDatos(row);
    tasa_ = std::move(tasa);
  }

  impTasa_ = row.FieldByName("IMPTASA").AsDouble();
  porTasa_ = row.FieldByName("PORTASA").AsDouble();
  ctaConTasaVen_ = row.FieldByName("CTACONTASAVEN").AsString();
  ctaConTasaCom_ = row.FieldByName("CTACONTASACOM").AsString();
  textoAmpliado_ = row.FieldByName("TEXTOAMPLIADO").AsString();
  peso_ = row.FieldByName("PESO").AsDouble();
  portes_ = row.FieldByName("PORTES").AsDouble();
  fianza_ = row.FieldByName("FIANZA").AsDouble();
  artAsociado_ = row.FieldByName("ART_ASOCIADO_").AsString();
  litros_ = row.FieldByName("LITROS").AsDouble();
  const db::Field& porDto = row.FieldByName("PORDTO_MAXIMO");
  porDtoMaximo_ = porDto.IsNull() ? -1 : porDto.AsDouble();
  if (db::Field* f = rowfields::Find(row, "ORDART")) ordArt_ = static_cast<int16_t>(f->AsInteger());
  if (db::Field* f = rowfields::Find(row, "EXTRASAUTO")) extrasAuto_ = f->AsInteger() != 0;

  sincronizado_ = row.FieldByName("SINCRONIZADO").AsString() == "S";
  timeUpdate_ = row.FieldByName("TIMEUPDATE").AsDateTime();
  intstCN8_ = row.FieldByName("INTST_CN8").AsInteger();
  dtoCompra_ = row.FieldByName("DTO_COMPRA").AsDouble();
  costeBruto_ = row.FieldByName("COSTE_BRUTO").AsDouble();
  rowfields::ReadFlagS(row, "AFECTA_STOCK", afectaStock_);
  rowfields::ReadFlagS(row, "CANJEABLE", canjeable_);
  rowfields::ReadInteger(row, "PUNTOS_CANJE", puntosCanje_);

  marca_->SetCodigoMarca(row.FieldByName("MARCA_").AsString());
  rowfields::ReadText(row, "FORMULASTOCK", formulaStock_);
  artWeb_ = row.FieldByName("ARTWEB").AsInteger() != 0;

  SetFlags(false, false, true);
}

// ---------------------------------------------------------------------------
// Lookups

bool TArticulo::Exists(db::Query& query) {
  query.Close();
  if (!CabeCodigo()) return false;  // no row holds such a code
  query.SetSQL("SELECT articulo_,nombre FROM ARTICULO WHERE articulo_ = :articulo_");
  query.ParamByName("articulo_").SetString(codigo_);
  if (!query.Prepared()) query.Prepare();
  query.Open();
  const bool found = query.RecordCount() > 0;
  if (found) {
    codigo_ = query.FieldByName("articulo_").AsString();
    nombre_ = query.FieldByName("nombre").AsString();
  }
  query.Close();
  return found;
}

int TArticulo::Select(db::Query& query) { return Select(query, false); }

int TArticulo::Select(db::Query& query, bool soloDesgloses) {
  query.Close();
  query.ClearSQL();
  const bool porCodigo = !codigo_.empty() || nombre_.empty();
  // A code longer than the column is no stored article's: cutting it would
  // load another one.
  if (porCodigo && !CabeCodigo()) return 0;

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
  query.AddSQL(
      "LEFT OUTER JOIN ART_PERFIL AP ON A.ARTICULO_=AP.ARTICULO_ AND AP.PERFIL_=:PERFIL_");
  if (porCodigo) {
    query.AddSQL("WHERE A.articulo_ = :articulo_");
    query.ParamByName("articulo_").SetString(codigo_);
  } else {
    query.AddSQL("WHERE UPPER(nombre) = UPPER(:nombre)");
    query.ParamByName("nombre").SetString(Utf8Copy(nombre_, 0, kAnchoNombre));
  }
  query.ParamByName("PERFIL_").SetString(CodigoPerfil(perfil_));
  if (!query.Prepared()) query.Prepare();
  query.Open();
  const int count = query.RecordCount();
  if (count > 0) {
    query.First();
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
  static const ColumnaTexto kColumnas[] = {
      {"NOMBRE", kAnchoNombre, &TArticulo::nombre_},
      {"ARTALIAS", 60, &TArticulo::artAlias_},
      {"TEXTO", 255, &TArticulo::texto_},
      {"CTACONVEN", 20, &TArticulo::ctaConVen_},
      {"CTACONCOM", 20, &TArticulo::ctaConCom_},
      {"REFPROVEEDOR", 30, &TArticulo::refProveedor_},
      {"GRUPO_", 10, &TArticulo::grupo_},
      {"IMAGEN", 255, &TArticulo::imagen_},
      {"CTACONTASAVEN", 20, &TArticulo::ctaConTasaVen_},
      {"CTACONTASACOM", 20, &TArticulo::ctaConTasaCom_},
      {"TEXTOAMPLIADO", 2000, &TArticulo::textoAmpliado_},
      {"ART_ASOCIADO_", kLongitudCodigo, &TArticulo::artAsociado_},
      {"FORMULASTOCK", 255, &TArticulo::formulaStock_},
  };
  CheckLongitudCodigo();
  for (const ColumnaTexto& c : kColumnas) columnwidth::Check(this->*c.campo, c.ancho, c.columna);
  columnwidth::Check(font_.nombre, 40, "FONTNAME");
  columnwidth::Check(magnitud_->GetMagnitud(), 2, "MAGNITUD_");
  columnwidth::Check(subFamilia_->GetSubFamilia(), 4, "SUBFAMILIA_");
  columnwidth::Check(FamiliaDeSubFamilia().GetFamilia(), 3, "FAMILIA_");
  columnwidth::Check(proveedor_->GetProveedor(), 10, "ULTPROVEEDOR");
  columnwidth::Check(marca_->GetCodigoMarca(), 8, "MARCA_");
}

void TArticulo::BindFontStyle(db::Param& param) const {
  // The column holds one style: the last present in this order.
  param.SetNull();
  if (font_.Has(TFuenteBoton::fsBold)) param.SetInteger(0);
  if (font_.Has(TFuenteBoton::fsItalic)) param.SetInteger(1);
  if (font_.Has(TFuenteBoton::fsUnderline)) param.SetInteger(2);
  if (font_.Has(TFuenteBoton::fsStrikeOut)) param.SetInteger(3);
}

void TArticulo::BindTasa(db::Statement& sql) const {
  db::Param& tasa = sql.ParamByName("tasa_");
  db::Param& porTasa = sql.ParamByName("portasa");
  db::Param& impTasa = sql.ParamByName("imptasa");
  db::Param& ctaVen = sql.ParamByName("ctacontasaven");
  db::Param& ctaCom = sql.ParamByName("ctacontasacom");
  if (!tasa_) {
    tasa.SetNull();
    porTasa.SetNull();
    impTasa.SetNull();
    ctaVen.SetNull();
    ctaCom.SetNull();
    return;
  }
  tasa.SetInteger(tasa_->GetTasa());
  SetDoubleONull(porTasa, porTasa_, porTasa_ == 0);
  SetDoubleONull(impTasa, impTasa_, impTasa_ == 0);
  ctaVen.SetString(ctaConTasaVen_);
  ctaCom.SetString(ctaConTasaCom_);
}

void TArticulo::BindColumnas(db::Statement& sql) const {
  sql.ParamByName("articulo_").SetString(codigo_);
  BindClasificacion(sql);
  db::Param& ivaCompra = sql.ParamByName("ivacompra_");
  if (ivaCompra_->GetCodigoIva() > 0)
    ivaCompra.SetInteger(ivaCompra_->GetCodigoIva());
  else
    ivaCompra.SetNull();
  sql.ParamByName("nombre").SetString(nombre_);
  sql.ParamByName("ARTALIAS").SetString(artAlias_);
  sql.ParamByName("fechaalta").SetDateTime(fechaAlta_);
  db::Param& fechaBaja = sql.ParamByName("fechabaja");
  if (DateOf(fechaBaja_) == 0)
    fechaBaja.SetNull();
  else
    fechaBaja.SetDateTime(fechaBaja_);
  sql.ParamByName("tarifa1").SetDouble(tarifa1_);
  sql.ParamByName("tarifa1s").SetDouble(tarifa1S_);
  sql.ParamByName("tarifa2").SetDouble(tarifa2_);
  sql.ParamByName("tarifa2s").SetDouble(tarifa2S_);
  sql.ParamByName("tarifa3").SetDouble(tarifa3_);
  sql.ParamByName("tarifa3s").SetDouble(tarifa3S_);
  sql.ParamByName("ptp").SetDouble(ptp_);
  sql.ParamByName("preciocoste").SetDouble(precioCoste_);
  sql.ParamByName("puntoverde").SetDouble(puntoVerde_);
  sql.ParamByName("MARGENFIJO").SetInteger(margenFijo_ ? 1 : 0);
  for (int t = 1; t <= 3; ++t) {
    const std::string n = std::to_string(t);
    sql.ParamByName("MARGENT" + n).SetDouble(margenT_[Idx(t)]);
    sql.ParamByName("MARGENT" + n + "S").SetDouble(margenTS_[Idx(t)]);
    sql.ParamByName("MARGENCOMT" + n).SetDouble(margenComT_[Idx(t)]);
    sql.ParamByName("MARGENCOMT" + n + "S").SetDouble(margenComTS_[Idx(t)]);
  }
  sql.ParamByName("factor").SetDouble(factor_);
  sql.ParamByName("factorcompra").SetDouble(factorCompra_);
  sql.ParamByName("descripcion2n").SetNull();
  sql.ParamByName("tipo2n").SetNull();
  sql.ParamByName("texto").SetString(texto_);
  sql.ParamByName("ctaconven").SetString(ctaConVen_);
  sql.ParamByName("ctaconcom").SetString(ctaConCom_);
  sql.ParamByName("ultproveedor").SetString(proveedor_->GetProveedor());
  sql.ParamByName("refproveedor").SetString(refProveedor_);
  SetTextoONull(sql.ParamByName("grupo_"), grupo_);
  sql.ParamByName("posicion").SetInteger(posicion_);
  sql.ParamByName("imagen").SetString(imagen_);
  sql.ParamByName("proveedor_").SetString(proveedor_->GetProveedor());
  sql.ParamByName("colorboton").SetInteger(colorBoton_);
  sql.ParamByName("fontname").SetString(font_.nombre);
  sql.ParamByName("fontcolor").SetInteger(font_.color);
  sql.ParamByName("fontsize").SetInteger(font_.size);
  BindFontStyle(sql.ParamByName("fontstyle"));
  BindTasa(sql);
  sql.ParamByName("textoampliado").SetString(textoAmpliado_);
  sql.ParamByName("peso").SetDouble(peso_);
  sql.ParamByName("portes").SetDouble(portes_);
  sql.ParamByName("fianza").SetDouble(fianza_);
  sql.ParamByName("art_asociado_").SetString(artAsociado_);
  sql.ParamByName("sincronizado").SetString(SiNo(sincronizado_));
  sql.ParamByName("timeupdate").SetDateTime(timeUpdate_);
  db::Param& cn8 = sql.ParamByName("intst_cn8");
  if (intstCN8_ == 0)
    cn8.SetNull();
  else
    cn8.SetInteger(intstCN8_);
  sql.ParamByName("dto_compra").SetDouble(dtoCompra_);
  sql.ParamByName("coste_bruto").SetDouble(costeBruto_);
  sql.ParamByName("DTO_MATERIALREP").SetDouble(dtoMaterialRep_);
  sql.ParamByName("litros").SetDouble(litros_);
  SetDoubleONull(sql.ParamByName("pordto_maximo"), porDtoMaximo_, porDtoMaximo_ == -1);
  sql.ParamByName("ordart").SetInteger(ordArt_);
  sql.ParamByName("extrasauto").SetInteger(extrasAuto_ ? 1 : 0);
  sql.ParamByName("AFECTA_STOCK").SetString(SiNo(afectaStock_));
  sql.ParamByName("CANJEABLE").SetString(SiNo(canjeable_));
  sql.ParamByName("puntos_canje").SetInteger(puntosCanje_);
  SetTextoONull(sql.ParamByName("marca_"), marca_->GetCodigoMarca());
  sql.ParamByName("formulastock").SetString(formulaStock_);
  sql.ParamByName("artweb").SetInteger(artWeb_ ? 1 : 0);
}

int TArticulo::Insert(db::Statement& sql) {
  CheckCompanias();
  CheckAnchos();
  sql.Close();
  sql.SetSQL(InsertSql());
  BindColumnas(sql);
  const int rows = ExecuteAndClose(sql);

  SavePerfil(sql);
  for (auto& almacen : almacenes_) {
    almacen->SetOwner(this);
    almacen->InsertArtAlmacen(sql);
  }
  for (auto& codigoBarras : codigosBarras_) {
    codigoBarras->SetOwner(this);
    codigoBarras->Insert(sql);
  }
  for (auto& ref : refsProveedor_) {
    ref->SetOwner(this);
    ref->Insert(sql);
  }
  InsertGruposExtra(sql);
  InsertImpresoras(sql);
  InsertMonitores(sql);
  InsertPropiedades(sql);
  desgloses_->Insert(sql);

  // What the lists hold is now what is stored under the code.
  almacenesCargados_.Marcar(codigo_);
  codigosCargados_.Marcar(codigo_);
  refsCargadas_.Marcar(codigo_);
  gruposCargados_.Marcar(codigo_);
  impresorasCargadas_.Marcar(codigo_);
  monitoresCargados_.Marcar(codigo_);
  propiedadesCargadas_.Marcar(codigo_);
  SetFlags(false, false, false);
  return rows;
}

int TArticulo::Update(db::Statement& sql) {
  if (!sql.GetDatabase() || !sql.GetTransaction())
    throw Exception("Error de programación: sentencia sin base de datos o transacción.");
  db::Query query(*sql.GetDatabase(), *sql.GetTransaction());
  return UpdateArticulo(sql, query, false);
}

int TArticulo::UpdateArticulo(db::Statement& sql, db::Query& query, bool conStock) {
  CheckCompanias();
  CheckAnchos();
  sql.Close();
  sql.SetSQL(UpdateSql());
  BindColumnas(sql);
  const int rows = ExecuteAndClose(sql);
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

int TArticulo::UpdateTarifas(db::Statement& sql) {
  CheckLongitudCodigo();
  sql.Close();
  sql.SetSQL(
      "UPDATE ARTICULO SET tarifa1=:tarifa1, tarifa1s=:tarifa1s, tarifa2=:tarifa2, "
      "tarifa2s=:tarifa2s, tarifa3=:tarifa3, tarifa3s=:tarifa3s WHERE articulo_=:articulo_");
  sql.ParamByName("tarifa1").SetDouble(tarifa1_);
  sql.ParamByName("tarifa1s").SetDouble(tarifa1S_);
  sql.ParamByName("tarifa2").SetDouble(tarifa2_);
  sql.ParamByName("tarifa2s").SetDouble(tarifa2S_);
  sql.ParamByName("tarifa3").SetDouble(tarifa3_);
  sql.ParamByName("tarifa3s").SetDouble(tarifa3S_);
  sql.ParamByName("articulo_").SetString(codigo_);
  const int rows = ExecuteAndClose(sql);
  SetFlags(false, false, true);
  return rows;
}

int TArticulo::Delete(db::Statement& sql) {
  if (!CabeCodigo()) return 0;  // nothing is stored under such a code
  static constexpr const char* kSatelites[] = {
      "DELETE FROM ARTALMACEN WHERE articulo_ = :articulo_",
      "DELETE FROM CODIGOBARRAS WHERE articulo_ = :articulo_",
      "DELETE FROM REFSPROVEEDOR WHERE articulo_ = :articulo_",
  };
  for (const char* text : kSatelites) {
    sql.Close();
    sql.SetSQL(text);
    sql.ParamByName("articulo_").SetString(codigo_);
    ExecuteAndClose(sql);
  }
  return TObjetoGestion::Delete(sql);
}

Variant TArticulo::GetCodigo() const { return Variant(codigo_); }
void TArticulo::SetCodigo(const Variant& codigo) { codigo_ = codigo.AsString(); }
std::string TArticulo::GetNombre() const { return nombre_; }
std::string TArticulo::GetNombreSecundario() const { return imagen_; }

// ---------------------------------------------------------------------------
// Profile group and position

int TArticulo::SavePerfil(db::Statement& sql) {
  CheckLongitudCodigo();
  columnwidth::Check(grupo_, 10, "GRUPO_");
  sql.Close();
  if (!perfil_.empty()) {
    if (!Trim(grupo_).empty()) {
      sql.SetSQL(
          "UPDATE OR INSERT INTO ART_PERFIL (PERFIL_,ARTICULO_,GRUPO_,POSICION) VALUES "
          "(:PERFIL_,:ARTICULO_,:GRUPO_,:POSICION) MATCHING (PERFIL_,ARTICULO_);");
      sql.ParamByName("GRUPO_").SetString(grupo_);
      sql.ParamByName("POSICION").SetInteger(posicion_);
    } else {
      sql.SetSQL("DELETE FROM ART_PERFIL WHERE PERFIL_=:PERFIL_ AND ARTICULO_=:ARTICULO_;");
    }
    sql.ParamByName("PERFIL_").SetString(CodigoPerfil(perfil_));
  } else {
    sql.SetSQL(
        "UPDATE ARTICULO SET POSICION=:POSICION, GRUPO_=:GRUPO_ WHERE ARTICULO_=:ARTICULO_");
    sql.ParamByName("POSICION").SetInteger(posicion_);
    SetTextoONull(sql.ParamByName("GRUPO_"), grupo_);
  }
  sql.ParamByName("ARTICULO_").SetString(codigo_);
  return ExecuteAndClose(sql);
}

// ---------------------------------------------------------------------------
// Stock rows

int TArticulo::LoadAlmacenes(db::Query& query) {
  ClearAlmacenes();
  query.Close();
  int count = 0;
  if (CabeCodigo()) {
    query.SetSQL(
        "SELECT * FROM ALMACEN A, ARTALMACEN AA WHERE AA.ARTICULO_ = :articulo_ AND A.ALMACEN_ = "
        "AA.ALMACEN_ ORDER BY A.ALMACEN_ ASC;");
    query.ParamByName("articulo_").SetString(codigo_);
    if (!query.Prepared()) query.Prepare();
    query.Open();
    for (query.First(); !query.Eof(); query.Next()) {
      TAlmacen* almacen = AddAlmacen();
      almacen->SetDatosArtAlmacen(query);
      ++count;
    }
    query.Close();
  }
  almacenesCargados_.Marcar(codigo_);
  return count;
}

bool TArticulo::ExistsArtAlmacen(db::Query& query, const std::string& almacen) {
  query.Close();
  if (!CabeCodigo() || !columnwidth::Fits(almacen, TAlmacen::kAnchoCodigo)) return false;
  query.SetSQL(
      "SELECT articulo_ FROM ARTALMACEN AA WHERE AA.ARTICULO_ = :articulo_ AND AA.ALMACEN_ = "
      ":almacen_");
  query.ParamByName("articulo_").SetString(codigo_);
  query.ParamByName("almacen_").SetString(almacen);
  if (!query.Prepared()) query.Prepare();
  query.Open();
  const bool found = query.RecordCount() > 0;
  query.Close();
  return found;
}

int TArticulo::ClearAlmacenes() {
  const int count = GetAlmacenesCount();
  almacenes_.clear();
  almacenesCargados_.Olvidar();
  return count;
}

TAlmacen* TArticulo::AddAlmacen() {
  auto almacen = std::make_unique<TAlmacen>();
  almacen->SetOwner(this);
  almacenes_.push_back(std::move(almacen));
  return almacenes_.back().get();
}

bool TArticulo::RegistrarEnAlmacen(const std::string& almacen) {
  for (const auto& item : almacenes_)
    if (item->GetCodigoAlmacen() == almacen) return false;
  AddAlmacen()->SetCodigoAlmacen(almacen);
  return true;
}

void TArticulo::DeleteAlmacen(int index) {
  GetAlmacen(index);  // raises outside the list
  almacenes_.erase(almacenes_.begin() + index);
}

TAlmacen* TArticulo::GetAlmacen(int index) const {
  return ItemDeLista(almacenes_, index);
}

void TArticulo::SyncAlmacenes(db::Statement& sql, db::Query& query, bool conStock) {
  if (GetAlmacenesCargados()) {
    // The stored warehouses of the article that the list no longer has.
    query.Close();
    query.SetSQL("SELECT almacen_ FROM ARTALMACEN WHERE articulo_ = :articulo_");
    query.ParamByName("articulo_").SetString(codigo_);
    if (!query.Prepared()) query.Prepare();
    query.Open();
    std::vector<std::string> sobran;
    for (query.First(); !query.Eof(); query.Next()) {
      const std::string almacen = query.FieldByName("almacen_").AsString();
      const bool listado = std::any_of(almacenes_.begin(), almacenes_.end(), [&](const auto& item) {
        return IgualEnSql(item->GetCodigoAlmacen(), almacen);
      });
      if (!listado) sobran.push_back(almacen);
    }
    query.Close();
    for (const std::string& almacen : sobran) {
      sql.Close();
      sql.SetSQL("DELETE FROM ARTALMACEN WHERE articulo_ = :articulo_ AND almacen_ = :almacen_");
      sql.ParamByName("articulo_").SetString(codigo_);
      sql.ParamByName("almacen_").SetString(almacen);
      ExecuteAndClose(sql);
    }
  }
  for (auto& almacen : almacenes_) {
    almacen->SetOwner(this);
    if (almacen->SelectArtAlmacen(query))
      almacen->UpdateArtAlmacen(sql, conStock);
    else
      almacen->InsertArtAlmacen(sql);
  }
  sql.Close();
}

// ---------------------------------------------------------------------------
// Bar codes

int TArticulo::LoadCodigosBarras(db::Query& query) {
  ClearCodigosBarras();
  query.Close();
  int count = 0;
  if (CabeCodigo()) {
    query.SetSQL("SELECT * FROM CODIGOBARRAS WHERE ARTICULO_ = :articulo_ and DESGLOSE_=0");
    query.ParamByName("articulo_").SetString(codigo_);
    if (!query.Prepared()) query.Prepare();
    query.Open();
    for (query.First(); !query.Eof(); query.Next()) {
      TCodigoBarras* codigoBarras = AddCodigoBarras();
      codigoBarras->SetCodigo(query.FieldByName("codigo_").AsString());
      codigoBarras->SetTipo(query.FieldByName("tipo").AsString());
      ++count;
    }
    query.Close();
  }
  codigosCargados_.Marcar(codigo_);
  return count;
}

int TArticulo::ClearCodigosBarras() {
  const int count = GetCodigosBarrasCount();
  codigosBarras_.clear();
  codigosCargados_.Olvidar();
  return count;
}

TCodigoBarras* TArticulo::AddCodigoBarras() {
  auto codigoBarras = std::make_unique<TCodigoBarras>();
  codigoBarras->SetOwner(this);
  codigosBarras_.push_back(std::move(codigoBarras));
  return codigosBarras_.back().get();
}

void TArticulo::DeleteCodigoBarras(int index) {
  GetCodigoBarras(index);  // raises outside the list
  codigosBarras_.erase(codigosBarras_.begin() + index);
}

TCodigoBarras* TArticulo::GetCodigoBarras(int index) const {
  return ItemDeLista(codigosBarras_, index);
}

void TArticulo::SyncCodigosBarras(db::Statement& sql, db::Query& query) {
  if (GetCodigosBarrasCargados()) {
    // The article's own stored codes that the list no longer has; its
    // variants' codes are left alone.
    query.Close();
    query.SetSQL("SELECT codigo_ FROM CODIGOBARRAS WHERE articulo_ = :articulo_ AND desglose_ = 0");
    query.ParamByName("articulo_").SetString(codigo_);
    if (!query.Prepared()) query.Prepare();
    query.Open();
    std::vector<std::string> sobran;
    for (query.First(); !query.Eof(); query.Next()) {
      const std::string codigo = query.FieldByName("codigo_").AsString();
      const bool listado =
          std::any_of(codigosBarras_.begin(), codigosBarras_.end(), [&](const auto& item) {
            return IgualEnSql(item->GetCodigo(), codigo);
          });
      if (!listado) sobran.push_back(codigo);
    }
    query.Close();
    for (const std::string& codigo : sobran) {
      sql.Close();
      sql.SetSQL(
          "DELETE FROM CODIGOBARRAS WHERE codigo_ = :codigo_ AND articulo_ = :articulo_ AND "
          "desglose_ = 0");
      sql.ParamByName("codigo_").SetString(codigo);
      sql.ParamByName("articulo_").SetString(codigo_);
      ExecuteAndClose(sql);
    }
  }
  for (auto& codigoBarras : codigosBarras_) {
    codigoBarras->SetOwner(this);
    if (codigoBarras->Exists(query))
      codigoBarras->Update(sql);
    else
      codigoBarras->Insert(sql);
  }
  sql.Close();
}

// ---------------------------------------------------------------------------
// Supplier references

int TArticulo::LoadRefsProveedor(db::Query& query) {
  ClearRefsProveedor();
  query.Close();
  int count = 0;
  if (CabeCodigo()) {
    query.SetSQL("SELECT * FROM REFSPROVEEDOR WHERE ARTICULO_ = :articulo_");
    query.ParamByName("articulo_").SetString(codigo_);
    if (!query.Prepared()) query.Prepare();
    query.Open();
    for (query.First(); !query.Eof(); query.Next()) {
      TRefProveedor* ref = AddRefProveedor();
      ref->SetArticulo(query.FieldByName("articulo_").AsString());
      ref->SetProveedor(query.FieldByName("proveedor_").AsString());
      ref->SetRefArticulo(query.FieldByName("refarticulo_").AsString());
      ++count;
    }
    query.Close();
  }
  refsCargadas_.Marcar(codigo_);
  return count;
}

int TArticulo::ClearRefsProveedor() {
  const int count = GetRefsProveedorCount();
  refsProveedor_.clear();
  refsCargadas_.Olvidar();
  return count;
}

TRefProveedor* TArticulo::AddRefProveedor() {
  auto ref = std::make_unique<TRefProveedor>();
  ref->SetOwner(this);
  refsProveedor_.push_back(std::move(ref));
  return refsProveedor_.back().get();
}

void TArticulo::DeleteRefProveedor(int index) {
  GetRefProveedor(index);  // raises outside the list
  refsProveedor_.erase(refsProveedor_.begin() + index);
}

TRefProveedor* TArticulo::GetRefProveedor(int index) const {
  return ItemDeLista(refsProveedor_, index);
}

void TArticulo::SyncRefsProveedor(db::Statement& sql, db::Query& query) {
  if (GetRefsProveedorCargadas()) {
    // A stored reference stays while an item has the same reference and
    // supplier, compared as the reference, "-#-" and the supplier together.
    struct Fila {
      std::string articulo, proveedor, referencia;
    };
    query.Close();
    query.SetSQL(
        "SELECT articulo_, proveedor_, refarticulo_ FROM REFSPROVEEDOR WHERE articulo_ = "
        ":articulo_");
    query.ParamByName("articulo_").SetString(codigo_);
    if (!query.Prepared()) query.Prepare();
    query.Open();
    std::vector<Fila> sobran;
    for (query.First(); !query.Eof(); query.Next()) {
      Fila fila{query.FieldByName("articulo_").AsString(),
                query.FieldByName("proveedor_").AsString(),
                query.FieldByName("refarticulo_").AsString()};
      const std::string clave = fila.referencia + "-#-" + fila.proveedor;
      const bool listada =
          std::any_of(refsProveedor_.begin(), refsProveedor_.end(), [&](const auto& item) {
            return IgualEnSql(item->GetRefArticulo() + "-#-" + item->GetProveedor(), clave);
          });
      if (!listada) sobran.push_back(std::move(fila));
    }
    query.Close();
    for (const Fila& fila : sobran) {
      sql.Close();
      sql.SetSQL(
          "DELETE FROM REFSPROVEEDOR WHERE articulo_ = :articulo_ AND proveedor_ = :proveedor_ "
          "AND refarticulo_ = :refarticulo_");
      sql.ParamByName("articulo_").SetString(fila.articulo);
      sql.ParamByName("proveedor_").SetString(fila.proveedor);
      sql.ParamByName("refarticulo_").SetString(fila.referencia);
      ExecuteAndClose(sql);
    }
  }
  for (auto& ref : refsProveedor_) {
    ref->SetOwner(this);
    if (!ref->Exists(query)) ref->Insert(sql);
  }
}

// ---------------------------------------------------------------------------
// Extras groups

int TArticulo::LoadGruposExtra(db::Query& query) {
  ClearGruposExtra();
  query.Close();
  int count = 0;
  if (CabeCodigo()) {
    query.SetSQL(
        "SELECT AG.GRUPOEXTRA_, AG.ARTICULO_, AG.ORDENEXTRA, COALESCE (AG.MINEXTRAS, G.MINIMO) "
        "AS MINEXTRAS, COALESCE (AG.MAXEXTRAS, G.MAXIMO) AS MAXEXTRAS, G.DESCGRUPOEXTRA");
    query.AddSQL("FROM ARTGRUPOEXTRA AG JOIN GRUPOEXTRA G ON AG.GRUPOEXTRA_=G.GRUPOEXTRA_");
    query.AddSQL("WHERE AG.ARTICULO_ = :ARTICULO_");
    query.AddSQL("ORDER BY AG.ORDENEXTRA ASC;");
    query.ParamByName("ARTICULO_").SetString(codigo_);
    if (!query.Prepared()) query.Prepare();
    query.Open();
    for (query.First(); !query.Eof(); query.Next()) {
      AddGrupoExtra()->SetDatos(query);
      ++count;
    }
    query.Close();
  }
  gruposCargados_.Marcar(codigo_);
  return count;
}

int TArticulo::EscribirGruposExtra(db::Statement& sql, bool soloQueFalten) {
  sql.Close();
  if (soloQueFalten)
    sql.SetSQL(
        "UPDATE OR INSERT INTO ARTGRUPOEXTRA (GRUPOEXTRA_, ARTICULO_, ORDENEXTRA, MINEXTRAS, "
        "MAXEXTRAS) VALUES (:GRUPOEXTRA_, :ARTICULO_, :ORDENEXTRA, :MINEXTRAS, :MAXEXTRAS) "
        "MATCHING (GRUPOEXTRA_, ARTICULO_)");
  else
    sql.SetSQL(
        "INSERT INTO ARTGRUPOEXTRA (GRUPOEXTRA_, ARTICULO_, ORDENEXTRA, MINEXTRAS, MAXEXTRAS) "
        "VALUES (:GRUPOEXTRA_, :ARTICULO_, :ORDENEXTRA, :MINEXTRAS, :MAXEXTRAS)");
  for (const auto& grupo : gruposExtra_) {
    columnwidth::Check(grupo->GetGrupoExtra(), TGrupoExtraArticulo::kLongitudCodigo,
                       "GRUPOEXTRA_");
    sql.ParamByName("GRUPOEXTRA_").SetString(grupo->GetGrupoExtra());
    sql.ParamByName("ARTICULO_").SetString(codigo_);
    sql.ParamByName("ORDENEXTRA").SetString(std::to_string(grupo->GetOrdenExtra()));
    // A limit of 0 is none: the link then follows the group's.
    db::Param& minimo = sql.ParamByName("MINEXTRAS");
    db::Param& maximo = sql.ParamByName("MAXEXTRAS");
    minimo.SetNull();
    maximo.SetNull();
    if (grupo->GetMinimo() != 0) minimo.SetInteger(grupo->GetMinimo());
    if (grupo->GetMaximo() != 0) maximo.SetInteger(grupo->GetMaximo());
    ExecuteAndClose(sql);
  }
  return GetGruposExtraCount();
}

int TArticulo::InsertGruposExtra(db::Statement& sql) {
  CheckLongitudCodigo();
  return EscribirGruposExtra(sql, false);
}

int TArticulo::DeleteGruposExtra(db::Statement& sql) {
  sql.Close();
  if (!CabeCodigo()) return 0;
  sql.SetSQL("DELETE FROM ARTGRUPOEXTRA WHERE ARTICULO_ = :ARTICULO_");
  sql.ParamByName("ARTICULO_").SetString(codigo_);
  return ExecuteAndClose(sql);
}

int TArticulo::ClearGruposExtra() {
  const int count = GetGruposExtraCount();
  gruposExtra_.clear();
  gruposCargados_.Olvidar();
  return count;
}

TGrupoExtraArticulo* TArticulo::AddGrupoExtra() {
  gruposExtra_.push_back(std::make_unique<TGrupoExtraArticulo>());
  return gruposExtra_.back().get();
}

void TArticulo::DeleteGrupoExtra(int index) {
  GetGrupoExtra(index);  // raises outside the list
  gruposExtra_.erase(gruposExtra_.begin() + index);
}

TGrupoExtraArticulo* TArticulo::GetGrupoExtra(int index) const {
  return ItemDeLista(gruposExtra_, index);
}

void TArticulo::SyncGruposExtra(db::Statement& sql) {
  if (GetGruposExtraCargados()) {
    DeleteGruposExtra(sql);
    EscribirGruposExtra(sql, false);
    return;
  }
  // Links of a list never loaded are added where missing; none is taken
  // away.
  EscribirGruposExtra(sql, true);
}

// ---------------------------------------------------------------------------
// Printers and kitchen monitors

namespace {

// A link table between articles and one kind of device, keyed on both codes.
struct EnlaceDispositivo {
  const char* load;  // the lines of the load, joined by line feeds
  const char* insert;
  const char* upsert;  // the insert of what is missing
  const char* del;
  const char* columna;  // the device's code column
};

constexpr EnlaceDispositivo kEnlaceImpresora = {
    "SELECT I.*\nFROM ARTIMPRE AI JOIN IMPRESORA I ON AI.CODIMPRE_=I.CODIMPRE_\n"
    "WHERE AI.ARTICULO_ = :ARTICULO_\nORDER BY I.CODIMPRE_ ASC;",
    "INSERT INTO ARTIMPRE (ARTICULO_, CODIMPRE_) VALUES (:ARTICULO_, :CODIMPRE_)",
    "UPDATE OR INSERT INTO ARTIMPRE (ARTICULO_, CODIMPRE_) VALUES (:ARTICULO_, :CODIMPRE_) "
    "MATCHING (ARTICULO_, CODIMPRE_)",
    "DELETE FROM ARTIMPRE WHERE ARTICULO_ = :ARTICULO_",
    "CODIMPRE_"};

constexpr EnlaceDispositivo kEnlaceMonitor = {
    "SELECT M.*\nFROM ARTMONITOR AM JOIN MONITORCOCINA M ON AM.CODMON_=M.CODMON_\n"
    "WHERE AM.ARTICULO_ = :ARTICULO_\nORDER BY M.CODMON_ ASC;",
    "INSERT INTO ARTMONITOR(ARTICULO_, CODMON_) VALUES (:ARTICULO_, :CODMON_)",
    "UPDATE OR INSERT INTO ARTMONITOR(ARTICULO_, CODMON_) VALUES (:ARTICULO_, :CODMON_) "
    "MATCHING (ARTICULO_, CODMON_)",
    "DELETE FROM ARTMONITOR WHERE ARTICULO_ = :ARTICULO_",
    "CODMON_"};

// Replaces the list by the devices linked to the article.
template <typename Dispositivo>
int CargarDispositivos(db::Query& query, const EnlaceDispositivo& enlace,
                       const std::string& articulo,
                       std::vector<std::unique_ptr<Dispositivo>>& lista) {
  query.Close();
  query.SetSQL(enlace.load);
  query.ParamByName("ARTICULO_").SetString(articulo);
  if (!query.Prepared()) query.Prepare();
  query.Open();
  int count = 0;
  for (query.First(); !query.Eof(); query.Next()) {
    auto dispositivo = std::make_unique<Dispositivo>();
    dispositivo->SetDatos(query);
    lista.push_back(std::move(dispositivo));
    ++count;
  }
  query.Close();
  return count;
}

template <typename Dispositivo>
int EscribirDispositivos(db::Statement& sql, const EnlaceDispositivo& enlace,
                         const std::string& articulo,
                         const std::vector<std::unique_ptr<Dispositivo>>& lista,
                         bool soloQueFalten) {
  sql.Close();
  sql.SetSQL(soloQueFalten ? enlace.upsert : enlace.insert);
  for (const auto& dispositivo : lista) {
    const std::string& codigo = dispositivo->GetCodigoDispositivo();
    columnwidth::Check(codigo, TDispositivoSalida::kLongitudCodigo, enlace.columna);
    sql.ParamByName("ARTICULO_").SetString(articulo);
    sql.ParamByName(enlace.columna).SetString(codigo);
    TObjetoGestion::ExecuteAndClose(sql);
  }
  return static_cast<int>(lista.size());
}

int BorrarEnlaces(db::Statement& sql, const EnlaceDispositivo& enlace,
                  const std::string& articulo) {
  sql.Close();
  sql.SetSQL(enlace.del);
  sql.ParamByName("ARTICULO_").SetString(articulo);
  return TObjetoGestion::ExecuteAndClose(sql);
}

}  // namespace

int TArticulo::LoadImpresoras(db::Query& query) {
  ClearImpresoras();
  query.Close();
  const int count =
      CabeCodigo() ? CargarDispositivos(query, kEnlaceImpresora, codigo_, impresoras_) : 0;
  impresorasCargadas_.Marcar(codigo_);
  return count;
}

int TArticulo::LoadMonitores(db::Query& query) {
  ClearMonitores();
  query.Close();
  const int count =
      CabeCodigo() ? CargarDispositivos(query, kEnlaceMonitor, codigo_, monitores_) : 0;
  monitoresCargados_.Marcar(codigo_);
  return count;
}

int TArticulo::EscribirImpresoras(db::Statement& sql, bool soloQueFalten) {
  return EscribirDispositivos(sql, kEnlaceImpresora, codigo_, impresoras_, soloQueFalten);
}

int TArticulo::EscribirMonitores(db::Statement& sql, bool soloQueFalten) {
  return EscribirDispositivos(sql, kEnlaceMonitor, codigo_, monitores_, soloQueFalten);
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
  return CabeCodigo() ? BorrarEnlaces(sql, kEnlaceImpresora, codigo_) : 0;
}

int TArticulo::DeleteMonitores(db::Statement& sql) {
  sql.Close();
  return CabeCodigo() ? BorrarEnlaces(sql, kEnlaceMonitor, codigo_) : 0;
}

int TArticulo::ClearImpresoras() {
  const int count = GetImpresorasCount();
  impresoras_.clear();
  impresorasCargadas_.Olvidar();
  return count;
}

int TArticulo::ClearMonitores() {
  const int count = GetMonitoresCount();
  monitores_.clear();
  monitoresCargados_.Olvidar();
  return count;
}

TImpresora* TArticulo::AddImpresora() {
  impresoras_.push_back(std::make_unique<TImpresora>());
  return impresoras_.back().get();
}

TMonitorCocina* TArticulo::AddMonitor() {
  monitores_.push_back(std::make_unique<TMonitorCocina>());
  return monitores_.back().get();
}

void TArticulo::DeleteImpresora(int index) {
  GetImpresora(index);  // raises outside the list
  impresoras_.erase(impresoras_.begin() + index);
}

void TArticulo::DeleteMonitor(int index) {
  GetMonitor(index);  // raises outside the list
  monitores_.erase(monitores_.begin() + index);
}

TImpresora* TArticulo::GetImpresora(int index) const {
  return ItemDeLista(impresoras_, index);
}

TMonitorCocina* TArticulo::GetMonitor(int index) const {
  return ItemDeLista(monitores_, index);
}

bool TArticulo::HasMonitor(const std::string& codigo) const {
  return std::any_of(monitores_.begin(), monitores_.end(), [&](const auto& monitor) {
    return monitor->GetCodigo().AsString() == codigo;
  });
}

void TArticulo::SyncImpresoras(db::Statement& sql) {
  if (GetImpresorasCargadas()) {
    DeleteImpresoras(sql);
    EscribirImpresoras(sql, false);
    return;
  }
  EscribirImpresoras(sql, true);  // a list never loaded takes nothing away
}

void TArticulo::SyncMonitores(db::Statement& sql) {
  if (GetMonitoresCargados()) {
    DeleteMonitores(sql);
    EscribirMonitores(sql, false);
    return;
  }
  EscribirMonitores(sql, true);  // a list never loaded takes nothing away
}

// ---------------------------------------------------------------------------
// Properties

int TArticulo::LoadPropiedades(db::Query& query) {
  propiedades_->ClearLista();
  propiedadesCargadas_.Olvidar();
  query.Close();
  int count = 0;
  if (CabeCodigo()) {
    query.SetSQL(
        "SELECT P.PROPIEDAD_, P.NOMBRE, P.DESCRIPCION, P.VALORESVARIABLES, P.VALORESDINAMICOS, "
        "P.VALORESNUMERICOS, P.VALORESFECHA, P.VALORESFECHACAD, P.IMAGEN, P.CONTADOR_GA, "
        "P.MASCARA_GA, P.NUMDIGITCONTADOR");
    query.AddSQL(
        "FROM ARTICULO A JOIN ART_PROP AP ON A.ARTICULO_=AP.ARTICULO_ JOIN PROPIEDAD P ON "
        "AP.PROPIEDAD_=P.PROPIEDAD_ ");
    query.AddSQL("WHERE AP.ARTICULO_ = :ARTICULO_");
    query.AddSQL("ORDER BY P.PROPIEDAD_ ASC;");
    query.ParamByName("ARTICULO_").SetString(codigo_);
    if (!query.Prepared()) query.Prepare();
    query.Open();
    for (query.First(); !query.Eof(); query.Next()) {
      propiedades_->Add()->SetDatos(query);
      ++count;
    }
    query.Close();
  }
  propiedadesCargadas_.Marcar(codigo_);
  return count;
}

int TArticulo::InsertPropiedades(db::Statement& sql) {
  sql.Close();
  sql.SetSQL("INSERT INTO ART_PROP (articulo_, propiedad_) VALUES (:articulo_, :propiedad_)");
  const int count = propiedades_->GetCount();
  for (int i = 0; i < count; ++i) {
    const std::string& propiedad = propiedades_->GetPropiedad(i)->GetPropiedad();
    columnwidth::Check(propiedad, kAnchoPropiedad, "PROPIEDAD_");
    sql.ParamByName("articulo_").SetString(codigo_);
    sql.ParamByName("propiedad_").SetString(propiedad);
    ExecuteAndClose(sql);
  }
  return count;
}

int TArticulo::DeletePropiedades(db::Statement& sql) {
  sql.Close();
  sql.SetSQL("DELETE FROM ART_PROP WHERE ARTICULO_ = :ARTICULO_");
  sql.ParamByName("ARTICULO_").SetString(codigo_);
  return ExecuteAndClose(sql);
}

bool TArticulo::HasValoresDinamicos() const { return propiedades_->HasValoresDinamicos(); }

void TArticulo::SyncPropiedades(db::Statement& sql) {
  if (GetPropiedadesCargadas()) {
    DeletePropiedades(sql);
    InsertPropiedades(sql);
    return;
  }
  // The links of a set never loaded are added where missing; none is taken
  // away.
  sql.Close();
  sql.SetSQL(
      "UPDATE OR INSERT INTO ART_PROP (articulo_, propiedad_) VALUES (:articulo_, :propiedad_) "
      "MATCHING (articulo_, propiedad_)");
  for (int i = 0; i < propiedades_->GetCount(); ++i) {
    const std::string& propiedad = propiedades_->GetPropiedad(i)->GetPropiedad();
    columnwidth::Check(propiedad, kAnchoPropiedad, "PROPIEDAD_");
    sql.ParamByName("articulo_").SetString(codigo_);
    sql.ParamByName("propiedad_").SetString(propiedad);
    ExecuteAndClose(sql);
  }
}

// ---------------------------------------------------------------------------
// Deep copy

void TArticulo::CheckCompaniasPara(const TArticulo& other) const {
  if (other.subFamilia_ && !subFamilia_) ErrorDeProgramacion("subfamilia (TSubFamilia)");
  if (other.familia_ && !familia_) ErrorDeProgramacion("familia (TFamilia)");
  if (other.iva_ && !iva_) ErrorDeProgramacion("IVA de venta (TIva)");
  if (other.magnitud_ && !magnitud_) ErrorDeProgramacion("unidad (TMagnitud)");
  if (other.proveedor_ && !proveedor_) ErrorDeProgramacion("proveedor (TProveedor)");
}

TArticulo& TArticulo::Assign(const TArticulo& other) {
  if (&other == this) return *this;
  CheckCompaniasPara(other);
  CopiarCampos(other);
  CopiarTextos(other);
  CopiarCompanias(other);
  formulaStock_ = other.formulaStock_;
  propiedades_->Assign(*other.propiedades_);
  propiedadesCargadas_.Olvidar();
  CopiarListas(other);
  return *this;
}

void TArticulo::CopiarCampos(const TArticulo& other) {
  codigo_ = other.codigo_;
  nombre_ = other.nombre_;
  artAlias_ = other.artAlias_;
  fechaAlta_ = other.fechaAlta_;
  fechaBaja_ = other.fechaBaja_;
  tarifa1_ = other.tarifa1_;
  tarifa1S_ = other.tarifa1S_;
  tarifa2_ = other.tarifa2_;
  tarifa2S_ = other.tarifa2S_;
  tarifa3_ = other.tarifa3_;
  tarifa3S_ = other.tarifa3S_;
  margenFijo_ = other.margenFijo_;
  margenT_ = other.margenT_;
  margenTS_ = other.margenTS_;
  margenComT_ = other.margenComT_;
  margenComTS_ = other.margenComTS_;
  ptp_ = other.ptp_;
  precioCoste_ = other.precioCoste_;
  puntoVerde_ = other.puntoVerde_;
  factor_ = other.factor_;
  factorCompra_ = other.factorCompra_;
}

void TArticulo::CopiarTextos(const TArticulo& other) {
  texto_ = other.texto_;
  ctaConVen_ = other.ctaConVen_;
  ctaConCom_ = other.ctaConCom_;
  refProveedor_ = other.refProveedor_;
  comentario_ = other.comentario_;
  imagen_ = other.imagen_;
  grupo_ = other.grupo_;
  posicion_ = other.posicion_;
  colorBoton_ = other.colorBoton_;
  porTasa_ = other.porTasa_;
  impTasa_ = other.impTasa_;
  ctaConTasaVen_ = other.ctaConTasaVen_;
  ctaConTasaCom_ = other.ctaConTasaCom_;
  dtoMaterialRep_ = other.dtoMaterialRep_;
  textoAmpliado_ = other.textoAmpliado_;
  peso_ = other.peso_;
  fianza_ = other.fianza_;
  portes_ = other.portes_;
  artAsociado_ = other.artAsociado_;
  porDtoMaximo_ = other.porDtoMaximo_;
  litros_ = other.litros_;
  ordArt_ = other.ordArt_;
  ordEnviado_ = other.ordEnviado_;
  comandaImpresa_ = other.comandaImpresa_;
  sincronizado_ = other.sincronizado_;
  timeUpdate_ = other.timeUpdate_;
}

void TArticulo::CopiarCompanias(const TArticulo& other) {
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
  ivaCompra_->Assign(*other.ivaCompra_);
  if (other.magnitud_)
    magnitud_->Assign(*other.magnitud_);
  else
    SoltarMagnitud();
  if (other.proveedor_)
    proveedor_->Assign(*other.proveedor_);
  else
    SoltarProveedor();
}

void TArticulo::CopiarListas(const TArticulo& other) {
  ClearAlmacenes();
  for (const auto& origen : other.almacenes_) {
    // The owner is set after the copy: with an owner on both sides the stock
    // row's copy would copy the articles themselves.
    auto almacen = std::make_unique<TAlmacen>();
    almacen->Assign(*origen);
    almacen->SetOwner(this);
    almacenes_.push_back(std::move(almacen));
  }

  desgloses_->Assign(*other.desgloses_);
  desgloses_->SetOwner(this);
  for (int i = 0; i < desgloses_->Count(); ++i) desgloses_->GetDesglose(i)->SetOwner(this);

  intstCN8_ = other.intstCN8_;
  dtoCompra_ = other.dtoCompra_;
  costeBruto_ = other.costeBruto_;

  tasa_.reset();
  if (other.tasa_) {
    tasa_ = std::make_unique<TTasa>();
    tasa_->Assign(*other.tasa_);
  }

  ClearExtras();
  for (const auto& origen : other.extras_) {
    auto extra = std::make_unique<TExtraArticulo>();
    extra->Assign(*origen);
    extras_.push_back(std::move(extra));
  }

  ClearGruposExtra();
  for (const auto& origen : other.gruposExtra_) AddGrupoExtra()->Assign(*origen);

  extrasAuto_ = other.extrasAuto_;
  incExtras_ = other.incExtras_;

  ClearImpresoras();
  for (const auto& origen : other.impresoras_) AddImpresora()->Assign(*origen);
  ClearMonitores();
  for (const auto& origen : other.monitores_) AddMonitor()->Assign(*origen);

  marca_->Assign(*other.marca_);

  afectaStock_ = other.afectaStock_;
  canjeable_ = other.canjeable_;
  puntosCanje_ = other.puntosCanje_;
  artWeb_ = other.artWeb_;
}

void TArticulo::SoltarSubFamilia() {
  TSubFamilia* subFamilia = std::exchange(subFamilia_, nullptr);
  if (!subFamilia) return;
  TFamilia* familia = subFamilia->GetFamilia();
  if (EsFamiliaPropia(familia)) {
    subFamilia->SetFamilia(nullptr);
    familia = nullptr;
  }
  if (!companiasPropias_) return;
  subFamilia->SetFamilia(nullptr);
  // A family shared with the article goes with the article's family.
  if (familia != familia_) delete familia;
  delete subFamilia;
}

void TArticulo::SoltarFamilia() {
  TFamilia* familia = std::exchange(familia_, nullptr);
  if (!familia || !companiasPropias_) return;
  if (subFamilia_ && subFamilia_->GetFamilia() == familia) return;  // still the subfamily's
  delete familia;
}

void TArticulo::SoltarMagnitud() {
  TMagnitud* magnitud = std::exchange(magnitud_, nullptr);
  if (companiasPropias_) delete magnitud;
}

void TArticulo::SoltarIva() {
  TIva* iva = std::exchange(iva_, nullptr);
  if (companiasPropias_) delete iva;
}

void TArticulo::SoltarProveedor() {
  TProveedor* proveedor = std::exchange(proveedor_, nullptr);
  if (companiasPropias_) delete proveedor;
}

// ---------------------------------------------------------------------------
// Extras and variants

TExtraArticulo* TArticulo::GetExtra(int index) const {
  return ItemDeLista(extras_, index);
}

int TArticulo::ClearExtras() {
  const int count = GetExtrasCount();
  extras_.clear();
  return count;
}

TExtraArticulo* TArticulo::NewExtraArticulo() {
  auto extra = std::make_unique<TExtraArticulo>();
  extra->CrearArticulo();
  extras_.push_back(std::move(extra));
  extras_.back()->SetOrdenExtra(GetExtrasCount());
  return extras_.back().get();
}

TExtraArticulo* TArticulo::NewExtraComentario() {
  auto extra = std::make_unique<TExtraArticulo>();
  extra->CrearComentario();
  extras_.push_back(std::move(extra));
  extras_.back()->SetOrdenExtra(GetExtrasCount());
  return extras_.back().get();
}

double TArticulo::GetTotalIncExtras() const {
  double total = 0;
  for (const auto& extra : extras_) total += extra->GetIncremento();
  return total;
}

TDesglose* TArticulo::GetDesglose(int index) const { return desgloses_->GetDesglose(index); }
