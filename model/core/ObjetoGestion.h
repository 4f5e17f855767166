#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "model/core/NulosCargados.h"
#include "platform/core/Variant.h"

namespace db {
class Command;
class Query;
class Statement;
}  // namespace db

// The root of every master-data business object (articles, warehouses, VAT
// types, customers, series, ...).
//
// A business object never owns a connection: every operation that touches the
// database runs on the query or statement its caller hands in, bound to the
// caller's database and transaction, and never commits. The generic operations
// close that query or statement and replace its whole SQL text before use.
//
// Each subclass constructor sets the table name, the key column, the caption,
// the object code and, where they apply, the numeric-key flag and the code
// length. Table and key column are constants of the class: they are the only
// names ever put into SQL text, and they are checked to be plain identifiers.
// Key values are always bound as parameters.
//
// State flags, by the convention every subclass follows:
//   construction, Clear           new    -      -
//   SetDatos                      -      -      loaded
//   Select (when a row was found) -      -      (as SetDatos left it)
//   Insert, Delete                -      -      -
//   Update                        -      -      (the subclass's choice)
// A parent that stores a list of children deletes the stored children missing
// from its list, then inserts each child flagged new and updates each child
// flagged modified. Nothing decides on the loaded flag.
class TObjetoGestion {
public:
  TObjetoGestion() = default;
  virtual ~TObjetoGestion() = default;
  TObjetoGestion(const TObjetoGestion&) = default;
  TObjetoGestion& operator=(const TObjetoGestion&) = default;

  // Navigation over the browse data set on the key column. All of them
  // return false when no browse data set is assigned.
  //
  // Moves the browse data set to the row whose key equals GetCodigo(); false
  // leaves the position as it was.
  virtual bool Locate();
  // The data set's FindFirst (honouring its filter); on a row, SetDatos.
  virtual bool FindFirst();
  // Locate, then one row on, and SetCodigo with the key column's text. Only
  // the key is taken: loading the rest is the caller's business (Select).
  // False, with the key left as it was, when the data set is already on its
  // last (or first) row, so that a loop over Next ends.
  virtual bool Next();
  virtual bool Prior();
  // False on an empty data set; else its first (last) row's key.
  virtual bool First();
  virtual bool Last();

  // Resets every field of the subclass to its default (new, not modified).
  virtual void Clear() = 0;

  // Proposes the next free key of the class: Null for a composite key; for a
  // numeric key the first gap in 1, 2, 3...; for a text key a code built from
  // the current code and the code length. Codes of the tables MENU, PACK and
  // BONO are looked for among the articles: they share the article codes.
  // Database errors reach the caller.
  virtual Variant GetSiguienteCodigo(db::Query& query);

  // Copies the subclass's columns from the current row of a data set (a
  // query, or a statement's current row). Columns a row may lack are read
  // with the helpers of model/core/RowFields.h, which leave the field alone.
  virtual void SetDatos(db::Command& row) = 0;

  // Generic lookups by key. A database error does not reach the caller: it is
  // shown in a stop box captioned "Error", kept in GetUltimoError(), and the
  // result is false or 0 with the flags as they were. A composite key runs no
  // statement and gives false or 0. Each sets its own text on the command
  // given (which closes it) and leaves it closed: callers need not close it
  // before or after.
  //
  // True when a row with the key exists; the object then takes the key as the
  // database spells it (SetCodigo).
  virtual bool Exists(db::Query& query);
  // Stored subclasses insert their row; the base does nothing and returns 0.
  virtual int Insert(db::Statement& sql);
  // Loads the row with the key through SetDatos. Returns the row count right
  // after opening: 1 when found, 0 otherwise.
  virtual int Select(db::Query& query);
  // Deletes the row with the key and clears the three flags; rows affected.
  virtual int Delete(db::Statement& sql);
  // Stored subclasses update their row; the base does nothing and returns 0.
  virtual int Update(db::Statement& sql);

  virtual Variant GetCodigo() const;                // the base: Null
  virtual void SetCodigo(const Variant& codigo);    // the base: nothing
  virtual std::string GetNombre() const;            // main display text
  virtual std::string GetNombreSecundario() const;  // second display text

  // The browse data set is the caller's; the object never owns it.
  void SetBrowse(db::Query* dataSet) { browse_ = dataSet; }
  db::Query* GetBrowse() const { return browse_; }

  void SetNuevo(bool value) { nuevo_ = value; }
  void SetModificado(bool value) { modificado_ = value; }
  void SetCargado(bool value) { cargado_ = value; }
  bool GetNuevo() const { return nuevo_; }
  bool GetModificado() const { return modificado_; }
  bool GetCargado() const { return cargado_; }

  const std::string& GetTabla() const { return tabla_; }
  const std::string& GetCampoClave() const { return campoClave_; }
  bool GetClaveNumerica() const { return claveNumerica_; }
  uint16_t GetLongitudCodigo() const { return longitudCodigo_; }
  const std::string& GetTitulo() const { return titulo_; }
  const std::string& GetCodigoObjeto() const { return codigoObjeto_; }
  bool HasClaveCompuesta() const;

  // A value of the holder's own, never read or written by the object itself
  // (the offers keep a scope entry's mark here, the locator its next-code
  // switch). 0 after construction.
  int32_t GetTag() const { return tag_; }
  void SetTag(int32_t value) { tag_ = value; }

  // The columns the last load found NULL, kept by the column tables so that
  // a save writes them NULL again while the object leaves them alone.
  TNulosCargados& NulosCargados() { return nulos_; }
  const TNulosCargados& NulosCargados() const { return nulos_; }

  // The server's text of the last failed Exists, Select or Delete; empty after
  // a successful one. Lets a caller tell a failed lookup from a missing row.
  const std::string& GetUltimoError() const { return ultimoError_; }

protected:
  // Sets the three state flags at once, in the meaning the table above gives
  // them.
  void SetFlags(bool nuevo, bool modificado, bool cargado) {
    nuevo_ = nuevo;
    modificado_ = modificado;
    cargado_ = cargado;
  }

  // The loading half of a Select: opens the query the caller has set up with
  // its key bound (preparing it first when needed); on a row, SetDatos from
  // the first one and the object is neither new nor modified, its loaded flag
  // as SetDatos left it. Closes the query and returns the row count right
  // after opening (1 when found, 0 otherwise). Errors reach the caller.
  int OpenAndLoad(db::Query& query);

  db::Query* browse_ = nullptr;
  bool nuevo_ = true;
  bool modificado_ = false;
  bool cargado_ = false;

  std::string tabla_;       // e.g. "MARCA"
  std::string campoClave_;  // e.g. "MARCA_"; "ENTIDAD;SUCURSAL" is composite
  bool claveNumerica_ = false;
  uint16_t longitudCodigo_ = 0;  // characters of a text code
  std::string titulo_;           // e.g. "Marca"; shown in error boxes
  std::string codigoObjeto_;     // e.g. "MARCA"

  // Moves the browse data set for the navigation operations; on true the row
  // reached is current and the caller takes the key from it. Next and Prior
  // run Locate first. Subclasses whose key is read differently (an integer key
  // whose SetCodigo does nothing) use it in their own overrides.
  enum class BrowseStep { First, Last, Next, Prior };
  bool MoveBrowse(BrowseStep step);

private:
  // The statement parts shared by Exists, Select and Delete.
  bool PrepareKeyLookup(db::Command& command, const std::string& head);
  void ReportLookupError(std::string_view action, const std::string& message, bool withMessage);

  int32_t tag_ = 0;
  std::string ultimoError_;
  TNulosCargados nulos_;
};
