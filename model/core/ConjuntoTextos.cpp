/*
 * Keeps the free texts attached to one goods line, stored in TEXTOS_SALIDA or TEXTOS_ENTRADA as
 * the owner line's key chooses. The set owns its texts and each text points back to it. Select
 * replaces the list with the owner's rows ordered by LIN, Insert writes every text under the
 * owner's key with LIN counted from zero, and Delete removes all the owner's rows. With no owner
 * line none of the three touches the database.
 */
#include "model/core/ConjuntoTextos.h"

#include <optional>

#include "model/core/Columnas.h"
#include "model/invoices/LineaAlmacen.h"
#include "platform/core/Exception.h"
#include "platform/db/Query.h"
#include "platform/db/Statement.h"

namespace {

// The line's key and the text's position LIN bind by hand: they are the
// owner line's and the set's, not the text's.
constexpr const char* kInsert[] = {"TIPO_", "SERIE_", "NUMERO_", "NUM_LIN", "TEXTO", "LIN"};
const columnas::Registro kRegistros[] = {
    {"TEXTOS_SALIDA", "insert", kInsert},
    {"TEXTOS_ENTRADA", "insert", kInsert},
};
constexpr const char* kDondeLinea =
    "WHERE TIPO_=:TIPO_ AND SERIE_=:SERIE_ AND NUMERO_=:NUMERO_ AND NUM_LIN = :NUM_LIN";

const char* Tabla(const TClaveLinea& clave) {
  return clave.salida ? "TEXTOS_SALIDA" : "TEXTOS_ENTRADA";
}

void BindClave(db::Command& command, const TClaveLinea& clave) {
  command.ParamByName("TIPO_").SetInteger(clave.tipo);
  command.ParamByName("SERIE_").SetInteger(clave.serie);
  command.ParamByName("NUMERO_").SetInteger(clave.numero);
  command.ParamByName("NUM_LIN").SetInteger(clave.numLin);
}

// A set with no owner line has no key, so Insert, Delete and Select then return without touching
// the database.
std::optional<TClaveLinea> ClaveDe(const TLineaAlmacen* linea) {
  if (linea == nullptr) return std::nullopt;
  return linea->GetClave();
}

}  // namespace

TConjuntoTextos::~TConjuntoTextos() { Clear(); }

void TConjuntoTextos::Clear() { textos_.Clear(); }

void TConjuntoTextos::Assign(const TConjuntoTextos& other) {
  if (&other == this) return;
  Clear();
  for (const TTexto& texto : other.textos_) {
    auto copia = std::make_unique<TTexto>();
    copia->Assign(texto);
    copia->SetOwner(this);
    textos_.Add(std::move(copia));
  }
  // The owner is taken only from a non-empty set: copying an empty set keeps this set's own owner.
  if (!other.textos_.Empty()) owner_ = other.owner_;
}

TTexto& TConjuntoTextos::Add(std::string texto) {
  auto nuevo = std::make_unique<TTexto>();
  nuevo->SetTexto(std::move(texto));
  nuevo->SetOwner(this);
  return *textos_.Add(std::move(nuevo));
}

const TTexto& TConjuntoTextos::GetItem(int index) const {
  if (index < 0 || index >= GetCount())
    throw Exception("Índice de texto fuera de rango: " + std::to_string(index));
  return *textos_.Get(index);
}

TTexto& TConjuntoTextos::GetItem(int index) {
  // Goes through the const overload so the range check lives in one place.
  return const_cast<TTexto&>(static_cast<const TConjuntoTextos&>(*this).GetItem(index));
}

void TConjuntoTextos::Insert(db::Statement& sql) {
  const auto clave = ClaveDe(owner_);
  // Nothing to write without an owner or texts; the statement's SQL is then left as it was.
  if (!clave || textos_.Empty()) return;
  // One prepared statement for every text: the rows are the same as building
  // it again per text.
  static const std::string kTextos[2] = {columnas::TextoInsert("TEXTOS_ENTRADA", kInsert),
                                         columnas::TextoInsert("TEXTOS_SALIDA", kInsert)};
  // The array holds the entrada text at 0 and the salida text at 1, so a salida key selects
  // TEXTOS_SALIDA.
  sql.SetSQL(kTextos[clave->salida ? 1 : 0]);
  // Every text's widths are checked before the first row is executed.
  for (const TTexto& texto : textos_) texto.CheckAnchos();
  // LIN follows list order (three texts get 0, 1, 2), which Select's ORDER BY LIN reads back in
  // the same order.
  int32_t lin = 0;
  for (const TTexto& texto : textos_) {
    BindClave(sql, *clave);
    texto.SetParams(sql);
    sql.ParamByName("LIN").SetInteger(lin++);
    sql.ExecQuery();
    sql.Close();
  }
}

// Removes all of the line's stored texts, whatever the in-memory list holds, even when it is
// empty.
void TConjuntoTextos::Delete(db::Statement& sql) {
  const auto clave = ClaveDe(owner_);
  if (!clave) return;
  sql.SetSQL(std::string("DELETE FROM ") + Tabla(*clave) + " " + kDondeLinea);
  BindClave(sql, *clave);
  sql.ExecQuery();
  sql.Close();
}

void TConjuntoTextos::Select(db::Query& query) {
  // Cleared before the owner check, so the set ends empty even when there is no line to read from.
  Clear();
  const auto clave = ClaveDe(owner_);
  if (!clave) return;
  query.SetSQL(std::string("SELECT * FROM ") + Tabla(*clave) + " " + kDondeLinea + " ORDER BY LIN");
  BindClave(query, *clave);
  query.Open();
  for (; !query.Eof(); query.Next()) Add({}).SetDatos(query);
  query.Close();
}
