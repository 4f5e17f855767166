#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "model/articles/ArticuloConCompanias.h"

class TComentario;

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

  // Place of the extra in its list, from 1.
  void SetOrdenExtra(int32_t orden) { ordenExtra_ = orden; }
  int32_t GetOrdenExtra() const { return ordenExtra_; }
  void SetFactor(double value) { factor_ = value; }
  double GetFactor() const { return factor_; }
  void SetIncremento(double value) { incremento_ = value; }
  double GetIncremento() const { return incremento_; }
  // The group code a sales line built from the extra records; the group's
  // own load and writes leave it alone.
  void SetGrupoExtra(std::string codigo) { grupoExtra_ = std::move(codigo); }
  const std::string& GetGrupoExtra() const { return grupoExtra_; }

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
  double factor_ = 1.0;
  double incremento_ = 0;
  int32_t ordenExtra_ = 1;
  std::string grupoExtra_;
  TArticuloConCompanias::Ptr articulo_;
  std::unique_ptr<TComentario> comentario_;
};
