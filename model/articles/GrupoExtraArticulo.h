#pragma once
#include <cstdint>
#include <string>

#include "model/core/ListaPropia.h"
#include "model/core/ObjetoGestion.h"

class TExtraArticulo;

// An extras group (table GRUPOEXTRA) with its extras (table EXTRAART): the
// articles and comments offered together when an article is sold, with the
// minimum and maximum number of them to choose (0: no limit).
//
// The same object is an item of an article's list of extras groups: then it
// carries the link's order and the link's own limits, or the group's where
// the link has none, and no extras.
//
// SetCodigo is the base's and does nothing: the code is set with
// SetGrupoExtra, by SetDatos or by the browse moves. Code, description and
// comments are free texts: their widths count characters.
//
// Database errors reach the caller, which rolls back; a group written before
// a failing extra stays in the caller's transaction until then.
class TGrupoExtraArticulo : public TObjetoGestion {
public:
  static constexpr size_t kLongitudCodigo = 8;
  static constexpr size_t kAnchoDescripcion = 60;
  static constexpr size_t kAnchoComentario = 100;

  TGrupoExtraArticulo();
  ~TGrupoExtraArticulo() override;
  TGrupoExtraArticulo(const TGrupoExtraArticulo&) = delete;
  TGrupoExtraArticulo& operator=(const TGrupoExtraArticulo&) = delete;

  // Browse moves take the code from the row's GRUPOEXTRA_.
  bool Next() override;
  bool Prior() override;
  bool First() override;
  bool Last() override;

  // Code and description empty, position 1, no limits, no extras.
  void Clear() override;
  // GRUPOEXTRA_ and DESCGRUPOEXTRA are required; ORDENEXTRA, MINIMO, MAXIMO,
  // MINEXTRAS and MAXEXTRAS are read, in that order, when the row has them
  // (so a link's own limits win over the group's). The extras stay.
  void SetDatos(db::Command& row) override;
  // The group and its extras; 1 when found. 0 leaves the group as it was,
  // but with no extras.
  int Select(db::Query& query) override;
  // The group row (limits of 0 as NULL), then its extras; rows of the group.
  int Insert(db::Statement& sql) override;
  // Rewrites the group row and replaces its stored extras by the listed ones,
  // also when no group row has the code; rows of the group.
  int Update(db::Statement& sql) override;
  // Deletes the group row; the database removes its extras with it.
  int Delete(db::Statement& sql) override;
  Variant GetCodigo() const override;
  std::string GetNombre() const override;  // the description

  // Replaces the extras by those stored for the code, by position.
  int LoadExtras(db::Query& query);
  // One EXTRAART row per extra, under this group's code; returns how many.
  int InsertExtras(db::Statement& sql);
  int DeleteExtras(db::Statement& sql);
  // Frees the extras; returns how many.
  int ClearExtras();
  TExtraArticulo* GetExtra(int index) const;
  int GetExtrasCount() const { return extras_.Count(); }
  // Appends a new extra owned by the group.
  TExtraArticulo* AddExtra();
  void DeleteExtra(int index);

  // Copies code, description, limits and the extras (each a copy of its
  // own); the position and the state flags stay.
  void Assign(const TGrupoExtraArticulo& other);

  void SetGrupoExtra(std::string codigo) { d_.codigo = std::move(codigo); }
  const std::string& GetGrupoExtra() const { return d_.codigo; }
  void SetDescripcion(std::string value) { d_.descripcion = std::move(value); }
  const std::string& GetDescripcion() const { return d_.descripcion; }
  // The place of the group among an article's groups.
  void SetOrdenExtra(int32_t value) { ordenExtra_ = value; }
  int32_t GetOrdenExtra() const { return ordenExtra_; }
  void SetMinimo(int32_t value) { d_.minimo = value; }
  int32_t GetMinimo() const { return d_.minimo; }
  void SetMaximo(int32_t value) { d_.maximo = value; }
  int32_t GetMaximo() const { return d_.maximo; }

private:
  struct Columnas;  // the column table, in the source

  struct Datos {
    std::string codigo;
    std::string descripcion;
    int32_t minimo = 0;
    int32_t maximo = 0;
  };

  bool TomarCodigoDelBrowse(bool movido);
  int Guardar(db::Statement& sql, const std::string& texto);

  Datos d_;
  // The article's link's (ARTGRUPOEXTRA), not the group's.
  int32_t ordenExtra_ = 1;
  TListaPropia<TExtraArticulo> extras_;
};
