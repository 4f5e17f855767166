// The sales delivery note's links to other documents, its renumbering and the
// serving of customer-order lines (which may turn a prospect into a
// customer). The order and the quote inherit these.
#include <memory>
#include <string>

#include "model/articles/Almacen.h"
#include "model/articles/Iva.h"
#include "model/core/Numeracion.h"
#include "model/core/Serie.h"
#include "model/documents/AlbaranVenta.h"
#include "model/documents/DocumentosVenta.h"
#include "model/invoices/LineaAlmacen.h"
#include "model/parties/Cliente.h"
#include "model/parties/PosibleCliente.h"
#include "model/parties/Vendedor.h"
#include "model/pos/TarjetaFidelizacion.h"
#include "platform/core/Exception.h"
#include "platform/db/Query.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/TituloAplicacion.h"

void TAlbaranVenta::CheckClienteOPosible(db::Query& query, TPosibleCliente& posible,
                                         bool clienteGuardado) {
  const int32_t cliente = GetCliente().GetCliente();
  const int32_t codigoPosible = posible.GetPosibleCliente();
  if (cliente < 1 && codigoPosible < 1) throw Exception("¡Indique un cliente/posible cliente!");
  if (cliente >= 1 && !clienteGuardado) throw Exception("¡El cliente indicado no existe!");
  if (codigoPosible >= 1 && !posible.Exists(query))
    throw Exception("¡El posible cliente indicado no existe!");
}

// ---------------------------------------------------------------------------
// Linked documents

namespace {

constexpr const char* kSelectReferencias =
    "SELECT DISTINCT TIPO_REF, SERIE_REF, NUMERO_REF "
    "FROM REFERENCIASSALIDA "
    "WHERE NUMERO_=:NUMERO_ AND SERIE_=:SERIE_ AND TIPO_=:TIPO_";

// The documents of one type the lines of `documento` are linked to, each
// appended once and unloaded; the rows the statement delivered.
int AnadirReferencias(const TSalidaAlmacen& documento, db::Statement& sql,
                      TListaDocumentos& documentos, int32_t tipo) {
  db::Query query(*sql.GetDatabase(), *sql.GetTransaction());
  query.SetSQL(kSelectReferencias);
  query.ParamByName("NUMERO_").SetInteger(documento.GetNumero());
  query.ParamByName("SERIE_").SetInteger(documento.GetSerieCodigo());
  query.ParamByName("TIPO_").SetInteger(documento.GetTipo());
  query.Open();
  int filas = 0;
  for (query.First(); !query.Eof(); query.Next()) {
    ++filas;
    if (query.FieldByName("TIPO_REF").AsInteger() != tipo) continue;
    std::unique_ptr<TAlbaranVenta> referido = NuevoDocumentoVenta(tipo);
    referido->SetTipo(tipo);
    referido->GetSerie().SetSerie(query.FieldByName("SERIE_REF").AsInteger());
    referido->SetNumero(query.FieldByName("NUMERO_REF").AsInteger());
    documentos.push_back(std::move(referido));
  }
  query.Close();
  return filas;
}

}  // namespace

int TAlbaranVenta::GetReferencias(db::Statement& sql, TListaDocumentos& documentos) {
  try {
    return AnadirReferencias(*this, sql, documentos, 9);
  } catch (const Exception& e) {
    ui::ShowMessage(ui::TituloAplicacion(), "Update - Albarán de Venta: \n\n" + e.Message());
  }
  return 0;
}

int TAlbaranVenta::GetReferenciasPresupuestos(db::Statement& sql, TListaDocumentos& documentos) {
  try {
    return AnadirReferencias(*this, sql, documentos, 8);
  } catch (const Exception& e) {
    ui::ShowMessage(ui::TituloAplicacion(), "Presupuestos - Cargar: \n\n" + e.Message());
  }
  return 0;
}

int TAlbaranVenta::UpdateServido(db::Statement& sql, TListaDocumentos& documentos) {
  int filas = 0;
  try {
    db::Query query(*sql.GetDatabase(), *sql.GetTransaction());
    for (const std::unique_ptr<TDocumento>& documento : documentos) {
      // Loading the order's lines recomputes its served state.
      documento->Select(query);
      sql.SetSQL(
          "UPDATE SALIDAALMACEN SET SERVIDO =:SERVIDO "
          "WHERE NUMEROSALIDA_ =:NUMEROSALIDA_ AND SERIE_ =:SERIE_ AND TIPO_ =:TIPO_");
      sql.ParamByName("SERVIDO").SetInteger(documento->GetServido());
      sql.ParamByName("NUMEROSALIDA_").SetInteger(documento->GetNumero());
      sql.ParamByName("SERIE_").SetInteger(documento->GetSerieCodigo());
      sql.ParamByName("TIPO_").SetInteger(9);
      filas = sql.Execute();
    }
  } catch (const Exception& e) {
    ui::ShowMessage(ui::TituloAplicacion(), "Update - Albarán de Venta: \n\n" + e.Message());
  }
  return filas;
}

// ---------------------------------------------------------------------------
// Serving an order line

namespace {

// The prospect becomes a customer with the first free code; another
// workstation may take that code between the proposal and the insert, so the
// two run again until one holds.
std::unique_ptr<TCliente> CrearClienteDePosible(db::Query& query, db::Statement& sql,
                                                TPosibleCliente& posible) {
  auto cliente = std::make_unique<TCliente>();
  TNumeracion().ConReintentos(*cliente, [&] {
    cliente->Clear();
    cliente->AssignPosibleCliente(posible);
    cliente->SetCliente(TCliente::GetPrimerCodigoLibre(query, 1, 999999));
    cliente->Insert(sql);
  });
  return cliente;
}

}  // namespace

int TAlbaranVenta::TraspasarPosibleCliente(TLineaAlmacen* linea, db::Query& query,
                                           double cantidad) {
  if (linea == nullptr) return 0;
  db::Statement sql(*query.GetDatabase(), *query.GetTransaction());
  query.GetTransaction()->EnsureStarted();
  if (linea->GetServido() == 1) return 0;

  auto* origen = dynamic_cast<TAlbaranVenta*>(linea->Salida);
  if (origen == nullptr) return 0;
  // Only an order hands its prospect on to the note.
  TPosibleCliente* posible = origen->GetTipo() == 9 ? origen->GetPosibleCliente() : nullptr;

  int resultado = 0;
  if (GetLineas().Empty()) {
    SetNuevo(true);
    SetModificado(true);
    GetSerie().SetSerie(origen->GetSerieCodigo());
    GetSerie().Select(query);
    FECHA = Now();
    GetVendedor().Assign(origen->GetVendedor());
    GetCliente().Assign(origen->GetCliente());
    NOMCLI = origen->GetCliente().GetDatos().NOMBRE;
    SetTfideNumero(origen->GetCliente().GetTarjetaFidelizacion().GetNumero());
    GetAlmacen().Assign(origen->GetAlmacen());
    PORTES = origen->PORTES;
    GetIvaPortes().Assign(origen->GetIvaPortes());
    GetSiguienteNumero(query);
    if (posible != nullptr && posible->GetPosibleCliente() != 0) {
      if (posible->GetCliente().GetCliente() != 0) {
        GetCliente().AssignPosibleCliente(*posible);
        GetCliente().SetCliente(posible->GetCliente().GetCliente());
      } else {
        std::unique_ptr<TCliente> nuevo = CrearClienteDePosible(query, sql, *posible);
        posible->GetCliente().SetCliente(nuevo->GetCliente());
        posible->Update(sql);
        GetCliente().Assign(*nuevo);
        ui::ShowMessage(ui::TituloAplicacion(),
                        "El posible cliente " + nuevo->GetDatos().NOMBRE +
                            "\nha sido traspasado a la tabla clientes \ncon código '" +
                            std::to_string(nuevo->GetCliente()) + "'",
                        ui::MsgIcon::Information);
      }
    }
    // The header alone, with the number just taken: no counter moves. A
    // header that could not be stored (its box shown) takes no line.
    if (Insert(sql) < 1) return 0;
    resultado = 1;
  } else {
    const int32_t cliente = GetCliente().GetCliente();
    const bool mismoCliente = cliente == origen->GetCliente().GetCliente() ||
                              (posible != nullptr && cliente == posible->GetCliente().GetCliente());
    resultado = GetSerieCodigo() == origen->GetSerieCodigo() && mismoCliente ? 1 : 0;
  }
  if (resultado != 1) return 0;

  SetModificado(true);
  linea->Load(query, true);
  auto nueva = std::make_unique<TLineaAlmacen>();
  nueva->Assign(*linea);
  TLineaAlmacen& anadida = AddLinea(std::move(nueva));
  anadida.SetNumLin(GetLineas().Count() - 1);
  anadida.LineaEnlace = linea;
  linea->LineaEnlace = &anadida;
  anadida.SetCantidad(cantidad);
  anadida.SetCantServida(cantidad);
  CalculateDescuentosLinea(anadida);
  linea->SetCantServida(linea->GetCantServida() + cantidad);
  linea->Update(sql);

  for (TLineaAlmacen& propia : GetLineas()) {
    if (propia.LineaEnlace == nullptr) continue;
    propia.InsertReferencia(sql, &propia, propia.LineaEnlace);
    propia.InsertReferencia(sql, propia.LineaEnlace, &propia);
    propia.LineaEnlace = nullptr;
  }
  linea->LineaEnlace = nullptr;
  return resultado;
}

// ---------------------------------------------------------------------------
// Renumbering

namespace {

// One move of the document's rows from the old key to the new one: the
// table, the columns of its key and, where the table holds more than goods-out
// rows, the condition that keeps to them.
struct Traslado {
  const char* tabla;
  const char* tipo;
  const char* serie;
  const char* numero;
  const char* condicion;
};

// The header first after its lines, as the ERP always moved them; then every
// row that names the document, so no link, text or due is left on a key that
// no longer exists.
constexpr Traslado kTraslados[] = {
    {"LINEASALIDA", "TIPO_", "SERIE_", "NUMERO_", ""},
    {"SALIDAALMACEN", "TIPO_", "SERIE_", "NUMEROSALIDA_", ""},
    {"TEXTOS_SALIDA", "TIPO_", "SERIE_", "NUMERO_", ""},
    {"VAL_PROP_LIN_SAL", "TIPO_", "SERIE_", "NUMERO_", ""},
    {"INTST_DECLARACION", "TIPO_", "SERIE_", "NUMERO_", " AND ES='S'"},
    {"FACE_AMP_LIN_FAC", "TIPO_", "SERIE_", "NUMERO_", ""},
    {"REFERENCIASSALIDA", "TIPO_", "SERIE_", "NUMERO_", ""},
    {"REFERENCIASSALIDA", "TIPO_REF", "SERIE_REF", "NUMERO_REF", ""},
    {"REFERENCIASENTRADA", "TIPO_REF", "SERIE_REF", "NUMERO_REF", " AND ES_REF='S'"},
    {"VTOANTICOBRO", "TIPO_", "SERIE_", "NUMEROSALIDA_", ""},
    {"REFERENCIASVTO", "TIPODOC_", "SERIE_", "NUMERODOC_", " AND ES='S'"},
    {"REFERENCIASVTO", "TIPO_REF", "SERIE_REF", "NUMDOC_REF", " AND ES='S'"},
    {"ORDEN_REPARACION", "TIPO_ALB_", "SERIE_ALB_", "NUMERO_ALB_", ""},
};

std::string TextoTraslado(const Traslado& t) {
  return std::string("UPDATE ") + t.tabla + " SET " + t.serie + "=:NEW_SERIE, " + t.numero +
         "=:NEW_NUMEROSALIDA WHERE " + t.numero + "=:OLD_NUMEROSALIDA AND " + t.serie +
         "=:OLD_SERIE AND " + t.tipo + "=:TIPO_" + t.condicion;
}

}  // namespace

int TAlbaranVenta::UpdateNumeracion(db::Statement& sql, int32_t serieAnterior,
                                    int32_t numeroAnterior) {
  SetNuevo(false);
  SetModificado(false);
  db::PuntoGuardado punto(*sql.GetTransaction());
  int filasCabecera = 0;
  try {
    for (const Traslado& traslado : kTraslados) {
      // Repair orders are billed by delivery notes only.
      if (std::string_view(traslado.tabla) == "ORDEN_REPARACION" && TIPO_ != 10) continue;
      sql.SetSQL(TextoTraslado(traslado));
      sql.ParamByName("NEW_SERIE").SetInteger(GetSerieCodigo());
      sql.ParamByName("NEW_NUMEROSALIDA").SetInteger(GetNumero());
      sql.ParamByName("OLD_SERIE").SetInteger(serieAnterior);
      sql.ParamByName("OLD_NUMEROSALIDA").SetInteger(numeroAnterior);
      sql.ParamByName("TIPO_").SetInteger(TIPO_);
      const int filas = sql.Execute();
      if (std::string_view(traslado.tabla) == "SALIDAALMACEN") filasCabecera = filas;
    }
  } catch (const Exception& e) {
    sql.Close();
    punto.Rollback();
    ui::ShowMessage(ui::TituloAplicacion(),
                    "UpdateNumeración - Albarán de Venta: \n\n" + e.Message());
    return 0;
  }
  punto.Release();
  return filasCabecera;
}
