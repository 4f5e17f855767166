#include "model/documents/AlbaranVenta.h"

#include "model/articles/Almacen.h"
#include "model/articles/Articulo.h"
#include "model/articles/ConjuntoDesgloses.h"
#include "model/articles/Desglose.h"
#include "model/articles/Iva.h"
#include "model/articles/Kit.h"
#include "model/articles/Marca.h"
#include "model/articles/SubFamilia.h"
#include "model/core/ObjetoGestion.h"
#include "model/invoices/LineaAlmacen.h"
#include "model/parties/Cliente.h"
#include "platform/db/Query.h"
#include "platform/db/Statement.h"
#include "util/uStringsUtils.h"

TAlbaranVenta::TAlbaranVenta() {
  TIPO_ = 10;
  SetTitulo("Albarán Venta");
  SetCodigoObjeto("ALBV");
  SetNombreClase("TAlbaranVenta");
}

// ---------------------------------------------------------------------------
// Totals

void TAlbaranVenta::CalculateTotales(db::Query&) {
  NotificaAntesCalcular();

  TOTALBASE = 0;
  TOTALIVA = 0;
  TOTALRECARGO = 0;
  TOTALIVA_TASAS = 0;
  TOTALRECARGO_TASAS = 0;
  int32_t bultos = 0;
  double retencion = 0;
  double tasas = 0;

  // The line's total is rounded as it is added; its taxes are added as they
  // come and the sums rounded at the end. The amounts are computed the same
  // whatever the sign of the quantity: no floating-point mode is changed.
  int32_t i = 0;
  for (TLineaAlmacen& linea : GetLineas()) {
    linea.SetNumLin(i++);
    linea.Recalcular();
    bultos += linea.GetBultosLin();
    TOTALBASE += R2(linea.GetImporteTotal());
    TOTALIVA += linea.GetImporteIva();
    TOTALRECARGO += linea.GetImporteRecargo();
    TOTALIVA_TASAS += linea.GetImpIvaTasas();
    TOTALRECARGO_TASAS += linea.GetImpRecargoTasas();
    retencion += linea.GetImpRetencion();
    tasas += linea.GetImporteTasas();
  }
  if (bultos > 0) NUMBULTOS = bultos;

  // The lines' totals are net of the withholding and carry the levies; the
  // document's base is neither.
  TOTALBASE = TOTALBASE + retencion - tasas;

  SUBTOTAL = TOTALBASE;
  IMPORTEDTO = SUBTOTAL * PORDTO / 100;
  SUBTOTAL = SUBTOTAL - IMPORTEDTO;
  SetImporteRecFinanciero(SUBTOTAL * GetPorRecFinanciero() / 100);

  TOTALBASE = TOTALBASE - TOTALBASE * PORDTO / 100;
  TOTALIVA = TOTALIVA - TOTALIVA * PORDTO / 100;
  TOTALRECARGO = TOTALRECARGO - TOTALRECARGO * PORDTO / 100;

  IVAPORTES = 0;
  RECPORTES = 0;
  const TCliente::Datos& cliente = GetCliente().GetDatos();
  if (!cliente.exentoiva) {
    IVAPORTES = PORTES * GetIvaPortes().GetIva() / 100;
    if (cliente.conrecargo) RECPORTES = PORTES * GetIvaPortes().GetRec() / 100;
  }
  TOTALBASE += PORTES;
  TOTALIVA += IVAPORTES;
  TOTALRECARGO += RECPORTES;

  IMPRETENCION = retencion;
  TOTALTASAS = tasas;

  SUBTOTAL = R2(SUBTOTAL);
  TOTALBASE = R2(TOTALBASE);
  TOTALIVA = R2(TOTALIVA);
  TOTALRECARGO = R2(TOTALRECARGO);
  SetImporteRecFinanciero(R2(GetImporteRecFinanciero()));
  IMPORTEDTO = R2(IMPORTEDTO);

  // The withholding is not taken off the total.
  SetTotal(TOTALBASE + TOTALIVA + TOTALRECARGO + GetImporteRecFinanciero() + TOTALTASAS +
           TOTALIVA_TASAS + TOTALRECARGO_TASAS);

  NotificaCambio();
}

void TAlbaranVenta::CalculateDescuentosLinea(TLineaAlmacen& linea) const {
  const double g = linea.GetPrecio() * linea.GetCantidad();
  const double dto1 = g * linea.GetDto() / 100;
  const double dto2 = (g - dto1) * linea.GetDto2() / 100;
  const double dto3 = (g - dto1 - dto2) * linea.GetDto3() / 100;
  const double dto4 = (g - dto1 - dto2 - dto3) * linea.GetDto4() / 100;
  linea.SetImpDto(dto1);
  linea.SetImpDto2(dto2);
  linea.SetImpDto3(dto3);
  linea.SetImpDto4(dto4);
}

// ---------------------------------------------------------------------------
// Stock

namespace {

constexpr const char* kExisteNumero =
    "SELECT NUMEROSALIDA_ FROM SALIDAALMACEN WHERE NUMEROSALIDA_=:NUMEROSALIDA_ AND "
    "SERIE_=:SERIE_ AND TIPO_=:TIPO_";

constexpr const char* kUpdateStockFlag =
    "UPDATE SALIDAALMACEN SET STOCK = :STOCK WHERE NUMEROSALIDA_ =:NUMEROSALIDA_ AND SERIE_ "
    "=:SERIE_ AND TIPO_ =:TIPO_";

constexpr const char* kColumnasStockFlag[] = {"STOCK", "NUMEROSALIDA_", "SERIE_", "TIPO_"};
const columnas::Registro kRegistroStockFlag{"SALIDAALMACEN", "update (stock flag)",
                                            kColumnasStockFlag};

}  // namespace

bool TAlbaranVenta::ExisteNumero(db::Query& query) {
  query.Close();
  query.SetSQL(kExisteNumero);
  query.ParamByName("NUMEROSALIDA_").SetInteger(GetNumero());
  query.ParamByName("SERIE_").SetInteger(GetSerieCodigo());
  query.ParamByName("TIPO_").SetInteger(TIPO_);
  // The key is the table's primary key: more than one row can only be a
  // damaged table, which is no note to move stock for either.
  return query.ForEachRow([](db::Query&) {}) == 1;
}

int TAlbaranVenta::UpdateStockFlag(db::Statement& sql) {
  sql.Close();
  sql.SetSQL(kUpdateStockFlag);
  sql.ParamByName("STOCK").SetString(GetStock() ? "S" : "N");
  sql.ParamByName("NUMEROSALIDA_").SetInteger(GetNumero());
  sql.ParamByName("SERIE_").SetInteger(GetSerieCodigo());
  sql.ParamByName("TIPO_").SetInteger(TIPO_);
  return TObjetoGestion::ExecuteAndClose(sql);
}

void TAlbaranVenta::MoverStock(db::Statement& sql, double s) {
  for (TLineaAlmacen& linea : GetLineas()) {
    TArticulo& articulo = linea.GetArticulo();
    if (!articulo.GetAfectaStock()) continue;
    TAlmacen& almacen = linea.GetAlmacen();
    if (almacen.GetCodigoAlmacen().empty()) almacen.Assign(GetAlmacen());
    almacen.SetOwner(&articulo);
    almacen.SetSincronizado(false);

    TDesglose* desglose = articulo.GetDesgloses().GetDesgloseSeleccionado();
    const double cantidad = linea.GetCantidad();
    if (desglose == nullptr)
      almacen.UpdateStock(sql, cantidad * articulo.GetFactor() * s);
    else if (desglose->IsDesgloseFijo())
      almacen.UpdateStock(sql, cantidad * desglose->GetFactor() * s);

    if (linea.Kit) {
      for (int i = 0; i < linea.Kit->GetArticulosCount(); ++i) {
        TArticulo* componente = linea.Kit->GetArticulo(i);
        if (componente == nullptr) continue;
        almacen.SetOwner(componente);
        almacen.UpdateStock(sql, componente->GetFactor() * cantidad * s);
      }
    }
    almacen.SetOwner(nullptr);

    if (desglose != nullptr)
      desglose->UpdateStock(sql, almacen, cantidad * desglose->GetFactor() * s);
  }
}

int TAlbaranVenta::ApplyStock(db::Statement& sql) {
  if (GetStock()) return 0;
  db::Query query(*sql.GetDatabase(), *sql.GetTransaction());
  if (!ExisteNumero(query)) return 0;
  MoverStock(sql, 1);
  SetStock(true);
  NotificaCambio();
  UpdateStockFlag(sql);
  return 1;
}

int TAlbaranVenta::RevertStock(db::Statement& sql) {
  if (!GetStock()) return 0;
  db::Query query(*sql.GetDatabase(), *sql.GetTransaction());
  if (!ExisteNumero(query)) return 0;
  MoverStock(sql, -1);
  SetStock(false);
  NotificaCambio();
  UpdateStockFlag(sql);
  return 1;
}

// ---------------------------------------------------------------------------
// Loyalty points

std::optional<TDocumento::TDatosPuntos> TAlbaranVenta::GetDatosPuntos() const {
  TDatosPuntos datos;
  datos.total = GetTotal();
  datos.fecha = FECHA;
  for (const TLineaAlmacen& linea : GetLineas()) {
    // The codes the loyalty rules match are the article's.
    const TArticulo& articulo = linea.GetArticulo();
    const TSubFamilia* subFamilia = articulo.GetSubFamilia();
    datos.lineas.push_back(
        {articulo.GetArticulo(), subFamilia ? subFamilia->GetSubFamilia() : std::string(),
         articulo.GetMarca().GetCodigoMarca(),
         linea.GetImporteTotal() + linea.GetImporteIva() + linea.GetImporteRecargo() +
             linea.GetImpIvaTasas() + linea.GetImpRecargoTasas()});
  }
  return datos;
}
