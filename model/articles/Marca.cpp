#include "model/articles/Marca.h"

#include "platform/db/Statement.h"
#include "platform/core/TextUtils.h"

namespace {

constexpr int kAnchoCodigo = 8;  // MARCA.MARCA_

}  // namespace

TMarca::TMarca() {
  tabla_ = "MARCA";
  campoClave_ = "MARCA_";
  longitudCodigo_ = kAnchoCodigo;
  titulo_ = "Marca";
  codigoObjeto_ = "MARCA";
}

void TMarca::Clear() {
  codigo_.clear();
  marca_.clear();
  descripcion_.clear();
  SetFlags(true, false, false);
}

void TMarca::Assign(const TMarca& other) {
  codigo_ = other.codigo_;
  marca_ = other.marca_;
  descripcion_ = other.descripcion_;
}

Variant TMarca::GetCodigo() const { return Variant(codigo_); }
void TMarca::SetCodigo(const Variant& codigo) { codigo_ = codigo.AsString(); }
std::string TMarca::GetNombre() const { return descripcion_; }
std::string TMarca::GetNombreSecundario() const { return {}; }

void TMarca::SetDatos(db::Command& row) {
  codigo_ = row.FieldByName("marca_").AsString();
  marca_ = row.FieldByName("marca").AsString();
  descripcion_ = row.FieldByName("descripcion").AsString();
  SetFlags(false, false, true);
}

int TMarca::Insert(db::Statement& sql) {
  sql.Close();
  sql.ClearSQL();
  sql.AddSQL("INSERT INTO MARCA ");
  sql.AddSQL(" (MARCA_,MARCA, DESCRIPCION)");
  sql.AddSQL(" VALUES (:MARCA_,:MARCA,:DESCRIPCION)");
  sql.ParamByName("MARCA_").SetString(codigo_);
  sql.ParamByName("MARCA").SetString(marca_);
  sql.ParamByName("DESCRIPCION").SetString(descripcion_);
  const int rows = ExecuteAndClose(sql);
  nuevo_ = false;
  modificado_ = false;
  return rows;
}

int TMarca::Update(db::Statement& sql) {
  sql.Close();
  // A code longer than the column names no stored brand.
  if (static_cast<int>(Utf8Length(codigo_)) > kAnchoCodigo) return 0;
  sql.SetSQL("UPDATE MARCA SET MARCA=:MARCA,DESCRIPCION = :DESCRIPCION WHERE MARCA_ = :MARCA_");
  sql.ParamByName("MARCA_").SetString(codigo_);
  sql.ParamByName("MARCA").SetString(marca_);
  sql.ParamByName("DESCRIPCION").SetString(descripcion_);
  const int rows = ExecuteAndClose(sql);
  nuevo_ = false;
  modificado_ = false;
  return rows;
}
