#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "model/core/Columnas.h"
#include "platform/core/DateTime.h"
#include "platform/core/Exception.h"
#include "platform/db/Query.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "platform/ui/DialogService.h"

// The header and notes steps the purchase and the sales invoice of notes
// share: the same statements over FACTURACOMPRA/ENTRADAALMACEN and
// FACTURA/SALIDAALMACEN, whose key columns are named differently. Each
// invoice hands in its texts and its names.
namespace facturaalbaranes {

// What tells one side's invoice from the other's in the steps below: its
// table and series column, the columns of its signature, the flag its dues
// keep, and the statement and word of the dues that keep it from going.
struct TLadoFactura {
  const char* tabla;          // FACTURACOMPRA / FACTURA
  const char* columnaSerie;   // SERIEFAC_ / SERIE_
  const char* firma;          // FC_FIRMA / FV_FIRMA
  const char* fechaFirma;     // FC_FECHAFIRMA / FV_FECHAFIRMA
  const char* estado;         // PAGADO / COBRADO
  const char* textoCerrados;  // params SERIE_ and FACTURA_
  const char* cerrados;       // "pagados" / "cobrados"
  const char* textoDelete;    // params FACTURA_ and the series column
};

// "0001/0000042", as the refusals name an invoice.
std::string SerieNumero(int32_t serie, int32_t numero);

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

// Select, alike on both sides: the header, its signature when there is one,
// the notes and the dues; the header rows (0 for a missing invoice, whose
// notes and dues are looked for all the same).
template <class TFactura>
int Seleccionar(TFactura& factura, db::Query& query, const TLadoFactura& lado) {
  const int filas = factura.SelectCabecera(query);
  if (filas > 0) factura.LoadFirma(query, lado.firma, lado.fechaFirma);
  factura.LoadLineas(query);
  factura.LoadVencimientos(query);
  factura.SetNuevo(false);
  factura.SetModificado(false);
  return filas;
}

// Insert's writes, in the order both sides make them: the row (collected or
// paid when every note is, also without notes; asignar(sql) binds the text
// set), the notes' marks, the dues; then despues(sql), what the side keeps
// beside its row. The rows the header's insert wrote.
template <class TFactura, class Asignar, class Despues>
int Insertar(TFactura& factura, db::Statement& sql, const std::string& texto, Asignar asignar,
             Despues despues) {
  bool cobrado = true;
  for (const auto& albaran : factura.GetAlbaranes()) cobrado = cobrado && albaran.GetCobrado();
  factura.SetCobrado(cobrado);

  sql.SetSQL(texto);
  asignar(sql);
  sql.ExecQuery();
  const int filas = sql.RowsAffected();
  sql.Close();

  factura.MarkAlbaranesFacturados(sql);
  factura.SaveVencimientos(sql);
  sql.Close();
  despues(sql);

  factura.SetNuevo(false);
  factura.SetModificado(false);
  factura.NotificaCambio();
  return filas;
}

// Update, alike on both sides: the header's columns (the collected or paid
// flag only on an invoice without dues and advance, whose dues keep it
// otherwise) in a text asignar(sql, text) checks, sets and binds, then every
// note of the invoice released and those of the list marked, then
// despues(sql); all of it or, on any failure, nothing (0).
template <class TFactura, class Asignar, class Despues>
int Actualizar(TFactura& factura, db::Statement& sql, const TLadoFactura& lado,
               std::vector<const char*> columnas, Asignar asignar, Despues despues) {
  factura.SetNuevo(false);
  factura.SetModificado(false);
  if (factura.GetVencimientos().Empty() && factura.ANTICIPOTOTAL == 0)
    columnas.push_back(lado.estado);
  columnas.push_back(lado.columnaSerie);
  columnas.push_back("FACTURA_");

  return ActualizarTodoONada(
      sql,
      [&] {
        asignar(sql, columnas::TextoUpdate(lado.tabla, columnas, {lado.columnaSerie, "FACTURA_"}));
        sql.ExecQuery();
        const int filas = sql.RowsAffected();
        sql.Close();
        return filas;
      },
      [&] {
        factura.DeleteLineas(sql);
        factura.MarkAlbaranesFacturados(sql);
        sql.Close();
        despues(sql);
      });
}

// Delete, alike on both sides. An invoice with a due the side counts as
// settled is refused before anything is touched (a box, 0). The notes made
// for the invoice alone (propias) revert their stock and go; every note is
// let go in memory (soltar(note) clears the side's invoice number); the
// side's stored notes released when liberarNotas; then the dues, the
// advance references and the row. The rows deleted.
template <class TFactura, class Soltar>
int Borrar(TFactura& factura, db::Statement& sql, const TLadoFactura& lado, bool propias,
           bool liberarNotas, Soltar soltar) {
  db::Query query(*sql.GetDatabase(), *sql.GetTransaction());
  const int32_t serie = factura.GetSerieCodigo();
  const int32_t numero = factura.GetNumero();
  if (HayVencimientosCerrados(query, lado.textoCerrados, serie, numero)) {
    ui::ShowMessage("Eliminar factura",
                    "No se puede eliminar la factura " + SerieNumero(serie, numero) +
                        " ya que tiene vencimientos " + lado.cerrados + " y/o remesados",
                    ui::MsgIcon::Warning);
    return 0;
  }

  if (propias) {
    factura.LoadLineas(query);
    for (auto& albaran : factura.GetAlbaranes()) {
      albaran.RevertStock(sql);
      albaran.Delete(sql);
    }
  }
  for (auto& albaran : factura.GetAlbaranes()) {
    albaran.SetSerieFac(0);
    soltar(albaran);
    albaran.SetFechaFac(0);
    albaran.NotificaCambio();
  }
  factura.SetNuevo(false);
  factura.SetModificado(false);

  if (liberarNotas) factura.DeleteLineas(sql);
  factura.DeleteVencimientos(sql);
  factura.DeleteReferenciasVto(sql);
  return EjecutarPorClave(sql, lado.textoDelete, "FACTURA_", numero, lado.columnaSerie, serie);
}

}  // namespace facturaalbaranes
