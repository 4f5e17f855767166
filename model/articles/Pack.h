#pragma once
#include "model/articles/Kit.h"

// A fixed set of articles sold together under one code (tables PACK and
// ARTPACK); its own article is the ARTICULO row under the pack's code, in
// family "PAC", subfamily "PACK", VAT type 21 for sale and purchase, unit
// "U". The base of the prepaid vouchers.
class TPack : public TKit {
public:
  TPack();
  ~TPack() override;

  // The kit article back to a new pack article, no components, a new pack.
  void Clear() override;
  // Code and name from "ppack_"/"pnombre" when the row has them, else from
  // "pack_"/"nombre"; the kit article takes them too.
  void SetDatos(db::Command& row) override;
  // Asks the object's own table and key column, so that a voucher asks BONO.
  bool Exists(db::Query& query) override;
  // The kit article when it is missing (stored with the components' cost),
  // the PACK row and one ARTPACK row per component; rows of the PACK insert.
  int Insert(db::Statement& sql) override;
  // The kit article reloaded with its stock rows, the pack and its
  // components with their whole article rows, in the order the database
  // gives them. 1 when the pack is found, 0 (components emptied) otherwise.
  int Select(db::Query& query) override;
  // ARTPACK and PACK rows; the pack's ARTICULO row stays.
  int Delete(db::Statement& sql) override;
  // The kit article inserted, or updated without stock; the PACK row; the
  // ARTPACK rows rewritten from the list even when the PACK row is missing.
  // Rows of the PACK update.
  int Update(db::Statement& sql) override;
  // The components' codes, FACTOR and AFECTA_STOCK only, by article; 0.
  int LoadArticulos(db::Query& query) override;
  void SetDatosCabecera(db::Command& row) override;
  // Code, name, price, kit article and copies of the components; the state
  // flags stay. A voucher is a pack and may be the source.
  virtual void Assign(const TPack& other);

private:
  struct Columnas;  // the header's column table, in the source

  // The pack's statements for the kit's shared steps.
  static const Sentencias& SentenciasPack();
  // What the constructor and Clear give the kit article.
  void PonerArticuloPorDefecto();
};
