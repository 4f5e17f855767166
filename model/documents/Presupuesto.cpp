/*
 * Saves and loads sales quotes, kept as SALIDAALMACEN rows of type 8, on top of the sales delivery
 * note's code. Insert checks the warehouse, numbers a quote that comes with number 0 and moves its
 * counter, then runs the note's insert and writes the quote's own columns. Update runs the note's
 * update and then the same columns. Both run inside TGuardadoDocumento::Ejecutar. The ordered
 * state PEDIDO is recomputed from the lines at each save and after each line load, and it drives
 * the state stored in ESTADOPRESUPUESTO.
 */
#include "model/documents/Presupuesto.h"

#include <string>

#include "model/articles/Almacen.h"
#include "model/core/Columnas.h"
#include "model/core/GuardadoDocumento.h"
#include "model/core/Numeracion.h"
#include "model/core/ObjetoGestion.h"
#include "model/core/Serie.h"
#include "model/documents/ComunDocumentos.h"
#include "model/parties/PosibleCliente.h"
#include "platform/core/Exception.h"
#include "platform/db/Query.h"
#include "platform/db/Statement.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/TituloAplicacion.h"

TPresupuesto::TPresupuesto() : posible_(std::make_unique<TPosibleCliente>()) {
  TIPO_ = 8;
  SetTitulo("Presupuesto Venta");
  SetCodigoObjeto("PRESV");
  SetNombreClase("TPresupuesto");
  SetMueveStock(false);
  SetEsAlbaran(false);
  SetControlaServido(false);
  SetControlaPedido(true);
  SetCobrado(false);
}

TPresupuesto::~TPresupuesto() = default;

std::string TPresupuesto::GetDescripcion() const {
  return FormatDescripcion("Presupuesto de Venta : ");
}

void TPresupuesto::CheckTercero(db::Query& query, bool clienteGuardado) {
  // The party check passes the quote's prospect along to CheckClienteOPosible.
  CheckClienteOPosible(query, *posible_, clienteGuardado);
}

// ---------------------------------------------------------------------------
// Saving

namespace {

constexpr const char* kUpdatePresupuesto =
    "UPDATE SALIDAALMACEN SET "
    "FECHAVIGENCIA =:FECHAVIGENCIA , FECHAENTREGA =:FECHAENTREGA, "
    "ESTADOPRESUPUESTO=:ESTADOPRESUPUESTO, PEDIDO=:PEDIDO, POSIBLECLIENTE_=:POSIBLECLIENTE_, "
    "FINALIZADO=:FINALIZADO "
    "WHERE NUMEROSALIDA_ =:NUMEROSALIDA_ AND SERIE_ =:SERIE_ AND TIPO_ =:TIPO_";
const columnas::Registro kRegistroPresupuesto{"SALIDAALMACEN", "update (sales quote)",
                                              kUpdatePresupuesto};

}  // namespace

// The state comes as an argument, so Update can store a value other than ESTADOPRESUPUESTO; TIPO_
// is bound as 8, not from the member.
int TPresupuesto::UpdatePresupuesto(db::Statement& sql, int16_t estado) {
  sql.SetSQL(kUpdatePresupuesto);
  sql.ParamByName("NUMEROSALIDA_").SetInteger(GetNumero());
  sql.ParamByName("SERIE_").SetInteger(GetSerieCodigo());
  sql.ParamByName("TIPO_").SetInteger(8);
  documentos::FechaONulo(sql.ParamByName("FECHAVIGENCIA"), FECHAVIGENCIA);
  documentos::FechaONulo(sql.ParamByName("FECHAENTREGA"), FECHAENTREGA);
  sql.ParamByName("PEDIDO").SetInteger(GetPedido());
  sql.ParamByName("ESTADOPRESUPUESTO").SetInteger(estado);
  sql.ParamByName("POSIBLECLIENTE_").SetInteger(posible_->GetPosibleCliente());
  sql.ParamByName("FINALIZADO").SetString(FINALIZADO ? "S" : "N");
  return TObjetoGestion::ExecuteAndClose(sql);
}

int TPresupuesto::Insert(db::Statement& sql) {
  {
    // Refused before anything is written, and raised to the caller.
    db::Query query(*sql.GetDatabase(), *sql.GetTransaction());
    // The warehouse is checked outside Ejecutar, so its exception reaches the caller unshown,
    // before any number is taken.
    if (GetAlmacen().Select(query) < 1) throw Exception("¡El almacén indicado no existe!");
  }
  return TGuardadoDocumento::Ejecutar(*this, *sql.GetTransaction(), [&] {
    // Number 0 means not yet numbered. The next number is read and the type 8 counter of the
    // series is moved to it, inside the same Ejecutar call as the insert.
    if (GetNumero() == 0) {
      db::Query query(*sql.GetDatabase(), *sql.GetTransaction());
      const TContadorDocumento* contador =
          TNumeracion::ContadorDocumento(TClaseDocumento::SalidaAlmacen, 8);
      const int32_t numero = GetSiguienteNumero(query).AsInteger();
      TNumeracion::MoverContador(GetSerie(), contador, sql, numero);
    }
    // A note's insert that failed has shown why; the quote's columns would
    // find no row.
    if (TAlbaranVenta::Insert(sql) < 1) return 0;
    // Only an Exception from computing PEDIDO or writing the columns is caught here. It is shown
    // with the save prefix and becomes 0 for Ejecutar; errors of the note's insert are not caught
    // here.
    try {
      SetPedido(ComputePedido());
      return UpdatePresupuesto(sql, ESTADOPRESUPUESTO);
    } catch (const Exception& e) {
      ui::ShowMessage(ui::TituloAplicacion(), "Save - Presupuesto: \n\n" + e.Message());
    }
    return 0;
  });
}

int TPresupuesto::Update(db::Statement& sql) {
  return TGuardadoDocumento::Ejecutar(*this, *sql.GetTransaction(), [&] {
    if (TAlbaranVenta::Update(sql) < 1) return 0;
    try {
      SetPedido(ComputePedido());
      // Example: PEDIDO 2 with ESTADOPRESUPUESTO 0 stores 1 but keeps 0 in memory; PEDIDO 0 stores
      // the member's value as it is.
      const int16_t estado = GetPedido() == 1 || GetPedido() == 2 ? 1 : ESTADOPRESUPUESTO;
      // Stored as 1 once any line is ordered; held as 1 only when all are.
      if (GetPedido() == 1) ESTADOPRESUPUESTO = 1;
      return UpdatePresupuesto(sql, estado);
    } catch (const Exception& e) {
      ui::ShowMessage(ui::TituloAplicacion(), "Update - Presupuesto: \n\n" + e.Message());
    }
    return 0;
  });
}

// ---------------------------------------------------------------------------
// Loading

void TPresupuesto::SetDatos(db::Command& row) {
  TAlbaranVenta::SetDatos(row);
  // A failed read is shown with its prefix and swallowed. The fields read so far stay set and the
  // rest keep what they held.
  try {
    db::Query interna(*row.GetDatabase(), *row.GetTransaction());
    const documentos::FilaDocumento f{row};
    FECHAENTREGA = f.Fecha("FECHAENTREGA");
    FECHAVIGENCIA = f.Fecha("FECHAVIGENCIA");
    ESTADOPRESUPUESTO = static_cast<int16_t>(f.Entero("ESTADOPRESUPUESTO"));
    SetPedido(f.Entero("PEDIDO"));
    posible_->SetPosibleCliente(f.Entero("POSIBLECLIENTE_"));
    posible_->Select(interna);
    FINALIZADO = f.Si("FINALIZADO");
  } catch (const Exception& e) {
    ui::ShowMessage(ui::TituloAplicacion(), "SetDatos - Presupuesto de Venta: \n\n" + e.Message());
  }
}

int TPresupuesto::ReloadCabecera(db::Query& query) {
  const int filas = TAlbaranVenta::ReloadCabecera(query);
  // The header is selected again only for POSIBLECLIENTE_ and ESTADOPRESUPUESTO. The prospect's
  // data is not selected, the query is left open and the count returned is the note's.
  query.SetSQL(
      "SELECT * FROM salidaalmacen WHERE numerosalida_ = :NUMEROSALIDA_ AND SERIE_ = :SERIE_ AND "
      "TIPO_ = :TIPO_");
  query.ParamByName("NUMEROSALIDA_").SetInteger(GetNumero());
  query.ParamByName("SERIE_").SetInteger(GetSerieCodigo());
  query.ParamByName("TIPO_").SetInteger(TIPO_);
  query.Open();
  if (!query.IsEmpty()) {
    const documentos::FilaDocumento f{query};
    posible_->SetPosibleCliente(f.Entero("POSIBLECLIENTE_"));
    ESTADOPRESUPUESTO = static_cast<int16_t>(f.Entero("ESTADOPRESUPUESTO"));
  }
  return filas;
}

int TPresupuesto::LoadLineas(db::Query& query) {
  const int filas = TAlbaranVenta::LoadLineas(query);
  // PEDIDO is recomputed from the lines just loaded, so it follows the lines rather than the
  // stored column.
  SetPedido(ComputePedido());
  return filas;
}
