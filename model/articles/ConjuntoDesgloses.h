#pragma once

class TArticulo;

namespace db {
class Query;
class Statement;
}  // namespace db

// The variants of one article, owned by the article. So far the set holds no
// variants: its load, insert and save find nothing to do and return 0.
class TConjuntoDesgloses {
public:
  explicit TConjuntoDesgloses(TArticulo* owner = nullptr) : owner_(owner) {}
  ~TConjuntoDesgloses();
  TConjuntoDesgloses(const TConjuntoDesgloses&) = delete;
  TConjuntoDesgloses& operator=(const TConjuntoDesgloses&) = delete;

  // Loads the owner article's stored variants; with soloDesgloses false the
  // properties' values, the missing combinations and the variants' bar codes
  // too. Returns the rows read plus the combinations added.
  int Load(db::Query& query, bool soloDesgloses);
  // Writes the variants of an owner article that is stored already.
  int Insert(db::Statement& sql);
  // Writes the new and the changed variants.
  int Save(db::Statement& sql);
  // Frees every variant; returns how many.
  int Clear();

  void SetOwner(TArticulo* articulo) { owner_ = articulo; }
  TArticulo* GetOwner() const { return owner_; }

private:
  TArticulo* owner_ = nullptr;
};
