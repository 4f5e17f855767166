#pragma once
#include <string>

#include "model/core/ListaPropia.h"
#include "model/core/Texto.h"

namespace db {
class Query;
class Statement;
}  // namespace db

class TLineaAlmacen;

// The free texts of one stock-document line, in print order. They are stored
// in TEXTOS_SALIDA for a line of a goods-out document and in TEXTOS_ENTRADA
// for one of a goods-in document (the goods-out owner counts first), keyed by
// the document's type, series and number, the line's NUM_LIN and the text's
// position LIN from 0.
//
// A set without an owner line, or whose line has no document, reads and
// writes nothing. Nothing is caught: a database error reaches the caller with
// the rows written so far left in its transaction.
class TConjuntoTextos {
public:
  TConjuntoTextos() = default;
  ~TConjuntoTextos();
  TConjuntoTextos(const TConjuntoTextos&) = delete;
  TConjuntoTextos& operator=(const TConjuntoTextos&) = delete;

  // Destroys every text and empties the set.
  void Clear();
  // Copies of the other set's texts, owned by this set; takes the other's
  // owner line only when the other holds a text.
  void Assign(const TConjuntoTextos& other);
  // One row per text, LIN 0, 1, 2 ...
  void Insert(db::Statement& sql);
  // Deletes the stored rows of the owner line.
  void Delete(db::Statement& sql);
  // Replaces the texts by the stored rows of the owner line, in LIN order.
  void Select(db::Query& query);

  // Appends a text owned by this set and returns it.
  TTexto& Add(std::string texto);
  int GetCount() const { return textos_.Count(); }
  const TTexto& GetItem(int index) const;
  TTexto& GetItem(int index);

  TLineaAlmacen* GetOwner() const { return owner_; }
  void SetOwner(TLineaAlmacen* linea) { owner_ = linea; }

private:
  TListaPropia<TTexto> textos_;
  TLineaAlmacen* owner_ = nullptr;  // the line that holds this set, not owned
};
