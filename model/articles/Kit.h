#pragma once
#include <cstddef>
#include <span>
#include <string>

#include "model/articles/ArticuloConCompanias.h"
#include "model/core/Columnas.h"
#include "model/core/ListaPropia.h"
#include "model/core/ObjetoGestion.h"

// An article made of other articles: the base of packs, vouchers,
// combinations and the point of sale's set menus.
//
// A kit has a code and a name of its own, a sale price, and an article of its
// own (the ARTICULO row under the kit's code that stands for the kit on
// documents), created with its five companions, which the kit owns; the
// subfamily's family is the article's family object, so the family code the
// kinds set is the one stored. The components are articles held the same way;
// each one's FACTOR is the number of its units in one kit.
//
// The stored kinds keep a header table keyed by the kit code and a component
// table with one row per component; the protected helpers below run the steps
// they share on the caller's query or statement. Nothing commits and nothing
// catches a database error: the caller rolls back.
class TKit : public TObjetoGestion {
public:
  static constexpr size_t kLongitudCodigo = 14;

  TKit();
  ~TKit() override;
  TKit(const TKit&) = delete;
  TKit& operator=(const TKit&) = delete;

  // Code and name empty, price 0, a new kit. The kit article and the
  // components are left alone: each kind resets them in its own Clear.
  void Clear() override;
  Variant GetCodigo() const override;
  // The kit's own code; the kit article keeps its code.
  void SetCodigo(const Variant& codigo) override;
  std::string GetNombre() const override;

  // Reload the components alone; the kit itself loads none and returns 0.
  virtual int LoadArticulos(db::Query& query);
  // Take code and name from a header row into the kit's own fields; the kit
  // itself reads nothing.
  virtual void SetDatosCabecera(db::Command& row);
  // Σ PRECIOCOSTE × FACTOR over the components, unrounded, skipping empty
  // positions; it also becomes the kit article's PRECIOCOSTE.
  virtual double CalculaCoste();

  // The code (name) of the kit and of its article.
  void SetCodigoKit(std::string codigo);
  void SetNombre(std::string nombre);
  const std::string& GetCodigoKit() const { return d_.codigo; }
  // The kit article's TARIFA1.
  double GetPrecio() const;
  // The price and the kit article's TARIFA1.
  void SetPrecio(double precio);

  // The kit article; raises once it has been freed.
  TArticulo& GetArticuloKit() const;
  bool HasArticuloKit() const { return articulo_ != nullptr; }
  // Frees the kit article with its companions.
  void FreeArticulo();

  // The component at the position (null for an empty position); raises
  // outside the list.
  TArticulo* GetArticulo(int index) const;
  int GetArticulosCount() const { return articulos_.Count(); }
  // Appends a new component with five companions of its own.
  TArticulo* NewArticulo(TArticuloConCompanias::FamiliaDeSubFamilia familia =
                             TArticuloConCompanias::FamiliaDeSubFamilia::LaDelArticulo);
  // Appends the component; a null one takes a position without article.
  void AddArticulo(TArticuloConCompanias::Ptr articulo);
  // Frees every component with its companions.
  void ClearArticulos();

protected:
  // The kit's own fields, which every kind's header row holds under its own
  // key column: each kind describes its header by a column table over the
  // kit (Tabla<TKit, kDatosKit>).
  struct Datos {
    std::string codigo;
    std::string nombre;
    double precio = 0;
  };
  Datos d_;
  static constexpr Datos TKit::*kDatosKit = &TKit::d_;

  // A kind's statements for the steps the kinds share. The key parameter
  // (":pack_") is bound to the kit code as text in each of them. The header
  // and component statements are made from the kind's column lists (see
  // TextosCabecera), the header bound from its column table; the selects
  // join and stay written out.
  struct Sentencias {
    const char* parametro;  // "pack_"
    const char* insertCabecera;
    const char* updateCabecera;
    const char* deleteCabecera;
    const char* insertComponente;  // binds the key, :articulo_ and :factor
    const char* deleteComponentes;
    const char* selectLineas[3];  // header, component row and article columns
    const char* aliasArticulo;    // the component row's ARTICULO_ ("APARTICULO_")
    const char* aliasFactor;      // its FACTOR ("APFACTOR")
    const char* loadArticulos;
    columnas::Lista<TKit> cabecera;               // the header's column table
    std::span<const char* const> columnasInsert;  // the header insert's list
    std::span<const char* const> columnasUpdate;  // the header update's list
  };

  // The component columns every kind's Select reads after its own.
  static const char* ColumnasArticulo();

  // The texts of a kind's header and component statements, from its column
  // lists in the order the ERP's other programs rely on; each kind registers
  // its lists. The key column comes first in the insert lists; the update
  // list names it last.
  struct TextosCabecera {
    std::string insertCabecera;
    std::string updateCabecera;
    std::string deleteCabecera;
    std::string insertComponente;
    std::string deleteComponentes;
  };
  static TextosCabecera HacerTextos(const char* tabla, const char* tablaComponentes,
                                    const char* clave, std::span<const char* const> insert,
                                    std::span<const char* const> update,
                                    std::span<const char* const> componente);

  // Insert and Update of the scheme, each with its kind's header binding.
  int InsertKit(db::Statement& sql, const Sentencias& s);
  int UpdateKit(db::Statement& sql, const Sentencias& s);
  int DeleteKit(db::Statement& sql, const Sentencias& s);
  int SelectKit(db::Query& query, const Sentencias& s);
  int LoadArticulosKit(db::Query& query, const Sentencias& s);
  // The object's own table and key column, the code bound as :codigo_.
  bool ExistsKit(db::Query& query);
  // Code and name from the prefixed aliases when the row has them, else from
  // the plain columns, through SetCodigoKit and SetNombre; loaded.
  void SetDatosKit(db::Command& row, const char* aliasCodigo, const char* aliasNombre);
  // Code and name from the plain columns into the kit's own fields.
  void SetDatosCabeceraKit(db::Command& row);
  // Steps 1 to 3 of Assign: code, name, price, kit article, components.
  void AssignKit(const TKit& other);

  // Cost, then the kit article inserted when missing, else (conUpdate)
  // updated without stock. A kind whose article may be another's decides
  // for itself.
  virtual void GuardarArticuloKit(db::Statement& sql, bool conUpdate);
  // LoadArticulosKit calls it on each row before building the row's
  // component, for a kind whose rows also carry header columns.
  virtual void LeerFilaArticulos(db::Command& row, bool primera);

private:
  void InsertComponentes(db::Statement& sql, const Sentencias& s);
  int DeleteComponentes(db::Statement& sql, const Sentencias& s);
  bool CabeCodigo() const;

  TArticuloConCompanias::Ptr articulo_;
  // Positions may be empty (a component without article).
  TListaPropia<TArticulo, TArticuloConCompanias::Ptr> articulos_;
};
