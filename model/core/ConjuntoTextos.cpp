#include "model/core/ConjuntoTextos.h"

#include <optional>

#include "model/core/ColumnWidth.h"
#include "model/invoices/LineaAlmacen.h"
#include "platform/core/Exception.h"
#include "platform/db/Query.h"
#include "platform/db/Statement.h"

namespace {

constexpr const char* kInsertSalida =
    "INSERT INTO TEXTOS_SALIDA(TIPO_, SERIE_, NUMERO_, NUM_LIN, TEXTO, LIN)"
    "VALUES (:TIPO_, :SERIE_, :NUMERO_, :NUM_LIN, :TEXTO, :LIN)";
constexpr const char* kInsertEntrada =
    "INSERT INTO TEXTOS_ENTRADA(TIPO_, SERIE_, NUMERO_, NUM_LIN, TEXTO, LIN)"
    "VALUES (:TIPO_, :SERIE_, :NUMERO_, :NUM_LIN, :TEXTO, :LIN)";
constexpr const char* kDondeLinea =
    "WHERE TIPO_=:TIPO_ AND SERIE_=:SERIE_ AND NUMERO_=:NUMERO_ AND NUM_LIN = :NUM_LIN";

constexpr size_t kAnchoTexto = 255;

void BindClave(db::Command& command, const TClaveLinea& clave) {
  command.ParamByName("TIPO_").SetInteger(clave.tipo);
  command.ParamByName("SERIE_").SetInteger(clave.serie);
  command.ParamByName("NUMERO_").SetInteger(clave.numero);
  command.ParamByName("NUM_LIN").SetInteger(clave.numLin);
}

std::optional<TClaveLinea> ClaveDe(const TLineaAlmacen* linea) {
  if (linea == nullptr) return std::nullopt;
  return linea->GetClave();
}

}  // namespace

TConjuntoTextos::~TConjuntoTextos() { Clear(); }

void TConjuntoTextos::Clear() { textos_.clear(); }

void TConjuntoTextos::Assign(const TConjuntoTextos& other) {
  if (&other == this) return;
  Clear();
  for (const auto& texto : other.textos_) {
    auto copia = std::make_unique<TTexto>();
    copia->Assign(*texto);
    copia->SetOwner(this);
    textos_.push_back(std::move(copia));
  }
  if (!other.textos_.empty()) owner_ = other.owner_;
}

TTexto& TConjuntoTextos::Add(std::string texto) {
  auto nuevo = std::make_unique<TTexto>();
  nuevo->SetTexto(std::move(texto));
  nuevo->SetOwner(this);
  textos_.push_back(std::move(nuevo));
  return *textos_.back();
}

const TTexto& TConjuntoTextos::GetItem(int index) const {
  if (index < 0 || index >= GetCount())
    throw Exception("Índice de texto fuera de rango: " + std::to_string(index));
  return *textos_[static_cast<size_t>(index)];
}

TTexto& TConjuntoTextos::GetItem(int index) {
  return const_cast<TTexto&>(static_cast<const TConjuntoTextos&>(*this).GetItem(index));
}

void TConjuntoTextos::Insert(db::Statement& sql) {
  const auto clave = ClaveDe(owner_);
  if (!clave || textos_.empty()) return;
  // One prepared statement for every text: the rows are the same as building
  // it again per text.
  sql.Close();
  sql.SetSQL(clave->salida ? kInsertSalida : kInsertEntrada);
  for (const auto& texto : textos_) columnwidth::Check(texto->GetTexto(), kAnchoTexto, "TEXTO");
  for (size_t lin = 0; lin < textos_.size(); ++lin) {
    BindClave(sql, *clave);
    sql.ParamByName("TEXTO").SetString(textos_[lin]->GetTexto());
    sql.ParamByName("LIN").SetInteger(static_cast<int64_t>(lin));
    sql.ExecQuery();
    sql.Close();
  }
}

void TConjuntoTextos::Delete(db::Statement& sql) {
  const auto clave = ClaveDe(owner_);
  if (!clave) return;
  sql.Close();
  sql.SetSQL(std::string(clave->salida ? "DELETE FROM TEXTOS_SALIDA " : "DELETE FROM TEXTOS_ENTRADA ") +
             kDondeLinea);
  BindClave(sql, *clave);
  sql.ExecQuery();
  sql.Close();
}

void TConjuntoTextos::Select(db::Query& query) {
  Clear();
  const auto clave = ClaveDe(owner_);
  if (!clave) return;
  query.Close();
  query.SetSQL(std::string(clave->salida ? "SELECT * FROM TEXTOS_SALIDA " : "SELECT * FROM TEXTOS_ENTRADA ") +
               kDondeLinea + " ORDER BY LIN");
  BindClave(query, *clave);
  query.Open();
  for (; !query.Eof(); query.Next()) Add(query.FieldByName("Texto").AsString());
  query.Close();
}
