/*
 * Purchase-proposal persistence built on the purchase note. Saving runs the note's own insert or
 * update first, then a second UPDATE of the same ENTRADAALMACEN row with the proposal's columns;
 * both run inside TGuardadoDocumento::Ejecutar. Loading goes the same way: the note's SetDatos or
 * ReloadCabecera first, then the proposal's columns from that row. The ordered state (pedido) is
 * worked out again from the lines each time they are loaded or saved. The prospect supplier lives
 * in posible_, which the constructor creates, so the members use it without a null check.
 */
#include "model/documents/PropuestaCompra.h"

#include <string>

#include "model/articles/Almacen.h"
#include "model/core/Columnas.h"
#include "model/core/GuardadoDocumento.h"
#include "model/core/Numeracion.h"
#include "model/core/ObjetoGestion.h"
#include "model/core/Serie.h"
#include "model/documents/ComunDocumentos.h"
#include "model/parties/PosibleProveedor.h"
#include "model/parties/Proveedor.h"
#include "platform/core/Exception.h"
#include "platform/db/Query.h"
#include "platform/db/Statement.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/TituloAplicacion.h"

// Type 8 is the TIPO_ that UpdatePropuesta and ReloadCabecera key on; the proposal moves no stock
// and is not a note, but its ordered state is tracked.
TPropuestaCompra::TPropuestaCompra() : posible_(std::make_unique<TPosibleProveedor>()) {
  TEntradaAlmacen::SetTipo(8);
  SetTitulo("Presupuesto Compra");
  SetCodigoObjeto("PRESC");
  SetNombreClase("TPropuestaCompra");
  SetMueveStock(false);
  SetEsAlbaran(false);
  SetCobrado(false);
  SetControlaServido(false);
  SetControlaPedido(true);
}

TPropuestaCompra::~TPropuestaCompra() = default;

std::string TPropuestaCompra::GetDescripcion() const {
  return FormatDescripcion("Presupuesto de Compra : ");
}

std::string TPropuestaCompra::GetCodigoPosibleProveedor() const {
  return posible_->GetPosibleProveedor();
}

bool TPropuestaCompra::ExistePosibleProveedor(db::Query& query) { return posible_->Exists(query); }

// ---------------------------------------------------------------------------
// Saving

namespace {

constexpr const char* kUpdatePropuesta =
    "UPDATE ENTRADAALMACEN SET "
    "FECHAVIGENCIA =:FECHAVIGENCIA , FECHARECEPCION =:FECHARECEPCION, "
    "ESTADOPROPUESTA=:ESTADOPROPUESTA, PEDIDO=:PEDIDO, POSIBLEPROVEEDOR_=:POSIBLEPROVEEDOR_, "
    "FINALIZADO=:FINALIZADO, NOMPROVEEDOR=:NOMPROVEEDOR "
    "WHERE NUMEROENTRADA_ =:NUMEROENTRADA_ AND SERIE_ =:SERIE_ AND TIPO_ =:TIPO_";
const columnas::Registro kRegistroPropuesta{"ENTRADAALMACEN", "update (purchase proposal)",
                                            kUpdatePropuesta};

}  // namespace

// Callers set PEDIDO through SetPedido(ComputePedido()) before calling, so the stored ordered
// state matches the lines.
int TPropuestaCompra::UpdatePropuesta(db::Statement& sql, int16_t estado) {
  sql.SetSQL(kUpdatePropuesta);
  sql.ParamByName("NUMEROENTRADA_").SetInteger(GetNumero());
  sql.ParamByName("SERIE_").SetInteger(GetSerieCodigo());
  sql.ParamByName("TIPO_").SetInteger(GetTipo());
  documentos::FechaONulo(sql.ParamByName("FECHAVIGENCIA"), FECHAVIGENCIA);
  documentos::FechaONulo(sql.ParamByName("FECHARECEPCION"), FECHARECEPCION);
  sql.ParamByName("PEDIDO").SetInteger(GetPedido());
  sql.ParamByName("ESTADOPROPUESTA").SetInteger(estado);
  sql.ParamByName("POSIBLEPROVEEDOR_").SetString(posible_->GetPosibleProveedor());
  // A proposal asked of a prospect names the prospect, whatever the
  // supplier object holds.
  sql.ParamByName("NOMPROVEEDOR")
      .SetString(posible_->GetPosibleProveedor().empty() ? GetProveedor().GetDatos().NOMBRE
                                                         : posible_->GetDatos().NOMBRE);
  // Stored as "S"/"N"; SetDatos reads it back through f.Si.
  sql.ParamByName("FINALIZADO").SetString(FINALIZADO ? "S" : "N");
  return TObjetoGestion::ExecuteAndClose(sql);
}

// The warehouse check sits outside Ejecutar, so its exception reaches the caller instead of being
// turned into a 0.
int TPropuestaCompra::Insert(db::Statement& sql) {
  {
    // Refused before anything is written, and raised to the caller.
    db::Query query(*sql.GetDatabase(), *sql.GetTransaction());
    if (GetAlmacen().Select(query) < 1) throw Exception("¡El almacén indicado no existe!");
  }
  // Captured before the note's insert can change them, so a failed save can restore them below.
  const bool nuevo = GetNuevo();
  const bool modificado = GetModificado();
  const int resultado = TGuardadoDocumento::Ejecutar(*this, *sql.GetTransaction(), [&] {
    // Only a proposal with number 0 draws a new number; one that already has a number keeps it.
    if (GetNumero() == 0) {
      db::Query query(*sql.GetDatabase(), *sql.GetTransaction());
      const TContadorDocumento* contador =
          TNumeracion::ContadorDocumento(TClaseDocumento::EntradaAlmacen, 8);
      const int32_t numero = GetSiguienteNumero(query).AsInteger();
      TNumeracion::MoverContador(GetSerie(), contador, sql, numero);
    }
    // A note's insert that failed has shown why; the proposal's columns
    // would find no row.
    if (TAlbaranCompra::Insert(sql) < 1) return 0;
    // An error while working out the ordered state or writing the proposal's columns is shown and
    // swallowed. The lambda then answers 0, which Ejecutar treats as a failed save.
    try {
      SetPedido(ComputePedido());
      return UpdatePropuesta(sql, ESTADOPROPUESTA);
    } catch (const Exception& e) {
      ui::ShowMessage(ui::TituloAplicacion(), "Save - Propuesta: \n\n" + e.Message());
    }
    return 0;
  });
  // Nothing was stored: the proposal stays as new as it came.
  if (resultado < 1) {
    SetNuevo(nuevo);
    SetModificado(modificado);
  }
  return resultado;
}

// Unlike Insert, there is no warehouse check and no restoring of the new/modified flags on
// failure.
int TPropuestaCompra::Update(db::Statement& sql) {
  return TGuardadoDocumento::Ejecutar(*this, *sql.GetTransaction(), [&] {
    if (TAlbaranCompra::Update(sql) < 1) return 0;
    try {
      SetPedido(ComputePedido());
      // The state is only ever raised here. A proposal already at 1 stays at 1 even if its pedido
      // falls back; any other pedido keeps the held state.
      if (GetPedido() == 1) ESTADOPROPUESTA = 1;
      return UpdatePropuesta(sql, ESTADOPROPUESTA);
    } catch (const Exception& e) {
      ui::ShowMessage(ui::TituloAplicacion(), "Update - Propuesta: \n\n" + e.Message());
    }
    return 0;
  });
}

// ---------------------------------------------------------------------------
// Loading

void TPropuestaCompra::SetDatos(db::Command& row) {
  // Outside the try, so an error in the note's part reaches the caller rather than being shown.
  TAlbaranCompra::SetDatos(row);
  try {
    // A separate query for the prospect, so reading it does not disturb the row being copied.
    db::Query interna(*row.GetDatabase(), *row.GetTransaction());
    const documentos::FilaDocumento f{row};
    FECHARECEPCION = f.Fecha("FECHARECEPCION");
    FECHAVIGENCIA = f.Fecha("FECHAVIGENCIA");
    ESTADOPROPUESTA = static_cast<int16_t>(f.Entero("ESTADOPROPUESTA"));
    SetPedido(f.Entero("PEDIDO"));
    posible_->SetPosibleProveedor(f.Texto("POSIBLEPROVEEDOR_"));
    // An empty code leaves posible_ with only its code cleared; nothing is looked up.
    if (!posible_->GetPosibleProveedor().empty()) posible_->Select(interna);
    FINALIZADO = f.Si("FINALIZADO");
  } catch (const Exception& e) {
    ui::ShowMessage(ui::TituloAplicacion(), "SetDatos - Presupuesto de Compra: \n\n" + e.Message());
  }
}

// Answers the note's row count, not this query's. When the second SELECT finds no row, the
// prospect code and state keep their previous values.
int TPropuestaCompra::ReloadCabecera(db::Query& query) {
  const int filas = TAlbaranCompra::ReloadCabecera(query);
  query.SetSQL(
      "SELECT * FROM entradaalmacen WHERE numeroentrada_ = :NUMEROENTRADA_ AND SERIE_ = :SERIE_ "
      "AND TIPO_ = :TIPO_");
  query.ParamByName("NUMEROENTRADA_").SetInteger(GetNumero());
  query.ParamByName("SERIE_").SetInteger(GetSerieCodigo());
  query.ParamByName("TIPO_").SetInteger(GetTipo());
  query.Open();
  if (!query.IsEmpty()) {
    const documentos::FilaDocumento f{query};
    posible_->SetPosibleProveedor(f.Texto("POSIBLEPROVEEDOR_"));
    ESTADOPROPUESTA = static_cast<int16_t>(f.Entero("ESTADOPROPUESTA"));
  }
  return filas;
}

// Loading lines changes what is ordered, so pedido is worked out again right after.
int TPropuestaCompra::LoadLineas(db::Query& query) {
  const int filas = TAlbaranCompra::LoadLineas(query);
  SetPedido(ComputePedido());
  return filas;
}
