#pragma once
#include <string>

#include "model/articles/ArticuloConCompanias.h"
#include "model/core/ListaPropia.h"
#include "model/core/ObjetoGestion.h"

// An output device of the point of sale: a printer or a kitchen monitor,
// known by a text code of up to eight characters and a description. The
// articles keep lists of the devices their orders go to and write only the
// device's code into their link table.
//
// A device also owns a list of articles, each with its five companions.
// Nothing in this program fills it; the devices here only empty and free it.
class TDispositivoSalida : public TObjetoGestion {
public:
  static constexpr size_t kLongitudCodigo = 8;

  TDispositivoSalida();
  ~TDispositivoSalida() override;
  TDispositivoSalida(const TDispositivoSalida&) = delete;
  TDispositivoSalida& operator=(const TDispositivoSalida&) = delete;

  // Code and description empty, the article list emptied; new, neither
  // modified nor loaded.
  void Clear() override;
  // The row of the code, loaded through SetDatos; the row count. The article
  // list is emptied first, found or not; without a row the fields stay as
  // they were. A code longer than the key column finds nothing. Database
  // errors reach the caller.
  int Select(db::Query& query) override;
  // Deletes the row of the code; the rows affected. The three flags are
  // cleared; the fields stay. Database errors reach the caller.
  int Delete(db::Statement& sql) override;
  Variant GetCodigo() const override;  // always a text
  void SetCodigo(const Variant& codigo) override;
  std::string GetNombre() const override;  // the description
  // Looks the device up by its code, or, with `porNombre`, by the name each
  // kind of device is known by; on a row, takes the first row's code and
  // returns 1, otherwise 0 with the code as it was.
  virtual int FindCodigo(db::Query& query, bool porNombre) = 0;

  const std::string& GetCodigoDispositivo() const { return codigo_; }
  void SetCodigoDispositivo(std::string codigo) { codigo_ = std::move(codigo); }
  const std::string& GetDescripcion() const { return descripcion_; }
  void SetDescripcion(std::string descripcion) { descripcion_ = std::move(descripcion); }
  // The table that links articles to devices of this kind.
  const std::string& GetTablaEnlace() const { return tablaEnlace_; }

  // ---- the article list
  // Frees every article with its companions.
  void ClearArticulos();
  // The article at the position; raises outside the list.
  TArticulo* GetArticulo(int index) const;
  int GetArticulosCount() const { return articulos_.Count(); }
  // Appends a new article with five companions of its own.
  TArticulo* AddArticulo();

protected:
  // Runs a FindCodigo whose query the subclass has set up with its value
  // bound: on a row the device takes the first row's code (column
  // `columnaCodigo`). Closes the query.
  int TomarPrimerCodigo(db::Query& query, const char* columnaCodigo);

  std::string codigo_;
  std::string descripcion_;
  std::string tablaEnlace_;

private:
  TListaPropia<TArticulo, TArticuloConCompanias::Ptr> articulos_;
};
