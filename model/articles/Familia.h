#pragma once
#include <string>

#include "model/articles/SubFamilia.h"
#include "model/core/ConjuntoBaseClass.h"
#include "model/core/ListaPropia.h"
#include "model/core/ObjetoGestion.h"

// The upper level of the article classification (table FAMILIA): a code of
// up to three characters, stored upper-case, a name, a sales and a purchase
// account. As a collection it holds a list of subfamilies (LoadLista).
//
// Rows that carry a family together with other objects name its columns
// NOMFAM, CTACONF_VENTAS and CTACONF_COMPRAS; a row without these aliases is
// read from NOMBRE, CTACON and CTACON_COMPRAS.
class TFamilia : public TObjetoGestion, public TConjuntoBaseClass, public TFamiliaDeSubFamilias {
public:
  TFamilia();
  ~TFamilia() override;

  // Empties the subfamily list too.
  void Clear() override;
  // Code from FAMILIA_; name and accounts from the aliases or the plain
  // columns; a row with neither raises.
  void SetDatos(db::Command& row) override;
  // The database upper-cases the code; the object then holds the stored code,
  // so that its own Select, Update and Delete find the row.
  int Insert(db::Statement& sql) override;
  int Select(db::Query& query) override;
  int Update(db::Statement& sql) override;
  Variant GetCodigo() const override;
  void SetCodigo(const Variant& codigo) override;
  std::string GetNombre() const override;
  std::string GetNombreSecundario() const override;  // empty

  // Appends every subfamily of the table, of whatever family, by code, with
  // code, name and accounts only and no family object attached. The list is
  // not emptied first: callers run ClearLista before.
  int LoadLista(db::Query& query) override;
  void ClearLista() override;
  TSubFamilia* GetItem(int index) override;
  int GetCount() const override;
  TSubFamilia* GetSubFamilia(int index) const;

  // Copies code, name and accounts; not the list.
  void Assign(const TFamilia& other);
  void AsignarFamilia(const TFamiliaDeSubFamilias& otra) override;
  TFamilia* ComoFamilia() override { return this; }

  void SetFamilia(std::string codigo) { d_.familia = std::move(codigo); }
  void SetNombre(std::string nombre) { d_.nombre = std::move(nombre); }
  void SetCtaConVentas(std::string cuenta) { d_.ctaConVentas = std::move(cuenta); }
  void SetCtaConCompras(std::string cuenta) { d_.ctaConCompras = std::move(cuenta); }
  const std::string& GetFamilia() const override { return d_.familia; }
  const std::string& GetCtaConVentas() const { return d_.ctaConVentas; }
  const std::string& GetCtaConCompras() const { return d_.ctaConCompras; }

private:
  struct Columnas;  // the column table, in the source

  struct Datos {
    std::string familia;
    std::string nombre;
    std::string ctaConVentas;
    std::string ctaConCompras;
  };
  Datos d_;
  TListaPropia<TSubFamilia> subFamilias_;
};
