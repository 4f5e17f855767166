/*
 * Stores and looks up bar-code rows of CODIGOBARRAS. The column table binds the code, the type,
 * the article code and the variant number, and the article binds its own classification columns
 * into the same statement. Insert, Update, Delete and Exists first resolve the article, through
 * the variant when there is one. They then bind through BindClave, which refuses a code or article
 * code no stored row could hold. FindArticulo needs no owner at all: it only fills the found
 * article and variant.
 */
#include "model/articles/CodigoBarras.h"

#include "model/articles/Articulo.h"
#include "model/articles/Desglose.h"
#include "model/core/ColumnWidth.h"
#include "model/core/Columnas.h"
#include "model/core/ObjetoGestion.h"
#include "platform/core/Exception.h"
#include "platform/db/Query.h"
#include "platform/db/Statement.h"

// The article and variant columns are computed from the owners on every bind, not kept in Datos,
// so they follow whatever owner or variant is set at the time of the write.
struct TCodigoBarras::Columnas {
  using T = columnas::Tabla<TCodigoBarras, &TCodigoBarras::d_>;
  static constexpr const char* kArticulo = "ARTICULO_";
  static constexpr const char* kDesglose = "DESGLOSE_";

  // The row carries the code of the article it belongs to (see the class
  // comment) and the variant's number.
  static Variant CodigoArticulo(const TCodigoBarras& c) {
    const TArticulo* articulo = c.ArticuloEfectivo();
    return Variant(articulo ? articulo->GetArticulo() : std::string());
  }
  static Variant Desglose(const TCodigoBarras& c) { return Variant(c.NumeroDesglose()); }

  // The classification columns (SUBFAMILIA_, FAMILIA_, IVA_, MAGNITUD_) are
  // the article's, which binds them by its own rules.
  static constexpr columnas::Columna<TCodigoBarras> kTabla[] = {
      T::De<&Datos::codigo>("CODIGO_", kAnchoCodigo),
      T::De<&Datos::tipo>("TIPO", kAnchoTipo),
      T::Propia(kArticulo, columnas::Tipo::Texto, CodigoArticulo, nullptr).SinCarga(),
      T::Propia(kDesglose, columnas::Tipo::Entero, Desglose, nullptr).SinCarga(),
  };
  // The ERP's other programs insert without naming the columns, in the
  // table's order.
  static constexpr const char* kInsert[] = {"CODIGO_",  "TIPO", "ARTICULO_", "SUBFAMILIA_",
                                            "FAMILIA_", "IVA_", "MAGNITUD_", "DESGLOSE_"};
  // The update text is built from this list with ARTICULO_ and CODIGO_ as its keys, so DESGLOSE_
  // is among the columns it rewrites rather than among those that find the row.
  static constexpr const char* kUpdate[] = {"MAGNITUD_", "IVA_",      "SUBFAMILIA_", "FAMILIA_",
                                            "TIPO",      "DESGLOSE_", "ARTICULO_",   "CODIGO_"};
  static inline const columnas::Registro kRegistroInsert{"CODIGOBARRAS", "insert", kInsert};
  static inline const columnas::Registro kRegistroUpdate{"CODIGOBARRAS", "update", kUpdate};
};

TArticulo* TCodigoBarras::ArticuloEfectivo() const {
  return desglose_ ? desglose_->GetOwner() : owner_;
}

// With no variant this gives 0, which is also the DESGLOSE_ that Delete and Exists filter on for
// an article's own code.
int32_t TCodigoBarras::NumeroDesglose() const { return desglose_ ? desglose_->GetDesglose() : 0; }

TArticulo& TCodigoBarras::Articulo(const char* operacion) const {
  TArticulo* articulo = ArticuloEfectivo();
  if (!articulo)
    throw Exception(std::string("Error de programación: código de barras sin artículo (") +
                    operacion + ").");
  return *articulo;
}

bool TCodigoBarras::BindClave(db::Command& command, const TArticulo& articulo) const {
  // Both widths are checked before anything is bound. Update and Delete turn false into 0 without
  // running the statement, and Exists turns it into false.
  if (!columnwidth::Fits(d_.codigo, kAnchoCodigo) || !articulo.CabeCodigo()) return false;
  columnas::AsignarParametros<TCodigoBarras>(Columnas::kTabla, *this, command);
  return true;
}

int TCodigoBarras::Insert(db::Statement& sql) {
  const TArticulo* articulo = ArticuloEfectivo();
  // Empty inputs and a missing owner return before the width checks, so an empty code never
  // reaches them or the database.
  if (d_.codigo.empty() || !articulo || articulo->GetArticulo().empty()) return 0;
  // Built once, on the first insert, and reused by every later one.
  static const std::string texto = columnas::TextoInsert("CODIGOBARRAS", Columnas::kInsert);
  // These raise before binding when a value is too wide for its column, which is why BindClave
  // cannot fail below.
  columnas::CheckAnchos<TCodigoBarras>(Columnas::kTabla, *this, texto);
  articulo->CheckLongitudCodigo();
  sql.SetSQL(texto);
  BindClave(sql, *articulo);
  articulo->BindClasificacion(sql);
  return sql.Execute();
}

int TCodigoBarras::Update(db::Statement& sql) {
  const TArticulo& articulo = Articulo("Update");
  // Only the type is checked here. An overlong code or article code makes BindClave return false,
  // and the update then returns 0 with nothing run.
  columnwidth::Check(d_.tipo, kAnchoTipo, "TIPO");
  // The row is found whatever variant it was stored under.
  static const std::string texto =
      columnas::TextoUpdate("CODIGOBARRAS", Columnas::kUpdate, {"ARTICULO_", "CODIGO_"});
  sql.SetSQL(texto);
  if (!BindClave(sql, articulo)) return 0;
  articulo.BindClasificacion(sql);
  return sql.Execute();
}

int TCodigoBarras::Delete(db::Statement& sql) {
  // Unlike Update, the key includes the variant, so a code stored under another variant of the
  // same article is left alone.
  const TArticulo& articulo = Articulo("Delete");
  sql.SetSQL(
      "DELETE FROM CODIGOBARRAS WHERE codigo_ = :codigo_ AND articulo_ = :articulo_ AND "
      "desglose_ = :desglose_");
  if (!BindClave(sql, articulo)) return 0;
  return sql.Execute();
}

bool TCodigoBarras::Exists(db::Query& query) {
  const TArticulo& articulo = Articulo("Exists");
  query.SetSQL(
      "SELECT * FROM CODIGOBARRAS WHERE articulo_ = :articulo_ AND codigo_ = :codigo_  AND "
      "desglose_ = :desglose_");
  if (!BindClave(query, articulo)) return false;
  query.Open();
  const bool found = query.RecordCount() > 0;
  query.Close();
  return found;
}

bool TCodigoBarras::FindArticulo(db::Query& query, const std::string& codigo) {
  // The earlier result is wiped and the query closed before any early return. A false answer
  // therefore never leaves the article or variant of a previous lookup.
  articuloEncontrado_.clear();
  desgloseEncontrado_ = 0;
  query.Close();
  // A code longer than the column is stored for no article.
  if (!columnwidth::Fits(codigo, kAnchoCodigo)) return false;
  query.SetSQL("SELECT articulo_, desglose_ FROM CODIGOBARRAS WHERE codigo_ = :codigo");
  query.ParamByName("codigo").SetString(codigo);
  query.Open();
  // Right after opening this counts the first row only: any hit will do, and
  // the first row the database yields wins.
  const bool found = query.RecordCount() > 0;
  if (found) {
    query.First();
    // The columns are read by the names the column table uses, the same ones Insert writes.
    articuloEncontrado_ = query.FieldByName(Columnas::kArticulo).AsString();
    desgloseEncontrado_ = query.FieldByName(Columnas::kDesglose).AsInteger();
  }
  query.Close();
  return found;
}
