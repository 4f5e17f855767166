#pragma once
#include <memory>

#include "model/articles/Kit.h"

class TPropiedad;
class TValorPropiedad;

// A set of component articles sold as one article, its base article,
// optionally tied to one value of one property (tables COMBINADO and
// ARTCOMBINADO). A new combination's article is in family "COM", subfamily
// "COMB", VAT type 10 for sale and purchase, unit "U".
//
// Unlike a pack, the combination's own article is its base article: after a
// load the kit article carries the code of COMBINADO.ARTICULO_, and the
// combination writes that article only when it is its own (the same code as
// the combination) or missing.
class TCombinado : public TKit {
public:
  TCombinado();
  ~TCombinado() override;

  // A new combination article, no property value, no components, a new
  // combination.
  void Clear() override;
  // Code and name from "ccombinado_"/"cnombre" when the row has them, else
  // from "combinado_"/"nombre"; then, each when the row has it, the base
  // article's code ("CODARTBASE", without reloading the article), the
  // property and its value. Loaded.
  void SetDatos(db::Command& row) override;
  // Asks COMBINADO alone; the article codes are not looked at.
  bool Exists(db::Query& query) override;
  // The article when its code is not blank and it is missing (unsynchronised,
  // registered now), the COMBINADO row and its ARTCOMBINADO rows. Rows of the
  // COMBINADO insert.
  int Insert(db::Statement& sql) override;
  // The kit article reloaded under the code it holds, then the combination
  // and its components; the kit article then holds the base article's code.
  int Select(db::Query& query) override;
  int Delete(db::Statement& sql) override;
  // The article inserted when missing, updated only when it is the
  // combination's own; the COMBINADO row; the ARTCOMBINADO rows rewritten.
  int Update(db::Statement& sql) override;
  // The components by article; the first row also gives the base article's
  // code and the name. 0.
  int LoadArticulos(db::Query& query) override;
  // Code and name into the combination's own fields; marks it loaded.
  void SetDatosCabecera(db::Command& row) override;
  // The kit part, then the property value and the property.
  virtual void Assign(const TCombinado& other);

  TValorPropiedad& GetValorPropiedad() const { return *valor_; }
  TPropiedad& GetPropiedad() const { return *propiedad_; }

protected:
  void GuardarArticuloKit(db::Statement& sql, bool conUpdate) override;
  void LeerFilaArticulos(db::Command& row, bool primera) override;

private:
  struct Columnas;  // the header's column table, in the source

  static const Sentencias& SentenciasCombinado();
  void PonerArticuloPorDefecto();

  std::unique_ptr<TPropiedad> propiedad_;
  std::unique_ptr<TValorPropiedad> valor_;
};
