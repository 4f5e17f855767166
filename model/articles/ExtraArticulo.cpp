/*
 * Maps an extra to its EXTRAART row through one column table. Position, factor and increment are
 * loaded and bound through the table, while the article code and the comment are only bound, taken
 * from the owned article or comment. Loading reads the three numbers, then builds an article from
 * the same row when ARTICULO_ is set, else a comment.
 */
#include "model/articles/ExtraArticulo.h"

#include "model/articles/Articulo.h"
#include "model/articles/Comentario.h"
#include "model/core/Columnas.h"
#include "model/core/ObjetoGestion.h"
#include "platform/core/TextUtils.h"
#include "platform/db/Statement.h"

using columnas::Regla;

struct TExtraArticulo::Columnas {
  using T = columnas::Tabla<TExtraArticulo, &TExtraArticulo::d_>;
  static constexpr const char* kGrupo = "GRUPOEXTRA_";
  static constexpr const char* kArticulo = "ARTICULO_";
  static constexpr const char* kComentario = "COMENTARIO";

  // A text that is blank (blanks and control characters only) is stored as
  // NULL; any other as it stands, blanks included.
  static Variant SiNoBlanco(const std::string& texto) {
    return Trim(texto).empty() ? Variant() : Variant(texto);
  }
  // NULL without an article; a code made only of blanks is also NULL.
  static Variant CodigoArticulo(const TExtraArticulo& e) {
    return e.articulo_ ? SiNoBlanco(e.articulo_->GetArticulo()) : Variant();
  }
  // NULL unless there is a comment; because GetDescripcion prefers the article's name, an extra
  // holding both writes that name here instead of the comment text.
  static Variant Comentario(const TExtraArticulo& e) {
    return e.comentario_ ? SiNoBlanco(e.GetDescripcion()) : Variant();
  }

  // GRUPOEXTRA_ is the group's code, bound by the group's insert.
  static constexpr columnas::Columna<TExtraArticulo> kTabla[] = {
      T::De<&Datos::ordenExtra>("ORDENEXTRA"),
      T::De<&Datos::factor>("FACTOREXTRA"),
      T::De<&Datos::incremento>("INCEXTRA"),
      T::Propia(kArticulo, columnas::Tipo::Texto, CodigoArticulo, nullptr, Regla::NuloSiVacio,
                TArticulo::kLongitudCodigo)
          .SinCarga(),
      T::Propia(kComentario, columnas::Tipo::Texto, Comentario, nullptr, Regla::NuloSiVacio, 100)
          .SinCarga(),
  };
  static constexpr const char* kInsert[] = {"GRUPOEXTRA_", "ORDENEXTRA", "FACTOREXTRA",
                                            "INCEXTRA",    "ARTICULO_",  "COMENTARIO"};
  static inline const columnas::Registro kRegistroInsert{"EXTRAART", "insert", kInsert};
};

// Starts without an article, but already holds the deleter that frees an article together with its
// companions.
TExtraArticulo::TExtraArticulo() : articulo_(nullptr, &TArticuloConCompanias::Liberar) {}

TExtraArticulo::~TExtraArticulo() {
  // The article with its companions first, then the comment.
  articulo_.reset();
  comentario_.reset();
}

void TExtraArticulo::Assign(const TExtraArticulo& other) {
  // Self-assignment would reset this extra's own article and comment before they could be copied.
  if (&other == this) return;
  d_ = other.d_;
  // Both are dropped first, so a side the other extra lacks ends up empty here rather than keeping
  // this extra's old one.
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

void TExtraArticulo::SetDatos(db::Command& row) {
  columnas::Cargar<TExtraArticulo>(Columnas::kTabla, *this, row);
  // Cargar fills only the three numbers, since ARTICULO_ and COMENTARIO are marked SinCarga and
  // are read here instead. A set article code wins: the comment column is then ignored, and the
  // new article loads its own fields from the same joined row.
  if (!row.FieldByName(Columnas::kArticulo).IsNull()) {
    CrearArticulo()->SetDatos(row);
  } else {
    const db::Field& comentario = row.FieldByName(Columnas::kComentario);
    if (!comentario.IsNull()) CrearComentario(comentario.AsString());
  }
}

int TExtraArticulo::Insert(db::Statement& sql, const std::string& grupo) const {
  static const std::string texto = columnas::TextoInsert("EXTRAART", Columnas::kInsert);
  sql.SetSQL(texto);
  // Bound by name, because the column table has no entry for the group code.
  sql.ParamByName(Columnas::kGrupo).SetString(grupo);
  columnas::AsignarParametros<TExtraArticulo>(Columnas::kTabla, *this, sql);
  return sql.Execute();
}
