/*
 * The non-template invoice steps: each one sets the side's text, binds values under the names it
 * is given, runs the statement and answers either a row count or a yes/no.
 */
#include "model/invoices/FacturaAlbaranes.h"

#include "model/core/ObjetoGestion.h"
#include "model/invoices/VencimientosFactura.h"

namespace facturaalbaranes {

int EjecutarPorClave(db::Statement& sql, const char* texto, const char* columnaNumero,
                     int32_t numero, const char* columnaSerie, int32_t serie) {
  sql.SetSQL(texto);
  sql.ParamByName(columnaNumero).SetInteger(numero);
  sql.ParamByName(columnaSerie).SetInteger(serie);
  sql.ExecQuery();
  // The row count is read before Close.
  const int filas = sql.RowsAffected();
  sql.Close();
  return filas;
}

int ActualizarMarca(db::Statement& sql, const char* texto, const char* columna, bool valor,
                    int32_t numero, int32_t serie) {
  sql.SetSQL(texto);
  sql.ParamByName(columna).SetString(valor ? "S" : "N");
  sql.ParamByName("FACTURA_").SetInteger(numero);
  sql.ParamByName("SERIE_").SetInteger(serie);
  return sql.Execute();
}

int LiberarNotas(db::Statement& sql, const char* texto, const char* columnaNumero, int32_t numero,
                 int32_t serie) {
  sql.SetSQL(texto);
  sql.ParamByName(columnaNumero).SetInteger(numero);
  sql.ParamByName("SERIEFAC_").SetInteger(serie);
  sql.ParamByName("FACTURADO").SetString("N");
  return sql.Execute();
}

// Takes the series before the number, unlike the other helpers. Closing the query here lets Borrar
// reuse it straight after.
bool HayVencimientosCerrados(db::Query& query, const char* texto, int32_t serie, int32_t numero) {
  query.SetSQL(texto);
  query.ParamByName("SERIE_").SetInteger(serie);
  query.ParamByName("FACTURA_").SetInteger(numero);
  query.Open();
  const bool cerrados = !query.IsEmpty();
  query.Close();
  return cerrados;
}

std::string SerieNumero(int32_t serie, int32_t numero) {
  return vencimientosfactura::SerieNumero(serie, numero);
}

}  // namespace facturaalbaranes
