#include "model/documents/PedidoCliente.h"

#include <cmath>
#include <string>

#include "model/articles/Almacen.h"
#include "model/articles/Iva.h"
#include "model/core/Columnas.h"
#include "model/core/GuardadoDocumento.h"
#include "model/core/ObjetoGestion.h"
#include "model/core/Serie.h"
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
#include "platform/ui/DialogService.h"
#include "platform/ui/TituloAplicacion.h"
#include "util/uStringsUtils.h"

TPedidoCliente::TPedidoCliente() : posible_(std::make_unique<TPosibleCliente>()) {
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

void TPedidoCliente::CheckTercero(db::Query& query) { CheckClienteOPosible(query, *posible_); }

// ---------------------------------------------------------------------------
// Saving

namespace {

// The order's own columns, written after the note's save; FECHAREALENTREGA
// only while something is served.
constexpr const char* kColumnasPedido[] = {"POSIBLECLIENTE_", "SERVIDO",    "FECHAPREVENTREGA",
                                           "COMPRADO",        "FINALIZADO", "FECHAREALENTREGA"};
const columnas::Registro kRegistroPedido{"SALIDAALMACEN", "update (customer order)",
                                         kColumnasPedido};

constexpr const char* kErrorAnticipo = "El anticipo no puede superar el total del documento";

// A date-time whose whole part is 0 is no date.
bool EsFecha(TDateTime valor) { return std::trunc(valor) != 0; }

}  // namespace

int TPedidoCliente::UpdatePedido(db::Statement& sql) {
  const bool conEntrega = GetServido() == 1 || GetServido() == 2;
  std::string texto =
      "UPDATE SALIDAALMACEN SET "
      "POSIBLECLIENTE_=:POSIBLECLIENTE_, SERVIDO=:SERVIDO, FECHAPREVENTREGA=:FECHAPREVENTREGA, ";
  texto += "COMPRADO=:COMPRADO, FINALIZADO=:FINALIZADO";
  if (conEntrega) texto += ", FECHAREALENTREGA=:FECHAREALENTREGA";
  texto += " WHERE TIPO_=:TIPO_ AND SERIE_=:SERIE_ AND NUMEROSALIDA_=:NUMEROSALIDA_";
  sql.SetSQL(texto);
  sql.ParamByName("TIPO_").SetInteger(9);
  sql.ParamByName("SERIE_").SetInteger(GetSerieCodigo());
  sql.ParamByName("NUMEROSALIDA_").SetInteger(GetNumero());
  sql.ParamByName("SERVIDO").SetInteger(GetServido());
  sql.ParamByName("COMPRADO").SetInteger(COMPRADO);
  sql.ParamByName("FINALIZADO").SetString(FINALIZADO ? "S" : "N");
  if (conEntrega) sql.ParamByName("FECHAREALENTREGA").SetDateTime(FECHAREALENTREGA);
  if (EsFecha(FECHAPREVENTREGA))
    sql.ParamByName("FECHAPREVENTREGA").SetDateTime(FECHAPREVENTREGA);
  else
    sql.ParamByName("FECHAPREVENTREGA").SetNull();
  sql.ParamByName("POSIBLECLIENTE_").SetInteger(posible_->GetPosibleCliente());
  return TObjetoGestion::ExecuteAndClose(sql);
}

int TPedidoCliente::GuardarPedido(db::Statement& sql) {
  SetServido(ComputeServido());
  COMPRADO = ComputeComprado();
  const int filas = UpdatePedido(sql);
  if (filas < 1) return 0;
  // The advance dues are written anew at every save.
  DeleteAnticipos(sql);
  if (!GetAnticipos().Empty()) SaveAnticipos(sql);
  return filas;
}

namespace {

// The order's handler: the advance's refusal speaks for itself; whatever
// else fails has been shown by the note's save or is not shown at all.
void MostrarErrorPedido(const std::exception& e) {
  const std::string texto = e.what();
  if (texto.find("anticipo") != std::string::npos)
    ui::ShowMessage(ui::TituloAplicacion(), texto, ui::MsgIcon::Information);
}

// The advance may not be above the total, both to the cent. Unlike the
// note's check, a covering advance does not mark the order collected.
void CheckAnticipoPedido(double anticipoTotal, double total) {
  const double anticipo = RoundDecimales(anticipoTotal, 2);
  if (anticipo > 0 && anticipo > RoundDecimales(total, 2)) throw Exception(kErrorAnticipo);
}

}  // namespace

int TPedidoCliente::Insert(db::Statement& sql) {
  try {
    CheckAnticipoPedido(ANTICIPOTOTAL, GetTotal());
    const int resultado = TGuardadoDocumento::Ejecutar(*this, *sql.GetTransaction(), [&] {
      // A note's save that failed has shown why and left nothing.
      if (TAlbaranVenta::Insert(sql) < 1) return 0;
      return GuardarPedido(sql);
    });
    if (resultado > 0) {
      SetNuevo(false);
      SetModificado(false);
      NotificaCambio();
    }
    return resultado;
  } catch (const std::exception& e) {
    MostrarErrorPedido(e);
  }
  return 0;
}

int TPedidoCliente::Update(db::Statement& sql) {
  try {
    CheckAnticipoPedido(ANTICIPOTOTAL, GetTotal());
    return TGuardadoDocumento::Ejecutar(*this, *sql.GetTransaction(), [&] {
      if (TAlbaranVenta::Update(sql) < 1) return 0;
      return GuardarPedido(sql);
    });
  } catch (const std::exception& e) {
    MostrarErrorPedido(e);
  }
  return 0;
}

int TPedidoCliente::DeleteReferencias(db::Statement& sql) {
  int filas = 0;
  for (const char* tabla : {"REFERENCIASSALIDA", "REFERENCIASENTRADA"}) {
    sql.SetSQL(std::string("DELETE FROM ") + tabla +
               " WHERE (NUMERO_=:NUMERO_ AND SERIE_=:SERIE_ AND TIPO_=:TIPO_ AND ES=:ES) "
               "OR (NUMERO_REF=:NUMERO_ AND SERIE_REF=:SERIE_ AND TIPO_REF=:TIPO_ "
               "AND ES_REF=:ES_REF) ");
    sql.ParamByName("NUMERO_").SetInteger(GetNumero());
    sql.ParamByName("SERIE_").SetInteger(GetSerieCodigo());
    sql.ParamByName("TIPO_").SetInteger(9);
    sql.ParamByName("ES").SetString("S");
    sql.ParamByName("ES_REF").SetString("S");
    filas = TObjetoGestion::ExecuteAndClose(sql);
  }
  DeleteAllLineas(sql);
  return filas;
}

int TPedidoCliente::Delete(db::Statement& sql) {
  SetNuevo(false);
  SetModificado(false);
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

namespace {

TDateTime FechaONada(db::Command& row, std::string_view nombre) {
  db::Field& f = row.FieldByName(nombre);
  return f.IsNull() ? 0 : f.AsDateTime();
}

int32_t EnteroONada(db::Command& row, std::string_view nombre) {
  db::Field& f = row.FieldByName(nombre);
  return f.IsNull() ? 0 : f.AsInteger();
}

double RealONada(db::Command& row, std::string_view nombre) {
  db::Field& f = row.FieldByName(nombre);
  return f.IsNull() ? 0.0 : f.AsDouble();
}

}  // namespace

void TPedidoCliente::SetDatos(db::Command& row) {
  TAlbaranVenta::SetDatos(row);
  db::Query interna(*row.GetDatabase(), *row.GetTransaction());
  FECHAPREVENTREGA = FechaONada(row, "FECHAPREVENTREGA");
  FECHAREALENTREGA = FechaONada(row, "FECHAREALENTREGA");
  SetServido(EnteroONada(row, "SERVIDO"));
  posible_->SetPosibleCliente(EnteroONada(row, "POSIBLECLIENTE_"));
  posible_->Select(interna);
  COMPRADO = EnteroONada(row, "COMPRADO");
  ANTICIPO = RealONada(row, "ANTICIPO");
  ANTICIPOTOTAL = RealONada(row, "ANTICIPOTOTAL");
  LoadAnticipos(interna);
  db::Field& finalizado = row.FieldByName("FINALIZADO");
  FINALIZADO = !finalizado.IsNull() && finalizado.AsString() == "S";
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
  if (!query.IsEmpty()) {
    posible_->SetPosibleCliente(EnteroONada(query, "POSIBLECLIENTE_"));
    COMPRADO = EnteroONada(query, "COMPRADO");
  }
  return filas;
}

int TPedidoCliente::LoadLineas(db::Query& query) {
  TAlbaranVenta::LoadLineas(query);
  COMPRADO = ComputeComprado();
  const int filas = query.Active() && !query.IsEmpty() ? query.RecordCount() : 0;
  query.Close();
  return filas;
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
  for (TLineaAlmacen& linea : GetLineas()) {
    TLineaAlmacen* socio = linea.LineaEnlace;
    if (socio == nullptr) continue;
    linea.InsertReferencia(sql, &linea, socio);
    linea.InsertReferencia(sql, socio, &linea);
    linea.LineaEnlace = nullptr;
    // The quote's line must not keep pointing at a line it does not own.
    if (socio->LineaEnlace == &linea) socio->LineaEnlace = nullptr;
  }
}

int TPedidoCliente::AddPresupuesto(TAlbaranVenta* presupuesto, db::Query& query) {
  if (presupuesto == nullptr) return 0;
  int resultado = 0;
  if (presupuesto->GetPedido() != 1) {
    db::Statement sql(*query.GetDatabase(), *query.GetTransaction());
    query.GetTransaction()->EnsureStarted();
    if (GetLineas().Empty()) {
      CabeceraDe(*presupuesto, query, true);
      resultado = 1;
    } else {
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
  FECHAPREVENTREGA = entrega >= Now() ? std::trunc(entrega) : 0;
  return resultado;
}

int TPedidoCliente::TraspasarPosibleCliente(TLineaAlmacen* linea, db::Query& query,
                                            double cantidad) {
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

  auto nueva = std::make_unique<TLineaAlmacen>();
  nueva->Assign(*linea);
  TLineaAlmacen& anadida = AddLinea(std::move(nueva));
  anadida.SetNumLin(GetLineas().Count() - 1);
  anadida.LineaEnlace = linea;
  linea->LineaEnlace = &anadida;
  anadida.SetCantidad(cantidad);
  anadida.SetCantPedida(cantidad);
  linea->SetCantPedida(linea->GetCantPedida() + cantidad);
  CalculateDescuentosLinea(anadida);
  linea->AddCantPedida(sql, cantidad);
  InsertarEnlaces(sql);
  return resultado;
}

// ---------------------------------------------------------------------------
// Pending amount

double TPedidoCliente::GetImportePendiente(db::Query& query) {
  if (GetServido() == 0) return GetTotal();
  if (GetServido() != 2) return 0;
  query.SetSQL(
      "SELECT L.CANTIDAD, L.CANT_SERVIDA, L.IMPORTETOTAL, L.IMPORTEIVA, L.IMPORTERECARGO FROM "
      "LINEASALIDA L WHERE L.TIPO_=:TIPO_ AND L.SERIE_=:SERIE_ AND L.NUMERO_=:NUMERO_");
  query.ParamByName("TIPO_").SetInteger(TIPO_);
  query.ParamByName("SERIE_").SetInteger(GetSerieCodigo());
  query.ParamByName("NUMERO_").SetInteger(GetNumero());
  query.Open();
  double pendiente = 0;
  for (query.First(); !query.Eof(); query.Next()) {
    const double cantidad = RealONada(query, "CANTIDAD");
    const double resto = cantidad - RealONada(query, "CANT_SERVIDA");
    // A line of no quantity has no unit amount to count.
    if (resto <= 0 || cantidad == 0) continue;
    pendiente += resto *
                 (RealONada(query, "IMPORTETOTAL") + RealONada(query, "IMPORTEIVA") +
                  RealONada(query, "IMPORTERECARGO")) /
                 cantidad;
  }
  return pendiente;
}
