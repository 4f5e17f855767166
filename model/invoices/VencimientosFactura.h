#pragma once
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "model/core/ListaPropia.h"
#include "model/treasury/MovimientoCartera.h"
#include "model/treasury/TerceroCartera.h"
#include "platform/db/Query.h"
#include "platform/db/Statement.h"
#include "util/uStringsUtils.h"

// The dues and advances of an invoice of notes, one code for both sides.
// The purchase invoice (FACTURACOMPRA, payable dues, REFERENCIASVTO rows of
// ES 'E') and the sales invoice (FACTURA, receivable dues, ES 'S') run the
// same steps over other tables and columns: each hands in its own statement
// texts and names, and keeps its own order of steps around these.
namespace vencimientosfactura {

// "0001/0000042"
std::string SerieNumero(int32_t serie, int32_t numero);

void Ejecutar(db::Statement& sql);

// NULL reads as 0.
double Real(const db::Field& f);

// The DEBE and HABER of the query's party row, 0 each without a row; the
// caller has set the text and the party's parameter.
void LeerDebeHaber(db::Query& query, double& debe, double& haber);

// Deletes the invoice's REFERENCIASVTO rows with the side's text (params
// serie and doc).
void BorrarReferencias(db::Statement& sql, const char* texto, int32_t serie, int32_t numero);

// Each movement by which an advance settled one of the invoice's dues gives
// back to the advance's movement what it had used (the side's column of the
// applied movement: DEBE for payments, HABER for collections); then the
// invoice's dues are deleted. The VENCIMIENTO rows deleted.
int BorrarVencimientos(db::Statement& sql, const char* textoMovimientos, const char* columnaUsada,
                       const char* textoBorrar, int32_t serie, int32_t numero);

// One REFERENCIASVTO row per advance with an amount, with the side's insert
// text; the rows written.
template <class TAnticipo>
int InsertarReferencias(db::Statement& sql, const char* texto,
                        const std::vector<TAnticipo*>& anticipos, int32_t serie, int32_t numero) {
  int filas = 0;
  for (const TAnticipo* a : anticipos) {
    if (a->GetImporteRef() == 0) continue;
    sql.SetSQL(texto);
    sql.ParamByName("VENCIMIENTO_").SetInteger(a->GetVencimiento());
    if (const auto* doc = a->GetDocumento()) {
      sql.ParamByName("SERIE_").SetInteger(doc->GetSerieCodigo());
      sql.ParamByName("NUMERODOC_").SetInteger(doc->GetNumero());
      sql.ParamByName("TIPODOC_").SetInteger(doc->GetTipo());
    } else {
      sql.ParamByName("SERIE_").SetNull();
      sql.ParamByName("NUMERODOC_").SetNull();
      sql.ParamByName("TIPODOC_").SetNull();
    }
    sql.ParamByName("TIPO_REF").SetNull();
    sql.ParamByName("SERIE_REF").SetInteger(serie);
    sql.ParamByName("NUMDOC_REF").SetNull();
    sql.ParamByName("FACTURA_REF").SetInteger(numero);
    sql.ParamByName("IMPORTE_REF").SetDouble(a->GetImporteRef());
    sql.ExecQuery();
    filas += sql.RowsAffected();
  }
  sql.Close();
  return filas;
}

// The dues of an invoice with an advance: the last one (the advance's)
// first, then the others that have an amount, each added to the balance
// side it moves. The rows the inserts wrote.
template <class TVto>
int InsertarConAnticipo(db::Statement& sql, TListaPropia<TVto>& vencimientos, double& saldo) {
  int filas = 0;
  TVto& ultimo = *vencimientos.Get(vencimientos.Count() - 1);
  filas += ultimo.Insert(sql);
  saldo += ultimo.GetImporte();
  for (int i = 0; i < vencimientos.Count() - 1; ++i) {
    TVto& v = *vencimientos.Get(i);
    const double importe = R2(v.GetImporte());
    if (importe == 0) continue;
    filas += v.Insert(sql);
    saldo += importe;
  }
  return filas;
}

// The advances the invoice's notes carried: each note is selected again as
// TNota, its own advances are applied whole and those of the orders behind
// it for what it used of each; all of them refer to the invoice and are
// gathered into usados. The notes are kept in notas, which usados points
// into. guardarReferencias rewrites the invoice's references after each
// group found.
template <class TNota, class TAlbaranes, class TAnticipo, class TGuardada, class Guardar>
void RecogerAnticipos(db::Query& query, const TAlbaranes& albaranes, int32_t serie, int32_t numero,
                      std::vector<TAnticipo*>& usados,
                      std::vector<std::unique_ptr<TGuardada>>& notas, Guardar guardarReferencias) {
  for (const auto& albaran : albaranes) {
    auto nota = std::make_unique<TNota>();
    nota->GetSerie().SetSerie(albaran.GetSerieCodigo());
    nota->SetNumero(albaran.GetNumero());
    nota->Select(query);
    for (TAnticipo& a : nota->GetAnticipos()) {
      a.SetSerieRef(serie);
      a.SetFacturaRef(numero);
      a.SetImporteRef(a.GetImporte());
      usados.push_back(&a);
    }
    if (!nota->GetAnticipos().Empty()) guardarReferencias();
    for (TAnticipo& a : nota->GetReferenciasVto()) {
      a.SetSerieRef(serie);
      a.SetFacturaRef(numero);
      usados.push_back(&a);
    }
    if (!nota->GetReferenciasVto().Empty()) guardarReferencias();
    notas.push_back(std::move(nota));
  }
}

// Each advance's movement records what this invoice used of it (es: 'E'
// purchase, 'S' sale), and the invoice's due vto is settled by that much,
// each amount added to aplicado.
template <class TAnticipo, class TVto>
void AplicarAnticipos(db::Statement& sql, db::Query& query, const std::vector<TAnticipo*>& usados,
                      TVto& vto, int32_t serie, int32_t numero, char es, double& aplicado) {
  std::set<int32_t> hechos;
  for (TAnticipo* a : usados) {
    if (!hechos.insert(a->GetVencimiento()).second) continue;
    a->Select(query);
    a->LoadMovimientos(query);
    for (TMovimientoCartera& movimiento : a->GetMovimientos()) {
      if (movimiento.GetNumero() <= 1) continue;
      const double usado = a->GetSumaUsado(query, 0, serie, 0, numero, es);
      movimiento.UpdateUsado(sql, usado);
      vto.AddMovimiento(query, movimiento, usado);
      aplicado += usado;
    }
  }
}

// What tells the sides apart in the save of an invoice's dues: the text
// that reads the party's stored DEBE and HABER (its code the parameter),
// whether the dues charge the party's DEBE (a customer owes them) or its
// HABER (what is owed to a supplier), and the side's letter in the
// advances' uses ('S' sale, 'E' purchase).
struct TLadoSaldo {
  const char* textoDebeHaber;
  bool cargoEnDebe;
  char es;
};

// The dues' save, one for both sides. A due the caller added without an
// invoice becomes this one's, with its party, also with an advance: stored
// without it, the due would be nobody's, the invoice's load would miss it
// and its delete would leave it behind. Without an advance each due is
// inserted and charged; with one, InsertarConAnticipo, then the advances
// the notes carried (reloaded as TNota into notas, gathered into usados,
// the references rewritten) settle the last due, and what they paid is
// credited. The party's DEBE and HABER move from what is stored, read in
// this transaction: a party object the caller never loaded must not wipe
// them with its zeros; its balance is the charge less the credit. The rows
// the dues' inserts wrote.
template <class TNota, class TFactura, class TVto, class TAnticipo, class TGuardada>
int GuardarVencimientos(TFactura& factura, db::Statement& sql, const TLadoSaldo& lado,
                        TListaPropia<TVto>& vencimientos, std::vector<TAnticipo*>& usados,
                        std::vector<std::unique_ptr<TGuardada>>& notas) {
  auto& tercero = tercerocartera::De(factura);
  db::Query query(*sql.GetDatabase(), *sql.GetTransaction());
  double debe = 0;
  double haber = 0;
  query.SetSQL(lado.textoDebeHaber);
  tercerocartera::Asignar(query, tercero);
  LeerDebeHaber(query, debe, haber);
  double& cargo = lado.cargoEnDebe ? debe : haber;
  double& abono = lado.cargoEnDebe ? haber : debe;

  for (TVto& v : vencimientos) {
    if (v.GetFactura()) continue;
    v.SetFactura(&factura);
    tercerocartera::De(v).Assign(tercero);
  }

  int filas = 0;
  if (factura.ANTICIPOTOTAL == 0) {
    for (TVto& v : vencimientos) {
      filas += v.Insert(sql);
      cargo += v.GetImporte();
    }
  } else if (!vencimientos.Empty()) {
    filas += InsertarConAnticipo(sql, vencimientos, cargo);
    // The notes of an earlier save go first: usados points into them.
    usados.clear();
    notas.clear();
    auto guardarReferencias = [&] {
      db::Statement referencias(*sql.GetDatabase(), *sql.GetTransaction());
      satelite::Sincronizar(
          usados, referencias,
          satelite::ReemplazarTodas{
              .borrarTodas = [&](db::Statement& s) { factura.DeleteReferenciasVto(s); },
              .insertar = [&](db::Statement& s) { factura.InsertReferenciasVto(s); }});
    };
    const int32_t serie = factura.GetSerieCodigo();
    const int32_t numero = factura.GetNumero();
    RecogerAnticipos<TNota>(query, factura.GetAlbaranes(), serie, numero, usados, notas,
                            guardarReferencias);
    AplicarAnticipos(sql, query, usados, *vencimientos.Get(vencimientos.Count() - 1), serie, numero,
                     lado.es, abono);
  }

  tercero.UpdateDebeHaber(sql, debe, haber);
  tercero.SetSaldo(cargo - abono);
  tercero.UpdateSaldo(sql);
  return filas;
}

// The invoice's dues by the side's select (params SERIE_ and FACTURA_):
// each row a new due of the list, loaded by its SetDatos and then by
// deFila(due, query), which sets what is the side's own. The rows read.
template <class TVto, class DeFila>
int CargarVencimientos(db::Query& query, const char* texto, int32_t serie, int32_t numero,
                       TListaPropia<TVto>& vencimientos, DeFila deFila) {
  query.SetSQL(texto);
  query.ParamByName("SERIE_").SetInteger(serie);
  query.ParamByName("FACTURA_").SetInteger(numero);
  query.Open();
  int filas = 0;
  for (query.First(); !query.Eof(); query.Next()) {
    TVto* v = vencimientos.Add(std::make_unique<TVto>());
    v->SetDatos(query);
    deFila(*v, query);
    ++filas;
  }
  query.Close();
  return filas;
}

// One row of the advances' select as an entry of the list. Its document (a
// TDocumento of the side) when the caller asks for it or the row is of a
// delivery note (tipoNota); tercero(documento, query) sets the document's
// party from the row.
template <class TAnticipo, class TDocumento, class Tercero>
void AnticipoDeFila(db::Query& query, bool conDocumento, int32_t tipoNota,
                    TListaPropia<TAnticipo>& anticipos, Tercero tercero) {
  TAnticipo* a = anticipos.Add(std::make_unique<TAnticipo>());
  a->SetDatos(query);
  const db::Field& concepto = query.FieldByName("CON_CARTERA");
  if (!concepto.IsNull()) a->SetConCartera(concepto.AsInteger());
  const db::Field& tipoDoc = query.FieldByName("TIPODOC_");
  const int32_t tipo = tipoDoc.IsNull() ? 0 : tipoDoc.AsInteger();
  if (conDocumento || tipo == tipoNota) {
    auto documento = std::make_unique<TDocumento>();
    documento->SetTipo(tipo);
    documento->GetSerie().SetSerie(query.FieldByName("SERIE_").AsInteger());
    const db::Field& numero = query.FieldByName("NUMERODOC_");
    documento->SetNumero(numero.IsNull() ? 0 : numero.AsInteger());
    tercero(*documento, query);
    a->SetDocumentoPropio(std::move(documento));
  }
  auto entero = [&query](const char* nombre) {
    const db::Field& f = query.FieldByName(nombre);
    return f.IsNull() ? 0 : f.AsInteger();
  };
  a->SetTipoRef(entero("TIPO_REF"));
  a->SetSerieRef(entero("SERIE_REF"));
  a->SetNumDocRef(entero("NUMDOC_REF"));
  a->SetImporteRef(Real(query.FieldByName("IMPORTE_REF")));
}

// The statements of the advances of one side: the common select and its
// two endings, and the notes of the invoice with their number's column.
struct TextosAnticipos {
  const char* anticipos;
  const char* deFactura;  // params SERIE_REF, FACTURA_REF
  const char* dePedido;   // params SERIE_REF, NUMDOC_REF
  const char* notas;      // params SERIE_FACTURA, NUMERO_FACTURA
  const char* columnaNota;
};

// The advances applied to the invoice: those it references itself, then
// those of the orders behind each of its notes; deFila(query, conDocumento)
// adds each row. The rows read.
template <class DeFila>
int CargarAnticipos(db::Query& query, const TextosAnticipos& textos, int32_t serie, int32_t numero,
                    DeFila deFila) {
  query.SetSQL(std::string(textos.anticipos) + textos.deFactura);
  query.ParamByName("SERIE_REF").SetInteger(serie);
  query.ParamByName("FACTURA_REF").SetInteger(numero);
  query.Open();
  int filas = 0;
  for (query.First(); !query.Eof(); query.Next()) {
    deFila(query, false);
    ++filas;
  }
  query.Close();

  db::Query notas(*query.GetDatabase(), *query.GetTransaction());
  notas.SetSQL(textos.notas);
  notas.ParamByName("SERIE_FACTURA").SetInteger(serie);
  notas.ParamByName("NUMERO_FACTURA").SetInteger(numero);
  notas.Open();
  for (notas.First(); !notas.Eof(); notas.Next()) {
    query.SetSQL(std::string(textos.anticipos) + textos.dePedido);
    query.ParamByName("SERIE_REF").SetInteger(notas.FieldByName("SERIE_").AsInteger());
    query.ParamByName("NUMDOC_REF").SetInteger(notas.FieldByName(textos.columnaNota).AsInteger());
    query.Open();
    for (query.First(); !query.Eof(); query.Next()) {
      deFila(query, true);
      ++filas;
    }
    query.Close();
  }
  notas.Close();
  return filas;
}

}  // namespace vencimientosfactura
