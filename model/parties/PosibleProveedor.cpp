/*
 * Stores and loads prospective suppliers through one column table. kTabla names each column with
 * its member or with its own read and write functions, and the generic helpers clear, fill, copy,
 * check widths and bind from it. Insert and Update share Escribir, which checks the widths of the
 * kColumnas list and binds that list into an INSERT or UPDATE text built once per process. Exists,
 * Select and Delete first check that the code fits the 8-character key column and skip the
 * database when it does not. The salesperson, the supplier link, the province and the country live
 * in companion objects that Clear, Select and Assign keep in step with the row.
 */
#include "model/parties/PosibleProveedor.h"

#include "model/core/ColumnWidth.h"
#include "model/core/Columnas.h"
#include "model/parties/ColumnasLugar.h"
#include "model/parties/Proveedor.h"
#include "model/parties/Vendedor.h"
#include "platform/db/Query.h"
#include "platform/db/Statement.h"

struct TPosibleProveedor::Columnas {
  using T = columnas::Tabla<TPosibleProveedor, &TPosibleProveedor::d_>;
  using Tipo = columnas::Tipo;
  using Regla = columnas::Regla;
  using O = TPosibleProveedor;

  using Lugar = columnaslugar::Lugar<O, &O::provincia_, &O::pais_, &O::vendedor_>;

  // Gives the linked supplier's code as the PROVEEDOR_ value to bind.
  static Variant LeerProveedor(const O& o) { return Variant(o.proveedor_->GetProveedor()); }
  // A NULL link leaves the code as it was (Select cleared it first).
  static void EscribirProveedor(O& o, const Variant& v) {
    if (!v.IsNull()) o.proveedor_->SetProveedor(v.AsString());
  }

  // In the order the fill reads them; none is optional.
  static constexpr columnas::Columna<O> kTabla[] = {
      T::De<&Datos::POSIBLEPROVEEDOR_>("POSIBLEPROVEEDOR_", kAnchoCodigo),
      T::De<&Datos::NOMBRE>("NOMBRE", 80),
      T::De<&Datos::NIF>("NIF", 20),
      T::De<&Datos::DIRECCION>("DIRECCION", 100),
      T::De<&Datos::POBLACION>("POBLACION", 50),
      T::De<&Datos::CPOSTAL>("CPOSTAL", 10),
      T::De<&Datos::PROVINCIA>("PROVINCIA", 50),
      T::De<&Datos::PAIS>("PAIS", 50),
      Lugar::Provincia(),
      Lugar::Pais(),
      T::De<&Datos::TLFFIJO>("TLFFIJO", 20),
      T::De<&Datos::TLFMOVIL>("TLFMOVIL", 20),
      T::De<&Datos::FAX>("FAX", 20),
      T::De<&Datos::EMAIL>("EMAIL", 100),
      T::De<&Datos::OBSERVACIONES>("OBSERVACIONES", 2000),
      Lugar::Vendedor("VENDEDOR_PRO"),
      T::Fecha<&Datos::FECHAALTA>("FECHAALTA").InicialAhora(),
      T::Propia("PROVEEDOR_", Tipo::Texto, LeerProveedor, EscribirProveedor, Regla::NuloSiVacio,
                TProveedor::kAnchoCodigo)
          .Aparte(),
  };

  // The columns the insert and the update write. PROVINCIA_ and PAIS_ come last here, while kTabla
  // reads them right after the texts.
  static constexpr const char* kColumnas[] = {
      "POSIBLEPROVEEDOR_", "NOMBRE", "NIF",       "DIRECCION",     "POBLACION",    "PROVINCIA",
      "CPOSTAL",           "PAIS",   "EMAIL",     "OBSERVACIONES", "VENDEDOR_PRO", "TLFFIJO",
      "TLFMOVIL",          "FAX",    "FECHAALTA", "PROVEEDOR_",    "PROVINCIA_",   "PAIS_"};
  static inline const columnas::Registro kRegistro{"POSIBLEPROVEEDOR", "insert, update", kColumnas};

  static constexpr const char* kExists =
      "SELECT POSIBLEPROVEEDOR_ FROM POSIBLEPROVEEDOR WHERE POSIBLEPROVEEDOR_ = "
      ":POSIBLEPROVEEDOR_";
  static constexpr const char* kSelect =
      "SELECT * FROM POSIBLEPROVEEDOR WHERE posibleproveedor_ = :posibleproveedor_";
  static constexpr const char* kDelete =
      "DELETE FROM POSIBLEPROVEEDOR WHERE posibleProveedor_ = :posibleProveedor_";
};

// Only the salesperson and the supplier link are heap objects. Creating them here gives every
// later dereference of vendedor_ and proveedor_ an object to reach, before any load.
TPosibleProveedor::TPosibleProveedor() {
  tabla_ = "POSIBLEPROVEEDOR";
  campoClave_ = "POSIBLEPROVEEDOR_";
  longitudCodigo_ = kAnchoCodigo;
  titulo_ = "Posible Proveedor";
  codigoObjeto_ = "POSPRV";
  vendedor_ = std::make_unique<TVendedor>();
  proveedor_ = std::make_unique<TProveedor>();
  provincia_.Clear();
  pais_.Clear();
}

TPosibleProveedor::~TPosibleProveedor() = default;

void TPosibleProveedor::Clear() {
  // The table decides which members are reset and to what; the companions are not in it, so they
  // are cleared one by one after it.
  columnas::Limpiar<TPosibleProveedor>(Columnas::kTabla, *this);
  vendedor_->Clear();
  proveedor_->Clear();
  provincia_.Clear();
  pais_.Clear();
  SetFlags(true, false, false);
}

void TPosibleProveedor::SetDatos(db::Command& row) {
  columnas::Cargar<TPosibleProveedor>(Columnas::kTabla, *this, row);
  // The flags are reached only when every column was read. If Cargar throws, the members read so
  // far keep their new values and the flags stay as they were.
  SetFlags(false, false, true);
}

bool TPosibleProveedor::Exists(db::Query& query) {
  query.Close();
  // A code wider than the column, such as one of 9 characters, cannot be stored, so the answer is
  // false without a query.
  if (!columnwidth::Fits(d_.POSIBLEPROVEEDOR_, kAnchoCodigo)) return false;
  query.SetSQL(Columnas::kExists);
  query.ParamByName("POSIBLEPROVEEDOR_").SetString(d_.POSIBLEPROVEEDOR_);
  query.Open();
  // The count is taken before Close, which ends the result set.
  const bool found = query.RecordCount() > 0;
  query.Close();
  return found;
}

int TPosibleProveedor::Select(db::Query& query) {
  query.Close();
  if (!columnwidth::Fits(d_.POSIBLEPROVEEDOR_, kAnchoCodigo)) return 0;
  query.SetSQL(Columnas::kSelect);
  query.ParamByName("posibleproveedor_").SetString(d_.POSIBLEPROVEEDOR_);
  query.Open();
  const int count = query.RecordCount();
  if (count > 0) {
    query.First();
    // A NULL link must not keep the code of a supplier loaded before.
    proveedor_->Clear();
    SetDatos(query);
    // The flags are set directly here, after SetDatos has marked the object as loaded.
    nuevo_ = false;
    modificado_ = false;
  }
  query.Close();
  return count;
}

int TPosibleProveedor::Escribir(db::Statement& sql, const std::string& texto) {
  // The widths are checked against the held values before the statement text is set.
  columnas::CheckAnchos<TPosibleProveedor>(Columnas::kTabla, *this, Columnas::kColumnas);
  sql.SetSQL(texto);
  columnas::Asignar<TPosibleProveedor>(Columnas::kTabla, *this, sql, Columnas::kColumnas);
  return sql.Execute();
}

int TPosibleProveedor::Insert(db::Statement& sql) {
  // A function-local static: the INSERT text is built from kColumnas on the first call and reused
  // on later ones.
  static const std::string texto = columnas::TextoInsert("POSIBLEPROVEEDOR", Columnas::kColumnas);
  // The date is written into the object itself, so after Insert the held FECHAALTA is the moment
  // of the insert.
  SetFechaAlta(Now());
  const int rows = Escribir(sql, texto);
  // After an insert the object is neither new nor modified nor loaded.
  SetFlags(false, false, false);
  return rows;
}

int TPosibleProveedor::Update(db::Statement& sql) {
  static const std::string texto =
      columnas::TextoUpdate("POSIBLEPROVEEDOR", Columnas::kColumnas, {"POSIBLEPROVEEDOR_"});
  const int rows = Escribir(sql, texto);
  // After an update the object counts as loaded again.
  SetFlags(false, false, true);
  return rows;
}

int TPosibleProveedor::Delete(db::Statement& sql) {
  sql.Close();
  int rows = 0;
  // A code that the column cannot hold has no row to delete.
  if (columnwidth::Fits(d_.POSIBLEPROVEEDOR_, kAnchoCodigo)) {
    sql.SetSQL(Columnas::kDelete);
    sql.ParamByName("posibleProveedor_").SetString(d_.POSIBLEPROVEEDOR_);
    rows = sql.Execute();
  }
  // The flags are reset even when the code did not fit and no row was deleted.
  SetFlags(false, false, false);
  return rows;
}

TPosibleProveedor& TPosibleProveedor::Assign(const TPosibleProveedor& other) {
  // The column table copies the code, texts and date. Each companion then copies itself. The flags
  // are left as they were.
  columnas::Copiar<TPosibleProveedor>(Columnas::kTabla, *this, other);
  vendedor_->Assign(*other.vendedor_);
  proveedor_->Assign(*other.proveedor_);
  provincia_.Assign(other.provincia_);
  pais_.Assign(other.pais_);
  return *this;
}

Variant TPosibleProveedor::GetCodigo() const { return Variant(d_.POSIBLEPROVEEDOR_); }
void TPosibleProveedor::SetCodigo(const Variant& codigo) {
  // The code is taken in its text form with no width check. Exists, Select, Delete and the width
  // check in Escribir deal with a code that is too long.
  d_.POSIBLEPROVEEDOR_ = codigo.AsString();
}
std::string TPosibleProveedor::GetNombre() const { return d_.NOMBRE; }
