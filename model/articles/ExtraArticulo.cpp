#include "model/articles/ExtraArticulo.h"

#include "model/articles/Articulo.h"
#include "model/articles/Comentario.h"

TExtraArticulo::TExtraArticulo() : articulo_(nullptr, &TArticuloConCompanias::Liberar) {}

TExtraArticulo::~TExtraArticulo() {
  // The article with its companions first, then the comment.
  articulo_.reset();
  comentario_.reset();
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
