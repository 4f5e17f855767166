/*
 * Maps a warehouse onto two tables: ALMACEN for the warehouse itself, and ARTALMACEN for the stock
 * row of the article set as owner. The nested Columnas struct holds constexpr column tables that
 * tie each column either to a field of d_ or to a pair of getter and setter functions. The
 * columnas helpers (Cargar, Asignar, AsignarParametros, TextoInsert, TextoUpdate) walk those
 * tables to load rows, bind parameters and build SQL text. Warehouse methods work from kAlmacen.
 * Stock-row methods work from kArtAlmacen plus the owner article's BindClasificacion, and they
 * raise through Owner when no article is set. A code wider than its column ends a read or an
 * update with 0 or false before any SQL runs.
 */
#include "model/articles/Almacen.h"

#include <array>

#include "model/core/ColumnWidth.h"
#include "model/core/Columnas.h"
#include "platform/core/Exception.h"
#include "platform/core/TextUtils.h"
#include "platform/db/Query.h"
#include "platform/db/Statement.h"

using columnas::Regla;
using columnas::Tipo;

namespace {

// One table from two parts, where a load reads only one of them.
template <class O, size_t N, size_t M>
constexpr std::array<columnas::Columna<O>, N + M> Unir(const columnas::Columna<O> (&a)[N],
                                                       const columnas::Columna<O> (&b)[M]) {
  // The braces value-initialise the array, which a constexpr function needs. The two loops place
  // a's entries first and b's after them, so kAlmacen gets kTextos' 11 columns followed by
  // kResto's 4, 15 in all, the same count as kInsert.
  std::array<columnas::Columna<O>, N + M> todas{};
  for (size_t i = 0; i < N; ++i) todas[i] = a[i];
  for (size_t i = 0; i < M; ++i) todas[N + i] = b[i];
  return todas;
}

}  // namespace

// Every table here is static and constexpr, so Cargar and Asignar read the same column
// descriptions on each call. Columns made with T::De go straight to a member of d_. Columns made
// with T::Propia go through the static functions below.
struct TAlmacen::Columnas {
  using T = columnas::Tabla<TAlmacen, &TAlmacen::d_>;
  using Columna = columnas::Columna<TAlmacen>;
  // This is the key column of ALMACEN. The constructor also stores it in campoClave_, and Update
  // passes it as the WHERE key of its text.
  static constexpr const char* kClave = "ALMACEN_";

  // The names are written from the province and country objects and read
  // into the texts held for display.
  static Variant NombreProvincia(const TAlmacen& a) {
    // The stored PROVINCIA text comes from the province object and not from d_.provinciaTexto. A
    // name set with SetProvincia therefore reaches the row only if it is also on the object.
    return Variant(a.provincia_.GetNombreProvincia());
  }
  // Loading fills only the display text. SetDatos later copies that text into the province object,
  // so that a save writes it back unchanged.
  static void TextoProvincia(TAlmacen& a, const Variant& v) { a.d_.provinciaTexto = v.AsString(); }
  static Variant NombrePais(const TAlmacen& a) { return Variant(a.pais_.GetNombrePais()); }
  static void TextoPais(TAlmacen& a, const Variant& v) { a.d_.paisTexto = v.AsString(); }
  // The codes are the province's and the country's; the province's own
  // country follows the warehouse's.
  static Variant CodigoProvincia(const TAlmacen& a) { return Variant(a.provincia_.GetProvincia()); }
  // The 64-bit value read from the row is narrowed to int32_t for the province code.
  static void SetCodigoProvincia(TAlmacen& a, const Variant& v) {
    a.provincia_.SetProvincia(static_cast<int32_t>(v.AsInt64()));
  }
  static Variant CodigoPais(const TAlmacen& a) { return Variant(a.pais_.GetPais()); }
  // A single PAIS_ value sets both the province's own country and the warehouse's country, so the
  // two cannot disagree after a load.
  static void SetCodigoPais(TAlmacen& a, const Variant& v) {
    const auto pais = static_cast<int32_t>(v.AsInt64());
    a.provincia_.GetPais().SetPais(pais);
    a.pais_.SetPais(pais);
  }
  // With no owner this gives an empty code. The column has no setter and is marked SinCarga, so a
  // load never writes into it.
  static Variant CodigoArticulo(const TAlmacen& a) {
    return Variant(a.owner_ ? a.owner_->GetArticulo() : std::string());
  }

  // ---- ALMACEN
  // The texts the article's list of stock rows also reads.
  static constexpr Columna kTextos[] = {
      T::De<&Datos::codigo>(kClave, kAnchoCodigo),
      T::De<&Datos::nombre>("NOMBRE", 40),
      T::De<&Datos::direccion>("DIRECCION", 60),
      T::De<&Datos::poblacion>("POBLACION", 40),
      T::De<&Datos::cPostal>("CPOSTAL", 10),
      T::Propia("PROVINCIA", Tipo::Texto, NombreProvincia, TextoProvincia, Regla::Normal, 50),
      T::Propia("PAIS", Tipo::Texto, NombrePais, TextoPais, Regla::Normal, 50),
      T::De<&Datos::telefono1>("TELEFONO1", 20),
      T::De<&Datos::telefono2>("TELEFONO2", 20),
      T::De<&Datos::fax>("FAX", 20),
      T::De<&Datos::email>("EMAIL", 60),
  };
  // These columns are read only by the full warehouse load. The joined list of stock rows
  // (SetDatosArtAlmacen) leaves the codes, the ERPMOBILE flag and the device id untouched.
  static constexpr Columna kResto[] = {
      T::Propia("PROVINCIA_", Tipo::Entero, CodigoProvincia, SetCodigoProvincia, Regla::NuloSiCero),
      T::Propia("PAIS_", Tipo::Entero, CodigoPais, SetCodigoPais, Regla::NuloSiCero),
      T::De<&Datos::erpMobile>("ERPMOBILE", Regla::SiNo),
      T::De<&Datos::idDispositivo>("IDDISPOSITIVO", 60),
  };
  // kAlmacen is kTextos followed by kResto. Load, insert and update of the warehouse all read this
  // combined table.
  static constexpr auto kAlmacen = Unir(kTextos, kResto);
  // kInsert lists the same 15 columns as kAlmacen. GuardarAlmacen binds from this list for both
  // the insert and the update.
  static constexpr const char* kInsert[] = {"ALMACEN_",  "NOMBRE",    "DIRECCION",    "POBLACION",
                                            "CPOSTAL",   "PROVINCIA", "PAIS",         "TELEFONO1",
                                            "TELEFONO2", "FAX",       "EMAIL",        "PROVINCIA_",
                                            "PAIS_",     "ERPMOBILE", "IDDISPOSITIVO"};
  // kUpdate places ALMACEN_ last. TextoUpdate receives kClave as the key, so the code ends up in
  // the WHERE clause rather than among the assignments.
  static constexpr const char* kUpdate[] = {"NOMBRE",    "DIRECCION",     "POBLACION",  "CPOSTAL",
                                            "PROVINCIA", "PAIS",          "TELEFONO1",  "TELEFONO2",
                                            "FAX",       "EMAIL",         "PROVINCIA_", "PAIS_",
                                            "ERPMOBILE", "IDDISPOSITIVO", "ALMACEN_"};
  static inline const columnas::Registro kRegistroInsert{"ALMACEN", "insert", kInsert};
  static inline const columnas::Registro kRegistroUpdate{"ALMACEN", "update", kUpdate};

  // ---- ARTALMACEN
  // The classification columns (SUBFAMILIA_, FAMILIA_, IVA_, MAGNITUD_) are
  // the owner article's, which binds them by its own rules.
  // The list of stock rows reads the figures only: the keys come from the
  // warehouse and the article, the synchronised flag stays as it is.
  static constexpr Columna kArtAlmacen[] = {
      T::De<&Datos::codigo>("ALMACEN_", kAnchoCodigo).SinCarga(),
      T::Propia("ARTICULO_", Tipo::Texto, CodigoArticulo, nullptr).SinCarga(),
      T::De<&Datos::stock>("STOCK"),
      T::De<&Datos::exMin>("EXMIN"),
      T::De<&Datos::exMax>("EXMAX"),
      T::De<&Datos::sincronizado>("SINCRONIZADO_ARTALM", Regla::SiNo).SinCarga(),
  };
  // SUBFAMILIA_, FAMILIA_, IVA_ and MAGNITUD_ have no entry in kArtAlmacen. They are bound
  // afterwards by the owner's BindClasificacion, inside GuardarArtAlmacen.
  static constexpr const char* kInsertArt[] = {
      "ARTICULO_", "ALMACEN_", "SUBFAMILIA_", "FAMILIA_",  "IVA_",
      "STOCK",     "EXMAX",    "EXMIN",       "MAGNITUD_", "SINCRONIZADO_ARTALM"};
  // This list and kUpdateArtSinStock differ only by STOCK. UpdateArtAlmacen picks one of them with
  // its conStock flag.
  static constexpr const char* kUpdateArtConStock[] = {
      "SUBFAMILIA_",         "FAMILIA_", "IVA_",     "EXMAX", "EXMIN", "STOCK", "MAGNITUD_",
      "SINCRONIZADO_ARTALM", "ALMACEN_", "ARTICULO_"};
  static constexpr const char* kUpdateArtSinStock[] = {
      "SUBFAMILIA_",         "FAMILIA_", "IVA_",     "EXMAX", "EXMIN", "MAGNITUD_",
      "SINCRONIZADO_ARTALM", "ALMACEN_", "ARTICULO_"};
  // Both codes form the key of ARTALMACEN, and this pair becomes the WHERE clause of the two
  // update texts.
  static constexpr std::initializer_list<const char*> kClaveArt = {"ALMACEN_", "ARTICULO_"};
  static inline const columnas::Registro kRegistroInsertArt{"ARTALMACEN", "insert", kInsertArt};
  static inline const columnas::Registro kRegistroUpdateArt{"ARTALMACEN", "update",
                                                            kUpdateArtConStock};
  static inline const columnas::Registro kRegistroUpdateArtSinStock{
      "ARTALMACEN", "update without stock", kUpdateArtSinStock};
  // Relative, evaluated by the database: see the class comment.
  static constexpr const char* kTextoStock =
      "UPDATE ARTALMACEN SET STOCK = STOCK - :CANTIDAD, SINCRONIZADO_ARTALM = "
      ":SINCRONIZADO_ARTALM WHERE (ALMACEN_ = :ALMACEN_ AND ARTICULO_ = :ARTICULO_);";
  // The stock statement binds its columns from kArtAlmacen, plus the extra parameter CANTIDAD,
  // which UpdateStock sets by hand.
  static inline const columnas::Registro kRegistroStock{
      "ARTALMACEN", "update (stock)", kTextoStock, kArtAlmacen, {"CANTIDAD"}};
};

// These fields tell the generic base methods (Exists, Delete, OpenAndLoad) which table and key
// column to use, and how wide the code may be.
TAlmacen::TAlmacen() {
  tabla_ = "ALMACEN";
  campoClave_ = Columnas::kClave;
  longitudCodigo_ = kAnchoCodigo;
  titulo_ = "Álmacén";
  codigoObjeto_ = "ALMA";
}

TAlmacen::~TAlmacen() = default;

// Resetting d_ also clears filaLeida, so FilaLeida() returns false until the next load. owner_ is
// not part of d_ and is kept.
void TAlmacen::Clear() {
  d_ = Datos{};
  provincia_.Clear();
  pais_.Clear();
  SetFlags(true, false, false);
}

Variant TAlmacen::GetCodigo() const { return Variant(d_.codigo); }
void TAlmacen::SetCodigo(const Variant& codigo) { d_.codigo = codigo.AsString(); }
std::string TAlmacen::GetNombre() const { return d_.nombre; }
std::string TAlmacen::GetNombreSecundario() const { return {}; }

// d_ is copied whole, filaLeida included. The article is copied only when both sides have an
// owner, the owners differ, and this object is not one of its owner's own stock rows.
void TAlmacen::Assign(const TAlmacen& other) {
  d_ = other.d_;
  provincia_.Assign(other.provincia_);
  pais_.Assign(other.pais_);
  if (owner_ && other.owner_ && owner_ != other.owner_ && !owner_->EsAlmacenPropio(this))
    owner_->AsignarArticulo(*other.owner_);
}

// ---------------------------------------------------------------------------
// Warehouse

void TAlmacen::SetDatos(db::Command& row) {
  // The whole 15-column table is loaded. The province and country codes pass through
  // SetCodigoProvincia and SetCodigoPais, and their names into the display texts.
  columnas::Cargar<TAlmacen>(Columnas::kAlmacen, *this, row);
  // A warehouse loaded and saved again writes back the names it was loaded
  // with.
  provincia_.SetNombre(d_.provinciaTexto);
  pais_.SetNombre(d_.paisTexto);
  // The loaded code is recorded. A later SetCodigo with a different code makes FilaLeida() compare
  // unequal and return false.
  d_.filaLeida = d_.codigo;
  SetFlags(false, false, true);
}

int TAlmacen::Select(db::Query& query) {
  query.Close();
  // A code wider than the 3 the column takes cannot be stored, so 0 comes back with the query
  // closed and nothing loaded.
  if (!columnwidth::Fits(d_.codigo, kAnchoCodigo)) return 0;  // no warehouse has it
  query.SetSQL("SELECT * FROM ALMACEN WHERE almacen_ = :almacen_");
  query.ParamByName("almacen_").SetString(d_.codigo);
  // The base's OpenAndLoad opens the query and loads whatever it finds. Its return value is passed
  // straight through.
  return OpenAndLoad(query);
}

int TAlmacen::GuardarAlmacen(db::Statement& sql, const std::string& texto) {
  sql.SetSQL(texto);
  // The insert list names every column, including ALMACEN_. That lets the same binding serve the
  // update text, whose WHERE also uses :ALMACEN_.
  columnas::Asignar<TAlmacen>(Columnas::kAlmacen, *this, sql, Columnas::kInsert);
  return sql.Execute();
}

int TAlmacen::Insert(db::Statement& sql) {
  // The text is built once, on the first call, and kept for the rest of the process. Every later
  // insert only binds new values.
  static const std::string texto = columnas::TextoInsert("ALMACEN", Columnas::kInsert);
  const int rows = GuardarAlmacen(sql, texto);
  SetFlags(false, false, false);
  return rows;
}

int TAlmacen::Update(db::Statement& sql) {
  static const std::string texto =
      columnas::TextoUpdate("ALMACEN", Columnas::kUpdate, {Columnas::kClave});
  const int rows = GuardarAlmacen(sql, texto);
  SetFlags(false, false, true);
  return rows;
}

// ---------------------------------------------------------------------------
// Stock row of the owner article

void TAlmacen::SetDatosArtAlmacen(db::Command& row) {
  // kTextos reads the warehouse code and its texts from the joined row. kArtAlmacen then reads
  // STOCK, EXMIN and EXMAX, and skips its SinCarga columns: the keys and SINCRONIZADO_ARTALM.
  columnas::Cargar<TAlmacen>(Columnas::kTextos, *this, row);
  columnas::Cargar<TAlmacen>(Columnas::kArtAlmacen, *this, row);
}

TArticuloDeSatelites& TAlmacen::Owner(const char* operacion) const {
  // Every stock-row method except UpdateStock comes through here. A missing owner becomes an
  // exception that names the operation and the warehouse code.
  if (!owner_)
    throw Exception(std::string("Error de programación: ") + operacion + " del almacén " +
                    d_.codigo + " sin artículo.");
  return *owner_;
}

int TAlmacen::GuardarArtAlmacen(db::Statement& sql, const std::string& texto,
                                const TArticuloDeSatelites& articulo) {
  sql.SetSQL(texto);
  // The warehouse's own parameters are bound first: codes, figures and the synchronised flag.
  // BindClasificacion then binds the four classification parameters, and raises if the owner lacks
  // any companion they need.
  columnas::AsignarParametros<TAlmacen>(Columnas::kArtAlmacen, *this, sql);
  articulo.BindClasificacion(sql);
  return sql.Execute();
}

int TAlmacen::InsertArtAlmacen(db::Statement& sql) {
  TArticuloDeSatelites& articulo = Owner("InsertArtAlmacen");
  // An article code that is too long raises here. The update and the select return 0 or false for
  // the same code instead.
  articulo.CheckLongitudCodigo();
  static const std::string texto = columnas::TextoInsert("ARTALMACEN", Columnas::kInsertArt);
  return GuardarArtAlmacen(sql, texto, articulo);
}

int TAlmacen::UpdateArtAlmacen(db::Statement& sql, bool conStock) {
  TArticuloDeSatelites& articulo = Owner("UpdateArtAlmacen");
  // The statement is closed before the width check, so an early return still leaves it closed.
  sql.Close();
  if (!articulo.CabeCodigo() || !columnwidth::Fits(d_.codigo, kAnchoCodigo)) return 0;
  static const std::string conStockTexto =
      columnas::TextoUpdate("ARTALMACEN", Columnas::kUpdateArtConStock, Columnas::kClaveArt);
  static const std::string sinStockTexto =
      columnas::TextoUpdate("ARTALMACEN", Columnas::kUpdateArtSinStock, Columnas::kClaveArt);
  // With conStock false, STOCK stays out of the SET list and the stored figure is not touched.
  return GuardarArtAlmacen(sql, conStock ? conStockTexto : sinStockTexto, articulo);
}

bool TAlmacen::SelectArtAlmacen(db::Query& query) {
  TArticuloDeSatelites& articulo = Owner("SelectArtAlmacen");
  query.Close();
  if (!articulo.CabeCodigo() || !columnwidth::Fits(d_.codigo, kAnchoCodigo)) return false;
  // Only the row count is read. The query is closed again before returning, and no field of the
  // object changes.
  query.SetSQL("SELECT * FROM ARTALMACEN WHERE (almacen_ = :almacen_ AND articulo_ = :articulo_);");
  query.ParamByName("almacen_").SetString(d_.codigo);
  query.ParamByName("articulo_").SetString(articulo.GetArticulo());
  query.Open();
  const bool found = query.RecordCount() > 0;
  query.Close();
  return found;
}

int TAlmacen::UpdateStock(db::Statement& sql, double cantidad) {
  // With no owner this returns 0 instead of raising, unlike the other stock-row methods. An owner
  // whose GetAfectaStock is false also gives 0.
  if (!owner_ || !owner_->GetAfectaStock()) return 0;
  // Codes no column holds have no row to move.
  if (!owner_->CabeCodigo() || !columnwidth::Fits(d_.codigo, kAnchoCodigo)) return 0;
  // The statement subtracts in the database. A stored 10 with cantidad 3 becomes 7, and cantidad
  // -2 turns 10 into 12. The d_.stock held here is not written.
  sql.SetSQL(Columnas::kTextoStock);
  columnas::AsignarParametros<TAlmacen>(Columnas::kArtAlmacen, *this, sql);
  // CANTIDAD appears only in this text, so it is bound by hand after the column parameters.
  sql.ParamByName("CANTIDAD").SetDouble(cantidad);
  return sql.Execute();
}
