#include "model/articles/ConjuntoDesgloses.h"

#include <algorithm>
#include <climits>
#include <cstdint>

#include "model/articles/Articulo.h"
#include "model/articles/CodigoBarras.h"
#include "model/articles/ConjuntoPropiedades.h"
#include "model/articles/Desglose.h"
#include "model/articles/Propiedad.h"
#include "model/articles/SubFamilia.h"
#include "platform/db/Query.h"
#include "platform/db/Statement.h"

namespace {

// One row per variant, warehouse and property value, ordered by variant,
// warehouse and property; a variant without stock rows comes from the second
// branch with NULL stock columns. A NULL margin of the variant is the
// article's.
constexpr const char* kSelectDesglose =
    "SELECT D.DESGLOSE_,D.ARTICULO_,D.TARIFA1,D.TARIFA1S,D.TARIFA2,D.TARIFA2S,D.TARIFA3,D.TARIFA3S,"
    "D.FACTOR,D.FACTORCOMPRA,D.IMAGEN,";
constexpr const char* kSelectMargenes[] = {
    "COALESCE(D.MARGENT1,A.MARGENT1) AS MARGENT1,COALESCE(D.MARGENT2,A.MARGENT2) AS "
    "MARGENT2,COALESCE(D.MARGENT3,A.MARGENT3) AS MARGENT3,",
    "COALESCE(D.MARGENT1S,A.MARGENT1S) AS MARGENT1S,COALESCE(D.MARGENT2S,A.MARGENT2S) AS "
    "MARGENT2S,COALESCE(D.MARGENT3S,A.MARGENT3S) AS MARGENT3S,",
    "COALESCE(D.MARGENCOMT1,A.MARGENCOMT1) AS MARGENCOMT1,COALESCE(D.MARGENCOMT2,A.MARGENCOMT2) "
    "AS MARGENCOMT2,COALESCE(D.MARGENCOMT3,A.MARGENCOMT3) AS MARGENCOMT3,",
    "COALESCE(D.MARGENCOMT1S,A.MARGENCOMT1S) AS MARGENCOMT1S,COALESCE(D.MARGENCOMT2S,"
    "A.MARGENCOMT2S) AS MARGENCOMT2S,COALESCE(D.MARGENCOMT3S,A.MARGENCOMT3S) AS MARGENCOMT3S,",
};
constexpr const char* kValoresYStock =
    "DPV.PROPIEDAD_,DPV.VALOR_,VP.VALOR,VP.DESCRIPCION,VP.ORDEN,VP.VALCOMBINABLE,DA.ALMACEN_ AS "
    "ALMACEN_,CAST(DA.STOCK AS DOUBLE PRECISION) AS STOCK,DA.EXMIN AS EXMIN,DA.EXMAX AS EXMAX, "
    "D.PRECIOCOSTE, D.PORTASA, D.IMPTASA, D.DTO_COMPRA, D.COSTE_BRUTO, D.FECHACAD";
// Same columns in the same order as kValoresYStock, with the NULLs cast to the stock branch's
// types, because both branches of the UNION must line up column by column.
constexpr const char* kValoresSinStock =
    "DPV.PROPIEDAD_,DPV.VALOR_,VP.VALOR,VP.DESCRIPCION,VP.ORDEN,VP.VALCOMBINABLE,CAST(NULL AS "
    "VARCHAR(3)) AS ALMACEN_,CAST(NULL AS DOUBLE PRECISION) AS STOCK,CAST(NULL AS DOUBLE "
    "PRECISION) AS EXMIN ,CAST(NULL AS DOUBLE PRECISION) AS EXMAX, D.PRECIOCOSTE, D.PORTASA, "
    "D.IMPTASA, D.DTO_COMPRA, D.COSTE_BRUTO, D.FECHACAD";
constexpr const char* kJoinValores[] = {
    "FROM DESGLOSE D",
    "JOIN DESG_PROP_VAL DPV ON (D.DESGLOSE_=DPV.DESGLOSE_ AND D.ARTICULO_ = DPV.ARTICULO_)",
    "JOIN VALOR_PROP VP ON (VP.PROPIEDAD_ = DPV.PROPIEDAD_ AND VP.VALOR = DPV.VALOR_)",
};
// An inner join, so a variant with no warehouse row drops out of this branch and is picked up by
// the second.
constexpr const char* kJoinStock =
    "JOIN DESG_ALMACEN DA ON (D.DESGLOSE_=DA.DESGLOSE_ AND D.ARTICULO_ = DA.ARTICULO_)";
constexpr const char* kJoinArticulo = "JOIN ARTICULO A ON A.ARTICULO_=D.ARTICULO_";

void AddSelectList(db::Query& query, const char* valores) {
  query.AddSQL(kSelectDesglose);
  for (const char* line : kSelectMargenes) query.AddSQL(line);
  query.AddSQL(valores);
}

void SetSelectDesgloses(db::Query& query) {
  query.ClearSQL();
  AddSelectList(query, kValoresYStock);
  for (const char* line : kJoinValores) query.AddSQL(line);
  query.AddSQL(kJoinStock);
  query.AddSQL(kJoinArticulo);
  query.AddSQL("WHERE D.ARTICULO_ = :articulo_");
  // UNION, unlike UNION ALL, also drops rows that come out identical.
  query.AddSQL("UNION");
  AddSelectList(query, kValoresSinStock);
  for (const char* line : kJoinValores) query.AddSQL(line);
  query.AddSQL(kJoinArticulo);
  // The sub-select excludes every variant that has a warehouse row, so no variant is read from
  // both branches.
  query.AddSQL(
      "WHERE D.ARTICULO_ = :articulo_ AND D.DESGLOSE_ NOT IN (SELECT DG.DESGLOSE_ FROM DESGLOSE "
      "DG JOIN DESG_ALMACEN DAL ON (DG.DESGLOSE_=DAL.DESGLOSE_ AND DG.ARTICULO_ = DAL.ARTICULO_) "
      "WHERE DG.ARTICULO_=:articulo_)");
  // The positions count over the whole select list. 1 is D.DESGLOSE_; 24 is DPV.PROPIEDAD_, after
  // the 11 plain and 12 margin columns; 30 is ALMACEN_. Adding or removing a column before them
  // shifts these numbers.
  query.AddSQL("ORDER BY 1 ASC, 30 ASC, 24;");
}

// A copy of a value's property that carries what the variants compare and
// show.
void CopiarPropiedad(TPropiedad& copia, const TPropiedad& origen, bool conVariables) {
  copia.SetPropiedad(origen.GetPropiedad());
  copia.SetNombre(origen.GetNombrePropiedad());
  copia.SetDescripcion(origen.GetDescripcion());
  if (conVariables) copia.SetValoresVariables(origen.GetValoresVariables());
}

// Copies the other variant's values' properties onto the variant's values,
// position by position.
void CopiarPropiedades(TDesglose& destino, const TDesglose& origen, bool conVariables) {
  // Runs to the shorter of the two value lists; a value without a property gets no copy.
  for (int j = 0; j < origen.GetValoresCount() && j < destino.GetValoresCount(); ++j) {
    const TPropiedad* propiedad = origen.GetValor(j)->GetPropiedad();
    if (propiedad) CopiarPropiedad(*destino.NuevaPropiedadCopia(j), *propiedad, conVariables);
  }
}

bool TieneSubFamilia(const TArticulo& articulo) {
  // A missing subfamily object and an empty code both count as none.
  return articulo.GetSubFamilia() && !articulo.GetSubFamilia()->GetSubFamilia().empty();
}

}  // namespace

TConjuntoDesgloses::TConjuntoDesgloses(TArticulo* owner) : owner_(owner) {}

TConjuntoDesgloses::~TConjuntoDesgloses() { Clear(); }

// Clearing also forgets which article the codes were loaded for, so CodigosCargados is false until
// codes are loaded or inserted again.
int TConjuntoDesgloses::Clear() {
  const int count = desgloses_.Clear();
  generado_ = false;
  codigosDe_.clear();
  return count;
}

TDesglose* TConjuntoDesgloses::GetDesglose(int index) const { return desgloses_.Get(index); }

TDesglose* TConjuntoDesgloses::Add(std::unique_ptr<TDesglose> desglose) {
  // Every variant added this way points at this set's owner, whatever it pointed at before.
  desglose->SetOwner(owner_);
  return desgloses_.Add(std::move(desglose));
}

void TConjuntoDesgloses::Assign(const TConjuntoDesgloses& other) {
  if (&other == this) return;
  // Each variant is copied with its property copies, including the variable-value flag. The set
  // also takes the other's owner, even when it started with none, as the temporary set in Load
  // does.
  Clear();
  for (const TDesglose& origen : other.desgloses_) {
    TDesglose* copia = desgloses_.Add();
    copia->Assign(origen);
    CopiarPropiedades(*copia, origen, true);
  }
  owner_ = other.owner_;
}

int TConjuntoDesgloses::CompareDesglose(const TDesglose& a, const TDesglose& b) {
  if (a.GetDesglose() < b.GetDesglose()) return -1;
  if (a.GetDesglose() > b.GetDesglose()) return 1;
  return 0;
}

void TConjuntoDesgloses::Ordenar() {
  desgloses_.Ordenar(
      [](const TDesglose& a, const TDesglose& b) { return CompareDesglose(a, b) < 0; });
}

// Assumes the list is sorted and stops at the first gap. Numbers 1, 2, 4 give 3; 1, 2, 3 give 4;
// an empty list, or one not starting at 1, gives 1. The INT32_MAX check keeps the counter from
// overflowing.
int TConjuntoDesgloses::PrimerNumeroLibre() const {
  int numero = 1;
  for (const TDesglose& desglose : desgloses_) {
    if (numero >= INT32_MAX || desglose.GetDesglose() != numero) break;
    ++numero;
  }
  return numero;
}

// An article without a code has nothing stored to take away.
bool TConjuntoDesgloses::StockCargado() const {
  // The list must be marked loaded for the owner's current code, so a list loaded under an earlier
  // code does not count.
  return owner_ && !owner_->GetArticulo().empty() && desgloses_.Cargada(owner_->GetArticulo());
}

bool TConjuntoDesgloses::CodigosCargados() const {
  // Same rule for the codes: they count only for the code they were last loaded or inserted under.
  return owner_ && !codigosDe_.empty() && codigosDe_ == owner_->GetArticulo();
}

// ---------------------------------------------------------------------------
// Load

int TConjuntoDesgloses::Load(db::Query& query, bool soloDesgloses) {
  // Clear runs right after the owner check, so every later early return leaves the set empty.
  if (!owner_) return 0;
  Clear();
  TConjuntoPropiedades& propiedades = owner_->GetPropiedades();
  if (propiedades.GetCount() == 0) return 0;
  // No variant is stored under a code longer than the column.
  if (!owner_->CabeCodigo()) return 0;
  const std::string articulo = owner_->GetArticulo();

  // The list is sorted however the load ends; the temporary sets free
  // themselves.
  struct AlSalir {
    TConjuntoDesgloses& set;
    ~AlSalir() { set.Ordenar(); }
  } alSalir{*this};

  SetSelectDesgloses(query);
  query.ParamByName("articulo_").SetString(articulo);
  query.Open();
  const bool dinamicos = owner_->HasValoresDinamicos();
  // There is no Next in this loop. Each SetDatos must read all rows of its variant, which the
  // ORDER BY keeps together, and leave the cursor past them.
  while (!query.Eof()) {
    TDesglose* desglose = Add(std::make_unique<TDesglose>());
    desglose->SetDatos(query);
    // With dynamic values the variant's stored factors are replaced by the article's.
    if (dinamicos) {
      desglose->SetFactor(owner_->GetFactor());
      desglose->SetFactorCompra(owner_->GetFactorCompra());
    }
  }
  // The result starts from the number of rows read, one per variant, warehouse and value, not from
  // the number of variants.
  int result = query.RecordCount();
  query.Close();
  // Marked before generation, so stock counts as loaded for this code even when combinations are
  // added below.
  desgloses_.MarcarCargada(articulo);

  if (!soloDesgloses) {
    // Dynamic-valued properties get only the values this article's variants
    // use.
    for (int i = 0; i < propiedades.GetCount(); ++i)
      propiedades.GetPropiedad(i)->SelectForArticulo(query, articulo);

    // A separate set with the same owner, so GenerateCombinaciones' own Clear does not touch the
    // loaded list.
    TConjuntoDesgloses generados(owner_);
    generados.GenerateCombinaciones();
    TConjuntoDesgloses almacenados;
    // Stored variants are matched against a copy taken before any insert, so the combinations
    // added below are never matched against themselves.
    almacenados.Assign(*this);
    for (const TDesglose& combinacion : generados.desgloses_) {
      // A combination equal in values and properties to a stored variant keeps the stored number
      // and data.
      if (almacenados.IndexOf(&combinacion) != -1) continue;
      // Each added variant marks the article modified, so the article shows a change to be saved.
      owner_->SetModificado(true);
      auto nuevo = std::make_unique<TDesglose>();
      nuevo->Assign(combinacion);
      // Numbers come from the live list, so each new one fills the lowest gap. With 1, 2, 4
      // stored, the first new variant gets 3 and the next gets 5.
      const int numero = PrimerNumeroLibre();
      nuevo->SetDesglose(numero);
      // Property copies without the variable-value flag, unlike the ones Assign makes.
      CopiarPropiedades(*nuevo, combinacion, false);
      // The first free number is the place where the sorted list lacks it.
      desgloses_.Insertar(numero - 1, std::move(nuevo));
      ++result;
    }
  }
  Ordenar();
  if (!soloDesgloses) LoadCodigosBarras(query);
  return result;
}

int TConjuntoDesgloses::GenerateCombinaciones() {
  // Without an owner or a subfamily nothing is generated and the list is left as it was; otherwise
  // it is replaced.
  if (!owner_ || !TieneSubFamilia(*owner_)) return 0;
  Clear();
  const TConjuntoPropiedades& propiedades = owner_->GetPropiedades();
  bool variables = false;
  // Zero properties give a total of 0. A property with variable values stops generation
  // altogether. Properties of 2 and 3 values give 6 variants, numbered 1 to 6.
  int64_t total = propiedades.GetCount() > 0 ? 1 : 0;
  for (int k = 0; k < propiedades.GetCount(); ++k) {
    const TPropiedad& propiedad = *propiedades.GetPropiedad(k);
    if (propiedad.GetValoresVariables()) variables = true;
    total *= propiedad.GetValoresCount();
  }
  if (variables) total = 0;

  for (int64_t i = 0; i < total; ++i) {
    TDesglose* desglose = Add(std::make_unique<TDesglose>());
    desglose->SetDesglose(static_cast<int32_t>(i + 1));
    desglose->SetGenerado(true);
    desglose->SetNuevo(true);
    // Each generated variant is marked generated and new and takes the article's factors.
    desglose->SetFactor(owner_->GetFactor());
    desglose->SetFactorCompra(owner_->GetFactorCompra());
  }
  // The first property varies slowest: each of its values covers a block of
  // total / c0 variants, and every further property splits the block of the
  // one before it by its own number of values.
  int64_t bloque = total;
  // With 2 and 3 values, total is 6. The first block is 6 / 2 = 3, giving value indexes
  // 0,0,0,1,1,1; the second is 3 / 3 = 1, giving 0,1,2,0,1,2. A property with no values makes
  // total 0, so the total > 0 guard keeps bloque / valores from dividing by 0.
  for (int k = 0; k < propiedades.GetCount() && total > 0; ++k) {
    const TPropiedad& propiedad = *propiedades.GetPropiedad(k);
    const int64_t valores = propiedad.GetValoresCount();
    bloque = std::max<int64_t>(1, bloque / valores);
    for (int64_t i = 0; i < total; ++i) {
      TDesglose& desglose = *desgloses_.Get(static_cast<int>(i));
      const TValorPropiedad& origen = *propiedad.GetValor(static_cast<int>((i / bloque) % valores));
      desglose.AddValor()->Assign(origen);
      // Each value gets its own property copy, at the position of the value just added.
      CopiarPropiedad(*desglose.NuevaPropiedadCopia(desglose.GetValoresCount() - 1), propiedad,
                      false);
    }
  }
  // Marked generated even when no variant came out.
  generado_ = true;
  return Count();
}

int TConjuntoDesgloses::IndexOf(const TDesglose* desglose) const {
  if (!desglose) return -1;
  for (int i = 0; i < desgloses_.Count(); ++i) {
    const TDesglose& candidato = *desgloses_.Get(i);
    if (candidato.GetValoresCount() != desglose->GetValoresCount()) return -1;
    // An empty candidate is skipped, so two variants without values never match.
    if (candidato.GetValoresCount() == 0) continue;
    bool iguales = true;
    for (int j = 0; j < candidato.GetValoresCount() && iguales; ++j) {
      const TValorPropiedad& a = *candidato.GetValor(j);
      const TValorPropiedad& b = *desglose->GetValor(j);
      if (a != b) iguales = false;
      const TPropiedad* pa = a.GetPropiedad();
      const TPropiedad* pb = b.GetPropiedad();
      // A property on one side only is a difference; two missing properties count as equal.
      if ((pa == nullptr) != (pb == nullptr) || (pa && *pa != *pb)) iguales = false;
    }
    if (iguales) return i;
  }
  return -1;
}

int TConjuntoDesgloses::LoadCodigosBarras(db::Query& query) {
  if (!owner_) return 0;
  // Closed before the width check, so the query is closed on every return.
  query.Close();
  if (!owner_->CabeCodigo()) return 0;
  // Codes already attached are dropped first, so a reload does not duplicate them.
  for (TDesglose& desglose : desgloses_) desglose.ClearCodigosBarras();
  query.SetSQL("SELECT D.DESGLOSE_,D.ARTICULO_,CB.CODIGO_, CB.TIPO");
  query.AddSQL(
      "FROM DESGLOSE D LEFT JOIN CODIGOBARRAS CB ON (D.DESGLOSE_=CB.DESGLOSE_ AND D.ARTICULO_ = "
      "CB.ARTICULO_)");
  query.AddSQL("WHERE D.ARTICULO_ = :articulo_");
  query.AddSQL("ORDER BY D.DESGLOSE_ ASC;");
  query.ParamByName("articulo_").SetString(owner_->GetArticulo());
  query.Open();
  int rows = 0;
  for (; !query.Eof(); query.Next()) {
    ++rows;
    if (query.FieldByName("CODIGO_").IsNull()) continue;
    // Each code goes to the variant with its number, wherever that variant
    // stands in the list.
    const int numero = query.FieldByName("DESGLOSE_").AsInteger();
    if (numero < 1) continue;
    const auto& todos = desgloses_.Elementos();
    auto it = std::find_if(todos.begin(), todos.end(),
                           [numero](const auto& d) { return d->GetDesglose() == numero; });
    if (it == todos.end()) continue;
    TCodigoBarras* codigo = (*it)->AddCodigoBarras();
    codigo->SetCodigo(query.FieldByName("CODIGO_").AsString());
    codigo->SetTipo(query.FieldByName("TIPO").AsString());
    // The code's owner is its variant's owner article.
    codigo->SetOwner((*it)->GetOwner());
  }
  query.Close();
  // Set only after a completed read, so CodigosCargados is true only for the article the codes
  // came from.
  codigosDe_ = owner_->GetArticulo();
  return rows;
}

// ---------------------------------------------------------------------------
// Writing

int TConjuntoDesgloses::Insert(db::Statement& sql) {
  // For an article still marked new nothing is written and the loaded marks stay as they were.
  if (!owner_ || owner_->GetNuevo()) return 0;
  int rows = 0;
  for (TDesglose& desglose : desgloses_) rows += desglose.Insert(sql);
  // After the insert, stock and codes count as loaded for this code, so StockCargado and
  // CodigosCargados answer true on a later Save.
  desgloses_.MarcarCargada(owner_->GetArticulo());
  codigosDe_ = owner_->GetArticulo();
  return rows;
}

int TConjuntoDesgloses::Save(db::Statement& sql) {
  if (!owner_) return 0;
  // Both answers are taken once, before any variant is written, and passed unchanged to every
  // update.
  const bool purgarStock = StockCargado();
  const bool purgarCodigos = CodigosCargados();
  int rows = 0;
  for (TDesglose& desglose : desgloses_) {
    // A new variant is inserted only when it is also modified; an unmodified one, new or not, is
    // skipped.
    if (desglose.GetNuevo() && desglose.GetModificado())
      rows += desglose.Insert(sql);
    else if (desglose.GetModificado())
      rows += desglose.Update(sql, purgarStock, purgarCodigos);
  }
  return rows;
}

// ---------------------------------------------------------------------------
// Selection

TDesglose* TConjuntoDesgloses::GetDesgloseSeleccionado() const {
  // The first selected variant in list order, or null when none is.
  for (TDesglose& desglose : desgloses_)
    if (desglose.GetSeleccionado()) return &desglose;
  return nullptr;
}

int TConjuntoDesgloses::GetNumeroSeleccionado() const {
  const TDesglose* desglose = GetDesgloseSeleccionado();
  return desglose ? desglose->GetDesglose() : 0;
}

void TConjuntoDesgloses::SetDesgloseSeleccionado(int numero) {
  // Selects every variant with that number and unselects the rest, so a number no variant has
  // clears the selection.
  for (TDesglose& desglose : desgloses_) desglose.SetSeleccionado(desglose.GetDesglose() == numero);
}

void TConjuntoDesgloses::ClearSeleccion(bool tambienCantidad) {
  for (TDesglose& desglose : desgloses_) {
    desglose.SetSeleccionado(false);
    // The selected quantity is zeroed only when asked.
    if (tambienCantidad) desglose.SetCantidadSeleccionada(0);
  }
}
