#pragma once
#include <cstdint>
#include <memory>

#include "platform/core/DateTime.h"
#include "platform/core/Exception.h"
#include "platform/db/Query.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"

// The header and notes steps the purchase and the sales invoice of notes
// share: the same statements over FACTURACOMPRA/ENTRADAALMACEN and
// FACTURA/SALIDAALMACEN, whose key columns are named differently. Each
// invoice hands in its texts and its names.
namespace facturaalbaranes {

// Runs a statement keyed by the invoice's number and series, bound under
// the side's names; the rows affected.
int EjecutarPorClave(db::Statement& sql, const char* texto, const char* columnaNumero,
                     int32_t numero, const char* columnaSerie, int32_t serie);

// Writes a yes/no column of the invoice's row ("S"/"N"; params FACTURA_
// and SERIE_); the rows affected.
int ActualizarMarca(db::Statement& sql, const char* texto, const char* columna, bool valor,
                    int32_t numero, int32_t serie);

// Releases every note of the invoice (FACTURADO "N"; params SERIEFAC_ and
// the side's invoice-number column); the rows affected.
int LiberarNotas(db::Statement& sql, const char* texto, const char* columnaNumero, int32_t numero,
                 int32_t serie);

// Whether the invoice has a due the side counts as settled (params SERIE_
// and FACTURA_): such an invoice is not deleted.
bool HayVencimientosCerrados(db::Query& query, const char* texto, int32_t serie, int32_t numero);

// The side's names in the statement that marks a note invoiced.
struct NombresMarca {
  const char* texto;
  const char* numeroNota;     // NUMEROENTRADA_ / NUMEROSALIDA_
  const char* numeroFactura;  // FACTURA_ / NUMEROFAC_
  const char* estado;         // PAGADO / COBRADO
};

// Marks each note invoiced by the invoice: paid or collected when the
// invoice or the note is. extra(sql, note) binds what else the side's text
// asks for. The rows affected.
template <class TAlbaranes, class Extra>
int MarcarNotas(db::Statement& sql, const NombresMarca& nombres, const TAlbaranes& albaranes,
                int32_t serie, int32_t numero, TDateTime fecha, bool cobrado, Extra extra) {
  int filas = 0;
  for (const auto& albaran : albaranes) {
    sql.SetSQL(nombres.texto);
    sql.ParamByName(nombres.numeroNota).SetInteger(albaran.GetNumero());
    sql.ParamByName("SERIE_").SetInteger(albaran.GetSerieCodigo());
    sql.ParamByName("TIPO_").SetInteger(albaran.GetTipo());
    sql.ParamByName("SERIEFAC_").SetInteger(serie);
    sql.ParamByName(nombres.numeroFactura).SetInteger(numero);
    sql.ParamByName("FECHAFAC").SetDateTime(fecha);
    sql.ParamByName("FACTURADO").SetString("S");
    sql.ParamByName(nombres.estado).SetString(cobrado || albaran.GetCobrado() ? "S" : "N");
    extra(sql, albaran);
    sql.ExecQuery();
    filas += sql.RowsAffected();
  }
  sql.Close();
  return filas;
}

// The notes stored under the invoice (params SERIEFAC_ and the side's
// invoice-number column), each added to the list as a TNota when it is of
// the delivery-note type tipoNota, else as a plain TDocumento, with its key
// and its invoice; nothing of them is selected yet. The notes found.
template <class TNota, class TDocumento, class TLista, class TFactura>
int LeerNotas(db::Query& query, const char* texto, const char* columnaNumero, int32_t numero,
              int32_t serie, const char* columnaNota, int32_t tipoNota, TLista& albaranes,
              TFactura* factura) {
  query.SetSQL(texto);
  query.ParamByName(columnaNumero).SetInteger(numero);
  query.ParamByName("SERIEFAC_").SetInteger(serie);
  query.Open();
  int filas = 0;
  for (query.First(); !query.Eof(); query.Next()) {
    const int32_t tipo = query.FieldByName("TIPO_").AsInteger();
    std::unique_ptr<TDocumento> albaran;
    if (tipo == tipoNota)
      albaran = std::make_unique<TNota>();
    else
      albaran = std::make_unique<TDocumento>();
    albaran->Factura = factura;
    albaran->SetTipo(tipo);
    albaran->GetSerie().SetSerie(query.FieldByName("SERIE_").AsInteger());
    albaran->SetNumero(query.FieldByName(columnaNota).AsInteger());
    albaranes.Add(std::move(albaran));
    ++filas;
  }
  query.Close();
  return filas;
}

// An update written whole or not at all: cabecera() writes the header and
// answers its rows; only when it hit one does resto() rewrite the rest. A
// header that hit no row, or a failure anywhere, undoes the call's writes
// (the header and the notes' marks alike) and answers 0.
template <class Cabecera, class Resto>
int ActualizarTodoONada(db::Statement& sql, Cabecera cabecera, Resto resto) {
  db::PuntoGuardado punto(*sql.GetTransaction());
  try {
    const int filas = cabecera();
    if (filas == 0) {
      punto.Rollback();
      return 0;
    }
    resto();
    punto.Release();
    return filas;
  } catch (const Exception&) {
    sql.Close();
    try {
      punto.Rollback();
    } catch (const Exception&) {
    }
    return 0;
  }
}

}  // namespace facturaalbaranes
