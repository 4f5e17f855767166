#pragma once
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "model/core/Documento.h"
#include "model/core/ListaPropia.h"
#include "model/core/ObjetoGestion.h"
#include "model/core/RowFields.h"
#include "model/treasury/ConceptoCartera.h"
#include "model/treasury/MovimientoCartera.h"
#include "model/treasury/Vencimiento.h"
#include "platform/core/Exception.h"
#include "platform/db/Query.h"
#include "platform/db/Statement.h"

// The advance dues of a goods-out or goods-in document and the uses of
// advances recorded against it (REFERENCIASVTO). The sales and the purchase
// side run the same steps over different tables; each side gives its texts
// and the few points where it differs in a TLadoAnticipos specialised in its
// document's source, the only place this header is included.
//
// Nothing here catches: a failed statement reaches the caller, whose
// savepoint or transaction undoes the statements already run.
namespace anticipos {

// The statement texts of one side.
struct Textos {
  const char* cargaAnticipos;
  const char* cargaReferencias;  // up to its WHERE, which the document's type picks
  const char* dondeUsadas;       // a delivery note: the advances it used
  const char* dondePropias;      // an order: the uses of its own advances
  const char* insertReferencia;
  const char* borrarAnticipos;
  const char* borrarUsadas;
  const char* borrarPropias;
  const char* sumaUsado;
  const char* columnaSuma;
  const char* columnaNumero;  // the link table's document-number column
};

// The document as the statements find it. The type is the document's own
// TIPO_, never a type a subclass reports instead.
struct Clave {
  int32_t tipo;
  int32_t serie;
  int32_t numero;
};

// "Anticipo Pedido 0003/0000012": the text an advance is stored under, from
// its owner document's type, series and number.
inline std::string ConceptoAnticipo(int32_t tipo, int32_t serie, int32_t numero) {
  const char* clase = tipo == 9 ? "Pedido " : tipo == 10 ? "Albarán " : "";
  char numeros[40];
  std::snprintf(numeros, sizeof numeros, "%04d/%07d", serie, numero);
  return std::string("Anticipo ") + clase + numeros;
}

// Specialised by each side for its document class, with:
//   static constexpr Textos textos;
//   static int32_t TipoDueno(const TDoc&);      the owner's type as the side reads it
//   static std::unique_ptr<TDoc> Dueno(db::Query& row);   a reference's owner
//   static std::unique_ptr<TMovimientoCartera> Cobro(const item&);  the collection, empty
template <class TDoc>
struct TLadoAnticipos;

inline void BindClave(db::Command& command, const Clave& clave, const char* tipo, const char* serie,
                      const char* numero) {
  command.ParamByName(tipo).SetInteger(clave.tipo);
  command.ParamByName(serie).SetInteger(clave.serie);
  command.ParamByName(numero).SetInteger(clave.numero);
}

// A NULL concept (no collection movement yet) leaves the item's as it was.
template <class TAnticipo>
void CargarConCartera(TAnticipo& anticipo, db::Command& row) {
  if (db::Field* f = rowfields::Find(row, "CON_CARTERA"); f && !f->IsNull())
    anticipo.SetConCartera(f->AsInteger());
}

template <class TDoc, class TAnticipo>
int Cargar(TDoc& documento, const Clave& clave, TListaPropia<TAnticipo>& lista,
           TListaPropia<TAnticipo>& referencias, db::Query& query) {
  using Lado = TLadoAnticipos<TDoc>;
  const Textos& t = Lado::textos;
  // The movements are read while the rows are still open.
  db::Query movimientos(*query.GetDatabase(), *query.GetTransaction());
  lista.Clear();
  referencias.Clear();

  query.SetSQL(t.cargaAnticipos);
  BindClave(query, clave, "TIPO_", "SERIE_", t.columnaNumero);
  int cargados = query.ForEachRow([&](db::Query& row) {
    TAnticipo* anticipo = lista.Add(std::make_unique<TAnticipo>());
    anticipo->SetDatos(row);
    CargarConCartera(*anticipo, row);
    anticipo->LoadMovimientos(movimientos);
    anticipo->SetDocumento(&documento);
  });

  // Only a delivery note uses advances and only an order has its own used
  // elsewhere; any other type would run the statement without a condition
  // and read every use in the database into the document.
  const char* donde = clave.tipo == 10 ? t.dondeUsadas : clave.tipo == 9 ? t.dondePropias : nullptr;
  if (!donde) return cargados;
  query.SetSQL(std::string(t.cargaReferencias) + "\n" + donde);
  if (clave.tipo == 10)
    BindClave(query, clave, "TIPO_REF", "SERIE_REF", "NUMDOC_REF");
  else
    BindClave(query, clave, "TIPODOC_", "SERIE_", "NUMERODOC_");
  cargados += query.ForEachRow([&](db::Query& row) {
    TAnticipo* referencia = referencias.Add(std::make_unique<TAnticipo>());
    // The advance's SetDatos reads the use's TIPO_REF, SERIE_REF,
    // NUMDOC_REF, IMPORTE_REF and FACTURA_REF too.
    referencia->SetDatos(row);
    CargarConCartera(*referencia, row);
    referencia->SetDocumentoPropio(Lado::Dueno(row));
    referencia->LoadMovimientos(movimientos);
  });
  return cargados;
}

// The owner a reference row is written under: without one the row could
// not say whose advance was used.
template <class TDoc, class TAnticipo>
const TDoc& DuenoDe(const TAnticipo& anticipo) {
  if (!anticipo.GetDocumento())
    throw Exception("El anticipo " + NumeroVencimientoTexto(anticipo.GetVencimiento()) +
                    " no tiene documento.");
  return *anticipo.GetDocumento();
}

template <class TDoc, class TAnticipo>
int InsertReferencias(TListaPropia<TAnticipo>& referencias, db::Statement& sql) {
  using Lado = TLadoAnticipos<TDoc>;
  int filas = 0;
  for (TAnticipo& referencia : referencias) {
    if (referencia.GetImporteRef() == 0) continue;
    const TDoc& dueno = DuenoDe<TDoc>(referencia);
    sql.SetSQL(Lado::textos.insertReferencia);
    sql.ParamByName("VENCIMIENTO_").SetInteger(referencia.GetVencimiento());
    sql.ParamByName("SERIE_").SetInteger(dueno.GetSerieCodigo());
    sql.ParamByName("NUMERODOC_").SetInteger(dueno.GetNumero());
    sql.ParamByName("TIPODOC_").SetInteger(Lado::TipoDueno(dueno));
    sql.ParamByName("SERIE_REF").SetInteger(referencia.GetSerieRef());
    sql.ParamByName("NUMDOC_REF").SetInteger(referencia.GetNumDocRef());
    sql.ParamByName("TIPO_REF").SetInteger(referencia.GetTipoRef());
    if (referencia.GetFacturaRef() < 1)
      sql.ParamByName("FACTURA_REF").SetNull();
    else
      sql.ParamByName("FACTURA_REF").SetInteger(referencia.GetFacturaRef());
    sql.ParamByName("IMPORTE_REF").SetDouble(referencia.GetImporteRef());
    filas += sql.Execute();
  }
  return filas;
}

// What the advance's invoices have used of it so far; 0 without any.
template <class TDoc>
double SumaUsado(db::Query& query, int32_t vencimiento) {
  const Textos& t = TLadoAnticipos<TDoc>::textos;
  query.SetSQL(t.sumaUsado);
  query.ParamByName("VENCIMIENTO_").SetInteger(vencimiento);
  double suma = 0;
  if (query.OpenFirst()) {
    const db::Field& f = query.FieldByName(t.columnaSuma);
    if (!f.IsNull()) suma = f.AsDouble();
  }
  query.Close();
  return suma;
}

// The collection (payment) of an advance just inserted: a movement after its
// opening one, on the side its concept books.
template <class TDoc, class TAnticipo>
void InsertCobro(TAnticipo& anticipo, db::Query& query, db::Statement& sql) {
  using Lado = TLadoAnticipos<TDoc>;
  TVencimiento* vencimiento = anticipo.GetMovimientos().Get(0)->GetVencimiento();
  if (!vencimiento) vencimiento = &anticipo;
  TMovimientoCartera* cobro = vencimiento->GetMovimientos().Add(Lado::Cobro(anticipo));
  cobro->SetVencimiento(vencimiento);
  cobro->SetNumero(cobro->GetSiguienteNumero(query));
  cobro->SetFecha(anticipo.GetFecha());
  cobro->SetConcepto(anticipo.GetConCartera());
  TConceptoCartera& concepto = *cobro->GetConceptoCartera();
  concepto.Select(query);
  cobro->SetTextoConcepto(anticipo.GetConcepto());
  cobro->SetImporte(anticipo.GetImporte());
  cobro->SetContrapartida(concepto.GetContrapartida());
  cobro->SetUsado(SumaUsado<TDoc>(query, anticipo.GetVencimiento()));
  cobro->Insert(sql);
}

template <class TDoc, class TAnticipo>
int Guardar(TDoc& documento, TListaPropia<TAnticipo>& lista, TListaPropia<TAnticipo>& referencias,
            db::Statement& sql) {
  using Lado = TLadoAnticipos<TDoc>;
  db::Query query(*sql.GetDatabase(), *sql.GetTransaction());
  for (TAnticipo& anticipo : lista) {
    // An advance taken on a document not yet numbered belongs to this one,
    // which now has its number.
    if (!anticipo.GetDocumento() || anticipo.GetDocumento()->GetNumero() == 0)
      anticipo.SetDocumento(&documento);
    const TDoc& dueno = *anticipo.GetDocumento();
    anticipo.SetConcepto(
        ConceptoAnticipo(Lado::TipoDueno(dueno), dueno.GetSerieCodigo(), dueno.GetNumero()));
    anticipo.Insert(sql);
  }
  InsertReferencias<TDoc>(referencias, sql);
  // After the references: the used part counts the rows just written.
  for (TAnticipo& anticipo : lista)
    if (!anticipo.GetMovimientos().Empty()) InsertCobro<TDoc>(anticipo, query, sql);
  return static_cast<int>(lista.Count());
}

// The advance dues go by their VENCIMIENTO rows: the schema's cascades take
// their link rows, movements and the references to them.
template <class TDoc>
int BorrarAnticipos(const Clave& clave, db::Statement& sql) {
  sql.SetSQL(TLadoAnticipos<TDoc>::textos.borrarAnticipos);
  BindClave(sql, clave, "TIPO_", "SERIE_", TLadoAnticipos<TDoc>::textos.columnaNumero);
  return sql.Execute();
}

template <class TDoc>
int BorrarReferencias(const Clave& clave, db::Statement& sql) {
  const Textos& t = TLadoAnticipos<TDoc>::textos;
  int filas = 0;
  for (const char* texto : {t.borrarUsadas, t.borrarPropias}) {
    sql.SetSQL(texto);
    BindClave(sql, clave, "TIPO", "SERIE", "DOC");
    filas += sql.Execute();
  }
  return filas;
}

}  // namespace anticipos
