#include "model/pricing/Rapel.h"

#include <string>

#include "model/articles/Articulo.h"
#include "model/articles/Familia.h"
#include "model/articles/SubFamilia.h"
#include "model/core/ColumnWidth.h"
#include "model/core/Columnas.h"
#include "model/invoices/LineaAlmacen.h"
#include "model/parties/Cliente.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/db/Statement.h"

using columnas::Regla;
using columnas::Tipo;

namespace {

constexpr size_t kAnchoArticulo = TArticulo::kLongitudCodigo;
constexpr size_t kAnchoSubFamilia = 4;
constexpr size_t kAnchoFamilia = 3;
// ARTICULO.PROVEEDOR_.
constexpr size_t kAnchoProveedor = 10;

constexpr const char* kSelect =
    "SELECT RAPEL_, NOMBRE, CLIENTE_, FECHAINI, FECHAFIN, PERIODICIDAD, ARTICULO_, SUBFAMILIA_, "
    "FAMILIA_, TIPO_RAPEL, IMPORTE_GENERADO, IMPORTE_PAGADO, REFERENCIA_PAGO, CANTIDAD_VENDIDA, "
    "CERRADO\n"
    "FROM RAPEL R\n"
    "WHERE R.RAPEL_ = :rapel_";

constexpr const char* kSelectTramos =
    "SELECT TRAMO_, UDS_INICIAL, UDS_FINAL, CUANTIA\n"
    "FROM RAPEL_TRAMO\n"
    "WHERE RAPEL_ = :RAPEL_\n"
    "ORDER BY TRAMO_ ASC";

constexpr const char* kDeleteTramos = "DELETE FROM RAPEL_TRAMO WHERE RAPEL_ = :RAPEL_";
constexpr const char* kDelete = "DELETE FROM RAPEL WHERE RAPEL_ = :RAPEL_";

// The customer's sales of the period, one branch per kind of document, each
// giving units, litres, net and gross, and the sums over the three. Only
// sales delivery notes (goods out of kind 10) whose stock is applied count;
// tickets and POS invoices count from their opening date. The documents'
// dates carry a time: the period's bounds are whole days, so the last day
// counts until midnight. A branch whose VAT amounts are all NULL still adds
// its net base to the gross total. The line columns are qualified: the
// joined tables share several of their names. Each branch is followed by its
// scope line.
constexpr const char* kVentasCabecera[] = {
    "SELECT SUM(CANTIDAD) AS CANTIDAD, SUM(LITROS) AS LITROS, SUM(NETO) AS NETO, SUM(BRUTO) AS "
    "BRUTO",
    "FROM (",
};
constexpr const char* kVentasAlbaranes[] = {
    "SELECT SUM(LS.CANTIDAD) AS CANTIDAD, SUM(LS.CANTIDAD*A.LITROS) AS LITROS, SUM(LS.BASE) AS "
    "NETO, SUM(LS.BASE)+COALESCE(SUM(LS.IMPORTEIVA), 0) AS BRUTO",
    "FROM LINEASALIDA LS",
    "LEFT JOIN SALIDAALMACEN SA ON SA.TIPO_=LS.TIPO_ AND SA.SERIE_=LS.SERIE_ AND "
    "SA.NUMEROSALIDA_=LS.NUMERO_",
    "LEFT JOIN CLIENTE C ON C.CLIENTE_ = SA.CLIENTE_",
    "LEFT JOIN ARTICULO A ON A.ARTICULO_ = LS.ARTICULO_",
    "WHERE (SA.TIPO_=10 AND SA.STOCK = 'S') AND (:FECHAINICIAL <= CAST(SA.FECHA AS DATE) AND "
    "CAST(SA.FECHA AS DATE) <= :FECHAFINAL)",
    "AND (C.CLIENTE_ = :CLIENTE_)",
};
constexpr const char* kVentasTickets[] = {
    "UNION ALL",
    "SELECT SUM(LV.CANTIDAD) AS CANTIDAD, SUM(LV.CANTIDAD*A.LITROS) AS LITROS, SUM(LV.BASE) AS "
    "NETO, SUM(LV.BASE)+COALESCE(SUM(LV.CUANTIAIVA), 0) AS BRUTO",
    "FROM LINEAVENTA LV",
    "LEFT JOIN TICKET TI ON TI.TICKET_=LV.TICKET_ AND TI.SERIE_=LV.SERIE_ AND TI.CAJA_=LV.CAJA_",
    "LEFT JOIN CLIENTE C ON C.CLIENTE_ = TI.CLIENTE_",
    "LEFT JOIN ARTICULO A ON A.ARTICULO_ = LV.ARTICULO_",
    "WHERE (:FECHAINICIAL <= CAST(TI.FECHA_APERTURA AS DATE) AND CAST(TI.FECHA_APERTURA AS DATE) "
    "<= :FECHAFINAL)",
    "AND (C.CLIENTE_ = :CLIENTE_)",
};
constexpr const char* kVentasFacturas[] = {
    "UNION ALL",
    "SELECT SUM(LF.CANTIDAD) AS CANTIDAD, SUM(LF.CANTIDAD*A.LITROS) AS LITROS, SUM(LF.BASE) AS "
    "NETO, SUM(LF.BASE)+COALESCE(SUM(LF.CUANTIAIVA), 0) AS BRUTO",
    "FROM LINEAFACTURA LF",
    "LEFT JOIN FACTURA F ON F.FACTURA_=LF.FACTURA_ AND F.SERIE_=LF.SERIE_",
    "LEFT JOIN ARTICULO A ON A.ARTICULO_ = LF.ARTICULO_",
    "WHERE (:FECHAINICIAL <= CAST(F.FECHA_APERTURA AS DATE) AND CAST(F.FECHA_APERTURA AS DATE) "
    "<= :FECHAFINAL)",
    "AND (F.CLIENTE_ = :CLIENTE_)",
};
constexpr const char* kVentasPie = ")";

// The line tables' aliases, in the branches' order.
constexpr const char* kAlias[] = {"LS", "LV", "LF"};

template <size_t N>
void Lineas(db::Command& command, const char* const (&lineas)[N]) {
  for (const char* linea : lineas) command.AddSQL(linea);
}

// The date part of a date-time, which is what the DATE parameters take.
TDateTime SoloFecha(TDateTime valor) { return static_cast<TDateTime>(DateOf(valor)); }

double Campo(db::Query& query, const char* nombre) {
  return query.FieldByName(nombre).AsDouble();  // NULL reads as 0
}

}  // namespace

struct TRapel::SubFamiliaPropia {
  SubFamiliaPropia() { subFamilia->SetFamilia(familia.get()); }
  std::unique_ptr<TFamilia> familia = std::make_unique<TFamilia>();
  // Declared last, so freed first: it only borrows the family.
  std::unique_ptr<TSubFamilia> subFamilia = std::make_unique<TSubFamilia>();
};

struct TRapel::Columnas {
  using T = columnas::Tabla<TRapel, &TRapel::d_>;
  using R = TRapel;

  // The customer and the scope come from the objects the rebate holds; with
  // none, the column is NULL (Guardar binds that for the scope codes).
  static Variant Cliente(const R& r) {
    return r.cliente_ ? Variant(r.cliente_->GetCliente()) : Variant();
  }
  static Variant Articulo(const R& r) {
    return Variant(r.articulo_ ? r.articulo_->GetArticulo() : std::string());
  }
  static Variant SubFamilia(const R& r) {
    return Variant(r.subFamilia_ ? r.subFamilia_->subFamilia->GetSubFamilia() : std::string());
  }
  static Variant Familia(const R& r) {
    return Variant(r.familia_ ? r.familia_->GetFamilia() : std::string());
  }
  // The type has always been bound as the text of the integer.
  static Variant TipoRapel(const R& r) { return Variant(std::to_string(r.d_.TIPO_RAPEL)); }
  static void SetTipoRapel(R& r, const Variant& v) {
    r.d_.TIPO_RAPEL = v.AsString().empty() ? 0 : v.AsInteger();
  }

  static constexpr columnas::Columna<TRapel> kTabla[] = {
      T::De<&Datos::RAPEL_>("RAPEL_"),
      T::De<&Datos::NOMBRE>("NOMBRE", 100),
      T::Propia("CLIENTE_", Tipo::Entero, Cliente, nullptr).SinCarga(),
      T::Fecha<&Datos::FECHAINI>("FECHAINI"),
      T::Fecha<&Datos::FECHAFIN>("FECHAFIN"),
      T::De<&Datos::PERIODICIDAD>("PERIODICIDAD", 20),
      T::Propia("ARTICULO_", Tipo::Texto, Articulo, nullptr, Regla::Normal, kAnchoArticulo)
          .SinCarga(),
      T::Propia("SUBFAMILIA_", Tipo::Texto, SubFamilia, nullptr, Regla::Normal, kAnchoSubFamilia)
          .SinCarga(),
      T::Propia("FAMILIA_", Tipo::Texto, Familia, nullptr, Regla::Normal, kAnchoFamilia).SinCarga(),
      T::Propia("TIPO_RAPEL", Tipo::Texto, TipoRapel, SetTipoRapel),
      T::De<&Datos::IMPORTE_GENERADO>("IMPORTE_GENERADO"),
      T::De<&Datos::IMPORTE_PAGADO>("IMPORTE_PAGADO"),
      T::De<&Datos::REFERENCIA_PAGO>("REFERENCIA_PAGO", 250),
      T::De<&Datos::CANTIDAD_VENDIDA>("CANTIDAD_VENDIDA"),
      T::De<&Datos::CERRADO>("CERRADO", Regla::SiNo),
  };
  // The order of the insert, the update and the select.
  static constexpr const char* kColumnas[] = {
      "RAPEL_",           "NOMBRE",         "CLIENTE_",        "FECHAINI",         "FECHAFIN",
      "PERIODICIDAD",     "ARTICULO_",      "SUBFAMILIA_",     "FAMILIA_",         "TIPO_RAPEL",
      "IMPORTE_GENERADO", "IMPORTE_PAGADO", "REFERENCIA_PAGO", "CANTIDAD_VENDIDA", "CERRADO"};
  static inline const columnas::Registro kRegistro{"RAPEL", "insert, update, select", kColumnas};

  // The load's groups, read in this order around the objects it creates.
  static constexpr const char* kCargaCodigo[] = {"RAPEL_"};
  static constexpr const char* kCargaPeriodo[] = {"NOMBRE", "FECHAINI", "FECHAFIN", "PERIODICIDAD"};
  static constexpr const char* kCargaImportes[] = {"TIPO_RAPEL",      "IMPORTE_GENERADO",
                                                   "IMPORTE_PAGADO",  "CANTIDAD_VENDIDA",
                                                   "REFERENCIA_PAGO", "CERRADO"};
};

TRapel::TRapel() : articulo_(nullptr, &TArticuloConCompanias::Liberar) {
  tabla_ = "RAPEL";
  campoClave_ = "RAPEL_";
  claveNumerica_ = true;
}

TRapel::~TRapel() { ClearTramos(); }

void TRapel::SetCodigo(const Variant& codigo) { d_.RAPEL_ = codigo.AsInteger(); }

void TRapel::Clear() {
  Datos limpio;
  limpio.FECHAINI = EncodeDate(1899, 1, 1);
  limpio.FECHAFIN = EncodeDate(2999, 1, 1);
  // What the Heineken interface recorded of the payments outlives a Clear.
  limpio.REFERENCIA_PAGO = std::move(d_.REFERENCIA_PAGO);
  limpio.CERRADO = d_.CERRADO;
  d_ = std::move(limpio);
  cliente_.reset();
  ClearAmbito();
  ClearTramos();
  AddTramo()->SetTramo(1);
  SetFlags(true, false, false);
}

void TRapel::SetDatos(db::Command& row) {
  columnas::CargarColumnas<TRapel>(Columnas::kTabla, *this, row, Columnas::kCargaCodigo);
  cliente_.reset();
  ClearAmbito();
  SetCliente(row.FieldByName("cliente_").AsInteger());
  columnas::CargarColumnas<TRapel>(Columnas::kTabla, *this, row, Columnas::kCargaPeriodo);
  if (const db::Field& f = row.FieldByName("articulo_"); !f.IsNull()) SetArticulo(f.AsString());
  if (const db::Field& f = row.FieldByName("subfamilia_"); !f.IsNull()) SetSubFamilia(f.AsString());
  if (const db::Field& f = row.FieldByName("familia_"); !f.IsNull()) SetFamilia(f.AsString());
  columnas::CargarColumnas<TRapel>(Columnas::kTabla, *this, row, Columnas::kCargaImportes);
  SetFlags(false, false, true);
}

int TRapel::Select(db::Query& query) {
  query.SetSQL(kSelect);
  query.ParamByName("rapel_").SetInteger(d_.RAPEL_);
  query.Open();
  const int count = query.RecordCount();
  if (count > 0) {
    query.First();
    SetDatos(query);
    // Each load replaces the query's statement: the rebate's row is read
    // first, and the tiers last.
    if (cliente_) cliente_->Select(query);
    if (articulo_) articulo_->Select(query);
    if (subFamilia_) subFamilia_->subFamilia->Select(query);
    if (familia_) familia_->Select(query);
    LoadTramos(query, d_.RAPEL_);
    nuevo_ = false;
    modificado_ = false;
  }
  query.Close();
  return count;
}

int TRapel::Guardar(db::Statement& sql, const std::string& texto) {
  // Every width is checked before the statement is touched.
  columnas::CheckAnchos<TRapel>(Columnas::kTabla, *this, Columnas::kColumnas);
  sql.SetSQL(texto);
  columnas::Asignar<TRapel>(Columnas::kTabla, *this, sql, Columnas::kColumnas);
  if (!articulo_) sql.ParamByName("ARTICULO_").SetNull();
  if (!subFamilia_) sql.ParamByName("SUBFAMILIA_").SetNull();
  if (!familia_) sql.ParamByName("FAMILIA_").SetNull();
  return ExecuteAndClose(sql);
}

int TRapel::Insert(db::Statement& sql) {
  static const std::string texto = columnas::TextoInsert("RAPEL", Columnas::kColumnas);
  const int rows = Guardar(sql, texto);
  InsertTramos(sql);
  SetFlags(false, false, false);
  return rows;
}

int TRapel::Update(db::Statement& sql) {
  static const std::string texto = columnas::TextoUpdate("RAPEL", Columnas::kColumnas, {"RAPEL_"});
  const int rows = Guardar(sql, texto);
  satelite::Sincronizar(
      tramos_, sql,
      satelite::ReemplazarTodas{.borrarTodas = [this](db::Statement& s) { DeleteTramos(s); },
                                .insertar = [this](db::Statement& s) { InsertTramos(s); }});
  SetFlags(false, false, true);
  return rows;
}

int TRapel::Delete(db::Statement& sql) {
  DeleteTramos(sql);
  sql.SetSQL(kDelete);
  sql.ParamByName("RAPEL_").SetInteger(d_.RAPEL_);
  const int rows = ExecuteAndClose(sql);
  SetFlags(false, false, false);
  return rows;
}

// ---------------------------------------------------------------------------
// Tiers

void TRapel::ClearTramos() { tramos_.Clear(); }

TRapelTramo* TRapel::AddTramo() {
  TRapelTramo* tramo = tramos_.Add();
  tramo->Clear();
  tramo->SetPropietario(this);
  return tramo;
}

int TRapel::LoadTramos(db::Query& query, int32_t codigo) {
  query.SetSQL(kSelectTramos);
  query.ParamByName("RAPEL_").SetInteger(codigo);
  if (query.OpenFirst()) {
    ClearTramos();
    do {
      TRapelTramo* tramo = AddTramo();
      tramo->SetRapel(codigo);
      tramo->SetTramo(query.FieldByName("TRAMO_").AsInteger());
      tramo->SetUdsInicial(query.FieldByName("UDS_INICIAL").AsInteger());
      tramo->SetUdsFinal(query.FieldByName("UDS_FINAL").AsInteger());
      tramo->SetCuantia(query.FieldByName("CUANTIA").AsDouble());
    } while (query.Next());
  }
  const int count = query.RecordCount();
  query.Close();
  return count;
}

int TRapel::InsertTramos(db::Statement& sql) {
  int numero = 0;
  for (TRapelTramo& tramo : tramos_) {
    tramo.SetRapel(d_.RAPEL_);
    tramo.SetTramo(++numero);
    tramo.Insert(sql);
  }
  return numero;
}

int TRapel::DeleteTramos(db::Statement& sql) {
  sql.SetSQL(kDeleteTramos);
  sql.ParamByName("RAPEL_").SetInteger(d_.RAPEL_);
  const int rows = ExecuteAndClose(sql);
  SetFlags(false, false, false);
  return rows;
}

double TRapel::GetCuantiaTramo(double valor) const {
  for (const TRapelTramo& tramo : tramos_)
    if (tramo.Contiene(valor)) return tramo.GetCuantia();
  return 0;
}

// ---------------------------------------------------------------------------
// Customer and scope

void TRapel::SetCliente(int32_t codigo) {
  cliente_ = std::make_unique<TCliente>();
  cliente_->SetCliente(codigo);
}

void TRapel::SetArticulo(const std::string& codigo) {
  articulo_ = TArticuloConCompanias::Crear();
  articulo_->SetArticulo(codigo);
}

void TRapel::SetSubFamilia(const std::string& codigo) {
  subFamilia_ = std::make_unique<SubFamiliaPropia>();
  subFamilia_->subFamilia->SetSubFamilia(codigo);
}

void TRapel::SetFamilia(const std::string& codigo) {
  familia_ = std::make_unique<TFamilia>();
  familia_->SetFamilia(codigo);
}

void TRapel::ClearAmbito() {
  articulo_.reset();
  subFamilia_.reset();
  familia_.reset();
}

TSubFamilia* TRapel::GetSubFamilia() const {
  return subFamilia_ ? subFamilia_->subFamilia.get() : nullptr;
}

// ---------------------------------------------------------------------------
// The computation

TRapel::Totales TRapel::SumaVentas(db::Query& query) const {
  // The article first, else the family, else the subfamily; with none of
  // them every line of the customer counts.
  const char* columna = nullptr;
  std::string codigo;
  if (articulo_) {
    columna = "ARTICULO_";
    codigo = articulo_->GetArticulo();
  } else if (familia_) {
    columna = "FAMILIA_";
    codigo = familia_->GetFamilia();
  } else if (subFamilia_) {
    columna = "SUBFAMILIA_";
    codigo = subFamilia_->subFamilia->GetSubFamilia();
  }
  auto ambito = [&](const char* alias) {
    if (columna)
      query.AddSQL(std::string("AND (") + alias + "." + columna + " = :" + columna + ")");
  };

  query.ClearSQL();
  Lineas(query, kVentasCabecera);
  Lineas(query, kVentasAlbaranes);
  ambito(kAlias[0]);
  Lineas(query, kVentasTickets);
  ambito(kAlias[1]);
  Lineas(query, kVentasFacturas);
  ambito(kAlias[2]);
  query.AddSQL(kVentasPie);
  query.ParamByName("FECHAINICIAL").SetDateTime(SoloFecha(d_.FECHAINI));
  query.ParamByName("FECHAFINAL").SetDateTime(SoloFecha(d_.FECHAFIN));
  query.ParamByName("CLIENTE_").SetInteger(cliente_->GetCliente());
  if (columna) query.ParamByName(columna).SetString(codigo);

  Totales totales;
  if (query.OpenFirst()) {
    totales.cantidad = Campo(query, "CANTIDAD");
    totales.litros = Campo(query, "LITROS");
    totales.neto = Campo(query, "NETO");
    totales.bruto = Campo(query, "BRUTO");
  }
  query.Close();
  return totales;
}

void TRapel::CalculaRapel(db::Query& query) {
  if (!cliente_) return;
  // A code wider than its column is refused naming the field before the sums
  // run, as the save at the end would refuse it.
  columnas::CheckAnchos<TRapel>(Columnas::kTabla, *this, Columnas::kColumnas);
  const Totales totales = SumaVentas(query);

  // The whole total takes the rate of the tier it reaches: tiers are not
  // applied band by band. Nothing is rounded.
  double importe = 0;
  auto porUnidad = [&](double medida) {
    d_.CANTIDAD_VENDIDA = medida;
    importe = GetCuantiaTramo(medida) * medida;
  };
  auto porcentaje = [&](double medida) {
    d_.CANTIDAD_VENDIDA = medida;
    importe = GetCuantiaTramo(medida) / 100 * medida;
  };
  switch (d_.TIPO_RAPEL) {
    case kUnidades:
      porUnidad(totales.cantidad);
      break;
    case kLitros:
      porUnidad(totales.litros);
      break;
    case kNeto:
      porcentaje(totales.neto);
      break;
    case kBruto:
      porcentaje(totales.bruto);
      break;
    default:
      // A type the rebate does not know generates nothing and keeps the
      // measure it had.
      break;
  }
  d_.IMPORTE_GENERADO = importe;

  // The row and the tiers are stored in the caller's transaction; the
  // statement goes with this call, whatever way it ends.
  db::Statement sql(*query.GetDatabase(), *query.GetTransaction());
  Update(sql);
}

double TRapel::CalculaImporteLinea(const TLineaAlmacen& linea) const {
  const double cuantia = GetCuantiaTramo(d_.CANTIDAD_VENDIDA);
  switch (d_.TIPO_RAPEL) {
    case kUnidades:
      return cuantia * linea.GetCantidad();
    case kLitros:
      return cuantia * linea.GetCantidad() * linea.GetArticulo().GetLitros();
    case kNeto:
      return cuantia / 100 * linea.GetBase();
    case kBruto:
      return cuantia / 100 * (linea.GetBase() + linea.GetImporteIva());
    default:
      return 0;
  }
}

std::string TRapel::GetRefProveedor(db::Query& query, const std::string& proveedor) {
  query.Close();
  // A code wider than its column names no stored article.
  if (!columnwidth::Fits(proveedor, kAnchoProveedor)) return {};
  // Subfamily, else family; the article plays no part here.
  const char* columna = nullptr;
  std::string codigo;
  if (subFamilia_) {
    columna = "SUBFAMILIA_";
    codigo = subFamilia_->subFamilia->GetSubFamilia();
    if (!columnwidth::Fits(codigo, kAnchoSubFamilia)) return {};
  } else if (familia_) {
    columna = "FAMILIA_";
    codigo = familia_->GetFamilia();
    if (!columnwidth::Fits(codigo, kAnchoFamilia)) return {};
  }
  query.SetSQL(
      "SELECT FAMILIA_, SUBFAMILIA_, PROVEEDOR_, REFPROVEEDOR FROM ARTICULO\n"
      "WHERE PROVEEDOR_ = :PROVEEDOR_\n"
      "AND PROVEEDOR_ <> ''");
  if (columna) query.AddSQL(std::string("AND (") + columna + " = :" + columna + ")");
  query.ParamByName("PROVEEDOR_").SetString(proveedor);
  if (columna) query.ParamByName(columna).SetString(codigo);
  std::string referencia;
  if (query.OpenFirst()) referencia = query.FieldByName("REFPROVEEDOR").AsString();
  query.Close();
  return referencia;
}
