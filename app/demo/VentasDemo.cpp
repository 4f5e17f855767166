#include "app/demo/VentasDemo.h"

#include <cstdint>
#include <string>
#include <vector>

#include "model/articles/Almacen.h"
#include "model/articles/Articulo.h"
#include "model/core/Numeracion.h"
#include "model/core/Serie.h"
#include "model/documents/AlbaranVenta.h"
#include "model/invoices/FacturaSalidaAlmacen.h"
#include "model/invoices/LineaAlmacen.h"
#include "model/parties/Cliente.h"
#include "model/parties/Vendedor.h"
#include "platform/core/DateTime.h"
#include "platform/core/Exception.h"
#include "platform/db/Query.h"
#include "platform/db/Statement.h"

namespace {

// The rows of DATOS_DEMO.sql the notes are made of.
constexpr int32_t kSerie = 1;
constexpr const char* kAlmacen = "001";
constexpr const char* kVendedor = "1";

struct TLineaDemo {
  const char* articulo;
  double cantidad;
  double precio;
};

struct TNotaDemo {
  int32_t cliente;
  bool facturada;
  std::vector<TLineaDemo> lineas;
};

// What each partner's export looks for: Heineken's sales and customers go by
// customers of its types 0 and 1, its delivery notes by type 2, both by the
// articles of its supplier code; Cacaolat's by its own supplier code;
// Estrella Galicia's take every note, and its invoices file the invoiced.
const std::vector<TNotaDemo> kNotas = {
    // A bar Heineken knows as one of ours (type 1).
    {500, true, {{"HK-TERCIO", 48, 0.85}, {"HK-BARRIL", 2, 62.5}, {"CAC-200", 24, 0.55}}},
    // A wholesaler of Heineken's (type 2).
    {501, false, {{"HK-TERCIO", 240, 0.78}, {"HK-BARRIL", 6, 60}}},
    // A café that takes Cacaolat only.
    {502, false, {{"CAC-200", 48, 0.55}, {"CAC-1L", 6, 1.9}}},
};

void Carga(TObjetoGestion& objeto, db::Query& query, const std::string& que) {
  const int filas = objeto.Select(query);
  query.Close();
  if (filas <= 0) throw Exception("Los datos de demostración no tienen " + que + ".");
}

void AddLinea(TAlbaranVenta& nota, const TLineaDemo& l, db::Query& query) {
  TLineaAlmacen& linea = nota.AddLinea();
  TArticulo& articulo = linea.GetArticulo();
  articulo.SetArticulo(l.articulo);
  Carga(articulo, query, std::string("el artículo ") + l.articulo);
  linea.SetConcepto(articulo.GetNombre());
  linea.SetCantidad(l.cantidad);
  linea.SetPrecio(l.precio);
  linea.GetAlmacen().Assign(nota.GetAlmacen());
  linea.RecalcularImportes(false);
}

// The invoice of one note, numbered from the series' invoice counter.
void Factura(TAlbaranVenta& nota, db::Query& query, db::Statement& sql) {
  TFacturaSalidaAlmacen factura;
  if (factura.AddAlbaran(&nota, &query, nullptr) <= 0)
    throw Exception("No se ha podido facturar el albarán de demostración.");
  query.Close();
  factura.GetVendedor().Assign(nota.GetVendedor());
  factura.SetFechaCierre(nota.FECHA);
  factura.CalculateTotales(query);
  TSerie& serie = factura.GetSerie();
  Carga(serie, query, "la serie " + std::to_string(kSerie));
  factura.SetNumero(
      TNumeracion().Numerar(serie, TNumeracion::ContadorDocumento(TClaseDocumento::FacturaVenta),
                            query, sql, TNumeracion::UsadosFacturaVenta(serie.GetSerie())));
  factura.CreateVencimientos(query, true);
  query.Close();
  if (factura.Insert(sql) <= 0)
    throw Exception("No se ha podido guardar la factura de demostración.");
}

}  // namespace

void GuardaVentasDemo(db::Database& database, db::Transaction& tr) {
  db::Query query(database, tr);
  db::Statement sql(database, tr);
  const TDateTime hoy = Now();
  for (const TNotaDemo& n : kNotas) {
    TAlbaranVenta nota;
    nota.GetSerie().SetSerie(kSerie);
    Carga(nota.GetSerie(), query, "la serie " + std::to_string(kSerie));
    nota.GetCliente().SetCliente(n.cliente);
    Carga(nota.GetCliente(), query, "el cliente " + std::to_string(n.cliente));
    nota.GetAlmacen().SetCodigoAlmacen(kAlmacen);
    Carga(nota.GetAlmacen(), query, std::string("el almacén ") + kAlmacen);
    nota.GetVendedor().SetVendedor(kVendedor);
    Carga(nota.GetVendedor(), query, std::string("el vendedor ") + kVendedor);
    nota.SetFecha(hoy);
    for (const TLineaDemo& l : n.lineas) AddLinea(nota, l, query);
    // Stock moves only once the note is stored, as every sale of the ERP.
    if (nota.Save(sql) <= 0) throw Exception("No se ha podido guardar un albarán de demostración.");
    nota.ApplyStock(sql);
    if (n.facturada) Factura(nota, query, sql);
  }
}
