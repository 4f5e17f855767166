#include "model/articles/ExtraArticulo.h"

#include "model/articles/Articulo.h"
#include "model/articles/Comentario.h"

TExtraArticulo::TExtraArticulo() : articulo_(nullptr, &TArticuloConCompanias::Liberar) {}

TExtraArticulo::~TExtraArticulo() {
  // The article with its companions first, then the comment.
  articulo_.reset();
  comentario_.reset();
}

void TExtraArticulo::Assign(const TExtraArticulo& other) {
  if (&other == this) return;
  factor_ = other.factor_;
  incremento_ = other.incremento_;
  ordenExtra_ = other.ordenExtra_;
  grupoExtra_ = other.grupoExtra_;
  articulo_.reset();
  comentario_.reset();
  if (other.articulo_) CrearArticulo()->Assign(*other.articulo_);
  if (other.comentario_) CrearComentario()->Assign(*other.comentario_);
}

std::string TExtraArticulo::GetDescripcion() const {
  if (articulo_) return articulo_->GetNombre();
  if (comentario_) return comentario_->texto;
  return {};
}

TArticulo* TExtraArticulo::CrearArticulo() {
  articulo_ = TArticuloConCompanias::Crear();
  return articulo_.get();
}

void TExtraArticulo::SetArticulo(TArticuloConCompanias::Ptr articulo) {
  if (!articulo) {
    articulo_.reset();
    return;
  }
  articulo_ = std::move(articulo);
}

TComentario* TExtraArticulo::CrearComentario(std::string texto) {
  comentario_ = std::make_unique<TComentario>(std::move(texto));
  return comentario_.get();
}

void TExtraArticulo::SetComentario(std::unique_ptr<TComentario> comentario) {
  comentario_ = std::move(comentario);
}
