/*
 * Stores, loads and builds purchase orders, kept as ENTRADAALMACEN rows of type 9, on top of the
 * purchase delivery note's code. A save runs the note's own insert or update first. It then
 * recomputes the served state, writes the order's columns with one of four statement texts and
 * writes the advance dues, all inside TGuardadoDocumento::Ejecutar. Loading reads the note's part,
 * then the order's columns, its prospect and its advances through a second query on the same
 * transaction. An order is filled from a proposal, taking every pending line, or line by line from
 * a proposal or a sales document. The first source given to an empty order sets its header; later
 * sources must share its series and supplier.
 */
#include "model/documents/PedidoCompra.h"

#include <cmath>
#include <string>

#include "model/articles/Almacen.h"
#include "model/articles/Articulo.h"
#include "model/articles/Iva.h"
#include "model/core/Columnas.h"
#include "model/core/GuardadoDocumento.h"
#include "model/core/ObjetoGestion.h"
#include "model/core/SalidaAlmacen.h"
#include "model/core/Serie.h"
#include "model/documents/ComunDocumentos.h"
#include "model/documents/PropuestaCompra.h"
#include "model/invoices/LineaAlmacen.h"
#include "model/parties/PosibleProveedor.h"
#include "model/parties/Proveedor.h"
#include "model/parties/Vendedor.h"
#include "model/treasury/FormaPago.h"
#include "platform/core/Exception.h"
#include "platform/db/Query.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"

// Type 9 is set through TEntradaAlmacen's setter. The order controls served quantities while
// moving no stock and not counting as a delivery note.
TPedidoCompra::TPedidoCompra() : posible_(std::make_unique<TPosibleProveedor>()) {
  TEntradaAlmacen::SetTipo(9);
  SetTitulo("Pedido Compra");
  SetCodigoObjeto("PEDC");
  SetNombreClase("TPedidoCompra");
  SetMueveStock(false);
  SetEsAlbaran(false);
  SetCobrado(false);
  SetControlaServido(true);
}

TPedidoCompra::~TPedidoCompra() = default;

std::string TPedidoCompra::GetDescripcion() const {
  return FormatDescripcion("Pedido de Compra : ");
}

std::string TPedidoCompra::GetCodigoPosibleProveedor() const {
  return posible_->GetPosibleProveedor();
}

bool TPedidoCompra::ExistePosibleProveedor(db::Query& query) { return posible_->Exists(query); }

// ---------------------------------------------------------------------------
// Saving

namespace {

// The order's own columns, written after the note's save;
// FECHAREALRECEPCION only while something is received. The insert's and the
// update's texts differ only in how they spell FINALIZADO.
constexpr const char* kUpdatePedidoAlInsertar =
    "UPDATE ENTRADAALMACEN SET "
    "POSIBLEPROVEEDOR_=:POSIBLEPROVEEDOR_, SERVIDO=:SERVIDO, "
    "FECHAPREVRECEPCION=:FECHAPREVRECEPCION, FINALIZADO=:FINALIZADO, "
    "NOMPROVEEDOR=:NOMPROVEEDOR"
    " WHERE TIPO_=:TIPO_ AND SERIE_=:SERIE_ AND NUMEROENTRADA_=:NUMEROENTRADA_";
constexpr const char* kUpdatePedidoAlInsertarRecibido =
    "UPDATE ENTRADAALMACEN SET "
    "POSIBLEPROVEEDOR_=:POSIBLEPROVEEDOR_, SERVIDO=:SERVIDO, "
    "FECHAPREVRECEPCION=:FECHAPREVRECEPCION, FINALIZADO=:FINALIZADO, "
    "NOMPROVEEDOR=:NOMPROVEEDOR"
    ", FECHAREALRECEPCION=:FECHAREALRECEPCION"
    " WHERE TIPO_=:TIPO_ AND SERIE_=:SERIE_ AND NUMEROENTRADA_=:NUMEROENTRADA_";
constexpr const char* kUpdatePedido =
    "UPDATE ENTRADAALMACEN SET "
    "POSIBLEPROVEEDOR_=:POSIBLEPROVEEDOR_, SERVIDO=:SERVIDO, "
    "FECHAPREVRECEPCION=:FECHAPREVRECEPCION, finalizado=:finalizado, "
    "NOMPROVEEDOR=:NOMPROVEEDOR"
    " WHERE TIPO_=:TIPO_ AND SERIE_=:SERIE_ AND NUMEROENTRADA_=:NUMEROENTRADA_";
constexpr const char* kUpdatePedidoRecibido =
    "UPDATE ENTRADAALMACEN SET "
    "POSIBLEPROVEEDOR_=:POSIBLEPROVEEDOR_, SERVIDO=:SERVIDO, "
    "FECHAPREVRECEPCION=:FECHAPREVRECEPCION, finalizado=:finalizado, "
    "NOMPROVEEDOR=:NOMPROVEEDOR"
    ", FECHAREALRECEPCION=:FECHAREALRECEPCION"
    " WHERE TIPO_=:TIPO_ AND SERIE_=:SERIE_ AND NUMEROENTRADA_=:NUMEROENTRADA_";
const columnas::Registro kRegistrosPedido[] = {
    {"ENTRADAALMACEN", "update (purchase order, insert)", kUpdatePedidoAlInsertar},
    {"ENTRADAALMACEN", "update (purchase order, insert, received)",
     kUpdatePedidoAlInsertarRecibido},
    {"ENTRADAALMACEN", "update (purchase order)", kUpdatePedido},
    {"ENTRADAALMACEN", "update (purchase order, received)", kUpdatePedidoRecibido},
};

}  // namespace

int TPedidoCompra::UpdatePedido(db::Statement& sql, bool enInsert) {
  // Served states 1 and 2 pick the texts that also write FECHAREALRECEPCION; with 0 the stored
  // real reception date is left as it is.
  const bool conRecepcion = GetServido() == 1 || GetServido() == 2;
  if (enInsert)
    sql.SetSQL(conRecepcion ? kUpdatePedidoAlInsertarRecibido : kUpdatePedidoAlInsertar);
  else
    sql.SetSQL(conRecepcion ? kUpdatePedidoRecibido : kUpdatePedido);
  sql.ParamByName("TIPO_").SetInteger(GetTipo());
  sql.ParamByName("SERIE_").SetInteger(GetSerieCodigo());
  sql.ParamByName("NUMEROENTRADA_").SetInteger(GetNumero());
  sql.ParamByName("SERVIDO").SetInteger(GetServido());
  if (conRecepcion) sql.ParamByName("FECHAREALRECEPCION").SetDateTime(FECHAREALRECEPCION);
  documentos::FechaONulo(sql.ParamByName("FECHAPREVRECEPCION"), FECHAPREVRECEPCION);
  sql.ParamByName("POSIBLEPROVEEDOR_").SetString(posible_->GetPosibleProveedor());
  // An order placed with a prospect names the prospect, whatever the
  // supplier object holds; the note's statement wrote the supplier's name.
  sql.ParamByName("NOMPROVEEDOR")
      .SetString(posible_->GetPosibleProveedor().empty() ? GetProveedor().GetDatos().NOMBRE
                                                         : posible_->GetDatos().NOMBRE);
  sql.ParamByName("FINALIZADO").SetString(FINALIZADO ? "S" : "N");
  return TObjetoGestion::ExecuteAndClose(sql);
}

int TPedidoCompra::GuardarPedido(db::Statement& sql, bool enInsert) {
  // The served state is recomputed from the lines in memory before the update, so both the stored
  // SERVIDO and the choice of text follow the lines being saved.
  SetServido(ComputeServido());
  const int filas = UpdatePedido(sql, enInsert);
  // When no header row matched, the advances are skipped and 0 goes back to Ejecutar as a failure.
  if (filas < 1) return 0;
  // The advance dues are written anew at every save.
  SincronizarAnticipos(sql, false);
  return filas;
}

int TPedidoCompra::DoInsert(db::Statement& sql, bool comprobarProveedor) {
  // The flags are taken before anything runs, so a save that gives 0 or raises can put them back
  // as they were.
  const bool nuevo = GetNuevo();
  const bool modificado = GetModificado();
  try {
    // The advance check comes before Ejecutar, so a refused advance writes nothing; what it raises
    // is caught below and shown by MostrarErrorPedido.
    documentos::CheckAnticipoPedido(ANTICIPOTOTAL, GetTotal());
    const int resultado = TGuardadoDocumento::Ejecutar(*this, *sql.GetTransaction(), [&] {
      // A note's insert that failed has shown why and left nothing.
      if (TAlbaranCompra::DoInsert(sql, comprobarProveedor) < 1) return 0;
      return GuardarPedido(sql, true);
    });
    // Only a positive result clears the new and modified flags and calls NotificaCambio; a 0 from
    // either step falls through to the restore.
    if (resultado > 0) {
      SetNuevo(false);
      SetModificado(false);
      NotificaCambio();
      return resultado;
    }
  } catch (const std::exception& e) {
    documentos::MostrarErrorPedido(e);
  }
  // Nothing was stored: the order stays as new as it came.
  SetNuevo(nuevo);
  SetModificado(modificado);
  return 0;
}

int TPedidoCompra::Update(db::Statement& sql) {
  try {
    documentos::CheckAnticipoPedido(ANTICIPOTOTAL, GetTotal());
    // Unlike DoInsert, this neither takes nor restores the new and modified flags on failure.
    return TGuardadoDocumento::Ejecutar(*this, *sql.GetTransaction(), [&] {
      if (TAlbaranCompra::Update(sql) < 1) return 0;
      return GuardarPedido(sql, false);
    });
  } catch (const std::exception& e) {
    documentos::MostrarErrorPedido(e);
  }
  return 0;
}

int TPedidoCompra::DeleteReferencias(db::Statement& sql) {
  // The entry table goes first, with "E". The count returned is the one BorrarEnlaces reports, not
  // that of the lines deleted after it.
  const int filas = documentos::BorrarEnlaces(sql, "REFERENCIASENTRADA", "REFERENCIASSALIDA",
                                              GetNumero(), GetSerieCodigo(), GetTipo(), "E");
  DeleteAllLineas(sql);
  return filas;
}

// ---------------------------------------------------------------------------
// Loading

void TPedidoCompra::SetDatos(db::Command& row) {
  TAlbaranCompra::SetDatos(row);
  // A separate query on the row's database and transaction serves the prospect's select and the
  // advance loading, so the row itself is not reused for them.
  db::Query interna(*row.GetDatabase(), *row.GetTransaction());
  const documentos::FilaDocumento f{row};
  FECHAPREVRECEPCION = f.Fecha("FECHAPREVRECEPCION");
  FECHAREALRECEPCION = f.Fecha("FECHAREALRECEPCION");
  SetServido(f.Entero("SERVIDO"));
  posible_->SetPosibleProveedor(f.Texto("POSIBLEPROVEEDOR_"));
  posible_->Select(interna);
  ANTICIPO = f.Real("ANTICIPO");
  ANTICIPOTOTAL = f.Real("ANTICIPOTOTAL");
  LoadAnticipos(interna);
  FINALIZADO = f.Si("FINALIZADO");
}

int TPedidoCompra::ReloadCabecera(db::Query& query) {
  const int filas = TAlbaranCompra::ReloadCabecera(query);
  // The header row is selected again only for POSIBLEPROVEEDOR_. The prospect's own data is not
  // selected, and the count returned is still the note's.
  query.SetSQL(
      "SELECT * FROM entradaalmacen WHERE numeroentrada_ = :NUMEROENTRADA_ AND SERIE_ = :SERIE_ "
      "AND TIPO_ = :TIPO_");
  query.ParamByName("NUMEROENTRADA_").SetInteger(GetNumero());
  query.ParamByName("SERIE_").SetInteger(GetSerieCodigo());
  query.ParamByName("TIPO_").SetInteger(GetTipo());
  query.Open();
  if (!query.IsEmpty())
    posible_->SetPosibleProveedor(documentos::FilaDocumento{query}.Texto("POSIBLEPROVEEDOR_"));
  return filas;
}

int TPedidoCompra::LoadLineas(db::Query& query) {
  TAlbaranCompra::LoadLineas(query);
  // The count comes from documentos::CerrarContandoFilas on the query the note loaded the lines
  // with; the note's own return value is dropped.
  return documentos::CerrarContandoFilas(query);
}

// ---------------------------------------------------------------------------
// Taking proposal and sales lines

void TPedidoCompra::CabeceraDe(TAlbaranCompra& origen, db::Query& query, bool completa) {
  // Nothing of the order is stored yet, so it is marked new and modified.
  SetNuevo(true);
  SetModificado(true);
  GetSerie().SetSerie(origen.GetSerieCodigo());
  GetSerie().Select(query);
  FECHA = Now();
  GetVendedor().Assign(origen.GetVendedor());
  GetProveedor().Assign(origen.GetProveedor());
  NOMPROVEEDOR = origen.GetProveedor().GetDatos().NOMBRE;
  // A prospect is copied only from a type 8 origin that has one; otherwise the order's prospect
  // keeps what it held.
  if (origen.GetTipo() == 8 && origen.GetPosibleProveedor() != nullptr)
    posible_->Assign(*origen.GetPosibleProveedor());
  GetAlmacen().Assign(origen.GetAlmacen());
  // PORDTO, PORTES, NUMBULTOS, the payment form, the financial surcharge and the IVA of PORTES
  // come only with the full copy. A single line brings the series, seller, supplier, prospect and
  // warehouse.
  if (completa) {
    PORDTO = origen.PORDTO;
    PORTES = origen.PORTES;
    NUMBULTOS = origen.NUMBULTOS;
    GetFormaPago().Assign(origen.GetFormaPago());
    SetPorRecFinanciero(origen.GetPorRecFinanciero());
    GetIvaPortes().Assign(origen.GetIvaPortes());
  }
  // A number of its own that moves no counter: the order is saved later.
  GetSiguienteNumero(query);
}

void TPedidoCompra::InsertarEnlaces(db::Statement& sql) {
  documentos::InsertarEnlaces(GetLineas(), sql);
}

namespace {

bool MismaCabecera(TAlbaranCompra& pedido, int32_t serie, const std::string& proveedor) {
  // Only the series code and the supplier's code are compared; the seller, warehouse and prospect
  // may differ.
  return pedido.GetSerieCodigo() == serie && pedido.GetProveedor().GetProveedor() == proveedor;
}

}  // namespace

int TPedidoCompra::AddPropuesta(TEntradaAlmacen* propuesta, db::Query& query) {
  // A null proposal returns at once, before the expected reception date is touched.
  if (propuesta == nullptr) return 0;
  auto* origen = dynamic_cast<TAlbaranCompra*>(propuesta);
  int resultado = 0;
  // A source that is not a TAlbaranCompra, or one already fully ordered (GetPedido() 1), adds
  // nothing but still sets the date below.
  if (origen != nullptr && origen->GetPedido() != 1) {
    // The transaction is started here because AddCantPedida and the link rows are written before
    // the order itself is saved.
    query.GetTransaction()->EnsureStarted();
    db::Statement sql(*query.GetDatabase(), *query.GetTransaction());
    if (GetLineas().Empty()) {
      CabeceraDe(*origen, query, true);
      resultado = 1;
    } else {
      resultado =
          MismaCabecera(*this, origen->GetSerieCodigo(), origen->GetProveedor().GetProveedor()) ? 1
                                                                                                : 0;
    }
    if (resultado == 1) {
      for (TLineaAlmacen& fuente : origen->GetLineas()) {
        // Fully ordered lines are skipped by the state held in memory; partly ordered ones give
        // only what remains.
        if (fuente.GetPedido() == 1) continue;
        auto nueva = std::make_unique<TLineaAlmacen>();
        // LoadLsImg runs before Assign, so the new line copies what it loads along with the rest.
        fuente.LoadLsImg(query);
        nueva->Assign(fuente);
        // What is pending comes from the stored line: another order may
        // have taken part of it since the proposal was loaded.
        fuente.Load(query, true);
        // Example: a line of 10 with 4 already ordered gives pendiente 6. The proposal line
        // reaches 10 ordered and becomes fully ordered (1), and the new line is for 6 with 6
        // ordered.
        const double pendiente = fuente.GetCantidad() - fuente.GetCantPedida();
        TLineaAlmacen& linea = AddLinea(std::move(nueva));
        // Line numbers are zero-based positions, so the first line added gets 0.
        linea.SetNumLin(GetLineas().Count() - 1);
        // The two lines point at each other so InsertarEnlaces can find the pairs after the loop.
        linea.LineaEnlace = &fuente;
        fuente.LineaEnlace = &linea;
        fuente.SetCantPedida(fuente.GetCantPedida() + pendiente);
        if (fuente.GetCantPedida() >= fuente.GetCantidad()) fuente.SetPedido(1);
        linea.SetCantPedida(pendiente);
        linea.SetCantidad(pendiente);
        // The increment goes to the stored proposal line now, inside the started transaction, not
        // at the order's save.
        fuente.AddCantPedida(sql, pendiente);
      }
      InsertarEnlaces(sql);
    }
  }
  // Only a proposal says when the goods are expected; a past date is none.
  const auto* deVerdad = dynamic_cast<const TPropuestaCompra*>(propuesta);
  // A TAlbaranCompra that is not a TPropuestaCompra gives 0, so the expected date is cleared.
  const TDateTime recepcion = deVerdad != nullptr ? deVerdad->FECHARECEPCION : 0;
  // The comparison uses the full date and time before truncating. A reception date of today at
  // 00:00 is past at any later hour and gives 0; a future 45123.75 is stored as 45123.
  FECHAPREVRECEPCION = recepcion >= Now() ? std::trunc(recepcion) : 0;
  return resultado;
}

int TPedidoCompra::AddLineaPropuesta(TLineaAlmacen* linea, db::Query& query, double cantidad) {
  // Lines already fully ordered are refused by their state in memory. Unlike AddPropuesta, this
  // does not start the transaction.
  if (linea == nullptr || linea->GetPedido() == 1) return 0;
  auto* origen = dynamic_cast<TAlbaranCompra*>(linea->Entrada);
  // The line's Entrada must be a TAlbaranCompra, since its header may be copied.
  if (origen == nullptr) return 0;
  db::Statement sql(*query.GetDatabase(), *query.GetTransaction());
  if (GetLineas().Empty()) {
    CabeceraDe(*origen, query, false);
  } else if (!MismaCabecera(*this, origen->GetSerieCodigo(),
                            origen->GetProveedor().GetProveedor())) {
    return 0;
  }

  // documentos::PedirLinea gets the quantity the caller gave, not one computed from the stored
  // line; the result is 1 once the header matched.
  documentos::PedirLinea(*this, *linea, sql, cantidad);
  return 1;
}

int TPedidoCompra::AddLineaVenta(TLineaAlmacen* linea, db::Query& query, db::Statement& sql,
                                 double cantidad) {
  if (linea == nullptr) return 0;
  TSalidaAlmacen* venta = linea->Salida;
  // The supplier comes from the line's article, not from the sales document; without either of
  // them nothing is added.
  TProveedor* proveedor = linea->GetArticulo().GetProveedor();
  if (venta == nullptr || proveedor == nullptr) return 0;

  if (GetLineas().Empty()) {
    SetNuevo(true);
    SetModificado(true);
    // The series, seller and warehouse come from the sales document. The supplier, its payment
    // form and its name come from the article's supplier.
    GetSerie().SetSerie(venta->GetSerieCodigo());
    GetSerie().Select(query);
    FECHA = Now();
    GetVendedor().Assign(venta->GetVendedor());
    // The supplier is selected before it is copied, so its payment form and name are the stored
    // ones.
    proveedor->Select(query);
    GetProveedor().Assign(*proveedor);
    GetFormaPago().Assign(proveedor->GetFormaPago());
    NOMPROVEEDOR = proveedor->GetDatos().NOMBRE;
    GetAlmacen().Assign(venta->GetAlmacen());
    // A number of its own that moves no counter: the order is saved later.
    GetSiguienteNumero(query);
  } else if (!MismaCabecera(*this, venta->GetSerieCodigo(), proveedor->GetProveedor())) {
    return 0;
  }

  auto nueva = std::make_unique<TLineaAlmacen>();
  nueva->Assign(*linea);
  // The copy brings the sale's states and discounts, so the served and ordered states start at 0
  // and all four discounts and their amounts are cleared.
  nueva->SetServido(0);
  nueva->SetPedido(0);
  nueva->SetDto(0);
  nueva->SetImpDto(0);
  nueva->SetDto2(0);
  nueva->SetImpDto2(0);
  nueva->SetDto3(0);
  nueva->SetImpDto3(0);
  nueva->SetDto4(0);
  nueva->SetImpDto4(0);
  // Bought at what the article costs us, not at what it was sold for.
  nueva->SetPrecio(nueva->GetArticulo().GetPrecioCoste());
  nueva->SetCantidad(cantidad);

  // The sales line is bought at once, before the order is stored; the
  // quantity given is the one bought, not added to an earlier one.
  linea->SetComprado(1);
  // This writes to the stored sales line through the caller's statement, before the order exists.
  linea->UpdateCantComprada(sql, cantidad);

  TLineaAlmacen& anadida = AddLinea(std::move(nueva));
  anadida.SetNumLin(GetLineas().Count() - 1);
  // Both link directions are written here at once, unlike AddPropuesta, which leaves them to
  // InsertarEnlaces.
  anadida.InsertReferencia(sql, &anadida, linea);
  anadida.InsertReferencia(sql, linea, &anadida);
  // Both rows are written: a later intake must not write the pair again.
  anadida.LineaEnlace = nullptr;
  // The sales line's pointer is cleared only when it points at the new line.
  if (linea->LineaEnlace == &anadida) linea->LineaEnlace = nullptr;
  return 1;
}

// ---------------------------------------------------------------------------
// Pending amount

double TPedidoCompra::GetImportePendiente(db::Query& query) {
  // Served 0 gives the header's total without a query; any state other than 0 and 2 gives 0.
  if (GetServido() == 0) return GetTotal();
  if (GetServido() != 2) return 0;
  // Only a partly served order (2) reads its stored lines; the sum over these columns comes from
  // documentos::SumarPendiente.
  query.SetSQL(
      "SELECT L.CANTIDAD, L.CANT_SERVIDA, L.IMPORTETOTAL, L.IMPORTEIVA, L.IMPORTERECARGO FROM "
      "LINEAENTRADA L WHERE L.TIPO_=:TIPO_ AND L.SERIE_=:SERIE_ AND L.NUMERO_=:NUMERO_");
  query.ParamByName("TIPO_").SetInteger(GetTipo());
  query.ParamByName("SERIE_").SetInteger(GetSerieCodigo());
  query.ParamByName("NUMERO_").SetInteger(GetNumero());
  query.Open();
  return documentos::SumarPendiente(query);
}
