#pragma once
#include <cstdint>
#include <string>

class TArticulo;
class TDesglose;

namespace db {
class Command;
class Query;
class Statement;
}  // namespace db

// One bar code of an article (table CODIGOBARRAS), and the lookup with which
// every partner import finds the article behind a code it received.
//
// A variant's code has the variant as owner too: the row then carries the
// variant's number and the code and classification of the variant's article,
// whatever the owner article is.
//
// The row repeats the owner article's code and classification (subfamily,
// the subfamily's family, sale VAT type, unit), each NULL when empty. An
// article's own codes are stored with DESGLOSE_ 0. One code text may be
// stored for several articles: nothing here keeps it unique.
//
// Every operation closes the caller's query or statement, replaces its text
// and runs it in the caller's transaction. Database errors reach the caller.
class TCodigoBarras {
public:
  static constexpr size_t kAnchoCodigo = 30;
  static constexpr size_t kAnchoTipo = 10;

  TCodigoBarras() = default;

  // Writes the row; 0, with no statement run, when the code or the owner
  // article's code is empty or there is no owner. A code or type longer than
  // its column raises naming it.
  int Insert(db::Statement& sql);
  // Rewrites type, variant and classification of the owner article's row
  // with this code, whatever variant it was stored under; 0 when the article
  // holds no such code.
  int Update(db::Statement& sql);
  // Deletes the row of this code, owner article and variant.
  int Delete(db::Statement& sql);
  // True when the row of this code, owner article and variant exists.
  bool Exists(db::Query& query);
  // Update, Delete and Exists raise without an owner article.

  // True when some row holds the code, bound exactly as passed (no trimming);
  // the first row the database yields gives the found article and variant.
  // False leaves the found article empty and the variant 0.
  bool FindArticulo(db::Query& query, const std::string& codigo);

  void SetCodigo(std::string codigo) { d_.codigo = std::move(codigo); }
  void SetTipo(std::string tipo) { d_.tipo = std::move(tipo); }
  const std::string& GetCodigo() const { return d_.codigo; }
  const std::string& GetTipo() const { return d_.tipo; }

  void SetOwner(TArticulo* articulo) { owner_ = articulo; }
  TArticulo* GetOwner() const { return owner_; }
  // The variant the code belongs to; none for an article's own code.
  void SetDesglose(TDesglose* desglose) { desglose_ = desglose; }
  TDesglose* GetDesglose() const { return desglose_; }

  // The result of the last FindArticulo.
  const std::string& GetArticuloEncontrado() const { return articuloEncontrado_; }
  int32_t GetDesgloseEncontrado() const { return desgloseEncontrado_; }
  void SetArticuloEncontrado(std::string codigo) { articuloEncontrado_ = std::move(codigo); }
  void SetDesgloseEncontrado(int32_t desglose) { desgloseEncontrado_ = desglose; }

private:
  struct Columnas;  // the column table, in the source

  struct Datos {
    std::string codigo;
    std::string tipo;
  };

  // The article whose code and classification the row carries: the owner
  // variant's, else the owner article.
  TArticulo* ArticuloEfectivo() const;
  // The variant number the row is stored under: 0 for an article's own code.
  int32_t NumeroDesglose() const;
  // The owner article, or a programming error naming the operation.
  TArticulo& Articulo(const char* operacion) const;
  // Binds what the statement's text names of the table (the code, the
  // article and the variant, the type); false, with nothing bound, when the
  // code or the article code is longer than its column, so that no row can
  // hold them.
  bool BindClave(db::Command& command, const TArticulo& articulo) const;

  Datos d_;
  std::string articuloEncontrado_;
  int32_t desgloseEncontrado_ = 0;
  // Neither is owned: the article's list holds this code, and a variant's
  // code lives as long as its variant.
  TArticulo* owner_ = nullptr;
  TDesglose* desglose_ = nullptr;
};
