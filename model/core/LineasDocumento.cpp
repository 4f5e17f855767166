/*
 * Stores a document's warehouse lines under its type, series and number. InsertLineas numbers the
 * lines from 0 and inserts each. SaveLineas hands the list to satelite::Sincronizar, which
 * renumbers, deletes stored rows past the list and writes each line. DeleteAllLineas removes every
 * line, deleting the Intrastat rows of the lines first. ComputeEstado folds one status per line
 * into 0, 1 or 2.
 */
#include "model/core/LineasDocumento.h"

#include <string>

#include "model/articles/Almacen.h"
#include "platform/db/Query.h"
#include "platform/db/Statement.h"

namespace lineasdocumento {

namespace {

// NUM_LIN is bound only when desde is given. The statement stays open after running, so
// DeleteAllLineas can read RowsAffected.
void Ejecutar(db::Statement& sql, const std::string& texto, const TDocumentoLineas& documento,
              const int32_t* desde = nullptr) {
  sql.SetSQL(texto);
  sql.ParamByName("TIPO_").SetInteger(documento.tipo);
  sql.ParamByName("SERIE_").SetInteger(documento.serie);
  sql.ParamByName("NUMERO_").SetInteger(documento.numero);
  if (desde != nullptr) sql.ParamByName("NUM_LIN").SetInteger(*desde);
  sql.ExecQuery();
}

// Each line takes its position and the document's warehouse before it is written.
void Preparar(TLineaAlmacen& linea, int32_t posicion, const TAlmacen& almacen) {
  linea.SetNumLin(posicion);
  linea.GetAlmacen().Assign(almacen);
}

// The stored lines numbered from `cuantas` up (or below 0), with their
// Intrastat rows.
void BorrarFuera(db::Statement& sql, const TDocumentoLineas& documento, int32_t cuantas) {
  // A list saved with 3 lines deletes stored numbers 3, 4 and upward. Any negative numbers go as
  // well.
  const std::string sobrantes =
      "TIPO_=:TIPO_ AND SERIE_=:SERIE_ AND NUMERO_=:NUMERO_ AND (NUM_LIN >= :NUM_LIN OR "
      "NUM_LIN < 0)";
  Ejecutar(
      sql,
      std::string("DELETE FROM INTST_DECLARACION WHERE ES='") + documento.es + "' AND " + sobrantes,
      documento, &cuantas);
  Ejecutar(sql, std::string("DELETE FROM ") + documento.tablaLineas + " WHERE " + sobrantes,
           documento, &cuantas);
  sql.Close();
}

}  // namespace

// Returns the list's count, not the rows each Insert reported.
int InsertLineas(TListaLineas& lineas, const TAlmacen& almacen, db::Statement& sql) {
  int32_t posicion = 0;
  for (TLineaAlmacen& linea : lineas) {
    Preparar(linea, posicion++, almacen);
    linea.Insert(sql);
  }
  return lineas.Count();
}

int SaveLineas(TListaLineas& lineas, const TAlmacen& almacen, db::Statement& sql,
               const TDocumentoLineas& documento) {
  // Renumbering first and deleting by the new numbers keeps the stored lines
  // exactly the list's, whatever was removed from it; and needs no list of
  // numbers in the statement, which the server limits to 1500 values.
  db::Query query(*sql.GetDatabase(), *sql.GetTransaction());
  return satelite::Sincronizar(
      lineas, sql,
      satelite::PorPosicion<TLineaAlmacen>{
          .numerar = [&](TLineaAlmacen& linea,
                         int32_t posicion) { Preparar(linea, posicion, almacen); },
          .borrarFuera = [&](db::Statement& s,
                             int32_t cuantas) { BorrarFuera(s, documento, cuantas); },
          .escribir =
              [&](TLineaAlmacen& linea) {
                // A line already stored under its new number is updated, and any other is
                // inserted.
                if (linea.Exists(query))
                  linea.Update(sql);
                else
                  linea.Insert(sql);
              }});
}

int DeleteAllLineas(db::Statement& sql, const TDocumentoLineas& documento) {
  const std::string donde = "NUMERO_ = :NUMERO_ AND SERIE_ = :SERIE_ AND TIPO_ = :TIPO_";
  Ejecutar(
      sql,
      std::string("DELETE FROM INTST_DECLARACION WHERE ES = '") + documento.es + "' AND " + donde,
      documento);
  Ejecutar(sql, std::string("DELETE FROM ") + documento.tablaLineas + " WHERE " + donde, documento);
  // Counts rows of the lines table only, since it is read after the second delete.
  const int filas = sql.RowsAffected();
  sql.Close();
  return filas;
}

// Statuses 0,0 give 0, statuses 1,1 give 1, and a mix such as 0,1 or a 2 gives 2. An empty list
// gives 0, because todas0 is tested first.
int ComputeEstado(const TListaLineas& lineas, int32_t (TLineaAlmacen::*estado)() const) {
  bool todas0 = true;
  bool todas1 = true;
  for (const TLineaAlmacen& linea : lineas) {
    const int32_t valor = (linea.*estado)();
    todas0 = todas0 && valor == 0;
    todas1 = todas1 && valor == 1;
  }
  if (todas0) return 0;
  return todas1 ? 1 : 2;
}

}  // namespace lineasdocumento
