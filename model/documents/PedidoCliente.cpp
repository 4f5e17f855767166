/*
 * The customer order: a sales delivery note of type 9 that moves no stock and tracks what has been
 * served. After the advance is checked against the total, saving runs the note's own insert or
 * update and then writes the order's columns (served state, prospect, purchased count, dates)
 * inside one TGuardadoDocumento step. Loading reads those columns, plus the prospect and the
 * advances, through a separate query. AddPresupuesto and TraspasarPosibleCliente build the header
 * from the first source document and add its lines linked both ways; once lines exist, they refuse
 * sources of another series or customer.
 */
#include "model/documents/PedidoCliente.h"

#include <cmath>
#include <string>

#include "model/articles/Almacen.h"
#include "model/articles/Iva.h"
#include "model/core/Columnas.h"
#include "model/core/GuardadoDocumento.h"
#include "model/core/ObjetoGestion.h"
#include "model/core/Serie.h"
#include "model/documents/ComunDocumentos.h"
#include "model/documents/Presupuesto.h"
#include "model/invoices/LineaAlmacen.h"
#include "model/parties/Cliente.h"
#include "model/parties/PosibleCliente.h"
#include "model/parties/Subcuenta.h"
#include "model/parties/Vendedor.h"
#include "model/treasury/FormaPago.h"
#include "platform/core/Exception.h"
#include "platform/db/Query.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"

TPedidoCliente::TPedidoCliente() : posible_(std::make_unique<TPosibleCliente>()) {
  // Type 9 is the value NuevoDocumentoVenta maps to this class, and the one the statements below
  // write into TIPO_.
  TIPO_ = 9;
  SetTitulo("Pedido Cliente");
  SetCodigoObjeto("PEDV");
  SetNombreClase("TPedidoCliente");
  SetMueveStock(false);
  SetEsAlbaran(false);
  SetControlaServido(true);
  SetControlaPedido(false);
  SetCobrado(false);
}

TPedidoCliente::~TPedidoCliente() = default;

std::string TPedidoCliente::GetDescripcion() const {
  return FormatDescripcion("Pedido de Venta : ");
}

void TPedidoCliente::CheckTercero(db::Query& query, bool clienteGuardado) {
  CheckClienteOPosible(query, *posible_, clienteGuardado);
}

// ---------------------------------------------------------------------------
// Saving

namespace {

// The order's own columns, written after the note's save; FECHAREALENTREGA
// only while something is served.
constexpr const char* kUpdatePedido =
    "UPDATE SALIDAALMACEN SET "
    "POSIBLECLIENTE_=:POSIBLECLIENTE_, SERVIDO=:SERVIDO, FECHAPREVENTREGA=:FECHAPREVENTREGA, "
    "COMPRADO=:COMPRADO, FINALIZADO=:FINALIZADO"
    " WHERE TIPO_=:TIPO_ AND SERIE_=:SERIE_ AND NUMEROSALIDA_=:NUMEROSALIDA_";
constexpr const char* kUpdatePedidoEntregado =
    "UPDATE SALIDAALMACEN SET "
    "POSIBLECLIENTE_=:POSIBLECLIENTE_, SERVIDO=:SERVIDO, FECHAPREVENTREGA=:FECHAPREVENTREGA, "
    "COMPRADO=:COMPRADO, FINALIZADO=:FINALIZADO, FECHAREALENTREGA=:FECHAREALENTREGA"
    " WHERE TIPO_=:TIPO_ AND SERIE_=:SERIE_ AND NUMEROSALIDA_=:NUMEROSALIDA_";
const columnas::Registro kRegistrosPedido[] = {
    {"SALIDAALMACEN", "update (customer order)", kUpdatePedido},
    {"SALIDAALMACEN", "update (customer order, served)", kUpdatePedidoEntregado},
};

}  // namespace

int TPedidoCliente::UpdatePedido(db::Statement& sql) {
  // FECHAREALENTREGA is written only with a served state of 1 or 2; at 0 the stored real delivery
  // date is left untouched. GetImportePendiente reads 0 as all pending, 2 as partly pending and
  // any other value as nothing pending.
  const bool conEntrega = GetServido() == 1 || GetServido() == 2;
  sql.SetSQL(conEntrega ? kUpdatePedidoEntregado : kUpdatePedido);
  sql.ParamByName("TIPO_").SetInteger(9);
  sql.ParamByName("SERIE_").SetInteger(GetSerieCodigo());
  sql.ParamByName("NUMEROSALIDA_").SetInteger(GetNumero());
  sql.ParamByName("SERVIDO").SetInteger(GetServido());
  sql.ParamByName("COMPRADO").SetInteger(COMPRADO);
  sql.ParamByName("FINALIZADO").SetString(FINALIZADO ? "S" : "N");
  if (conEntrega) sql.ParamByName("FECHAREALENTREGA").SetDateTime(FECHAREALENTREGA);
  // A FECHAPREVENTREGA of 0, which AddPresupuesto sets for a past or missing delivery date, is
  // stored as NULL.
  documentos::FechaONulo(sql.ParamByName("FECHAPREVENTREGA"), FECHAPREVENTREGA);
  sql.ParamByName("POSIBLECLIENTE_").SetInteger(posible_->GetPosibleCliente());
  return TObjetoGestion::ExecuteAndClose(sql);
}

int TPedidoCliente::GuardarPedido(db::Statement& sql) {
  // Served state and purchased count are recomputed from the lines before each write, so the
  // stored columns follow the lines rather than the values loaded earlier.
  SetServido(ComputeServido());
  COMPRADO = ComputeComprado();
  const int filas = UpdatePedido(sql);
  // If no order row was updated, there is nothing to attach advances to, and the 0 makes the save
  // step report failure.
  if (filas < 1) return 0;
  // The advance dues are written anew at every save.
  SincronizarAnticipos(sql, false);
  return filas;
}

int TPedidoCliente::Insert(db::Statement& sql) {
  try {
    // The check runs before the save step starts, so a refused advance throws before anything is
    // written and reaches MostrarErrorPedido, which shows it.
    documentos::CheckAnticipoPedido(ANTICIPOTOTAL, GetTotal());
    const int resultado = TGuardadoDocumento::Ejecutar(*this, *sql.GetTransaction(), [&] {
      // A note's save that failed has shown why and left nothing.
      if (TAlbaranVenta::Insert(sql) < 1) return 0;
      return GuardarPedido(sql);
    });
    // The flags and the change notice follow only a save that returned rows.
    if (resultado > 0) {
      SetNuevo(false);
      SetModificado(false);
      NotificaCambio();
    }
    return resultado;
  } catch (const std::exception& e) {
    documentos::MostrarErrorPedido(e);
  }
  return 0;
}

int TPedidoCliente::Update(db::Statement& sql) {
  try {
    documentos::CheckAnticipoPedido(ANTICIPOTOTAL, GetTotal());
    return TGuardadoDocumento::Ejecutar(*this, *sql.GetTransaction(), [&] {
      if (TAlbaranVenta::Update(sql) < 1) return 0;
      return GuardarPedido(sql);
    });
  } catch (const std::exception& e) {
    documentos::MostrarErrorPedido(e);
  }
  return 0;
}

int TPedidoCliente::DeleteReferencias(db::Statement& sql) {
  // Link rows on both sides with side "S" go first, then every line; the count returned is that of
  // the REFERENCIASENTRADA deletion.
  const int filas = documentos::BorrarEnlaces(sql, "REFERENCIASSALIDA", "REFERENCIASENTRADA",
                                              GetNumero(), GetSerieCodigo(), 9, "S");
  DeleteAllLineas(sql);
  return filas;
}

int TPedidoCliente::Delete(db::Statement& sql) {
  SetNuevo(false);
  SetModificado(false);
  // Dependent rows are removed before the header row, which is deleted last by its full key.
  DeleteReferencias(sql);
  DeleteAnticipos(sql);
  DeleteReferenciasVto(sql);
  sql.SetSQL(
      "DELETE FROM SALIDAALMACEN WHERE NUMEROSALIDA_ = :NUMEROSALIDA_ AND SERIE_ = :SERIE_ AND "
      "TIPO_ = :TIPO_");
  sql.ParamByName("NUMEROSALIDA_").SetInteger(GetNumero());
  sql.ParamByName("SERIE_").SetInteger(GetSerieCodigo());
  sql.ParamByName("TIPO_").SetInteger(9);
  return TObjetoGestion::ExecuteAndClose(sql);
}

// ---------------------------------------------------------------------------
// Loading

void TPedidoCliente::SetDatos(db::Command& row) {
  TAlbaranVenta::SetDatos(row);
  // A separate query on the row's transaction is used, so loading the prospect and the advances
  // does not disturb the row being read.
  db::Query interna(*row.GetDatabase(), *row.GetTransaction());
  const documentos::FilaDocumento f{row};
  FECHAPREVENTREGA = f.Fecha("FECHAPREVENTREGA");
  FECHAREALENTREGA = f.Fecha("FECHAREALENTREGA");
  SetServido(f.Entero("SERVIDO"));
  // A null column gives code 0, and the prospect is then selected with whatever code was read, 0
  // included.
  posible_->SetPosibleCliente(f.Entero("POSIBLECLIENTE_"));
  posible_->Select(interna);
  COMPRADO = f.Entero("COMPRADO");
  ANTICIPO = f.Real("ANTICIPO");
  ANTICIPOTOTAL = f.Real("ANTICIPOTOTAL");
  LoadAnticipos(interna);
  FINALIZADO = f.Si("FINALIZADO");
}

int TPedidoCliente::ReloadCabecera(db::Query& query) {
  const int filas = TAlbaranVenta::ReloadCabecera(query);
  query.SetSQL(
      "SELECT * FROM salidaalmacen WHERE numerosalida_ = :NUMEROSALIDA_ AND SERIE_ = :SERIE_ AND "
      "TIPO_ = :TIPO_");
  query.ParamByName("NUMEROSALIDA_").SetInteger(GetNumero());
  query.ParamByName("SERIE_").SetInteger(GetSerieCodigo());
  query.ParamByName("TIPO_").SetInteger(TIPO_);
  query.Open();
  // Only the prospect's code and COMPRADO are refreshed, and the prospect itself is not
  // reselected. If the row is gone, both keep their previous values; the result is the base
  // reload's.
  if (!query.IsEmpty()) {
    const documentos::FilaDocumento f{query};
    posible_->SetPosibleCliente(f.Entero("POSIBLECLIENTE_"));
    COMPRADO = f.Entero("COMPRADO");
  }
  return filas;
}

int TPedidoCliente::LoadLineas(db::Query& query) {
  TAlbaranVenta::LoadLineas(query);
  // The purchased count comes from the loaded lines, overriding the stored column, and the row
  // count is taken before the query is closed.
  COMPRADO = ComputeComprado();
  return documentos::CerrarContandoFilas(query);
}

// ---------------------------------------------------------------------------
// Taking quote lines

void TPedidoCliente::CabeceraDe(TAlbaranVenta& origen, db::Query& query, bool completa) {
  SetNuevo(true);
  SetModificado(true);
  GetSerie().SetSerie(origen.GetSerieCodigo());
  GetSerie().Select(query);
  FECHA = Now();
  GetVendedor().Assign(origen.GetVendedor());
  GetCliente().Assign(origen.GetCliente());
  // The prospect, and with completa the subaccount, are taken only from a quote (type 8). completa
  // also copies discount, carriage, packages, payment form, financial surcharge and carriage VAT.
  if (origen.GetTipo() == 8 && origen.GetPosibleCliente() != nullptr) {
    posible_->Assign(*origen.GetPosibleCliente());
    if (completa) GetSubcuenta().Assign(origen.GetSubcuenta());
  }
  NOMCLI = origen.GetCliente().GetDatos().NOMBRE;
  GetAlmacen().Assign(origen.GetAlmacen());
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

void TPedidoCliente::InsertarEnlaces(db::Statement& sql) {
  documentos::InsertarEnlaces(GetLineas(), sql);
}

int TPedidoCliente::AddPresupuesto(TAlbaranVenta* presupuesto, db::Query& query) {
  if (presupuesto == nullptr) return 0;
  int resultado = 0;
  // A quote that is already wholly ordered adds nothing, yet the delivery date below is still set
  // from it.
  if (presupuesto->GetPedido() != 1) {
    db::Statement sql(*query.GetDatabase(), *query.GetTransaction());
    query.GetTransaction()->EnsureStarted();
    if (GetLineas().Empty()) {
      CabeceraDe(*presupuesto, query, true);
      resultado = 1;
    } else {
      // When lines are already present, a quote of another series or customer is refused and no
      // line is added.
      resultado = GetSerieCodigo() == presupuesto->GetSerieCodigo() &&
                          GetCliente().GetCliente() == presupuesto->GetCliente().GetCliente()
                      ? 1
                      : 0;
    }
    if (resultado == 1) {
      for (TLineaAlmacen& origen : presupuesto->GetLineas()) {
        if (origen.GetPedido() == 1) continue;
        auto nueva = std::make_unique<TLineaAlmacen>();
        origen.LoadLsImg(query);
        nueva->Assign(origen);
        // What is pending comes from the stored line: another order may
        // have taken part of it since the quote was loaded.
        origen.Load(query, false);
        // For example, a stored line of 10 with 4 already ordered gives 6 pending. The new line
        // gets 6, and the quote line reaches 10 of 10 and is marked ordered.
        const double pendiente = origen.GetCantidad() - origen.GetCantPedida();
        TLineaAlmacen& linea = AddLinea(std::move(nueva));
        linea.SetNumLin(GetLineas().Count() - 1);
        linea.LineaEnlace = &origen;
        origen.LineaEnlace = &linea;
        origen.SetCantPedida(origen.GetCantPedida() + pendiente);
        if (origen.GetCantPedida() == origen.GetCantidad()) origen.SetPedido(1);
        linea.SetCantPedida(pendiente);
        linea.SetCantidad(pendiente);
        origen.AddCantPedida(sql, pendiente);
      }
      InsertarEnlaces(sql);
    }
  }
  const auto* quote = dynamic_cast<const TPresupuesto*>(presupuesto);
  const TDateTime entrega = quote != nullptr ? quote->FECHAENTREGA : 0;
  // Only a quote's delivery date not earlier than now is kept, cut to its day. A past date, or a
  // source that is not a TPresupuesto, leaves 0, which is stored as NULL.
  FECHAPREVENTREGA = entrega >= Now() ? std::trunc(entrega) : 0;
  return resultado;
}

int TPedidoCliente::TraspasarPosibleCliente(TLineaAlmacen* linea, db::Query& query,
                                            double cantidad) {
  // Unlike TAlbaranVenta's version, this creates no customer from a prospect, and it checks
  // whether the line is already ordered rather than served. The header is copied without
  // commercial terms.
  if (linea == nullptr || linea->GetPedido() == 1) return 0;
  auto* origen = dynamic_cast<TAlbaranVenta*>(linea->Salida);
  if (origen == nullptr) return 0;
  db::Statement sql(*query.GetDatabase(), *query.GetTransaction());
  int resultado = 0;
  if (GetLineas().Empty()) {
    CabeceraDe(*origen, query, false);
    resultado = 1;
  } else {
    resultado = GetSerieCodigo() == origen->GetSerieCodigo() &&
                        GetCliente().GetCliente() == origen->GetCliente().GetCliente()
                    ? 1
                    : 0;
  }
  if (resultado != 1) return 0;

  documentos::PedirLinea(*this, *linea, sql, cantidad);
  return resultado;
}

// ---------------------------------------------------------------------------
// Pending amount

double TPedidoCliente::GetImportePendiente(db::Query& query) {
  // A wholly unserved order owes its full total without reading any lines; states other than 0 and
  // 2 owe nothing.
  if (GetServido() == 0) return GetTotal();
  if (GetServido() != 2) return 0;
  query.SetSQL(
      "SELECT L.CANTIDAD, L.CANT_SERVIDA, L.IMPORTETOTAL, L.IMPORTEIVA, L.IMPORTERECARGO FROM "
      "LINEASALIDA L WHERE L.TIPO_=:TIPO_ AND L.SERIE_=:SERIE_ AND L.NUMERO_=:NUMERO_");
  query.ParamByName("TIPO_").SetInteger(TIPO_);
  query.ParamByName("SERIE_").SetInteger(GetSerieCodigo());
  query.ParamByName("NUMERO_").SetInteger(GetNumero());
  query.Open();
  // The query is left open after summing; each line counts its unserved share of its tax-inclusive
  // amount.
  return documentos::SumarPendiente(query);
}
