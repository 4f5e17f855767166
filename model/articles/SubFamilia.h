#pragma once
#include <memory>
#include <string>
#include <vector>

#include "model/articles/ConjuntoPropiedades.h"
#include "model/core/ObjetoGestion.h"

class TArticulo;
class TFamilia;

// The family a subfamily belongs to, as the subfamily sees it: the code it
// writes as FAMILIA_, and the family's own row, which is cleared, loaded and
// copied together with the subfamily's (TFamilia's own Clear and SetDatos).
// The family (TFamilia) is one; it lists its subfamilies and includes their
// header, and the subfamily never includes the family's.
class TFamiliaDeSubFamilias {
public:
  virtual const std::string& GetFamilia() const = 0;
  virtual void Clear() = 0;
  virtual void SetDatos(db::Command& row) = 0;
  // The other's code, name and accounts copied into this one
  // (TFamilia::Assign).
  virtual void AsignarFamilia(const TFamiliaDeSubFamilias& otra) = 0;
  // The family itself, for the subfamily's users.
  virtual TFamilia* ComoFamilia() = 0;

protected:
  ~TFamiliaDeSubFamilias() = default;
};

// The lower level of the article classification (table SUBFAMILIA): a code
// of up to four characters, stored as given, a name, a sales and a purchase
// account, a stock formula kept as text, the family it belongs to and the
// properties of its articles (link table SUBF_PROP).
//
// The family object is borrowed: whoever needs the subfamily stored or loaded
// together with its family attaches a TFamilia with SetFamilia and frees it
// after the subfamily. Insert and Update refuse to run without one.
//
// Rows that carry a subfamily and its family at once name the subfamily's
// columns NOMSF, CTACONSF_VENTAS and CTACONSF_COMPRAS; a row without these
// aliases is read from NOMBRE, CTACON and CTACON_COMPRAS.
//
// Property links: Update rewrites SUBF_PROP from the property set only when
// the set holds the stored links (after LoadPropiedades or Insert, or Assign
// from such a set, for the same code). Otherwise it adds the listed links
// that are missing and deletes none, so a subfamily updated without loading
// its properties keeps them.
class TSubFamilia : public TObjetoGestion {
public:
  // An article of the list together with the objects attached to it. The
  // article class supplies the deleter: it frees the family of the article's
  // subfamily, then the article's subfamily, family, unit, VAT type and
  // supplier (those present), then the article.
  using ArticuloPtr = std::unique_ptr<TArticulo, void (*)(TArticulo*)>;

  TSubFamilia();
  ~TSubFamilia() override;
  TSubFamilia(const TSubFamilia&) = delete;
  TSubFamilia& operator=(const TSubFamilia&) = delete;

  // Also clears the attached family and empties the property set and the
  // article list.
  void Clear() override;
  // Code from SUBFAMILIA_ (required); name and accounts from the aliases or
  // the plain columns (one of the two required); the attached family from the
  // same row, ignoring what it cannot read; FORMULASTOCK only when present.
  void SetDatos(db::Command& row) override;
  // Inserts the row and one link per property of the set.
  int Insert(db::Statement& sql) override;
  // The subfamily with its family's name and accounts, also when the family
  // row is missing (the family's texts then come empty). The property set is
  // not loaded. Returns 1 when found, 0 otherwise.
  int Select(db::Query& query) override;
  // Updates the row and the property links (see above); errors reach the
  // caller, which rolls back.
  int Update(db::Statement& sql) override;
  Variant GetCodigo() const override;
  void SetCodigo(const Variant& codigo) override;
  std::string GetNombre() const override;
  std::string GetNombreSecundario() const override;  // empty

  // Replaces the property set by the stored links, and refreshes the
  // subfamily and its family from the same rows when there are links.
  // Returns the number of links. Errors reach the caller, with the set empty
  // and not counted as loaded.
  int LoadPropiedades(db::Query& query);
  // One SUBF_PROP row per property of the set; returns the number of
  // properties.
  int InsertPropiedades(db::Statement& sql);
  // Deletes every SUBF_PROP row of the subfamily; returns the rows affected.
  int DeletePropiedades(db::Statement& sql);
  // True when the property set holds the stored links of the current code.
  bool GetPropiedadesCargadas() const;

  // Frees the articles in list order, each with its attached objects.
  void ClearArticulos();
  void AddArticulo(ArticuloPtr articulo);
  int GetArticulosCount() const { return static_cast<int>(articulos_.size()); }
  TArticulo* GetArticulo(int index) const;

  // Copies code, name, accounts, formula and the property set, and the
  // other's family into the attached one when both have a family; not the
  // article list.
  void Assign(const TSubFamilia& other);

  void SetSubFamilia(std::string codigo) { d_.subFamilia = std::move(codigo); }
  void SetNombre(std::string nombre) { d_.nombre = std::move(nombre); }
  void SetCtaConVentas(std::string cuenta) { d_.ctaConVentas = std::move(cuenta); }
  void SetCtaConCompras(std::string cuenta) { d_.ctaConCompras = std::move(cuenta); }
  void SetFormulaStock(std::string formula) { d_.formulaStock = std::move(formula); }
  const std::string& GetSubFamilia() const { return d_.subFamilia; }
  const std::string& GetCtaConVentas() const { return d_.ctaConVentas; }
  const std::string& GetCtaConCompras() const { return d_.ctaConCompras; }
  const std::string& GetFormulaStock() const { return d_.formulaStock; }

  // The borrowed family object; null when none is attached.
  void SetFamilia(TFamiliaDeSubFamilias* familia) { familia_ = familia; }
  TFamilia* GetFamilia() const { return familia_ ? familia_->ComoFamilia() : nullptr; }

  TConjuntoPropiedades& GetPropiedades() { return propiedades_; }
  const TConjuntoPropiedades& GetPropiedades() const { return propiedades_; }

private:
  struct Columnas;  // the column table, in the source

  struct Datos {
    std::string subFamilia;
    std::string nombre;
    std::string ctaConVentas;
    std::string ctaConCompras;
    std::string formulaStock;
  };

  // The family's code for the row; raises when no family is attached.
  std::string CodigoFamilia(const char* operacion) const;
  // Adds the listed links that are not stored yet.
  void CompletarPropiedades(db::Statement& sql);

  Datos d_;
  // Borrowed: its owner attached it with SetFamilia and frees it.
  TFamiliaDeSubFamilias* familia_ = nullptr;
  std::vector<ArticuloPtr> articulos_;
  // Its list carries the mark of the stored links it holds.
  TConjuntoPropiedades propiedades_;
};
