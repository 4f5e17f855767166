#include "model/articles/Iva.h"

#include "model/core/Columnas.h"
#include "model/core/Numeracion.h"
#include "model/core/RowFields.h"
#include "platform/core/Exception.h"
#include "platform/core/FormatSettings.h"
#include "platform/db/Query.h"
#include "platform/db/Statement.h"

namespace {

// VAT type numbers are kept to two digits.
constexpr int kUltimoTipoIva = 99;

}  // namespace

struct TIva::Columnas {
  using T = columnas::Tabla<TIva, &TIva::d_>;
  using Columna = columnas::Columna<TIva>;
  // Rows of other objects' selects may leave out the percentages: the VAT
  // type then keeps the ones it had.
  static constexpr Columna kNumero = T::De<&Datos::codigo>("IVA_");
  static constexpr Columna kIva = T::De<&Datos::iva>("IVA").Opcional();
  static constexpr Columna kRec = T::De<&Datos::rec>("REC").Opcional();
  static constexpr Columna kTabla[] = {kNumero, kIva, kRec};

  // Rows that join IVA several times name each VAT type's columns apart. The
  // article always joins its purchase VAT type; a levy's two may be missing.
  static constexpr Columna kCompra[] = {kNumero.CargaComo("IVACOMPRA_"), kIva.CargaComo("IVA1"),
                                        kRec.CargaComo("REC1")};
  static constexpr Columna kCompraTasa[] = {kNumero.CargaComo("IVACOMPRA_TASA_").Opcional(),
                                            kIva.CargaComo("IVA2"), kRec.CargaComo("REC2")};
  static constexpr Columna kVentaTasa[] = {kNumero.CargaComo("IVAVENTA_TASA_").Opcional(),
                                           kIva.CargaComo("IVA3"), kRec.CargaComo("REC3")};

  // The other programs of the ERP insert into IVA in this order.
  static constexpr const char* kInsert[] = {"IVA_", "IVA", "REC"};
  static constexpr const char* kUpdate[] = {"IVA", "REC", "IVA_"};
  static inline const columnas::Registro kRegistroInsert{"IVA", "insert", kInsert};
  static inline const columnas::Registro kRegistroUpdate{"IVA", "update", kUpdate};
};

TIva::TIva() {
  tabla_ = "IVA";
  campoClave_ = Columnas::kNumero.nombre;
  claveNumerica_ = true;
  titulo_ = "Tipo de Iva";
  codigoObjeto_ = "TIVA";
}

void TIva::Clear() {
  // A cleared VAT type is number 0, not the -1 of a new object.
  columnas::Limpiar<TIva>(Columnas::kTabla, *this);
  SetFlags(true, false, false);
}

void TIva::Assign(const TIva& other) { d_ = other.d_; }

Variant TIva::GetCodigo() const { return Variant(d_.codigo); }

std::string TIva::GetNombre() const { return FormatFloat("#0.##%", d_.iva); }

std::string TIva::GetNombreSecundario() const { return {}; }

// ---------------------------------------------------------------------------
// Browse operations on the integer key

bool TIva::Locate() {
  if (!browse_) return false;
  return browse_->Locate(Columnas::kNumero.nombre, Variant(d_.codigo));
}

// Browsing moves only the number; Select reads the rest.
void TIva::BrowseLeido() { d_.codigo = browse_->FieldByName(Columnas::kNumero.nombre).AsInteger(); }

bool TIva::Next() {
  if (!MoveBrowse(BrowseStep::Next)) return false;
  BrowseLeido();
  return true;
}

bool TIva::Prior() {
  if (!MoveBrowse(BrowseStep::Prior)) return false;
  BrowseLeido();
  return true;
}

bool TIva::First() {
  if (!MoveBrowse(BrowseStep::First)) return false;
  BrowseLeido();
  return true;
}

bool TIva::Last() {
  if (!MoveBrowse(BrowseStep::Last)) return false;
  BrowseLeido();
  return true;
}

// ---------------------------------------------------------------------------
// Storage

Variant TIva::GetSiguienteCodigo(db::Query& query) {
  const TNumerosUsados usados{"SELECT iva_ FROM iva WHERE iva_>0 ORDER BY iva_ ASC;", "", {}};
  const TTramoLibre tramo{1, kUltimoTipoIva, "No quedan tipos de IVA libres."};
  return Variant(static_cast<int>(TNumeracion::PrimerNumeroLibre(query, usados, tramo)));
}

int TIva::Select(db::Query& query) {
  query.SetSQL("SELECT * FROM iva WHERE iva_ = :iva_");
  query.ParamByName("iva_").SetInteger(d_.codigo);
  return OpenAndLoad(query);
}

int TIva::Guardar(db::Statement& sql, const std::string& texto) {
  sql.SetSQL(texto);
  columnas::Asignar<TIva>(Columnas::kTabla, *this, sql, Columnas::kInsert);
  const int rows = sql.Execute();
  nuevo_ = false;
  modificado_ = false;
  return rows;
}

int TIva::Insert(db::Statement& sql) {
  static const std::string texto = columnas::TextoInsert("IVA", Columnas::kInsert);
  return Guardar(sql, texto);
}

int TIva::Update(db::Statement& sql) {
  static const std::string texto = columnas::TextoUpdate("IVA", Columnas::kUpdate, {"IVA_"});
  return Guardar(sql, texto);
}

int TIva::Delete(db::Statement& sql) {
  sql.SetSQL("DELETE FROM iva WHERE iva_ = :iva_");
  sql.ParamByName("iva_").SetInteger(d_.codigo);
  const int rows = sql.Execute();
  nuevo_ = false;
  modificado_ = false;
  return rows;
}

// ---------------------------------------------------------------------------
// Filling from rows

void TIva::SetDatos(db::Command& row) {
  columnas::Cargar<TIva>(Columnas::kTabla, *this, row);
  SetFlags(false, false, true);
}

void TIva::SetDatosIvaCompra(db::Command& row) {
  columnas::Cargar<TIva>(Columnas::kCompra, *this, row);
  SetFlags(false, false, true);
}

void TIva::SetDatosIvaCompraTasa(db::Command& row) {
  columnas::Cargar<TIva>(Columnas::kCompraTasa, *this, row);
  SetFlags(false, false, true);
}

void TIva::SetDatosIvaVentaTasa(db::Command& row) {
  columnas::Cargar<TIva>(Columnas::kVentaTasa, *this, row);
  SetFlags(false, false, true);
}
