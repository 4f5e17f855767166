#include "model/documents/AlbaranCompra.h"

#include <array>
#include <memory>

#include "model/articles/Almacen.h"
#include "model/articles/Articulo.h"
#include "model/articles/Iva.h"
#include "model/core/Columnas.h"
#include "model/core/ColumnasAlmacen.h"
#include "model/core/Serie.h"
#include "model/invoices/LineaAlmacen.h"
#include "model/parties/Proveedor.h"
#include "model/parties/Vendedor.h"
#include "model/treasury/FormaPago.h"
#include "platform/core/Exception.h"
#include "platform/db/Query.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"

namespace {

using columnas::Regla;
using columnas::Tipo;
using E = TEntradaAlmacen;
using C = columnas::Campos<E>;

// The columns of ENTRADAALMACEN a new note writes besides those it shares
// with the goods-out documents. The invoice's number, series and date stay
// NULL until an invoice takes the note; the signature is not written here.
constexpr std::array<columnas::Columna<E>, 8> Propias() {
  return {{
      C::Propia(
          "NUMEROENTRADA_", Tipo::Entero,
          [](const E& o) { return Variant(static_cast<int64_t>(o.GetNumero())); },
          [](E& o, const Variant& v) { o.SetNumero(static_cast<int32_t>(v.AsInt64())); }),
      C::Propia(
          "PROVEEDOR_", Tipo::Texto,
          [](const E& o) { return Variant(o.GetProveedor().GetProveedor()); },
          [](E& o, const Variant& v) { o.GetProveedor().SetProveedor(v.AsString()); },
          Regla::Normal, 10),
      C::De<&E::NOMPROVEEDOR>("NOMPROVEEDOR", 80),
      C::De<&E::PORIMPESPECIAL>("PORIMPESPECIAL"),
      C::De<&E::TOTALIMPESPECIAL>("TOTALIMPESPECIAL"),
      C::De<&E::IMPIVAIMPESPECIAL>("IMPIVAIMPESPECIAL"),
      C::De<&E::RECIMPESPECIAL>("RECIMPESPECIAL"),
      C::Propia(
          "PAGADO", Tipo::Logico, [](const E& o) { return Variant(o.GetCobrado() ? 1 : 0); },
          [](E& o, const Variant& v) { o.SetCobrado(v.AsInt64() != 0); }, Regla::SiNo),
  }};
}

constexpr auto kTabla =
    columnas::Juntar<E>(columnasalmacen::Documento<E>(), columnasalmacen::Cabecera<E>(), Propias());

// What the insert writes: the table above less the invoice's columns.
constexpr const char* kInsert[] = {
    "TIPO_",
    "SERIE_",
    "NUMEROENTRADA_",
    "ALMACEN_",
    "PROVEEDOR_",
    "VENDEDOR_",
    "FORMAPAGO_",
    "FECHA",
    "NOMPROVEEDOR",
    "NUMBULTOS",
    "REFERENCIA",
    "OBSERVACIONES",
    "PORDTO",
    "IMPORTEDTO",
    "PORTES",
    "CODIVAPORTES",
    "IVAPORTES",
    "RECPORTES",
    "SUBTOTAL",
    "BASE1",
    "BASE2",
    "BASE3",
    "BASEEXENTA",
    "IVA1",
    "IVA2",
    "IVA3",
    "RECARGO1",
    "RECARGO2",
    "RECARGO3",
    "TOTALBASE",
    "TOTALIVA",
    "TOTALRECARGO",
    "TOTALTASAS",
    "TOTALIVA_TASAS",
    "TOTALRECARGO_TASAS",
    "PORIMPESPECIAL",
    "TOTALIMPESPECIAL",
    "IMPIVAIMPESPECIAL",
    "RECIMPESPECIAL",
    "IMPRETENCION",
    "PORRECFINANCIERO",
    "IMPORTERECFINANCIERO",
    "TOTAL",
    "ANTICIPO",
    "ANTICIPOTOTAL",
    "NUMLINEAS",
    "FACTURADO",
    "FINALIZADO",
    "STOCK",
    "PAGADO",
    "SERVIDO",
    "PEDIDO",
    "ID_TERMINAL",
};
const std::string& TextoInsert() {
  static const std::string texto = columnas::TextoInsert("ENTRADAALMACEN", kInsert);
  return texto;
}
const columnas::Registro kRegistroInsert{"ENTRADAALMACEN", "insert (purchase delivery note)",
                                         kInsert};

constexpr const char* kStockNuevo =
    "INSERT INTO ARTALMACEN (ALMACEN_, ARTICULO_, STOCK, EXMIN, EXMAX) "
    "VALUES (:ALMACEN_, :ARTICULO_, :STOCK, 0, 0)";

}  // namespace

TAlbaranCompra::TAlbaranCompra() {
  TEntradaAlmacen::SetTipo(kTipo);
  SetNombreClase("TAlbaranCompra");
}

void TAlbaranCompra::SetTipo(int32_t) { TEntradaAlmacen::SetTipo(kTipo); }

void TAlbaranCompra::CalculateTotales(db::Query&) {
  double base = 0;
  double iva = 0;
  double recargo = 0;
  for (int i = 0; i < GetLineas().Count(); ++i) {
    const TLineaAlmacen& linea = *GetLineas().Get(i);
    base += linea.GetBase();
    iva += linea.GetImporteIva();
    recargo += linea.GetImporteRecargo();
  }
  SetSubtotal(base);
  SetTotalBase(base);
  SetTotalIva(iva);
  SetTotalRecargo(recargo);
  NUMLINEAS = GetLineas().Count();
  SetTotal(base + iva + recargo);
}

int TAlbaranCompra::Insert(db::Statement& sql) {
  if (GetSerieCodigo() <= 0) throw Exception("El albarán de compra no tiene serie.");
  if (GetProveedor().GetProveedor().empty())
    throw Exception("El albarán de compra no tiene proveedor.");
  if (GetAlmacen().GetCodigoAlmacen().empty())
    throw Exception("El albarán de compra no tiene almacén.");
  columnas::CheckAnchos<E>(kTabla, *this, kInsert);

  db::PuntoGuardado punto(*sql.GetTransaction());
  const int32_t numeroAntes = GetNumero();
  try {
    if (GetNumero() <= 0) {
      db::Query query(*sql.GetDatabase(), *sql.GetTransaction());
      GetSiguienteNumero(query);
      GetSerie().SetSigAlbaranCompra(sql, GetNumero() + 1);
    }
    if (NOMPROVEEDOR.empty()) NOMPROVEEDOR = GetProveedor().GetNombre();
    sql.SetSQL(TextoInsert());
    columnas::Asignar<E>(kTabla, *this, sql, kInsert);
    sql.ExecQuery();
    const int filas = sql.RowsAffected();
    sql.Close();
    if (filas <= 0) {
      punto.Rollback();
      SetNumero(numeroAntes);
      return 0;
    }
    InsertLineas(sql);
    punto.Release();
    SetNuevo(false);
    return filas;
  } catch (...) {
    if (punto.Activo()) punto.Rollback();
    SetNumero(numeroAntes);
    throw;
  }
}

int TAlbaranCompra::ApplyStock(db::Statement& sql) {
  int movidas = 0;
  for (int i = 0; i < GetLineas().Count(); ++i) {
    TLineaAlmacen& linea = *GetLineas().Get(i);
    TArticulo& articulo = linea.GetArticulo();
    if (articulo.GetArticulo().empty() || !articulo.GetAfectaStock()) continue;
    TAlmacen fila;
    fila.SetCodigoAlmacen(GetAlmacen().GetCodigoAlmacen());
    fila.SetOwner(&articulo);
    // A negative quantity adds: the goods came in.
    if (fila.UpdateStock(sql, -linea.GetCantidad()) == 0) {
      sql.SetSQL(kStockNuevo);
      sql.ParamByName("ALMACEN_").SetString(GetAlmacen().GetCodigoAlmacen());
      sql.ParamByName("ARTICULO_").SetString(articulo.GetArticulo());
      sql.ParamByName("STOCK").SetDouble(linea.GetCantidad());
      sql.ExecQuery();
      sql.Close();
    }
    ++movidas;
  }
  return movidas;
}
