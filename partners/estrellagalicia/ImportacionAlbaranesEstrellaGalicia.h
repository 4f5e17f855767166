#pragma once
#include <memory>
#include <string>
#include <vector>

#include "partners/core/RegistrosCargados.h"
#include "partners/estrellagalicia/ImportacionEstrellaGalicia.h"
#include "xml/listaAlbaranes.h"
#include "xml/listaFacturas.h"

class TAlbaranVenta;
class TArticulo;
class TConfigAlmacen;

// The third step of the Estrella Galicia import run: the sales notes of the
// last "Alb_*" file become delivery notes with their lines, stock movement
// and, when the partner invoiced them, an invoice each, taken from the last
// "Fac_*" file. Plain C++ over the business objects and the transaction
// handed in, like the article and customer steps.
//
// The whole file is one transaction, committed after the walk; every note
// runs in a savepoint of it and its invoice in a savepoint nested in the
// note's, so a note or an invoice that fails leaves nothing behind (not its
// salesperson, its number nor its articles' changes) and a stop undoes the
// whole file.

// What the step reads of the settings and of the session. The form takes
// them when the step starts; they do not change while it runs.
struct TAjustesAlbaranesEG {
  int serie = -1;               // the series of edSerie
  std::string almacenDefecto;   // "Almacen\AlmacenDefecto"
  int codIvaPortes = 21;        // "Parametros Contables\CodIvaPortes"
  int caja = 0;                 // "General\Caja": the till of the invoices
  std::string vendedorUsuario;  // the logged user's salesperson code
};
TAjustesAlbaranesEG AjustesAlbaranesEG(TConfigAlmacen& config, int serie,
                                       const std::string& vendedorUsuario);

// The invoice of a note as FindFactura finds it: the element and the
// document it lives in.
struct TFacturaEG {
  _di_IXMLlistaFacturas lista;
  _di_IXMLfactura factura;
  explicit operator bool() const { return factura != nullptr; }
};

class TImportAlbaranesEG {
public:
  TImportAlbaranesEG(TContextoImportEG& contexto, TRegistrosCargados& filas,
                     const TAjustesAlbaranesEG& ajustes);
  ~TImportAlbaranesEG();
  TImportAlbaranesEG(const TImportAlbaranesEG&) = delete;
  TImportAlbaranesEG& operator=(const TImportAlbaranesEG&) = delete;

  // Runs the step. The received files it read to their end (the "Alb_*" file
  // and the "Fac_*" file the invoices come from) when it walked the whole
  // document without a file-level error or a stop, for the move to the
  // history folder; else none.
  std::vector<std::string> ImportAlbaranes();

  // Whether a goods-out document of any kind holds the text as REFERENCIA.
  // A text longer than the column holds is nobody's reference.
  bool ExisteReferenciaAlbaran(const std::string& numero);
  // IVA_ of the first VAT type (by code) with that VAT and surcharge
  // percentage, -1 when there is none. Both are compared at two decimals: a
  // percentage read from the partner's text is not always the stored double.
  int FindIva(double iva, double recargo);
  // Whether the warehouse of "Almacen\AlmacenDefecto" exists (looked up once).
  bool AlmacenDefectoExiste();
  // Gives the article a stock row in the default warehouse when it has none.
  // A default warehouse that does not exist is told in a box; false then.
  bool AddArticuloAlmacen(TArticulo& articulo);
  // The first invoice of the last "Fac_*" file whose series is `serie` and
  // whose number has the value of `numero`; logs why there is none.
  TFacturaEG FindFactura(const std::string& serie, const std::string& numero);
  // The invoice of a note just stored: true when it was inserted. Commits
  // nothing; the caller rolls back what a failed one wrote.
  bool ImportFactura(TAlbaranVenta& albaran, IXMLcabeceraAlbaran& cabecera);

  // The name (without folder) of the invoice file last looked for.
  const std::string& FicheroFacturas() const;

  // The step's state (in the source, where each note's builder reads it).
  struct TImpl;

private:
  std::unique_ptr<TImpl> impl_;
};

// The amounts a line of the partner's takes before it is recomputed: the
// price less the discount, the occasional discount per unit as the first
// discount amount, and the total at that price.
struct TImportesLineaEG {
  double precio = 0;        // PRECIO = p - d
  double impDto = 0;        // IMPDTO = e x q
  double importeTotal = 0;  // IMPORTETOTAL = (p - d) x q
};
TImportesLineaEG ImportesLineaEG(double precio, double descuento, double descuentoEventual,
                                 int cantidad);

// The step as the form runs it; the files read to their end.
std::vector<std::string> ImportAlbaranesEG(TContextoImportEG& contexto, TRegistrosCargados& filas,
                                           const TAjustesAlbaranesEG& ajustes);
