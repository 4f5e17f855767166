/*
 * Stores and loads a combination through the kit's generic routines. Every Insert, Update, Delete,
 * Select and LoadArticulos passes them one cached set of statement texts. The overrides here
 * supply what differs: the header columns, the default article, how the base article is written
 * and which row fields fill the object. The property and its value are two owned objects linked at
 * construction and bound as a pair or not at all. GuardarArticuloKit checks the article's
 * existence with a query opened in the statement's own database and transaction.
 */
#include "model/articles/Combinado.h"

#include <string>

#include "model/articles/Articulo.h"
#include "model/articles/Familia.h"
#include "model/articles/Iva.h"
#include "model/articles/Magnitud.h"
#include "model/articles/Propiedad.h"
#include "model/articles/SubFamilia.h"
#include "model/core/ColumnWidth.h"
#include "model/core/Columnas.h"
#include "model/core/RowFields.h"
#include "platform/core/Exception.h"
#include "platform/core/TextUtils.h"
#include "platform/db/Query.h"
#include "platform/db/Statement.h"

namespace {

// Blank means empty after trimming, so a code or value of only spaces counts as none.
bool EnBlanco(const std::string& text) { return Trim(text).empty(); }

constexpr const char* kInsertCombinado[] = {"COMBINADO_", "ARTICULO_", "NOMBRE", "PROPIEDAD_",
                                            "VALOR_PROP"};
constexpr const char* kUpdateCombinado[] = {"NOMBRE", "ARTICULO_", "PROPIEDAD_", "VALOR_PROP",
                                            "COMBINADO_"};
constexpr const char* kComponenteCombinado[] = {"COMBINADO_", "ARTICULO_", "FACTOR"};
const columnas::Registro kRegistroInsert{"COMBINADO", "insert", kInsertCombinado};
const columnas::Registro kRegistroUpdate{"COMBINADO", "update", kUpdateCombinado};
const columnas::Registro kRegistroComponente{"ARTCOMBINADO", "insert", kComponenteCombinado};

}  // namespace

struct TCombinado::Columnas {
  using T = columnas::Tabla<TKit, kDatosKit>;
  using Tipo = columnas::Tipo;
  using Regla = columnas::Regla;

  // The base article's code; a blank one is none.
  static Variant ArticuloBase(const TKit& k) {
    const std::string& articulo = k.GetArticuloKit().GetArticulo();
    return EnBlanco(articulo) ? Variant() : Variant(articulo);
  }
  // A property without a value, or a value without a property, is none.
  static bool SinValor(const TCombinado& c) {
    // Both columns go NULL together when either side is blank, so a property is never stored
    // without its value or the other way round.
    return EnBlanco(c.propiedad_->GetPropiedad()) || EnBlanco(c.valor_->GetValor());
  }
  static Variant Propiedad(const TKit& k) {
    // The table is typed on TKit, so each accessor casts back. The table is only used in this
    // class's statements, whose object is a TCombinado.
    const auto& c = static_cast<const TCombinado&>(k);
    return SinValor(c) ? Variant() : Variant(c.propiedad_->GetPropiedad());
  }
  static Variant ValorPropiedad(const TKit& k) {
    const auto& c = static_cast<const TCombinado&>(k);
    return SinValor(c) ? Variant() : Variant(c.valor_->GetValor());
  }

  // Widths checked against these entries: code and base article at kLongitudCodigo, name 60,
  // property 8, value 40.
  static constexpr columnas::Columna<TKit> kCabecera[] = {
      T::De<&Datos::codigo>("COMBINADO_", kLongitudCodigo),
      T::Propia("ARTICULO_", Tipo::Texto, ArticuloBase, nullptr, Regla::NuloSiVacio,
                kLongitudCodigo)
          .SinCarga(),
      T::De<&Datos::nombre>("NOMBRE", 60),
      T::Propia("PROPIEDAD_", Tipo::Texto, Propiedad, nullptr, Regla::NuloSiVacio, 8).SinCarga(),
      T::Propia("VALOR_PROP", Tipo::Texto, ValorPropiedad, nullptr, Regla::NuloSiVacio, 40)
          .SinCarga(),
  };
};

const TKit::Sentencias& TCombinado::SentenciasCombinado() {
  // Built on the first call and kept for the program's life. The Sentencias below hold c_str
  // pointers into these strings, so they must stay static.
  static const TextosCabecera kTextos =
      HacerTextos("COMBINADO", "ARTCOMBINADO", "COMBINADO_", kInsertCombinado, kUpdateCombinado,
                  kComponenteCombinado);
  // CCOMBINADO_ and CNOMBRE are the aliases SetDatos tries first, and CODARTBASE gives it the base
  // article. The AC aliases are the component columns named below as article and factor.
  static const std::string kSeleccion =
      std::string(
          "SELECT C.ARTICULO_ AS CODARTBASE, C.COMBINADO_ AS CCOMBINADO_, C.NOMBRE AS CNOMBRE, "
          "c.propiedad_, C.valor_prop, AC.ARTICULO_ AS ACARTICULO_, AC.MAGNITUD_ AS ACMAGNITUD_, "
          "AC.IVA_ AS ACIVA_, AC.SUBFAMILIA_ AS ACSUBFAMILIA_, AC.FAMILIA_ AS ACFAMILIA_, "
          "AC.PROVEEDOR_ AS ACPROVEEDOR_, AC.FACTOR AS ACFACTOR,") +
      " " + ColumnasArticulo();
  // The left outer joins keep the combination's row when it has no components; every AC column is
  // then NULL. The LoadArticulos text uses inner joins instead, so a component whose article is
  // missing is left out. It orders components by article, and every row repeats CODARTBASE and
  // NOMBRE.
  static const Sentencias kSentencias{
      "combinado_",
      kTextos.insertCabecera.c_str(),
      kTextos.updateCabecera.c_str(),
      kTextos.deleteCabecera.c_str(),
      kTextos.insertComponente.c_str(),
      kTextos.deleteComponentes.c_str(),
      {kSeleccion.c_str(),
       "FROM COMBINADO C LEFT OUTER JOIN ARTCOMBINADO AC ON C.COMBINADO_=AC.COMBINADO_ LEFT "
       "OUTER JOIN ARTICULO A ON A.ARTICULO_=AC.ARTICULO_ LEFT OUTER JOIN IVA I ON "
       "A.IVA_=I.IVA_",
       "WHERE C.COMBINADO_ = :combinado_"},
      "ACARTICULO_",
      "ACFACTOR",
      "SELECT C.ARTICULO_ AS CODARTBASE, C.NOMBRE, AC.*, A.AFECTA_STOCK FROM ARTCOMBINADO AC "
      "JOIN COMBINADO C ON C.COMBINADO_=AC.COMBINADO_ JOIN ARTICULO A ON "
      "AC.ARTICULO_=A.ARTICULO_ WHERE AC.COMBINADO_ = :combinado_ ORDER BY AC.combinado_, "
      "AC.articulo_",
      Columnas::kCabecera,
      kInsertCombinado,
      kUpdateCombinado,
  };
  return kSentencias;
}

TCombinado::TCombinado()
    : propiedad_(std::make_unique<TPropiedad>()), valor_(std::make_unique<TValorPropiedad>()) {
  titulo_ = "Combinado";
  codigoObjeto_ = "COMBI";
  tabla_ = "COMBINADO";
  campoClave_ = "COMBINADO_";
  longitudCodigo_ = kLongitudCodigo;
  // The value is tied to the owned property by pointer. Both live as long as the combination, and
  // Assign copies into them rather than replacing them.
  valor_->SetPropiedad(propiedad_.get());
  PonerArticuloPorDefecto();
}

TCombinado::~TCombinado() {
  FreeArticulo();
  ClearArticulos();
}

void TCombinado::PonerArticuloPorDefecto() {
  TArticulo& articulo = GetArticuloKit();
  articulo.SetArticulo("");
  articulo.SetNombre("");
  articulo.GetFamilia()->SetFamilia("COM");
  articulo.GetSubFamilia()->SetSubFamilia("COMB");
  articulo.GetIva()->SetCodigoIva(10);
  articulo.GetIvaCompra().SetCodigoIva(10);
  articulo.GetMagnitud()->SetMagnitud("U");
}

void TCombinado::Clear() {
  // The article's Clear wipes its fields, so the defaults are set again after it; the property and
  // value are emptied before the kit part.
  GetArticuloKit().Clear();
  PonerArticuloPorDefecto();
  propiedad_->Clear();
  valor_->SetValor("");
  ClearArticulos();
  TKit::Clear();
}

// ---------------------------------------------------------------------------
// Storing

void TCombinado::GuardarArticuloKit(db::Statement& sql, bool conUpdate) {
  // The existence check needs a query on the same database and transaction, so it sees rows this
  // transaction has written but not committed.
  if (!sql.GetDatabase() || !sql.GetTransaction())
    throw Exception("Error de programación: sentencia sin base de datos o transacción.");
  db::Query query(*sql.GetDatabase(), *sql.GetTransaction());
  CalculaCoste();
  TArticulo& articulo = GetArticuloKit();
  bool falta = false;
  // Existence is asked through a separate TArticulo holding only the code, so the kit article's
  // own fields stay as they are. A blank code leaves falta false, and nothing is inserted.
  if (!EnBlanco(articulo.GetArticulo())) {
    TArticulo existente;
    existente.SetArticulo(articulo.GetArticulo());
    falta = !existente.Exists(query);
  }
  if (falta) {
    articulo.SetSincronizado(false);
    // A new combination's article is registered now; one stored by an
    // update keeps the date it was given.
    if (!conUpdate) articulo.SetFechaAlta(Now());
    articulo.Insert(sql);
  } else if (conUpdate && GetCodigoKit() == articulo.GetArticulo()) {
    // Only the combination's own article; a base article under another code
    // belongs to itself.
    articulo.SetSincronizado(false);
    articulo.UpdateArticulo(sql, query, false);
  }
}

// All three hand this class's statements to the kit's generic routines.
int TCombinado::Insert(db::Statement& sql) { return InsertKit(sql, SentenciasCombinado()); }
int TCombinado::Update(db::Statement& sql) { return UpdateKit(sql, SentenciasCombinado()); }
int TCombinado::Delete(db::Statement& sql) { return DeleteKit(sql, SentenciasCombinado()); }

// ---------------------------------------------------------------------------
// Loading

int TCombinado::Select(db::Query& query) { return SelectKit(query, SentenciasCombinado()); }

int TCombinado::LoadArticulos(db::Query& query) {
  return LoadArticulosKit(query, SentenciasCombinado());
}

void TCombinado::LeerFilaArticulos(db::Command& row, bool primera) {
  // Every row of the LoadArticulos text carries the same base article and name, so only the first
  // is read.
  if (!primera) return;
  GetArticuloKit().SetArticulo(row.FieldByName("CODARTBASE").AsString());
  SetNombre(row.FieldByName("nombre").AsString());
}

void TCombinado::SetDatos(db::Command& row) {
  SetDatosKit(row, "ccombinado_", "cnombre");
  // Each of these columns is read only when the row has it; a row without one leaves that field as
  // it was.
  if (db::Field* base = rowfields::Find(row, "CODARTBASE"))
    GetArticuloKit().SetArticulo(base->AsString());
  if (db::Field* propiedad = rowfields::Find(row, "propiedad_"))
    propiedad_->SetPropiedad(propiedad->AsString());
  if (db::Field* valor = rowfields::Find(row, "valor_prop")) valor_->SetValor(valor->AsString());
}

void TCombinado::SetDatosCabecera(db::Command& row) {
  SetDatosCabeceraKit(row);
  SetFlags(false, false, true);
}

bool TCombinado::Exists(db::Query& query) {
  query.Close();
  // No row is stored under a code longer than the column.
  if (!columnwidth::Fits(GetCodigoKit(), kLongitudCodigo)) return false;
  query.SetSQL("SELECT * FROM COMBINADO WHERE COMBINADO_ = :combinado_");
  query.ParamByName("combinado_").SetString(GetCodigoKit());
  query.Open();
  const bool found = query.RecordCount() > 0;
  query.Close();
  return found;
}

void TCombinado::Assign(const TCombinado& other) {
  if (&other == this) return;
  AssignKit(other);
  valor_->Assign(*other.valor_);
  propiedad_->Assign(*other.propiedad_);
}
