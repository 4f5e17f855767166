/*
 * Stores a salesperson in VENDEDOR. One column table, listed in the insert's column order, drives
 * the clearing, the fill, the width check and the binding; entries marked Aparte or SinCarga go
 * through accessors on the user side or on the owned objects. SetDatos reads the user side, then
 * the table, then both units and the department by hand, each as far as the row allows. Select
 * fills from the row and then completes both units from MAGNITUD on a second query. Guardar checks
 * the widths, resolves the province and country names, binds the parameters and runs the
 * statement; Insert, Update and Delete then set the flags.
 */
#include "model/parties/Vendedor.h"

#include "config/Perfil.h"
#include "model/articles/Magnitud.h"
#include "model/core/ColumnWidth.h"
#include "model/core/Columnas.h"
#include "model/parties/Departamento.h"
#include "model/parties/NombreOTexto.h"
#include "model/pricing/TablaComision.h"
#include "platform/core/Exception.h"
#include "platform/db/Query.h"
#include "platform/db/Statement.h"

using columnas::Regla;
using columnas::Tipo;

struct TVendedor::Columnas {
  using T = columnas::Tabla<TVendedor, &TVendedor::d_>;
  using V = TVendedor;

  // The user side's fields and the owned objects' codes: they clear and copy
  // themselves (Aparte), and the load reads them in steps of its own
  // (SinCarga).
  static Variant Codigo(const V& v) { return Variant(v.Vendedor); }
  // The code lives in the user side's Vendedor field, not in Datos.
  static void SetCodigo(V& v, const Variant& x) { v.Vendedor = x.AsString(); }
  static Variant Login(const V& v) { return Variant(v.NombreLogin); }
  static Variant Pass(const V& v) { return Variant(v.Pass); }
  static Variant Tag(const V& v) { return Variant(v.UsrTagId); }
  // The tag goes in through the user side's setter.
  static void SetTag(V& v, const Variant& x) { v.SetUsrTagId(x.AsString()); }
  static Variant Perfil(const V& v) { return Variant(v.Perfil->GetCodigoPerfil()); }
  static Variant Magnitud(const V& v) { return Variant(v.magnitud_->GetMagnitud()); }
  static Variant Magnitud2(const V& v) { return Variant(v.magnitud2_->GetMagnitud()); }
  static Variant Departamento(const V& v) { return Variant(v.departamento_->GetDepartamento()); }
  // A code of 0 or below names no table.
  static Variant Tabla(const V& v) {
    const int codigo = v.tablaComision_->GetTablaComision();
    // Table code 0 binds NULL to TABLACOMISION; table code 3 binds 3.
    return codigo > 0 ? Variant(codigo) : Variant();
  }
  static void SetTabla(V& v, const Variant& x) {
    // A NULL column loads as 0, which the accessor above writes back as NULL; the code is narrowed
    // to 16 bits.
    v.tablaComision_->SetTablaComision(static_cast<int16_t>(x.IsNull() ? 0 : x.AsInt64()));
  }
  static Variant Provincia(const V& v) { return Variant(v.provincia_.GetProvincia()); }
  static void SetProvincia(V& v, const Variant& x) {
    v.provincia_.SetProvincia(static_cast<int32_t>(x.AsInt64()));
  }
  static Variant Pais(const V& v) { return Variant(v.pais_.GetPais()); }
  // The province looks its name up within its own country.
  static void SetPais(V& v, const Variant& x) {
    const auto codigo = static_cast<int32_t>(x.AsInt64());
    v.provincia_.GetPais().SetPais(codigo);
    v.pais_.SetPais(codigo);
  }

  // In the order of the insert's column list, which the ERP's programs know.
  static constexpr columnas::Columna<V> kTabla[] = {
      T::Propia("VENDEDOR_", Tipo::Texto, Codigo, SetCodigo, Regla::Normal, kAnchoCodigo).Aparte(),
      T::De<&Datos::nombre>("NOMBRE", 60),
      T::De<&Datos::comision>("COMISION"),
      T::Propia("LOGIN", Tipo::Texto, Login, nullptr, Regla::Normal, kAnchoLogin).SinCarga(),
      T::Propia("PASS", Tipo::Texto, Pass, nullptr, Regla::Normal, kAnchoPass).SinCarga(),
      T::Propia("MAGNITUD_", Tipo::Texto, Magnitud, nullptr, Regla::NuloSiVacio, 2).SinCarga(),
      T::De<&Datos::costeMO>("COSTEMO"),
      T::De<&Datos::imagen>("IMAGEN", 255),
      T::Propia("TABLACOMISION", Tipo::Entero, Tabla, SetTabla).Aparte(),
      T::De<&Datos::categoria>("CATEGORIA", 30),
      T::De<&Datos::nif>("NIF", 20),
      T::De<&Datos::nombreCompleto>("NOMBRE_COMPLETO", 100),
      T::De<&Datos::direccion>("DIRECCION", 100),
      T::De<&Datos::poblacion>("POBLACION", 50),
      // Written from the province's and the country's names (Guardar).
      T::De<&Datos::provincia>("PROVINCIA", 50),
      T::De<&Datos::cPostal>("CPOSTAL", 10),
      T::De<&Datos::pais>("PAIS", 50),
      T::De<&Datos::tlfFijo>("TLFFIJO", 20),
      T::De<&Datos::tlfMovil>("TLFMOVIL", 20),
      T::De<&Datos::email>("EMAIL", 100),
      T::De<&Datos::puesto>("PUESTO", 50),
      T::De<&Datos::costeMO2>("COSTEMO_2"),
      T::De<&Datos::tarifaMO1>("TARIFAMO_1"),
      T::De<&Datos::tarifaMO2>("TARIFAMO_2"),
      T::Propia("MAGNITUD2_", Tipo::Texto, Magnitud2, nullptr, Regla::NuloSiVacio, 2).SinCarga(),
      T::Propia("PROVINCIA_", Tipo::Entero, Provincia, SetProvincia, Regla::NuloSiCero).Aparte(),
      T::Propia("PAIS_", Tipo::Entero, Pais, SetPais, Regla::NuloSiCero).Aparte(),
      T::Propia("USRTAGID", Tipo::Texto, Tag, SetTag, Regla::NuloSiVacio, kAnchoUsrTagId)
          .Opcional()
          .Aparte(),
      T::Propia("DEPARTAMENTO_", Tipo::Texto, Departamento, nullptr, Regla::NuloSiVacio, 4)
          .SinCarga(),
      T::De<&Datos::googleCalendarId>("GOOGLE_CALENDAR_ID", 255).Opcional(),
      T::De<&Datos::avisoAcciones>("AVISO_ACCIONES", Regla::SiNo).Opcional(),
      T::De<&Datos::avisoAntelacionMin>("AVISO_ANTELACION_MIN").Opcional(),
      T::De<&Datos::emailCC>("EMAILCC", 100).Opcional(),
      T::Fecha<&Datos::fechaAlta>("FECHAALTA").Opcional().InicialAhora(),
      // A leaving date without a day (a time alone) is no date.
      T::Fecha<&Datos::fechaBaja>("FECHABAJA", Regla::NuloSinDia).Opcional(),
      T::De<&Datos::ctaContable>("CTACONTABLE", 20).Opcional(),
      T::Propia("PERFIL_", Tipo::Texto, Perfil, nullptr, Regla::NuloSiVacio, 8).SinCarga(),
      T::De<&Datos::repartidor>("REPARTIDOR", Regla::SoloUno).Opcional(),
  };
  // The same 38 names as kTabla, in the same order; the width check, the binding and the generated
  // insert and update texts all take them.
  static constexpr const char* kColumnas[] = {
      "VENDEDOR_",
      "NOMBRE",
      "COMISION",
      "LOGIN",
      "PASS",
      "MAGNITUD_",
      "COSTEMO",
      "IMAGEN",
      "TABLACOMISION",
      "CATEGORIA",
      "NIF",
      "NOMBRE_COMPLETO",
      "DIRECCION",
      "POBLACION",
      "PROVINCIA",
      "CPOSTAL",
      "PAIS",
      "TLFFIJO",
      "TLFMOVIL",
      "EMAIL",
      "PUESTO",
      "COSTEMO_2",
      "TARIFAMO_1",
      "TARIFAMO_2",
      "MAGNITUD2_",
      "PROVINCIA_",
      "PAIS_",
      "USRTAGID",
      "DEPARTAMENTO_",
      "GOOGLE_CALENDAR_ID",
      "AVISO_ACCIONES",
      "AVISO_ANTELACION_MIN",
      "EMAILCC",
      "FECHAALTA",
      "FECHABAJA",
      "CTACONTABLE",
      "PERFIL_",
      "REPARTIDOR",
  };
  static inline const columnas::Registro kRegistro{"VENDEDOR", "insert, update", kColumnas};

  // Both statements bind the code as vendedor_, the one parameter each text names.
  static constexpr const char* kSelect = "SELECT * FROM VENDEDOR WHERE vendedor_ = :vendedor_";
  static constexpr const char* kDelete = "DELETE FROM VENDEDOR WHERE vendedor_ = :vendedor_";
};

namespace {

// A unit from the salesperson's row: its code and, where the row joins
// MAGNITUD, its flags. Whatever the row lacks ends the step; the unit keeps
// what it got.
void CargarUnidad(TMagnitud& unidad, db::Command& row, const char* codigo, const char* sexagesimal,
                  const char* porCajas) {
  // Cleared first, so a row without the code column, or with a NULL code, leaves an empty unit
  // rather than the previous values.
  unidad.Clear();
  try {
    const db::Field& campo = row.FieldByName(codigo);
    if (campo.IsNull()) return;
    unidad.SetMagnitud(campo.AsString());
    // A flag is set only by the exact text S; any other text reads as false.
    unidad.SetSexagesimal(row.FieldByName(sexagesimal).AsString() == "S");
    unidad.SetPorCajas(row.FieldByName(porCajas).AsString() == "S");
  } catch (const Exception&) {
  }
}

// The unit of the row's code, read from MAGNITUD; a failure leaves it with
// what it got.
void SelectUnidad(TMagnitud& unidad, db::Command& row, const char* codigo, db::Query& query) {
  // Cleared first for the same reason as in CargarUnidad; the unit's Select runs on the query the
  // caller passes in.
  unidad.Clear();
  try {
    const db::Field& campo = row.FieldByName(codigo);
    if (campo.IsNull()) return;
    unidad.SetMagnitud(campo.AsString());
    // Select fills the unit from MAGNITUD; any Exception it raises is swallowed and the unit keeps
    // its code.
    unidad.Select(query);
  } catch (const Exception&) {
  }
}

}  // namespace

TVendedor::TVendedor()
    : tablaComision_(std::make_unique<TTablaComision>()),
      magnitud_(std::make_unique<TMagnitud>()),
      magnitud2_(std::make_unique<TMagnitud>()),
      departamento_(std::make_unique<TDepartamento>()) {
  // The base's table, key field, text key and object code.
  tabla_ = "VENDEDOR";
  campoClave_ = "VENDEDOR_";
  claveNumerica_ = false;
  longitudCodigo_ = 4;
  titulo_ = "Vendedor";
  codigoObjeto_ = "VEND";
  // A new salesperson starts with the current moment as its joining date.
  d_.fechaAlta = Now();
}

TVendedor::~TVendedor() = default;

void TVendedor::Clear() {
  Vendedor.clear();
  SetLogin("");
  SetPass("");
  // The table clears the plain fields; the owned objects and the user side follow in the calls
  // after it.
  columnas::Limpiar<TVendedor>(Columnas::kTabla, *this);
  magnitud_->Clear();
  TUsuario::Clear();
  tablaComision_->Clear();
  magnitud2_->Clear();
  provincia_.Clear();
  pais_.Clear();
  departamento_->Clear();
  SetFlags(true, false, false);
}

void TVendedor::SetDatos(db::Command& row) {
  // Read by name first; a row without VENDEDOR_ raises before anything else changes.
  Vendedor = row.FieldByName("VENDEDOR_").AsString();
  TUsuario::SetDatos(row);
  columnas::Cargar<TVendedor>(Columnas::kTabla, *this, row);
  // The flag columns come from a join with MAGNITUD; those of the second unit carry the suffix 1.
  CargarUnidad(*magnitud_, row, "MAGNITUD_", "sexagesimal", "porcajas");
  CargarUnidad(*magnitud2_, row, "MAGNITUD2_", "sexagesimal1", "porcajas1");
  // Cleared first, so a missing or NULL DEPARTAMENTO_ leaves no department.
  departamento_->Clear();
  try {
    const db::Field& campo = row.FieldByName("DEPARTAMENTO_");
    if (!campo.IsNull()) departamento_->SetDepartamento(campo.AsString());
  } catch (const Exception&) {
  }
  // Loaded: the fill leaves the new flag down.
  SetFlags(false, false, true);
}

int TVendedor::Select(db::Query& query) {
  // Closed before the width check, so an early return of 0 still leaves the query closed.
  query.Close();
  // No salesperson has a longer code.
  if (!columnwidth::Fits(Vendedor, kAnchoCodigo)) return 0;
  query.SetSQL(Columnas::kSelect);
  query.ParamByName("vendedor_").SetString(Vendedor);
  // No row: the query is closed and the object keeps its values.
  if (!query.OpenFirst()) {
    query.Close();
    return 0;
  }
  // Counted before the fill, which reads the first row.
  const int count = query.RecordCount();
  SetDatos(query);
  {
    // Freed on every path, an error of the load included.
    db::Query unidades(*query.GetDatabase(), *query.GetTransaction());
    SelectUnidad(*magnitud_, query, "MAGNITUD_", unidades);
    SelectUnidad(*magnitud2_, query, "MAGNITUD2_", unidades);
  }
  nuevo_ = false;
  modificado_ = false;
  query.Close();
  return count;
}

int TVendedor::Guardar(db::Statement& sql, const std::string& texto, bool esUpdate) {
  // Only an update needs a profile; an insert with an empty profile is not stopped here.
  if (esUpdate && Perfil->GetCodigoPerfil().empty()) throw Exception("Debe seleccionar un perfil");
  // Every width is checked before any name is looked up or the statement text is set.
  columnas::CheckAnchos<TVendedor>(Columnas::kTabla, *this, Columnas::kColumnas);

  // The names of the province's and the country's codes, where the
  // reference tables have them: a salesperson loaded with its codes only
  // would otherwise write empty or stale names over the stored ones.
  const NombresLugar nombres = NombresFila(sql, provincia_, d_.provincia, pais_, d_.pais);

  sql.SetSQL(texto);
  columnas::Asignar<TVendedor>(Columnas::kTabla, *this, sql, Columnas::kColumnas);
  // These replace the PROVINCIA and PAIS texts that the table bound from Datos.
  sql.ParamByName("PROVINCIA").SetString(nombres.provincia);
  sql.ParamByName("PAIS").SetString(nombres.pais);
  // The password keeps the form the ERP's programs read; the log never
  // shows it.
  sql.ParamByName("PASS").SetSecret();
  // The tag is kept out of the log the same way, after its value is bound.
  sql.ParamByName("USRTAGID").SetSecret();
  return sql.Execute();
}

int TVendedor::Insert(db::Statement& sql) {
  // Built once, on the first insert, from kColumnas.
  static const std::string texto = columnas::TextoInsert("VENDEDOR", Columnas::kColumnas);
  const int rows = Guardar(sql, texto, false);
  SetFlags(false, false, false);
  return rows;
}

int TVendedor::Update(db::Statement& sql) {
  // VENDEDOR_ is the key of the row to update; the text is built once, on the first update.
  static const std::string texto =
      columnas::TextoUpdate("VENDEDOR", Columnas::kColumnas, {"VENDEDOR_"});
  // Passing true makes Guardar check the profile first.
  const int rows = Guardar(sql, texto, true);
  SetFlags(false, false, true);
  return rows;
}

int TVendedor::Delete(db::Statement& sql) {
  sql.Close();
  int rows = 0;
  // A code longer than the column deletes nothing, and the flags still drop.
  if (columnwidth::Fits(Vendedor, kAnchoCodigo)) {
    sql.SetSQL(Columnas::kDelete);
    sql.ParamByName("vendedor_").SetString(Vendedor);
    rows = sql.Execute();
  }
  SetFlags(false, false, false);
  return rows;
}

TVendedor& TVendedor::Assign(const TVendedor& other) {
  // The user side goes first, then the code it holds, then the data and each owned object.
  TUsuario::Assign(other);
  SetVendedor(other.Vendedor);
  d_ = other.d_;
  // Each owned object copies the other's through its own Assign, so the two salespeople keep
  // separate objects.
  tablaComision_->Assign(*other.tablaComision_);
  magnitud_->Assign(*other.magnitud_);
  provincia_.Assign(other.provincia_);
  pais_.Assign(other.pais_);
  magnitud2_->Assign(*other.magnitud2_);
  departamento_->Assign(*other.departamento_);
  return *this;
}
