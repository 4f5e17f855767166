#include "model/articles/Almacen.h"

#include "model/articles/Articulo.h"
#include "model/core/ColumnWidth.h"
#include "platform/core/Exception.h"
#include "platform/db/Query.h"
#include "platform/db/Statement.h"

namespace {

const char* SiNo(bool value) { return value ? "S" : "N"; }

// The text columns of ALMACEN that the warehouse writes from its own fields.
struct ColumnaTexto {
  const char* columna;
  size_t ancho;
  std::string TAlmacen::*campo;
};

}  // namespace

TAlmacen::TAlmacen() {
  tabla_ = "ALMACEN";
  campoClave_ = "ALMACEN_";
  longitudCodigo_ = kAnchoCodigo;
  titulo_ = "Álmacén";
  codigoObjeto_ = "ALMA";
}

TAlmacen::~TAlmacen() = default;

void TAlmacen::Clear() {
  codigo_.clear();
  nombre_.clear();
  direccion_.clear();
  poblacion_.clear();
  cPostal_.clear();
  provinciaTexto_.clear();
  paisTexto_.clear();
  telefono1_.clear();
  telefono2_.clear();
  fax_.clear();
  email_.clear();
  stock_ = 0;
  exMin_ = 0;
  exMax_ = 0;
  sincronizado_ = false;
  provincia_.Clear();
  pais_.Clear();
  erpMobile_ = false;
  idDispositivo_.clear();
  SetFlags(true, false, false);
}

Variant TAlmacen::GetCodigo() const { return Variant(codigo_); }
void TAlmacen::SetCodigo(const Variant& codigo) { codigo_ = codigo.AsString(); }
std::string TAlmacen::GetNombre() const { return nombre_; }
std::string TAlmacen::GetNombreSecundario() const { return {}; }

void TAlmacen::Assign(const TAlmacen& other) {
  codigo_ = other.codigo_;
  nombre_ = other.nombre_;
  direccion_ = other.direccion_;
  poblacion_ = other.poblacion_;
  cPostal_ = other.cPostal_;
  provinciaTexto_ = other.provinciaTexto_;
  paisTexto_ = other.paisTexto_;
  telefono1_ = other.telefono1_;
  telefono2_ = other.telefono2_;
  fax_ = other.fax_;
  email_ = other.email_;
  stock_ = other.stock_;
  exMin_ = other.exMin_;
  exMax_ = other.exMax_;
  sincronizado_ = other.sincronizado_;
  provincia_.Assign(other.provincia_);
  pais_.Assign(other.pais_);
  idDispositivo_ = other.idDispositivo_;
  erpMobile_ = other.erpMobile_;
  if (owner_ && other.owner_ && owner_ != other.owner_ && !EsFilaDeSuArticulo())
    owner_->Assign(*other.owner_);
}

bool TAlmacen::EsFilaDeSuArticulo() const {
  for (int i = 0; i < owner_->GetAlmacenesCount(); ++i)
    if (owner_->GetAlmacen(i) == this) return true;
  return false;
}

// ---------------------------------------------------------------------------
// Warehouse

void TAlmacen::SetDatos(db::Command& row) {
  codigo_ = row.FieldByName("almacen_").AsString();
  nombre_ = row.FieldByName("nombre").AsString();
  direccion_ = row.FieldByName("direccion").AsString();
  poblacion_ = row.FieldByName("poblacion").AsString();
  cPostal_ = row.FieldByName("cpostal").AsString();
  provinciaTexto_ = row.FieldByName("provincia").AsString();
  paisTexto_ = row.FieldByName("pais").AsString();

  const int32_t pais = row.FieldByName("PAIS_").AsInteger();
  provincia_.SetProvincia(row.FieldByName("PROVINCIA_").AsInteger());
  provincia_.GetPais().SetPais(pais);
  pais_.SetPais(pais);
  // A warehouse loaded and saved again writes back the names it was loaded
  // with.
  provincia_.SetNombre(provinciaTexto_);
  pais_.SetNombre(paisTexto_);

  telefono1_ = row.FieldByName("telefono1").AsString();
  telefono2_ = row.FieldByName("telefono2").AsString();
  fax_ = row.FieldByName("fax").AsString();
  email_ = row.FieldByName("email").AsString();
  erpMobile_ = row.FieldByName("ERPMOBILE").AsString() == "S";
  idDispositivo_ = row.FieldByName("IDDISPOSITIVO").AsString();
  SetFlags(false, false, true);
}

int TAlmacen::Select(db::Query& query) {
  query.Close();
  if (!columnwidth::Fits(codigo_, kAnchoCodigo)) return 0;  // no warehouse has it
  query.SetSQL("SELECT * FROM ALMACEN WHERE almacen_ = :almacen_");
  query.ParamByName("almacen_").SetString(codigo_);
  if (!query.Prepared()) query.Prepare();
  query.Open();
  if (query.RecordCount() > 0) {
    query.First();
    SetDatos(query);
    nuevo_ = false;
    modificado_ = false;
  }
  const int count = query.RecordCount();
  query.Close();
  return count;
}

void TAlmacen::CheckAnchos() const {
  static const ColumnaTexto kColumnas[] = {
      {"ALMACEN_", kAnchoCodigo, &TAlmacen::codigo_},
      {"NOMBRE", 40, &TAlmacen::nombre_},
      {"DIRECCION", 60, &TAlmacen::direccion_},
      {"POBLACION", 40, &TAlmacen::poblacion_},
      {"CPOSTAL", 10, &TAlmacen::cPostal_},
      {"TELEFONO1", 20, &TAlmacen::telefono1_},
      {"TELEFONO2", 20, &TAlmacen::telefono2_},
      {"FAX", 20, &TAlmacen::fax_},
      {"EMAIL", 60, &TAlmacen::email_},
      {"IDDISPOSITIVO", 60, &TAlmacen::idDispositivo_},
  };
  for (const ColumnaTexto& c : kColumnas) columnwidth::Check(this->*c.campo, c.ancho, c.columna);
  columnwidth::Check(provincia_.GetNombreProvincia(), 50, "PROVINCIA");
  columnwidth::Check(pais_.GetNombrePais(), 50, "PAIS");
}

void TAlmacen::BindAlmacen(db::Statement& sql) const {
  sql.ParamByName("almacen_").SetString(codigo_);
  sql.ParamByName("nombre").SetString(nombre_);
  sql.ParamByName("direccion").SetString(direccion_);
  sql.ParamByName("poblacion").SetString(poblacion_);
  sql.ParamByName("cpostal").SetString(cPostal_);
  sql.ParamByName("provincia").SetString(provincia_.GetNombreProvincia());
  sql.ParamByName("pais").SetString(pais_.GetNombrePais());
  sql.ParamByName("telefono1").SetString(telefono1_);
  sql.ParamByName("telefono2").SetString(telefono2_);
  sql.ParamByName("fax").SetString(fax_);
  sql.ParamByName("email").SetString(email_);
  db::Param& provincia = sql.ParamByName("provincia_");
  if (provincia_.GetProvincia() == 0)
    provincia.SetNull();
  else
    provincia.SetInteger(provincia_.GetProvincia());
  db::Param& pais = sql.ParamByName("pais_");
  if (pais_.GetPais() == 0)
    pais.SetNull();
  else
    pais.SetInteger(pais_.GetPais());
  sql.ParamByName("ERPMOBILE").SetString(SiNo(erpMobile_));
  sql.ParamByName("IDDISPOSITIVO").SetString(idDispositivo_);
}

int TAlmacen::Insert(db::Statement& sql) {
  CheckAnchos();
  sql.Close();
  sql.SetSQL(
      "INSERT INTO ALMACEN (almacen_, nombre, direccion, poblacion, cpostal, provincia, pais, "
      "telefono1, telefono2, fax, email, provincia_, pais_, ERPMOBILE, IDDISPOSITIVO)");
  sql.AddSQL(
      "VALUES (:almacen_, :nombre, :direccion, :poblacion, :cpostal, :provincia, :pais, "
      ":telefono1, :telefono2, :fax, :email, :provincia_, :pais_, :ERPMOBILE, :IDDISPOSITIVO)");
  BindAlmacen(sql);
  const int rows = ExecuteAndClose(sql);
  SetFlags(false, false, false);
  return rows;
}

int TAlmacen::Update(db::Statement& sql) {
  CheckAnchos();
  sql.Close();
  sql.SetSQL(
      "UPDATE ALMACEN SET nombre = :nombre, direccion = :direccion, poblacion = :poblacion, "
      "cpostal = :cpostal, provincia = :provincia, pais = :pais, telefono1 = :telefono1, "
      "telefono2 = :telefono2, fax = :fax, email = :email, provincia_=:provincia_, "
      "pais_=:pais_, erpmobile=:erpmobile, iddispositivo=:iddispositivo WHERE almacen_ = "
      ":almacen_");
  BindAlmacen(sql);
  const int rows = ExecuteAndClose(sql);
  SetFlags(false, false, true);
  return rows;
}

// ---------------------------------------------------------------------------
// Stock row of the owner article

void TAlmacen::SetDatosArtAlmacen(db::Command& row) {
  codigo_ = row.FieldByName("almacen_").AsString();
  nombre_ = row.FieldByName("nombre").AsString();
  direccion_ = row.FieldByName("direccion").AsString();
  poblacion_ = row.FieldByName("poblacion").AsString();
  cPostal_ = row.FieldByName("cpostal").AsString();
  provinciaTexto_ = row.FieldByName("provincia").AsString();
  paisTexto_ = row.FieldByName("pais").AsString();
  telefono1_ = row.FieldByName("telefono1").AsString();
  telefono2_ = row.FieldByName("telefono2").AsString();
  fax_ = row.FieldByName("fax").AsString();
  email_ = row.FieldByName("email").AsString();
  stock_ = row.FieldByName("stock").AsDouble();
  exMin_ = row.FieldByName("exmin").AsDouble();
  exMax_ = row.FieldByName("exmax").AsDouble();
}

TArticulo& TAlmacen::Owner(const char* operacion) const {
  if (!owner_)
    throw Exception(std::string("Error de programación: ") + operacion + " del almacén " + codigo_ +
                    " sin artículo.");
  return *owner_;
}

void TAlmacen::BindArtAlmacen(db::Statement& sql, TArticulo& articulo) const {
  sql.ParamByName("articulo_").SetString(articulo.GetArticulo());
  sql.ParamByName("almacen_").SetString(codigo_);
  articulo.BindClasificacion(sql);
  sql.ParamByName("exmax").SetDouble(exMax_);
  sql.ParamByName("exmin").SetDouble(exMin_);
  sql.ParamByName("sincronizado").SetString(SiNo(sincronizado_));
}

int TAlmacen::InsertArtAlmacen(db::Statement& sql) {
  TArticulo& articulo = Owner("InsertArtAlmacen");
  articulo.CheckLongitudCodigo();
  columnwidth::Check(codigo_, kAnchoCodigo, "ALMACEN_");
  sql.Close();
  sql.SetSQL(
      "INSERT INTO ARTALMACEN (articulo_, almacen_, subfamilia_, familia_, iva_, stock, exmax, "
      "exmin, magnitud_, SINCRONIZADO_ARTALM) VALUES (:articulo_, :almacen_, :subfamilia_, "
      ":familia_, :iva_, :stock, :exmax, :exmin, :magnitud_, :sincronizado)");
  BindArtAlmacen(sql, articulo);
  sql.ParamByName("stock").SetDouble(stock_);
  return ExecuteAndClose(sql);
}

int TAlmacen::UpdateArtAlmacen(db::Statement& sql, bool conStock) {
  TArticulo& articulo = Owner("UpdateArtAlmacen");
  sql.Close();
  if (!articulo.CabeCodigo() || !columnwidth::Fits(codigo_, kAnchoCodigo)) return 0;
  if (conStock)
    sql.SetSQL(
        "UPDATE ARTALMACEN SET subfamilia_ = :subfamilia_, familia_ = :familia_, iva_ = :iva_, "
        "exmax = :exmax, exmin = :exmin, stock = :stock, magnitud_ = :magnitud_, "
        "sincronizado_artalm=:sincronizado WHERE (almacen_ = :almacen_ AND articulo_ = "
        ":articulo_);");
  else
    sql.SetSQL(
        "UPDATE ARTALMACEN SET subfamilia_ = :subfamilia_, familia_ = :familia_, iva_ = :iva_, "
        "exmax = :exmax, exmin = :exmin, magnitud_ = :magnitud_, "
        "sincronizado_artalm=:sincronizado WHERE (almacen_ = :almacen_ AND articulo_ = "
        ":articulo_);");
  BindArtAlmacen(sql, articulo);
  if (conStock) sql.ParamByName("stock").SetDouble(stock_);
  return ExecuteAndClose(sql);
}

bool TAlmacen::SelectArtAlmacen(db::Query& query) {
  TArticulo& articulo = Owner("SelectArtAlmacen");
  query.Close();
  if (!articulo.CabeCodigo() || !columnwidth::Fits(codigo_, kAnchoCodigo)) return false;
  query.SetSQL(
      "SELECT * FROM ARTALMACEN WHERE (almacen_ = :almacen_ AND articulo_ = :articulo_);");
  query.ParamByName("almacen_").SetString(codigo_);
  query.ParamByName("articulo_").SetString(articulo.GetArticulo());
  if (!query.Prepared()) query.Prepare();
  query.Open();
  const bool found = query.RecordCount() > 0;
  query.Close();
  return found;
}

int TAlmacen::UpdateStock(db::Statement& sql, double cantidad) {
  if (!owner_ || !owner_->GetAfectaStock()) return 0;
  // Codes no column holds have no row to move.
  if (!owner_->CabeCodigo() || !columnwidth::Fits(codigo_, kAnchoCodigo)) return 0;
  sql.Close();
  sql.SetSQL(
      "UPDATE ARTALMACEN SET stock = stock - :cantidad, sincronizado_artalm=:sincronizado WHERE "
      "(almacen_ = :almacen_ AND articulo_ = :articulo_);");
  sql.ParamByName("articulo_").SetString(owner_->GetArticulo());
  sql.ParamByName("almacen_").SetString(codigo_);
  sql.ParamByName("cantidad").SetDouble(cantidad);
  sql.ParamByName("sincronizado").SetString(SiNo(sincronizado_));
  return ExecuteAndClose(sql);
}
