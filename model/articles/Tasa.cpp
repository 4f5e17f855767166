/*
 * Maps a levy to its TASAS row through a static column table and keeps two owned VAT type objects
 * that contribute only their numbers to the row. SetDatos loads the levy's columns, then lets each
 * VAT type read itself from the same row when its number column is present. Insert and Update
 * share Guardar, which binds through the insert column list and clears the new and modified flags
 * after executing.
 */
#include "model/articles/Tasa.h"

#include "model/core/Columnas.h"
#include "model/core/RowFields.h"
#include "platform/db/Query.h"
#include "platform/db/Statement.h"

using columnas::Regla;

struct TTasa::Columnas {
  using T = columnas::Tabla<TTasa, &TTasa::d_>;
  static constexpr const char* kClave = "TASA_";
  static constexpr const char* kIvaVenta = "IVAVENTA_TASA_";
  static constexpr const char* kIvaCompra = "IVACOMPRA_TASA_";

  // A VAT type numbered below 1 is "none", stored as NULL. The VAT types
  // load themselves from the same row, percentages included.
  static Variant NumeroIva(const TIva& iva) {
    // For example, number 3 is bound as 3, while 0 or -1 is bound as NULL.
    return iva.GetCodigoIva() >= 1 ? Variant(iva.GetCodigoIva()) : Variant();
  }
  static Variant IvaVenta(const TTasa& t) { return NumeroIva(*t.ivaVenta_); }
  static Variant IvaCompra(const TTasa& t) { return NumeroIva(*t.ivaCompra_); }

  // Only the number is required: other selects carry some columns only.
  static constexpr columnas::Columna<TTasa> kTabla[] = {
      T::De<&Datos::tasa>(kClave),
      T::De<&Datos::nombre>("NOMBRE_TASA", 50).Opcional(),
      T::Propia(kIvaVenta, columnas::Tipo::Entero, IvaVenta, nullptr).SinCarga(),
      T::Propia(kIvaCompra, columnas::Tipo::Entero, IvaCompra, nullptr).SinCarga(),
      T::De<&Datos::porcentaje>("PORCENTAJE_TASA").Opcional(),
      T::De<&Datos::importe>("IMPORTE_TASA").Opcional(),
      T::De<&Datos::incluida>("TASA_INCLUIDA", Regla::SiNo).Opcional(),
      T::De<&Datos::ctaConVentas>("CCVENTA_TASA", 20).Opcional(),
      T::De<&Datos::ctaConCompras>("CCCOMPRA_TASA", 20).Opcional(),
  };
  static constexpr const char* kInsert[] = {"TASA_",           "NOMBRE_TASA",     "IVAVENTA_TASA_",
                                            "IVACOMPRA_TASA_", "PORCENTAJE_TASA", "IMPORTE_TASA",
                                            "TASA_INCLUIDA",   "CCVENTA_TASA",    "CCCOMPRA_TASA"};
  // The key TASA_ comes last and is also passed to TextoUpdate as the key.
  static constexpr const char* kUpdate[] = {"NOMBRE_TASA",     "IVAVENTA_TASA_", "IVACOMPRA_TASA_",
                                            "PORCENTAJE_TASA", "IMPORTE_TASA",   "TASA_INCLUIDA",
                                            "CCVENTA_TASA",    "CCCOMPRA_TASA",  "TASA_"};
  static inline const columnas::Registro kRegistroInsert{"TASAS", "insert", kInsert};
  static inline const columnas::Registro kRegistroUpdate{"TASAS", "update", kUpdate};
};

// Both VAT objects are created here and never replaced; Assign and Clear work on them in place.
TTasa::TTasa() : ivaVenta_(std::make_unique<TIva>()), ivaCompra_(std::make_unique<TIva>()) {
  tabla_ = "TASAS";
  campoClave_ = Columnas::kClave;
  claveNumerica_ = true;
  titulo_ = "Tasa";
  codigoObjeto_ = "TASA";
}

TTasa::~TTasa() = default;

void TTasa::Clear() {
  d_ = Datos{};
  ivaVenta_->Clear();
  ivaCompra_->Clear();
  SetFlags(true, false, false);
}

void TTasa::Assign(const TTasa& other) {
  if (&other == this) return;
  d_ = other.d_;
  ivaVenta_->Assign(*other.ivaVenta_);
  ivaCompra_->Assign(*other.ivaCompra_);
}

Variant TTasa::GetCodigo() const { return Variant(d_.tasa); }
// Converts with AsInteger, so the decimal text of the key column gives the number.
void TTasa::SetCodigo(const Variant& codigo) { d_.tasa = codigo.AsInteger(); }
std::string TTasa::GetNombre() const { return d_.nombre; }

void TTasa::SetDatos(db::Command& row) {
  columnas::Cargar<TTasa>(Columnas::kTabla, *this, row);
  // A row without the column leaves that VAT type exactly as it was before the call.
  if (rowfields::Find(row, Columnas::kIvaVenta)) ivaVenta_->SetDatosIvaVentaTasa(row);
  if (rowfields::Find(row, Columnas::kIvaCompra)) ivaCompra_->SetDatosIvaCompraTasa(row);
  SetFlags(false, false, true);
}

int TTasa::Select(db::Query& query) {
  query.SetSQL("SELECT * FROM TASAS T WHERE T.TASA_=:TASA_");
  query.ParamByName("TASA_").SetInteger(d_.tasa);
  query.Open();
  const int count = query.RecordCount();
  if (count > 0) {
    query.First();
    // The query is closed before rethrowing, as it is on the normal path.
    try {
      SetDatos(query);
    } catch (...) {
      nuevo_ = false;
      modificado_ = false;
      query.Close();
      throw;
    }
    nuevo_ = false;
    modificado_ = false;
  }
  query.Close();
  // Returns the number of rows read for the key; 0 when the levy is not found.
  return count;
}

int TTasa::Guardar(db::Statement& sql, const std::string& texto) {
  sql.SetSQL(texto);
  // Binding through kInsert also serves the update text, because both lists name the same nine
  // columns in a different order.
  columnas::Asignar<TTasa>(Columnas::kTabla, *this, sql, Columnas::kInsert);
  const int rows = sql.Execute();
  nuevo_ = false;
  modificado_ = false;
  return rows;
}

int TTasa::Insert(db::Statement& sql) {
  // Each text is built once, on the first call.
  static const std::string texto = columnas::TextoInsert("TASAS", Columnas::kInsert);
  return Guardar(sql, texto);
}

int TTasa::Update(db::Statement& sql) {
  static const std::string texto =
      columnas::TextoUpdate("TASAS", Columnas::kUpdate, {Columnas::kClave});
  return Guardar(sql, texto);
}

// The flags are cleared after a delete as after a store.
int TTasa::Delete(db::Statement& sql) {
  sql.SetSQL("DELETE FROM TASAS WHERE TASA_ = :TASA_");
  sql.ParamByName("TASA_").SetInteger(d_.tasa);
  const int rows = sql.Execute();
  nuevo_ = false;
  modificado_ = false;
  return rows;
}
