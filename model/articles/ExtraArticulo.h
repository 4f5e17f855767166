#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "model/articles/ArticuloConCompanias.h"

class TComentario;

namespace db {
class Command;
class Statement;
}  // namespace db

// One extra of an extras group: an article or a free comment that can be
// added to what is sold, with a quantity factor and a price increment.
//
// The extra owns its article together with the article's five companions
// (unit, sale VAT type, subfamily with its family, family, supplier), which
// an ordinary article only borrows, and its comment. An extra normally has
// one of the two; one loaded from a row that holds neither has none.
class TExtraArticulo {
public:
  TExtraArticulo();
  ~TExtraArticulo();
  TExtraArticulo(const TExtraArticulo&) = delete;
  TExtraArticulo& operator=(const TExtraArticulo&) = delete;

  // Copies factor, increment, position and group code, and replaces the own
  // article and comment by copies of the other's (the article with five new
  // companions of its own).
  void Assign(const TExtraArticulo& other);

  // The article's name with an article, else the comment, else empty.
  std::string GetDescripcion() const;

  // From a row of EXTRAART joined with the article: position, factor and
  // increment (required), then the article when ARTICULO_ is not NULL, else
  // the comment when COMENTARIO is not NULL.
  void SetDatos(db::Command& row);
  // Its EXTRAART row under the group's code. A blank article code or comment
  // is stored as NULL; with an article, the comment column holds the
  // article's name.
  int Insert(db::Statement& sql, const std::string& grupo) const;

  // Place of the extra in its list, from 1.
  void SetOrdenExtra(int32_t orden) { d_.ordenExtra = orden; }
  int32_t GetOrdenExtra() const { return d_.ordenExtra; }
  void SetFactor(double value) { d_.factor = value; }
  double GetFactor() const { return d_.factor; }
  void SetIncremento(double value) { d_.incremento = value; }
  double GetIncremento() const { return d_.incremento; }
  // The group code a sales line built from the extra records; the group's
  // own load and writes leave it alone.
  void SetGrupoExtra(std::string codigo) { d_.grupoExtra = std::move(codigo); }
  const std::string& GetGrupoExtra() const { return d_.grupoExtra; }

  // The article, or null.
  TArticulo* GetArticulo() const { return articulo_.get(); }
  // Replaces the article by a new one with five new companions.
  TArticulo* CrearArticulo();
  // Takes over an article with its companions; null removes the article.
  void SetArticulo(TArticuloConCompanias::Ptr articulo);

  // The comment, or null.
  TComentario* GetComentario() const { return comentario_.get(); }
  // Replaces the comment by a new one holding the text.
  TComentario* CrearComentario(std::string texto = {});
  // Takes the comment over; null removes it.
  void SetComentario(std::unique_ptr<TComentario> comentario);

private:
  struct Columnas;  // the column table, in the source

  struct Datos {
    double factor = 1.0;
    double incremento = 0;
    int32_t ordenExtra = 1;
    std::string grupoExtra;
  };

  Datos d_;
  TArticuloConCompanias::Ptr articulo_;
  std::unique_ptr<TComentario> comentario_;
};
