#pragma once
#include <memory>
#include <string>

#include "model/core/ListaPropia.h"

class TArticulo;
class TDesglose;

namespace db {
class Query;
class Statement;
}  // namespace db

// The variants of one article, owned by the article: loaded when it is
// selected, inserted with it and saved when it is updated. The set also
// generates every combination of the article's property values, numbers new
// variants, finds a variant by its values, loads the variants' bar codes and
// keeps the variant chosen for a document line.
//
// The values of each variant are held in the order of the owner article's
// properties (loaded ordered by code); position i of a variant's values
// belongs to position i of the article's properties.
//
// Save takes stored stock rows and bar codes away from a variant only while
// the set holds what is stored for the article's current code: after Load
// (bar codes: the full Load or LoadCodigosBarras) or Insert for that code. A
// variant of a set never loaded, or loaded under another code, only has its
// listed rows written.
//
// Statements run on the caller's query or statement and transaction; nothing
// commits and database errors reach the caller, which rolls back.
class TConjuntoDesgloses {
public:
  explicit TConjuntoDesgloses(TArticulo* owner = nullptr);
  ~TConjuntoDesgloses();
  TConjuntoDesgloses(const TConjuntoDesgloses&) = delete;
  TConjuntoDesgloses& operator=(const TConjuntoDesgloses&) = delete;

  // Loads the owner article's stored variants, in number order; with
  // soloDesgloses false it also reloads the properties' values, adds the
  // combinations missing from the stored variants (new, not modified, under
  // the first free numbers; the article is then marked modified) and loads
  // the bar codes. Returns the rows read plus the combinations added; 0
  // without owner article or when the article has no properties.
  int Load(db::Query& query, bool soloDesgloses);
  // Writes every fixed variant, whatever its flags, once the owner article
  // is stored: while the article is new nothing is written and the result is
  // 0. Returns the DESGLOSE rows written.
  int Insert(db::Statement& sql);
  // Inserts the variants that are new and modified and updates those only
  // modified; the others are left alone. 0 without owner article.
  int Save(db::Statement& sql);
  // Frees every variant and resets the generated flag; returns how many.
  int Clear();
  // Replaces the set by deep copies of the other's variants (each value with
  // a property copy of its own) and takes the other's owner article.
  void Assign(const TConjuntoDesgloses& other);
  // Takes the variant over and gives it the set's owner article.
  TDesglose* Add(std::unique_ptr<TDesglose> desglose);
  int Count() const { return desgloses_.Count(); }
  // Raises outside the list.
  TDesglose* GetDesglose(int index) const;
  // The position of the first variant with the same values (value texts and
  // property codes compared trimmed, position by position); -1 when none. A
  // variant with no values never matches, and the search gives up at the
  // first variant whose number of values differs.
  int IndexOf(const TDesglose* desglose) const;
  // Replaces the set by every combination of the owner article's property
  // values, numbered from 1, the first property varying slowest; nothing for
  // an article without subfamily (the set is then left as it was) or with a
  // variable-valued property. Returns the number of variants made.
  int GenerateCombinaciones();
  // Gives each variant its stored bar codes, each code to the variant with
  // its number; codes of the article itself or of a number no variant has
  // are skipped. Returns the rows read.
  int LoadCodigosBarras(db::Query& query);

  // The variant chosen for a document line.
  TDesglose* GetDesgloseSeleccionado() const;
  // Its number; 0 when none is chosen.
  int GetNumeroSeleccionado() const;
  // Marks every variant with the number and unmarks the others.
  void SetDesgloseSeleccionado(int numero);
  void ClearSeleccion(bool tambienCantidad);

  // The list's order: by variant number.
  static int CompareDesglose(const TDesglose& a, const TDesglose& b);

  bool GetGenerado() const { return generado_; }
  void SetOwner(TArticulo* articulo) { owner_ = articulo; }
  TArticulo* GetOwner() const { return owner_; }

private:
  // The first number from 1 up that the sorted list does not hold at its
  // place.
  int PrimerNumeroLibre() const;
  void Ordenar();
  // Whether the variants hold the stored stock rows (bar codes) of the owner
  // article's code.
  bool StockCargado() const;
  bool CodigosCargados() const;

  // Its loaded mark is that of the variants with their stock rows.
  TListaPropia<TDesglose> desgloses_;
  // Borrowed: the article that owns the set.
  TArticulo* owner_ = nullptr;
  bool generado_ = false;
  // The article code whose stored bar codes the variants hold; empty when
  // they hold none. The bar codes load apart from the variants.
  std::string codigosDe_;
};
