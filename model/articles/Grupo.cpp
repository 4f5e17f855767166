/*
 * Loads and copies the dishes of one group of a set menu. Load asks ARTMENU, joined to ARTICULO,
 * for the rows of the borrowed menu's code and this group's number. It takes title and limits from
 * the first row and makes one dish per row. Assign rebuilds the list from another group. The list
 * owns its dishes: ClearArticulos frees them, and Load, Assign and the destructor all run it
 * first.
 */
#include "model/articles/Grupo.h"

#include "model/articles/Articulo.h"
#include "model/articles/Kit.h"
#include "model/core/ColumnWidth.h"
#include "platform/db/Query.h"

TGrupo::TGrupo() = default;

TGrupo::~TGrupo() {
  ClearArticulos();
  menu_ = nullptr;
}

void TGrupo::ClearArticulos() { articulos_.Clear(); }

TArticulo* TGrupo::GetArticulo(int index) const { return articulos_.Get(index); }

// Dishes made here point back to this group; Load clears that link again right after.
TArticulo* TGrupo::NewArticulo() {
  TArticulo* plato = articulos_.Add(
      TArticuloConCompanias::Crear(TArticuloConCompanias::FamiliaDeSubFamilia::LaDelArticulo));
  plato->SetGrupoMenu(this);
  return plato;
}

int TGrupo::Load(db::Query& query) {
  ClearArticulos();
  if (!menu_) return 0;
  query.Close();
  // No dish is stored under a menu code longer than the column.
  if (!columnwidth::Fits(menu_->GetCodigoKit(), TKit::kLongitudCodigo)) return 0;
  query.ClearSQL();
  query.AddSQL(
      "SELECT AM.MENU_, AM.ORDGRUPO, AM.ARTICULO_, AM.CANTIDAD, AM.DESCRIPCION, AM.INCPRECIO, "
      "AM.MINPLATOS, AM.MAXPLATOS, MORDART, A.*");
  query.AddSQL("FROM ARTMENU AM JOIN ARTICULO A ON AM.ARTICULO_=A.ARTICULO_");
  query.AddSQL("WHERE AM.menu_ = :menu_ AND AM.ordgrupo = :ordgrupo");
  // Both ordered columns are fixed by the WHERE clause, so the dishes come in the database's own
  // order; each dish keeps its own MORDART.
  query.AddSQL("ORDER BY AM.menu_, AM.ordgrupo");
  query.ParamByName("menu_").SetString(menu_->GetCodigoKit());
  query.ParamByName("ordgrupo").SetInteger(d_.ordGrupo);
  query.Open();
  const int count = query.RecordCount();
  if (count > 0) {
    query.First();
    d_.descripcion = query.FieldByName("descripcion").AsString();
    d_.minPlatos = query.FieldByName("MINPLATOS").AsInteger();
    d_.maxPlatos = query.FieldByName("MAXPLATOS").AsInteger();
    for (; !query.Eof(); query.Next()) {
      TArticulo* plato = NewArticulo();
      // The load's own rule: the dish does not point back to its group.
      plato->SetGrupoMenu(nullptr);
      plato->SetDatos(query);
      plato->SetFactor(query.FieldByName("cantidad").AsDouble());
      plato->SetIncPrecio(query.FieldByName("INCPRECIO").AsDouble());
      plato->SetOrdArt(static_cast<int16_t>(query.FieldByName("MORDART").AsInteger()));
    }
  }
  query.Close();
  return count;
}

void TGrupo::Assign(const TGrupo& other) {
  // Without the self check, ClearArticulos would empty the very list about to be copied. Unlike
  // Load, each copy is linked to this group.
  if (&other == this) return;
  d_ = other.d_;
  ClearArticulos();
  for (const TArticulo& origen : other.articulos_) {
    // The copy gives the bare subfamily a family of its own.
    TArticulo& plato = *articulos_.Add(
        TArticuloConCompanias::Crear(TArticuloConCompanias::FamiliaDeSubFamilia::Ninguna));
    plato.Assign(origen);
    plato.SetIncPrecio(origen.GetIncPrecio());
    plato.SetFactor(origen.GetFactor());
    plato.SetOrdArt(origen.GetOrdArt());
    plato.SetOrdEnviado(origen.GetOrdEnviado());
    plato.SetGrupoMenu(this);
  }
}
