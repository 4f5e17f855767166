#include "model/articles/GrupoExtraArticulo.h"

#include "model/articles/Articulo.h"
#include "model/articles/Comentario.h"
#include "model/articles/ExtraArticulo.h"
#include "model/core/ColumnWidth.h"
#include "model/core/RowFields.h"
#include "platform/core/Exception.h"
#include "platform/db/Query.h"
#include "platform/db/Statement.h"
#include "platform/core/TextUtils.h"
#include "model/core/ItemLista.h"

namespace {

// Limits of 0 mean none and are stored as NULL.
void SetLimite(db::Param& param, int32_t value) {
  if (value == 0)
    param.SetNull();
  else
    param.SetInteger(value);
}

// A text that is blank (blanks and control characters only) is stored as
// NULL; any other is stored as it stands, blanks included.
void SetTextoSiNoBlanco(db::Param& param, const std::string& value) {
  if (Trim(value).empty())
    param.SetNull();
  else
    param.SetString(value);
}

}  // namespace

TGrupoExtraArticulo::TGrupoExtraArticulo() {
  tabla_ = "GRUPOEXTRA";
  campoClave_ = "GRUPOEXTRA_";
  claveNumerica_ = false;
  longitudCodigo_ = kLongitudCodigo;
  titulo_ = "Grupo Extras";
  codigoObjeto_ = "GREXTR";
}

TGrupoExtraArticulo::~TGrupoExtraArticulo() = default;

void TGrupoExtraArticulo::Assign(const TGrupoExtraArticulo& other) {
  if (&other == this) return;
  ClearExtras();
  codigo_ = other.codigo_;
  descripcion_ = other.descripcion_;
  minimo_ = other.minimo_;
  maximo_ = other.maximo_;
  for (const auto& extra : other.extras_) AddExtra()->Assign(*extra);
}

Variant TGrupoExtraArticulo::GetCodigo() const { return Variant(codigo_); }
std::string TGrupoExtraArticulo::GetNombre() const { return descripcion_; }

// ---------------------------------------------------------------------------
// Browse

bool TGrupoExtraArticulo::TomarCodigoDelBrowse(bool movido) {
  if (!movido) return false;
  codigo_ = browse_->FieldByName("GRUPOEXTRA_").AsString();
  return true;
}

bool TGrupoExtraArticulo::Next() { return TomarCodigoDelBrowse(MoveBrowse(BrowseStep::Next)); }
bool TGrupoExtraArticulo::Prior() { return TomarCodigoDelBrowse(MoveBrowse(BrowseStep::Prior)); }
bool TGrupoExtraArticulo::First() { return TomarCodigoDelBrowse(MoveBrowse(BrowseStep::First)); }
bool TGrupoExtraArticulo::Last() { return TomarCodigoDelBrowse(MoveBrowse(BrowseStep::Last)); }

// ---------------------------------------------------------------------------
// The group

void TGrupoExtraArticulo::Clear() {
  codigo_.clear();
  descripcion_.clear();
  ordenExtra_ = 1;
  minimo_ = 0;
  maximo_ = 0;
  ClearExtras();
  SetFlags(true, false, false);
}

void TGrupoExtraArticulo::SetDatos(db::Command& row) {
  codigo_ = row.FieldByName("GRUPOEXTRA_").AsString();
  descripcion_ = row.FieldByName("DESCGRUPOEXTRA").AsString();
  rowfields::ReadInteger(row, "ORDENEXTRA", ordenExtra_);
  rowfields::ReadInteger(row, "MINIMO", minimo_);
  rowfields::ReadInteger(row, "MAXIMO", maximo_);
  rowfields::ReadInteger(row, "MINEXTRAS", minimo_);
  rowfields::ReadInteger(row, "MAXEXTRAS", maximo_);
  SetFlags(false, false, true);
}

int TGrupoExtraArticulo::Select(db::Query& query) {
  ClearExtras();
  query.Close();
  if (!columnwidth::Fits(codigo_, kLongitudCodigo)) return 0;  // no group has it
  query.SetSQL("SELECT G.GRUPOEXTRA_, G.DESCGRUPOEXTRA, G.MINIMO, G.MAXIMO");
  query.AddSQL("FROM GRUPOEXTRA G");
  query.AddSQL("WHERE G.GRUPOEXTRA_ = :GRUPOEXTRA_");
  query.ParamByName("GRUPOEXTRA_").SetString(codigo_);
  if (!query.Prepared()) query.Prepare();
  query.Open();
  const int count = query.RecordCount();
  if (count > 0) {
    query.First();
    SetDatos(query);
    LoadExtras(query);
    nuevo_ = false;
    modificado_ = false;
  }
  query.Close();
  return count;
}

void TGrupoExtraArticulo::CheckAnchos() const {
  columnwidth::Check(codigo_, kLongitudCodigo, "GRUPOEXTRA_");
  columnwidth::Check(descripcion_, kAnchoDescripcion, "DESCGRUPOEXTRA");
}

void TGrupoExtraArticulo::BindGrupo(db::Statement& sql) const {
  sql.ParamByName("GRUPOEXTRA_").SetString(codigo_);
  sql.ParamByName("DESCGRUPOEXTRA").SetString(descripcion_);
  SetLimite(sql.ParamByName("MINIMO"), minimo_);
  SetLimite(sql.ParamByName("MAXIMO"), maximo_);
}

int TGrupoExtraArticulo::Insert(db::Statement& sql) {
  CheckAnchos();
  sql.Close();
  sql.SetSQL(
      "INSERT INTO GRUPOEXTRA (GRUPOEXTRA_, DESCGRUPOEXTRA, MINIMO, MAXIMO) VALUES "
      "(:GRUPOEXTRA_, :DESCGRUPOEXTRA, :MINIMO, :MAXIMO)");
  BindGrupo(sql);
  const int rows = ExecuteAndClose(sql);
  InsertExtras(sql);
  SetFlags(false, false, false);
  return rows;
}

int TGrupoExtraArticulo::Update(db::Statement& sql) {
  CheckAnchos();
  sql.Close();
  sql.SetSQL(
      "UPDATE GRUPOEXTRA SET DESCGRUPOEXTRA=:DESCGRUPOEXTRA, MINIMO=:MINIMO, MAXIMO=:MAXIMO "
      "WHERE GRUPOEXTRA_=:GRUPOEXTRA_");
  BindGrupo(sql);
  const int rows = ExecuteAndClose(sql);
  DeleteExtras(sql);
  InsertExtras(sql);
  SetFlags(false, false, true);
  return rows;
}

int TGrupoExtraArticulo::Delete(db::Statement& sql) {
  sql.Close();
  int rows = 0;
  if (columnwidth::Fits(codigo_, kLongitudCodigo)) {
    sql.SetSQL("DELETE FROM GRUPOEXTRA WHERE GRUPOEXTRA_ = :GRUPOEXTRA_");
    sql.ParamByName("GRUPOEXTRA_").SetString(codigo_);
    rows = ExecuteAndClose(sql);
  }
  SetFlags(false, false, false);
  return rows;
}

// ---------------------------------------------------------------------------
// The extras

int TGrupoExtraArticulo::LoadExtras(db::Query& query) {
  ClearExtras();
  query.Close();
  if (!columnwidth::Fits(codigo_, kLongitudCodigo)) return 0;
  query.SetSQL(
      "SELECT E.ARTICULO_, E.COMENTARIO, E.FACTOREXTRA, E.INCEXTRA, E.ORDENEXTRA, "
      "A.*,I.*,IC.*,M.*,ICT.*,IVT.*");
  query.AddSQL("FROM EXTRAART E");
  query.AddSQL("LEFT OUTER JOIN ARTICULO A ON E.ARTICULO_=A.ARTICULO_ ");
  query.AddSQL("LEFT OUTER JOIN IVA I ON A.IVA_=I.IVA_ ");
  query.AddSQL("LEFT OUTER JOIN IVA IC ON A.IVACOMPRA_=IC.IVA_ ");
  query.AddSQL("LEFT OUTER JOIN magnitud m on a.magnitud_ = m. magnitud_ ");
  query.AddSQL("LEFT OUTER JOIN IVA ICT ON A.IVACOMPRATASAS_=ICT.IVA_ ");
  query.AddSQL("LEFT OUTER JOIN IVA IVT ON A.IVAVENTATASAS_=IVT.IVA_ ");
  query.AddSQL("WHERE E.GRUPOEXTRA_ = :GRUPOEXTRA_");
  query.AddSQL("ORDER BY E.ORDENEXTRA ASC;");
  query.ParamByName("GRUPOEXTRA_").SetString(codigo_);
  if (!query.Prepared()) query.Prepare();
  query.Open();
  int count = 0;
  for (query.First(); !query.Eof(); query.Next()) {
    auto extra = std::make_unique<TExtraArticulo>();
    extra->SetOrdenExtra(query.FieldByName("ORDENEXTRA").AsInteger());
    extra->SetFactor(query.FieldByName("FACTOREXTRA").AsDouble());
    extra->SetIncremento(query.FieldByName("INCEXTRA").AsDouble());
    if (!query.FieldByName("ARTICULO_").IsNull()) {
      extra->CrearArticulo()->SetDatos(query);
    } else {
      const db::Field& comentario = query.FieldByName("COMENTARIO");
      if (!comentario.IsNull()) extra->CrearComentario(comentario.AsString());
    }
    extras_.push_back(std::move(extra));
    ++count;
  }
  query.Close();
  return count;
}

int TGrupoExtraArticulo::InsertExtras(db::Statement& sql) {
  sql.Close();
  sql.SetSQL(
      "INSERT INTO EXTRAART (GRUPOEXTRA_,ORDENEXTRA,FACTOREXTRA,INCEXTRA,ARTICULO_,COMENTARIO) "
      "VALUES (:GRUPOEXTRA_,:ORDENEXTRA,:FACTOREXTRA,:INCEXTRA,:ARTICULO_,:COMENTARIO)");
  if (!extras_.empty()) columnwidth::Check(codigo_, kLongitudCodigo, "GRUPOEXTRA_");
  for (const auto& extra : extras_) {
    sql.ParamByName("GRUPOEXTRA_").SetString(codigo_);
    sql.ParamByName("ORDENEXTRA").SetString(std::to_string(extra->GetOrdenExtra()));
    sql.ParamByName("FACTOREXTRA").SetDouble(extra->GetFactor());
    sql.ParamByName("INCEXTRA").SetDouble(extra->GetIncremento());

    db::Param& articulo = sql.ParamByName("ARTICULO_");
    articulo.SetNull();
    if (const TArticulo* a = extra->GetArticulo()) {
      columnwidth::Check(a->GetArticulo(), TArticulo::kLongitudCodigo, "ARTICULO_");
      SetTextoSiNoBlanco(articulo, a->GetArticulo());
    }
    // An extra with both an article and a comment writes the article's name.
    db::Param& comentario = sql.ParamByName("COMENTARIO");
    comentario.SetNull();
    if (extra->GetComentario()) {
      const std::string descripcion = extra->GetDescripcion();
      columnwidth::Check(descripcion, kAnchoComentario, "COMENTARIO");
      SetTextoSiNoBlanco(comentario, descripcion);
    }
    ExecuteAndClose(sql);
  }
  return GetExtrasCount();
}

int TGrupoExtraArticulo::DeleteExtras(db::Statement& sql) {
  sql.Close();
  int rows = 0;
  if (columnwidth::Fits(codigo_, kLongitudCodigo)) {
    sql.SetSQL("DELETE FROM EXTRAART WHERE GRUPOEXTRA_ = :GRUPOEXTRA_");
    sql.ParamByName("GRUPOEXTRA_").SetString(codigo_);
    rows = ExecuteAndClose(sql);
  }
  SetFlags(false, false, false);
  return rows;
}

int TGrupoExtraArticulo::ClearExtras() {
  const int count = GetExtrasCount();
  extras_.clear();
  return count;
}

TExtraArticulo* TGrupoExtraArticulo::GetExtra(int index) const {
  return ItemDeLista(extras_, index);
}

TExtraArticulo* TGrupoExtraArticulo::AddExtra() {
  extras_.push_back(std::make_unique<TExtraArticulo>());
  return extras_.back().get();
}

void TGrupoExtraArticulo::DeleteExtra(int index) {
  GetExtra(index);  // raises outside the list
  extras_.erase(extras_.begin() + index);
}
