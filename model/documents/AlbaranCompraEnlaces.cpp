// The purchase delivery note's links to other purchase documents: taking the
// pending lines of an order (which may turn its prospect supplier into a
// supplier), the orders and proposals its lines come from, and storing the
// served state of those orders. The proposal and the order inherit these.
#include <memory>
#include <string>

#include "model/articles/Almacen.h"
#include "model/articles/Articulo.h"
#include "model/articles/ConjuntoDesgloses.h"
#include "model/articles/ConjuntoPropiedades.h"
#include "model/articles/Desglose.h"
#include "model/articles/Iva.h"
#include "model/articles/Magnitud.h"
#include "model/core/DesvioAvisos.h"
#include "model/core/ObjetoGestion.h"
#include "model/core/Serie.h"
#include "model/documents/AlbaranCompra.h"
#include "model/documents/ComunDocumentos.h"
#include "model/documents/DocumentosCompra.h"
#include "model/invoices/LineaAlmacen.h"
#include "model/parties/PosibleProveedor.h"
#include "model/parties/Proveedor.h"
#include "model/parties/Vendedor.h"
#include "model/treasury/FormaPago.h"
#include "platform/core/Exception.h"
#include "platform/db/Query.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/TituloAplicacion.h"

namespace {

using documentos::Aviso;
using documentos::Recortado;

// The prompt asked for a supplier code while the candidate code is already stored or empty.
constexpr const char* kPideCodigo =
    "El código del posible proveedor ya existe en la tabla proveedores. Introduzca un código "
    "válido:";

// The prospect supplier becomes a supplier under the code it had, or under
// one the user types while that one is taken (or empty). The typed code is
// only ever a bound value: one longer than the column is no supplier's, and
// the insert then refuses it naming the field. Cancelling raises with an
// empty text before anything of the supplier is stored.
std::unique_ptr<TProveedor> ProveedorDePosible(TPosibleProveedor& posible, db::Query& query,
                                               db::Statement& sql, TAlbaranCompra& origen) {
  auto nuevo = std::make_unique<TProveedor>();
  nuevo->Clear();
  nuevo->AssignPosibleProveedor(posible);
  // A probe: its Select finds whether a supplier with the candidate code is already stored, so the
  // loop below can ask for another one.
  TProveedor existente;
  existente.SetProveedor(nuevo->GetProveedor());
  std::string candidato = existente.GetProveedor();
  bool cancelado = false;
  // The question repeats until the typed code holds no stored supplier and Recortado of it is not
  // empty. A prospect whose code is already a supplier's is asked at least once.
  while (!cancelado && (existente.Select(query) > 0 || Recortado(candidato).empty())) {
    ui::InputRequest pregunta;
    pregunta.caption = ui::TituloAplicacion();
    pregunta.prompt = kPideCodigo;
    pregunta.value = candidato;
    // The dialog writes the answer here. If the user cancels, the candidate is left as it was.
    std::string respuesta = candidato;
    if (!ui::Dialogs().InputBox(pregunta, respuesta)) {
      cancelado = true;
      break;
    }
    candidato = respuesta;
    existente.SetProveedor(candidato);
  }
  // Closed once all the probes are done. This runs on the cancel path too, so the query is never
  // left open when the raise below happens.
  query.Close();
  if (cancelado) {
    origen.SetModificado(true);
    throw Exception("");
  }
  nuevo->SetProveedor(existente.GetProveedor());
  nuevo->Insert(sql);
  posible.GetProveedor().SetProveedor(nuevo->GetProveedor());
  posible.Update(sql);
  return nuevo;
}

}  // namespace

int TAlbaranCompra::TraspasarPosibleProveedor(TAlbaranCompra* origen, db::Query& query,
                                              db::Statement& sql) {
  // Nothing is changed for a null source or one already fully served (GetServido of 1).
  if (origen == nullptr || origen->GetServido() == 1) return 0;

  // Only an empty note takes over the source's header. A note that already has lines keeps its own
  // header.
  if (GetLineas().Empty()) {
    SetNuevo(true);
    SetModificado(true);
    GetSerie().SetSerie(origen->GetSerieCodigo());
    GetSerie().Select(query);
    FECHA = Now();
    GetVendedor().Assign(origen->GetVendedor());
    GetProveedor().Assign(origen->GetProveedor());
    GetFormaPago().Assign(origen->GetProveedor().GetFormaPago());
    NOMPROVEEDOR = origen->GetProveedor().GetDatos().NOMBRE;
    GetAlmacen().Assign(origen->GetAlmacen());
    PORDTO = origen->PORDTO;
    PORTES = origen->PORTES;
    SetPorRecFinanciero(origen->GetPorRecFinanciero());
    NUMBULTOS = origen->NUMBULTOS;
    // The document's own payment method counts over its supplier's.
    GetFormaPago().Assign(origen->GetFormaPago());
    GetIvaPortes().Assign(origen->GetIvaPortes());
    // A number of its own that moves no counter: the note is saved later.
    GetSiguienteNumero(query);

    TPosibleProveedor* posible = origen->GetTipo() == 9 ? origen->GetPosibleProveedor() : nullptr;
    if (posible != nullptr && !posible->GetPosibleProveedor().empty()) {
      posible->Select(query);
      TProveedor& enlazado = posible->GetProveedor();
      // The linked supplier is loaded only when the prospect holds a code for one. An empty code
      // here means the prospect was never converted.
      if (!enlazado.GetProveedor().empty()) enlazado.Select(query);
      query.Close();
      if (!enlazado.GetProveedor().empty()) {
        GetProveedor().SetProveedor(enlazado.GetProveedor());
      } else {
        std::unique_ptr<TProveedor> nuevo = ProveedorDePosible(*posible, query, sql, *origen);
        GetProveedor().Assign(*nuevo);
        Aviso("El posible proveedor " + nuevo->GetDatos().NOMBRE +
                  "\nha sido traspasado a la tabla proveedores \ncon código '" +
                  nuevo->GetProveedor() + "'",
              ui::MsgIcon::Information);
      }
    }
  } else if (GetSerieCodigo() != origen->GetSerieCodigo() ||
             GetProveedor().GetProveedor() != origen->GetProveedor().GetProveedor()) {
    return 0;
  }

  for (TLineaAlmacen& fuente : origen->GetLineas()) {
    // Lines already served in full are not taken again.
    if (fuente.GetServido() == 1) continue;
    fuente.LoadLsImg(query);
    auto nueva = std::make_unique<TLineaAlmacen>();
    nueva->Assign(fuente);
    const double pendiente = fuente.GetCantidad() - fuente.GetCantServida();
    TLineaAlmacen& linea = AddLinea(std::move(nueva));
    // The new line's number is its index in the list, since it was just appended.
    linea.SetNumLin(GetLineas().Count() - 1);
    linea.LineaEnlace = &fuente;
    fuente.LineaEnlace = &linea;
    fuente.SetServido(1);
    fuente.SetCantServida(fuente.GetCantidad());
    linea.SetCantidad(pendiente);
    linea.SetCantServida(pendiente);
    // This writes to the source's stored row through the caller's statement, inside the caller's
    // transaction.
    fuente.AddCantServida(sql, pendiente);
  }

  DesglosarLineas();

  documentos::InsertarEnlaces(GetLineas(), sql);
  return 1;
}

void TAlbaranCompra::DesglosarLineas() {
  bool insertadas = false;
  TListaLineas& lineas = GetLineas();
  for (int i = 0; i < lineas.Count(); ++i) {
    TLineaAlmacen& x = *lineas.Get(i);
    // Lines marked as split are skipped, so running this again never splits a line twice.
    if (x.GetDesglosada() != 0) continue;
    TArticulo& articulo = x.GetArticulo();
    TConjuntoDesgloses& desgloses = articulo.GetDesgloses();
    if (desgloses.Count() == 0 || !articulo.HasValoresDinamicos()) continue;
    const bool porCajas =
        articulo.GetMagnitud() != nullptr && articulo.GetMagnitud()->GetPorCajas();
    // Boxes of an article with dynamic values are counted in units.
    const bool enUnidades = porCajas && articulo.GetPropiedades().GetCount() > 0;
    auto concepto = [](TLineaAlmacen& linea) {
      TArticulo& a = linea.GetArticulo();
      const TDesglose* seleccionado = a.GetDesgloses().GetDesgloseSeleccionado();
      if (seleccionado == nullptr) return;
      const std::string texto = seleccionado->GetTextoPropiedades();
      if (!texto.empty()) linea.SetConcepto(a.GetNombre() + " " + texto);
    };
    // k counts the variants with a chosen quantity. The first one reuses line x; each later one
    // becomes a new line placed right after the previous one.
    int k = 0;
    int posicion = i;
    for (int d = 0; d < desgloses.Count(); ++d) {
      TDesglose* variante = desgloses.GetDesglose(d);
      if (variante == nullptr || variante->GetCantidadSeleccionada() == 0) continue;
      ++k;
      // For an article counted by boxes, the chosen quantity is divided by the factor and stored
      // back in the variant. For example, with factor 12, a choice of 24 becomes 2. If enUnidades
      // is set, the line's quantity then becomes 2 × 12 = 24; if not, it stays 2.
      if (porCajas && articulo.GetFactor() != 0)
        variante->SetCantidadSeleccionada(variante->GetCantidadSeleccionada() /
                                          articulo.GetFactor());
      const double cantidad = variante->GetCantidadSeleccionada();
      const double factor = enUnidades ? articulo.GetFactor() : 1;
      if (k == 1) {
        x.SetCantidad(cantidad);
        variante->SetSeleccionado(true);
        x.SetCantidad(x.GetCantidad() * factor);
        x.SetCantServida(x.GetCantidad());
        concepto(x);
        continue;
      }
      auto y = std::make_unique<TLineaAlmacen>();
      y->Assign(x);
      // The copy is an entry of this note and never an exit.
      y->Salida = nullptr;
      y->Entrada = this;
      TConjuntoDesgloses& suyas = y->GetArticulo().GetDesgloses();
      // The copy's own variants are cleared so that only variant d is selected on it.
      suyas.ClearSeleccion(true);
      if (TDesglose* suya = suyas.GetDesglose(d)) suya->SetSeleccionado(true);
      y->SetCantidad(cantidad * factor);
      y->SetCantServida(y->GetCantidad());
      concepto(*y);
      // Each copy points to the source line, while the source's pointer is moved to the latest
      // copy. After the loop, the source line is linked back only to the last line split off.
      y->LineaEnlace = x.LineaEnlace;
      if (x.LineaEnlace != nullptr) x.LineaEnlace->LineaEnlace = y.get();
      // Line x is marked as split only when a second variant exists. A line with just one chosen
      // variant keeps its flag at 0.
      y->SetDesglosada(1);
      x.SetDesglosada(1);
      lineas.Insertar(++posicion, std::move(y));
      insertadas = true;
      // The variant on x's article is reset after being copied. Only the first variant stays
      // selected, with its quantity, on x.
      variante->SetSeleccionado(false);
      variante->SetCantidadSeleccionada(0);
    }
    // This skips past the lines just inserted, so the outer loop continues with the next line that
    // was already there.
    i = posicion;
  }
  // Inserting lines shifts every later line, so numbers are assigned again from 0, but only when
  // something was inserted.
  if (insertadas) {
    int n = 0;
    for (TLineaAlmacen& linea : lineas) linea.SetNumLin(n++);
  }
}

// ---------------------------------------------------------------------------
// Linked documents

namespace {

constexpr const char* kSelectReferencias =
    "SELECT DISTINCT TIPO_REF, SERIE_REF, NUMERO_REF "
    "FROM REFERENCIASENTRADA "
    "WHERE NUMERO_=:NUMERO_ AND SERIE_=:SERIE_ AND TIPO_=:TIPO_";

// The documents of one type the lines of `documento` are linked to, each
// appended once and unloaded; the rows the statement delivered.
int AnadirReferencias(TEntradaAlmacen& documento, db::Statement& sql, TListaDocumentos& documentos,
                      int32_t tipo) {
  // A query of its own runs on the statement's database and transaction, so the statement's own
  // text is left untouched.
  db::Query query(*sql.GetDatabase(), *sql.GetTransaction());
  query.SetSQL(kSelectReferencias);
  query.ParamByName("NUMERO_").SetInteger(documento.GetNumero());
  query.ParamByName("SERIE_").SetInteger(documento.GetSerieCodigo());
  query.ParamByName("TIPO_").SetInteger(documento.GetTipo());
  query.Open();
  int filas = 0;
  // Every row is counted, including rows of other types. The count returned can therefore be
  // larger than the number of documents appended.
  for (query.First(); !query.Eof(); query.Next()) {
    ++filas;
    if (query.FieldByName("TIPO_REF").AsInteger() != tipo) continue;
    // Only the key is set on the new document; nothing of it is loaded.
    std::unique_ptr<TAlbaranCompra> referido = NuevoDocumentoCompra(tipo);
    referido->GetSerie().SetSerie(query.FieldByName("SERIE_REF").AsInteger());
    referido->SetNumero(query.FieldByName("NUMERO_REF").AsInteger());
    documentos.push_back(std::move(referido));
  }
  query.Close();
  return filas;
}

}  // namespace

int TAlbaranCompra::GetReferencias(db::Statement& sql, TListaDocumentos& documentos) {
  try {
    // Only this path starts the transaction before reading; GetReferenciasPropuestas relies on one
    // already being active.
    sql.GetTransaction()->EnsureStarted();
    return AnadirReferencias(*this, sql, documentos, 9);
  } catch (const Exception& e) {
    Aviso("Update - Albarán de Compra: \n\n" + e.Message());
  }
  // A failure still answers 0, even if some documents were appended before it.
  return 0;
}

int TAlbaranCompra::GetReferenciasPropuestas(db::Statement& sql, TListaDocumentos& documentos) {
  try {
    return AnadirReferencias(*this, sql, documentos, 8);
  } catch (const Exception& e) {
    Aviso("Propuestas - Cargar: \n\n" + e.Message());
  }
  return 0;
}

// filas keeps only the result of the last update, so an empty list gives 0.
int TAlbaranCompra::UpdateServido(db::Statement& sql, TListaDocumentos& documentos) {
  int filas = 0;
  try {
    db::Query query(*sql.GetDatabase(), *sql.GetTransaction());
    for (const std::unique_ptr<TDocumento>& documento : documentos) {
      // Loading the order's lines recomputes its served state.
      documento->Select(query);
      // The statement text is set again for each document, because the statement is passed in and
      // its text at entry cannot be relied on.
      sql.SetSQL(
          "UPDATE ENTRADAALMACEN SET SERVIDO =:SERVIDO "
          "WHERE NUMEROENTRADA_ =:NUMEROENTRADA_ AND SERIE_ =:SERIE_ AND TIPO_ =:TIPO_");
      sql.ParamByName("SERVIDO").SetInteger(documento->GetServido());
      sql.ParamByName("NUMEROENTRADA_").SetInteger(documento->GetNumero());
      sql.ParamByName("SERIE_").SetInteger(documento->GetSerieCodigo());
      // The type is always 9, so every listed document is stored as an order whatever its kind.
      sql.ParamByName("TIPO_").SetInteger(9);
      filas = sql.Execute();
    }
  } catch (const Exception& e) {
    // The first failure ends the loop. Documents later in the list keep their stored served state.
    Aviso("Update - Albarán de Compra: \n\n" + e.Message());
  }
  return filas;
}
