/*
 * Builds the SQL text and parameter bindings of the three Heineken export filters (customers,
 * delivery-note lines with their grouped summary, and sales), and does the database work an export
 * carries out: stamping delivery-note lines with their summary number and paying or closing
 * rebates. Each statement is assembled as a list of lines joined by newlines, and optional
 * conditions are added only when their filter value asks for them. The bindings use FindParam for
 * exactly those optional parameters, so a statement without the clause is bound without error. The
 * Prepara* functions close the query, set the new text, bind it and prepare it. PagoRapel and
 * CloseRapeles ask through the TRapelesExport callback, write rebates through its statements, and
 * CloseRapeles appends closing records to the sales file's records.
 */
#include "partners/heineken/ExportacionHeineken.h"

#include <algorithm>

#include "model/articles/Articulo.h"
#include "model/parties/Cliente.h"
#include "model/pricing/Rapel.h"
#include "platform/core/Exception.h"
#include "platform/core/FormatSettings.h"
#include "platform/core/TextUtils.h"
#include "platform/db/Query.h"
#include "platform/db/Statement.h"

namespace heineken {

namespace {

// Puts a newline between lines but none after the last one; an empty list gives an empty text.
std::string Une(const std::vector<std::string>& lineas) {
  std::string texto;
  for (const std::string& linea : lineas) {
    if (!texto.empty()) texto += "\n";
    texto += linea;
  }
  return texto;
}

// The default open range (empty start, end kFinCodigoHeineken) adds no condition, so customers
// whose Heineken code is null stay in, which a comparison in SQL would drop.
bool HayRangoHeineken(const std::string& ini, const std::string& fin) {
  return !ini.empty() || fin != kFinCodigoHeineken;
}

// Prepares only once; a query that is already prepared keeps its plan.
void Prepara(db::Query& query) {
  if (!query.Prepared()) query.Prepare();
}

// The bindings the three filters share, each only where its statement has
// the parameter.
template <class Filtro>
void BindCliente(db::Query& query, const Filtro& f) {
  // The customer and customer-type ranges are bound with ParamByName because every filter
  // statement carries them; the Heineken code range and the group go through FindParam because
  // their clauses are added only conditionally.
  query.ParamByName("CLIENTE_INI").SetInteger(f.clienteIni);
  query.ParamByName("CLIENTE_FIN").SetInteger(f.clienteFin);
  if (db::Param* p = query.FindParam("CODIGO_HEINEKEN_INI")) p->SetString(f.hesaIni);
  if (db::Param* p = query.FindParam("CODIGO_HEINEKEN_FIN")) p->SetString(f.hesaFin);
  query.ParamByName("TIPOCLIENTE_HEINEKEN_INI").SetString(f.tipoIni);
  query.ParamByName("TIPOCLIENTE_HEINEKEN_FIN").SetString(f.tipoFin);
  if (db::Param* p = query.FindParam("GRUPO")) p->SetString(f.grupo);
}

// Series, number and date ranges, bound by the delivery-note and sales filters; the customer
// filter has none of these.
template <class Filtro>
void BindNotas(db::Query& query, const Filtro& f) {
  query.ParamByName("SERIE_INI").SetInteger(f.serieIni);
  query.ParamByName("SERIE_FIN").SetInteger(f.serieFin);
  query.ParamByName("NUMERO_INI").SetInteger(f.numeroIni);
  query.ParamByName("NUMERO_FIN").SetInteger(f.numeroFin);
  query.ParamByName("FECHA_INI").SetDateTime(f.fechaIni);
  query.ParamByName("FECHA_FIN").SetDateTime(f.fechaFin);
}

// A line of family ENV or starting with E0 counts as a sale whatever its sign, and any other
// family only with a positive quantity; returns keep only negative lines outside those families,
// so a negative ENV line is never a return.
constexpr const char* kVentas =
    " AND ((A.FAMILIA_ = 'ENV' OR A.FAMILIA_ LIKE 'E0%') OR (LS.CANTIDAD > 0 AND "
    "A.FAMILIA_!='ENV' AND A.FAMILIA_ NOT LIKE 'E0%')) ";
constexpr const char* kDevoluciones =
    " AND (LS.CANTIDAD < 0 AND A.FAMILIA_!='ENV' AND A.FAMILIA_ NOT LIKE 'E0%') ";

// The lot property is typed up to 10 characters into a column of 8, and the
// family and article ranges wider than their columns (6 into 3, unlimited
// into 14): bound at the typed width they compare as the user means instead
// of being refused.
constexpr int kAnchoLote = 10;
// Used as the VARCHAR width of the article range casts in the sales filter.
constexpr int kAnchoArticulo = 255;

// Lines 4 to 19 of the delivery-note statements, with the customer range on
// the note's column for the grouped one.
std::vector<std::string> LineasFiltroAlbaranes(const TFiltroAlbaranesExport& f, bool grupo) {
  // The lot join puts the property condition in its ON clause, so a line without that property
  // still appears, with LOTE null.
  std::vector<std::string> l = {
      "FROM LINEASALIDA LS ",
      "LEFT JOIN SALIDAALMACEN SA ON (LS.TIPO_=SA.TIPO_) AND (LS.SERIE_=SA.SERIE_) AND "
      "(LS.NUMERO_=SA.NUMEROSALIDA_) ",
      "LEFT OUTER JOIN CLIENTE C ON SA.CLIENTE_=C.CLIENTE_ ",
      "LEFT JOIN ARTICULO A ON LS.ARTICULO_=A.ARTICULO_ ",
      // The lot property is bound at the width it may be typed with.
      "LEFT OUTER JOIN VAL_PROP_LIN_SAL VP ON VP.TIPO_=LS.TIPO_ AND VP.SERIE_=LS.SERIE_ AND "
      "VP.NUMERO_=LS.NUMERO_ AND VP.NUM_LIN=LS.NUM_LIN AND VP.PROPIEDAD_=CAST(:PROPIEDAD_ AS "
      "VARCHAR(" +
          std::to_string(kAnchoLote) + "))",
      "WHERE LS.TIPO_ = 10 AND SA.STOCK = 'S'",
      "AND LS.SERIE_>=:SERIE_INI AND LS.SERIE_<=:SERIE_FIN ",
      "AND LS.NUMERO_>=:NUMERO_INI AND LS.NUMERO_<=:NUMERO_FIN ",
      "AND CAST(SA.FECHA AS DATE)>=:FECHA_INI AND CAST(SA.FECHA AS DATE)<=:FECHA_FIN ",
      grupo ? "AND SA.CLIENTE_>=:CLIENTE_INI AND SA.CLIENTE_<=:CLIENTE_FIN "
            : "AND C.CLIENTE_>=:CLIENTE_INI AND C.CLIENTE_<=:CLIENTE_FIN ",
  };
  // Same open-range rule as the customer filter; BindCliente binds these two only when this clause
  // is present.
  if (HayRangoHeineken(f.hesaIni, f.hesaFin))
    l.push_back(
        "AND C.CODIGO_HEINEKEN>=:CODIGO_HEINEKEN_INI AND "
        "C.CODIGO_HEINEKEN<=:CODIGO_HEINEKEN_FIN ");
  l.push_back(
      "AND C.TIPOCLIENTE_HEINEKEN>=:TIPOCLIENTE_HEINEKEN_INI AND "
      "C.TIPOCLIENTE_HEINEKEN<=:TIPOCLIENTE_HEINEKEN_FIN ");
  // Only with a group given, matching BindCliente's FindParam("GRUPO").
  if (!f.grupo.empty()) l.push_back("AND C.GRUPO=:GRUPO ");
  // A line stamped by StampAlbaranResumen has a nonzero summary number, so by default each line is
  // exported only once.
  if (!f.incluirTraspasadas) l.push_back("AND LS.ALBARANRESUMEN_HEINEKEN=0 ");
  // An index outside kTiposTransmision (for example -1) pushes an empty line, so neither the sales
  // nor the returns clause restricts the rows.
  const bool hayTipo =
      f.tipoTransmision >= 0 && f.tipoTransmision < static_cast<int>(std::size(kTiposTransmision));
  l.push_back(hayTipo ? kTiposTransmision[f.tipoTransmision].clausula : "");
  // Any supplier other than "0" adds the clause; BindAlbaranes binds it through FindParam, so
  // without the clause nothing is bound.
  if (f.proveedor != "0") l.push_back("AND A.PROVEEDOR_ = :PROVEEDOR_");
  return l;
}

// PROPIEDAD_ is bound unconditionally because every delivery-note statement joins the lot on it;
// the query is prepared only after all its parameters are set.
void BindAlbaranes(db::Query& query, const TFiltroAlbaranesExport& f) {
  query.ParamByName("PROPIEDAD_").SetString(f.propiedadLote);
  BindNotas(query, f);
  BindCliente(query, f);
  if (db::Param* p = query.FindParam("PROVEEDOR_")) p->SetString(f.proveedor);
  Prepara(query);
}

// Marks a single line of a sales note (TIPO_ 10) with the summary number it was sent under.
constexpr const char* kSqlStampAlbaranResumen =
    "UPDATE LINEASALIDA SET ALBARANRESUMEN_HEINEKEN=:ALBARANRESUMEN\n"
    "WHERE TIPO_=10 AND SERIE_=:SERIE AND NUMERO_=:NUMEROSALIDA AND NUM_LIN=:NUM_LIN";

// The open rebates whose period ended in the export month or in the two
// months before; the first day of the export month is bound once and used
// by both conditions.
constexpr const char* kSqlRapelesACerrar =
    "SELECT RAPEL_ FROM RAPEL\n"
    "WHERE DATEDIFF (MONTH, FECHAFIN, CAST(:INICIO_MES AS DATE)) >= 0 and "
    "DATEDIFF (MONTH, FECHAFIN, CAST(:INICIO_MES AS DATE)) <= 2\n"
    "AND (CERRADO != 'S' OR CERRADO IS NULL)";

// The payment reference column holds 250 characters.
constexpr size_t kAnchoReferenciaPago = 250;

}  // namespace

// Indexed by tipoTransmision: each entry pairs a caption with two customer-type codes and the
// clause LineasFiltroAlbaranes appends.
const TTipoTransmision kTiposTransmision[4] = {
    {"Ventas Clientes Tipo 2", "2", "2", kVentas},
    {"Devoluciones Clientes Tipo 2", "2", "2", kDevoluciones},
    {"Ventas Clientes Tipo 3 y 4", "3", "4", kVentas},
    {"Devoluciones Clientes Tipo 3 y 4", "3", "4", kDevoluciones},
};

// Only active customers; one enters when either its registration stamp or its change stamp falls
// in the range, ordered by customer code.
std::string SqlFiltroClientes(const TFiltroClientesExport& f) {
  std::vector<std::string> l = {
      "SELECT * FROM CLIENTE ",
      "LEFT JOIN VENDEDOR ON VENDEDOR.VENDEDOR_ = CLIENTE.VENDEDOR_CLI",
      "LEFT JOIN RUTA ON CLIENTE.RUTA_=RUTA.RUTA_",
      "WHERE ACTIVO = 'S' AND CLIENTE_>=:CLIENTE_INI AND CLIENTE_<=:CLIENTE_FIN ",
  };
  if (HayRangoHeineken(f.hesaIni, f.hesaFin))
    l.push_back(
        "AND CODIGO_HEINEKEN>=:CODIGO_HEINEKEN_INI AND CODIGO_HEINEKEN<=:CODIGO_HEINEKEN_FIN ");
  // This line opens a parenthesis that the next line closes, so the two must stay together or the
  // OR would escape the other conditions.
  l.push_back("AND ((CLIENTE.FECHAALTA>=:FECHAALTA_INI AND CLIENTE.FECHAALTA<=:FECHAALTA_FIN) ");
  l.push_back("OR (CLIENTE.TIMEUPDATE>=:FECHAALTA_INI AND CLIENTE.TIMEUPDATE<=:FECHAALTA_FIN)) ");
  l.push_back(
      "AND TIPOCLIENTE_HEINEKEN>=:TIPOCLIENTE_HEINEKEN_INI AND "
      "TIPOCLIENTE_HEINEKEN<=:TIPOCLIENTE_HEINEKEN_FIN ");
  if (!f.grupo.empty()) l.push_back("AND GRUPO=:GRUPO ");
  l.push_back("ORDER BY CLIENTE_ ");
  return Une(l);
}

void PreparaFiltroClientes(db::Query& query, const TFiltroClientesExport& f) {
  query.Close();
  query.SetSQL(SqlFiltroClientes(f));
  BindCliente(query, f);
  // The start day is bound as given, which covers it from its first moment.
  query.ParamByName("FECHAALTA_INI").SetDateTime(f.altaIni);
  // Registration and change stamps carry the time of day: the whole end day
  // counts, or a customer changed today would be left out by default.
  query.ParamByName("FECHAALTA_FIN").SetDateTime(f.altaFin + EncodeTime(23, 59, 59, 999));
  Prepara(query);
}

// Ordered by note and line, so the rows of one note come together and its first row can feed the
// ALBAT_00.DAT header.
std::string SqlFiltroAlbaranesLineas(const TFiltroAlbaranesExport& f) {
  std::vector<std::string> l = {
      "SELECT LS.SERIE_ AS SERIE_, LS.NUMERO_ AS NUMERO_, LS.NUM_LIN AS NUM_LIN, CAST(SA.FECHA AS "
      "DATE) AS FECHA, C.TIPOCLIENTE_HEINEKEN AS TIPOCLIENTE_HEINEKEN, C.CLIENTE_ AS CLIENTE_, "
      "C.CODIGO_HEINEKEN AS CODIGO_HEINEKEN, A.REFPROVEEDOR AS REFPROVEEDOR, ",
      "A.NOMBRE AS NOMBRE, A.ARTICULO_ AS ARTICULO_, A.TARIFA1 AS TARIFA, A.FAMILIA_, LS.CANTIDAD "
      "AS CANTIDAD, LS.PRECIO AS PRECIO, LS.IMPORTETOTAL AS TOTAL, LS.IMPORTEDTO AS DESCUENTO, ",
      "VP.VALOR_LIN AS LOTE",
  };
  for (std::string& linea : LineasFiltroAlbaranes(f, false)) l.push_back(std::move(linea));
  l.push_back("ORDER BY LS.SERIE_, LS.NUMERO_, LS.NUM_LIN, C.CLIENTE_, A.ARTICULO_ ");
  return Une(l);
}

// One row per supplier reference and lot, with the summed quantity and the latest date of the
// group, which are what RegistroAlbat01 takes.
std::string SqlFiltroAlbaranesAgrupada(const TFiltroAlbaranesExport& f) {
  std::vector<std::string> l = {
      "SELECT MAX(CAST(SA.FECHA AS DATE)) AS FECHA, A.REFPROVEEDOR AS REFPROVEEDOR, "
      "SUM(LS.CANTIDAD) AS CANTIDAD, ",
      "VP.VALOR_LIN AS LOTE",
  };
  for (std::string& linea : LineasFiltroAlbaranes(f, true)) l.push_back(std::move(linea));
  l.push_back("GROUP BY A.REFPROVEEDOR, VP.VALOR_LIN ");
  l.push_back("ORDER BY A.REFPROVEEDOR, VP.VALOR_LIN ");
  return Une(l);
}

// Both queries get the same filter, so the summary and the line records cover the same lines.
void PreparaFiltroAlbaranes(db::Query& agrupada, db::Query& lineas,
                            const TFiltroAlbaranesExport& f) {
  lineas.Close();
  lineas.SetSQL(SqlFiltroAlbaranesLineas(f));
  BindAlbaranes(lineas, f);
  agrupada.Close();
  agrupada.SetSQL(SqlFiltroAlbaranesAgrupada(f));
  BindAlbaranes(agrupada, f);
}

// Ordered by customer and article first, so each group summed into TSumasVenta is a run of
// consecutive rows.
std::string SqlFiltroVentas(const TFiltroVentasExport& f) {
  std::vector<std::string> l = {
      "SELECT LS.SERIE_ AS SERIE_, LS.NUMERO_ AS NUMERO_, CAST(SA.FECHA AS DATE) AS FECHA, "
      "C.TIPOCLIENTE_HEINEKEN AS TIPOCLIENTE_HEINEKEN, C.CLIENTE_ AS CLIENTE_, A.REFPROVEEDOR AS "
      "REFPROVEEDOR, ",
      "A.ARTICULO_ AS ARTICULO_, A.TARIFA1 AS TARIFA, LS.CANTIDAD AS CANTIDAD, LS.PRECIO AS "
      "PRECIO, LS.IMPORTETOTAL AS TOTAL, LS.IMPORTEDTO AS DESCUENTO, LS.RAPEL_CODIGO AS "
      "RAPEL_CODIGO , LS.RAPEL_GENERADO AS RAPEL_GENERADO, LS.DTO AS POR_DTO ",
      "FROM LINEASALIDA LS ",
      "LEFT JOIN SALIDAALMACEN SA ON (LS.TIPO_=SA.TIPO_) AND (LS.SERIE_=SA.SERIE_) AND "
      "(LS.NUMERO_=SA.NUMEROSALIDA_) ",
      "LEFT OUTER JOIN CLIENTE C ON SA.CLIENTE_=C.CLIENTE_ ",
      "LEFT JOIN ARTICULO A ON LS.ARTICULO_=A.ARTICULO_ ",
      "WHERE SA.TIPO_ = 10 AND SA.STOCK = 'S'",
      "AND LS.SERIE_>=:SERIE_INI AND LS.SERIE_<=:SERIE_FIN ",
      "AND LS.NUMERO_>=:NUMERO_INI AND LS.NUMERO_<=:NUMERO_FIN ",
      "AND CAST(SA.FECHA AS DATE)>=:FECHA_INI AND CAST(SA.FECHA AS DATE)<=:FECHA_FIN ",
  };
  // Either the family range or the article range is applied, never both; PreparaFiltroVentas binds
  // the matching pair by the same flag.
  if (f.porFamilia) {
    const std::string ancho = std::to_string(kAnchoFamiliaFiltro);
    l.push_back("AND A.FAMILIA_>=CAST(:FAMILIA_INI AS VARCHAR(" + ancho +
                ")) AND A.FAMILIA_<=CAST(:FAMILIA_FIN AS VARCHAR(" + ancho + ")) ");
  } else {
    const std::string ancho = std::to_string(kAnchoArticulo);
    l.push_back("AND LS.ARTICULO_>=CAST(:ARTICULO_INI AS VARCHAR(" + ancho +
                ")) AND LS.ARTICULO_<=CAST(:ARTICULO_FIN AS VARCHAR(" + ancho + ")) ");
  }
  l.push_back("AND SA.CLIENTE_>=:CLIENTE_INI AND SA.CLIENTE_<=:CLIENTE_FIN ");
  if (HayRangoHeineken(f.hesaIni, f.hesaFin))
    l.push_back(
        "AND C.CODIGO_HEINEKEN>=:CODIGO_HEINEKEN_INI AND "
        "C.CODIGO_HEINEKEN<=:CODIGO_HEINEKEN_FIN ");
  l.push_back(
      "AND C.TIPOCLIENTE_HEINEKEN>=:TIPOCLIENTE_HEINEKEN_INI AND "
      "C.TIPOCLIENTE_HEINEKEN<=:TIPOCLIENTE_HEINEKEN_FIN ");
  if (!f.grupo.empty()) l.push_back("AND C.GRUPO=:GRUPO ");
  // "0" is the setting's default and means no supplier, as in the
  // delivery-note filter: no article carries supplier "0".
  if (!f.proveedor.empty() && f.proveedor != "0") l.push_back("AND A.PROVEEDOR_ = :PROVEEDOR_");
  l.push_back("ORDER BY C.CLIENTE_, A.ARTICULO_, LS.SERIE_, LS.NUMERO_ ");
  return Une(l);
}

void PreparaFiltroVentas(db::Query& query, const TFiltroVentasExport& f) {
  query.Close();
  query.SetSQL(SqlFiltroVentas(f));
  BindNotas(query, f);
  if (f.porFamilia) {
    query.ParamByName("FAMILIA_INI").SetString(f.familiaIni);
    query.ParamByName("FAMILIA_FIN").SetString(f.familiaFin);
  } else {
    query.ParamByName("ARTICULO_INI").SetString(f.articuloIni);
    query.ParamByName("ARTICULO_FIN").SetString(f.articuloFin);
  }
  BindCliente(query, f);
  if (db::Param* p = query.FindParam("PROVEEDOR_")) p->SetString(f.proveedor);
  Prepara(query);
}

// True when at least one line was updated; false means no line matched the series, number and line
// given.
bool StampAlbaranResumen(db::Statement& sql, int serie, int numero, int resumen, int linea) {
  // The same text every time: the connection's cache prepares it once.
  sql.SetSQL(kSqlStampAlbaranResumen);
  sql.ParamByName("ALBARANRESUMEN").SetInteger(resumen);
  sql.ParamByName("SERIE").SetInteger(serie);
  sql.ParamByName("NUMEROSALIDA").SetInteger(numero);
  sql.ParamByName("NUM_LIN").SetInteger(linea);
  return sql.Execute() > 0;
}

// The result starts at 1, so with questions turned off or no callback the generated amount is
// accepted; a callback that sets noPreguntar stops the questions for the rest of this export.
// Returns false, leaving aceptado untouched, when declined or when the rebate no longer exists.
bool PagoRapel(TRapelesExport& r, int codigo, double generado, const std::string& articulo,
               const std::string& fecha, bool mesCompleto, double& aceptado) {
  double importe = generado;
  int resultado = 1;
  if (r.preguntar && r.pregunta) {
    bool noPreguntar = false;
    resultado = r.pregunta("LINEA_RAPEL", codigo, importe, articulo, noPreguntar);
    r.preguntar = !noPreguntar;
  }
  if (resultado != 1) return false;
  // Loaded also without a question: a rebate that is gone pays nothing.
  TRapel rapel;
  rapel.SetRapel(codigo);
  const bool existe = rapel.Select(r.rapeles) > 0;
  r.rapeles.Close();
  if (!existe) return false;
  aceptado = importe;
  // A day-based export only tells Heineken; the month's settles the payment.
  if (!mesCompleto) return true;
  // Month and year are read as characters 4-5 and 7-10 of the date text; a shorter text gives
  // empty pieces instead of an out-of-range error, since the start is clamped to its size.
  const std::string mes = fecha.substr(std::min<size_t>(3, fecha.size()), 2);
  const std::string anio = fecha.substr(std::min<size_t>(6, fecha.size()), 4);
  // A full reference loses the new entry rather than the column refusing it.
  const std::string referencia = Utf8Copy(rapel.GetReferenciaPago() + FormatFloat("0.#0", importe) +
                                              " en Liq. " + mes + "/" + anio + "; ",
                                          0, kAnchoReferenciaPago);
  // Payments accumulate: the amount is added to what was already paid, and the new entry is
  // appended to the reference.
  rapel.SetImportePagado(rapel.GetImportePagado() + importe);
  rapel.SetReferenciaPago(referencia);
  rapel.Update(r.sql);
  return true;
}

// Takes the open rebates whose period ended in the export month or up to two months before, as the
// month of p's export date.
void CloseRapeles(TRapelesExport& r, db::Query& candidatos, const TParametrosVentas& p,
                  const std::string& proveedor, std::vector<std::string>& registros) {
  candidatos.SetSQL(kSqlRapelesACerrar);
  candidatos.ParamByName("INICIO_MES")
      .SetDateTime(EncodeDate(StrToInt(p.anioEnvio), StrToInt(p.mesEnvio), 1));
  // The codes are collected first and each rebate is loaded and updated afterwards, so the loop
  // works from a fixed list.
  std::vector<int> codigos;
  candidatos.ForEachRow(
      [&](db::Query& q) { codigos.push_back(q.FieldByName("RAPEL_").AsInteger()); });
  for (int codigo : codigos) {
    TRapel rapel;
    rapel.SetRapel(codigo);
    const bool existe = rapel.Select(r.rapeles) > 0;
    r.rapeles.Close();
    if (!existe) continue;
    // What is left to pay: generated minus paid, for example 120 generated and 100 paid gives 20
    // in the closing record; a rebate with nothing pending is neither asked nor closed.
    double importe = rapel.GetImporteGenerado() - rapel.GetImportePagado();
    if (importe == 0) continue;
    // Every closing is asked, whatever the payments' "no more questions".
    bool noPreguntar = false;
    const int resultado =
        r.pregunta ? r.pregunta("CIERRE_RAPEL", codigo, importe, "", noPreguntar) : 2;
    if (resultado != 1) continue;
    // Only the closed mark changes: what is paid at closing goes to the
    // file, not into the rebate.
    rapel.SetCerrado(true);
    rapel.Update(r.sql);
    if (importe == 0) continue;
    TCierreRapel cierre;
    // A rebate without a customer leaves the type and code empty in its record.
    if (const TCliente* cliente = rapel.GetCliente()) {
      cierre.tipoCliente = cliente->GetDatos().TIPOCLIENTE_HEINEKEN;
      cierre.cliente = std::to_string(cliente->GetCliente());
    }
    // The reference comes from the rebate's article when it has one, otherwise from
    // GetRefProveedor with the supplier, which reads through r.rapeles.
    if (const TArticulo* articulo = rapel.GetArticulo())
      cierre.referencia = articulo->GetRefProveedor();
    else
      cierre.referencia = rapel.GetRefProveedor(r.rapeles, proveedor);
    // Closed here because GetRefProveedor may have left r.rapeles open.
    r.rapeles.Close();
    cierre.importe = importe;
    registros.push_back(RegistroCierreRapel(cierre, p));
  }
}

}  // namespace heineken
