/*
 * Stores a purchase invoice built from warehouse entry notes in FACTURACOMPRA, and keeps those
 * notes, the invoice's payment dues, the supplier's balance and any applied advances in step with
 * it. kTabla maps each header column to a getter and a setter. Asignar binds parameters from that
 * table for insert and update, and SetDatos reads named groups of it back in a fixed order, with
 * series, supplier and VAT lookups between the groups. Insert writes the header, then marks the
 * notes as invoiced, then saves the dues, applying advances to the last due and moving the
 * supplier's debit and credit. Update rewrites the header and re-marks the notes through an
 * all-or-nothing helper. Delete refuses while any due is paid or remitted; otherwise it frees or
 * deletes the notes, then removes the dues, their references and the header.
 */
#include "model/invoices/FacturaEntradaAlmacen.h"

#include <array>
#include <string>
#include <string_view>

#include "model/articles/Iva.h"
#include "model/core/Columnas.h"
#include "model/core/EntradaAlmacen.h"
#include "model/core/ListaPropia.h"
#include "model/core/Numeracion.h"
#include "model/core/ObjetoGestion.h"
#include "model/core/RowFields.h"
#include "model/core/Serie.h"
#include "model/documents/AlbaranCompra.h"
#include "model/invoices/FacturaAlbaranes.h"
#include "model/invoices/LineaAlmacen.h"
#include "model/invoices/VencimientosFactura.h"
#include "model/parties/Proveedor.h"
#include "model/parties/Vendedor.h"
#include "model/treasury/Banco.h"
#include "model/treasury/CuentaBancaria.h"
#include "model/treasury/VencimientoPago.h"
#include "model/treasury/VtoAnticipoPago.h"
#include "platform/core/Exception.h"
#include "platform/db/Query.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "platform/ui/DialogService.h"
#include "util/uStringsUtils.h"

namespace {

using F = TFacturaEntradaAlmacen;
using columnas::Regla;
using columnas::Tipo;
using C = columnas::Campos<F>;
using vencimientosfactura::Ejecutar;
using vencimientosfactura::Real;
using vencimientosfactura::SerieNumero;

// Wraps an integer in a 64-bit Variant so every integer getter in the table converts the same way;
// narrower counters and codes widen implicitly.
Variant Entero(int64_t valor) { return Variant(valor); }
// Setter that drops the value it is given, for columns that are written from the object but never
// read back into it (NUMLINEAS, CCARTANTICIPO).
void Nada(F&, const Variant&) {}

// The row of FACTURACOMPRA as this class writes and reads it. The supplier's
// and the salesperson's columns copy the companions the invoice owns; the
// payment account is the owned bank account's.
constexpr auto kTabla = std::to_array<columnas::Columna<F>>({
    C::Propia(
        "SERIEFAC_", Tipo::Entero, [](const F& o) { return Entero(o.GetSerieCodigo()); },
        [](F& o, const Variant& v) { o.GetSerie().SetSerie(static_cast<int32_t>(v.AsInt64())); }),
    C::Propia(
        "FACTURA_", Tipo::Entero, [](const F& o) { return Entero(o.GetNumero()); },
        [](F& o, const Variant& v) { o.SetNumero(static_cast<int32_t>(v.AsInt64())); }),
    C::Propia(
        "PROVEEDOR_", Tipo::Texto,
        [](const F& o) { return Variant(o.GetProveedor().GetProveedor()); },
        [](F& o, const Variant& v) { o.GetProveedor().SetProveedor(v.AsString()); },
        Regla::NuloSiVacio, 10),
    C::Propia(
        "VENDEDOR_", Tipo::Texto, [](const F& o) { return Variant(o.GetVendedor().Vendedor); },
        [](F& o, const Variant& v) { o.GetVendedor().Vendedor = v.AsString(); }, Regla::NuloSiVacio,
        10),
    C::Propia(
        "NOMVENDEDOR", Tipo::Texto, [](const F& o) { return Variant(o.GetVendedor().GetNombre()); },
        [](F& o, const Variant& v) { o.GetVendedor().SetNombre(v.AsString()); }, Regla::Normal, 60),
    C::Fecha<&F::FECHA>("FECHA"),
    C::Propia(
        "NUMLINEAS", Tipo::Entero, [](const F& o) { return Entero(o.GetAlbaranes().Count()); },
        Nada),
    // The row keeps the supplier's name as the invoice was made out.
    C::Propia(
        "NOMPROVEEDOR", Tipo::Texto,
        [](const F& o) { return Variant(o.GetProveedor().GetDatos().NOMBRE); },
        [](F& o, const Variant& v) { o.GetProveedor().SetNombre(v.AsString()); }, Regla::Normal,
        80),
    C::De<&F::PORDTO>("PORDTO"),
    C::De<&F::IMPORTEDTO>("IMPORTEDTO"),
    C::Propia(
        "PORRECFINANCIERO", Tipo::Doble,
        [](const F& o) { return Variant(o.GetPorRecFinanciero()); },
        [](F& o, const Variant& v) { o.SetPorRecFinanciero(v.AsDouble()); }),
    C::Propia(
        "IMPORTERECFINANCIERO", Tipo::Doble,
        [](const F& o) { return Variant(o.GetImporteRecFinanciero()); },
        [](F& o, const Variant& v) { o.SetImporteRecFinanciero(v.AsDouble()); }),
    C::De<&F::BASE1>("BASE1"),
    C::De<&F::BASE2>("BASE2"),
    C::De<&F::BASE3>("BASE3"),
    C::De<&F::BASEEXENTA>("BASEEXENTA"),
    C::De<&F::IVA1>("IVA1"),
    C::De<&F::IVA2>("IVA2"),
    C::De<&F::IVA3>("IVA3"),
    C::De<&F::RECARGO1>("RECARGO1"),
    C::De<&F::RECARGO2>("RECARGO2"),
    C::De<&F::RECARGO3>("RECARGO3"),
    C::De<&F::TOTALBASE>("TOTALBASE"),
    C::De<&F::TOTALIVA>("TOTALIVA"),
    C::De<&F::TOTALRECARGO>("TOTALRECARGO"),
    C::Propia(
        "TOTAL", Tipo::Doble, [](const F& o) { return Variant(o.GetTotal()); },
        [](F& o, const Variant& v) { o.SetTotal(v.AsDouble()); }),
    C::De<&F::REFERENCIA>("REFERENCIA", 40),
    C::Propia(
        "VALIDADO", Tipo::Logico, [](const F& o) { return Variant(o.GetValidado() ? 1 : 0); },
        [](F& o, const Variant& v) { o.SetValidado(v.AsInt64() != 0); }, Regla::SiNo),
    C::De<&F::SUBTOTAL>("SUBTOTAL"),
    C::De<&F::PORTES>("PORTES"),
    C::Propia(
        "CODIVAPORTES", Tipo::Entero,
        [](const F& o) { return Entero(o.GetIvaPortes().GetCodigoIva()); },
        [](F& o, const Variant& v) {
          // A null carriage VAT code loads as -1. AddAlbaran reads a negative code as "no carriage
          // VAT fixed yet", and SetDatos looks up only codes above 0, so -1 leaves the VAT object
          // unloaded.
          o.GetIvaPortes().SetCodigoIva(v.IsNull() ? -1 : static_cast<int>(v.AsInt64()));
        }),
    C::Propia(
        "PAGADO", Tipo::Logico, [](const F& o) { return Variant(o.GetCobrado() ? 1 : 0); },
        [](F& o, const Variant& v) { o.SetCobrado(v.AsInt64() != 0); }, Regla::SiNo),
    C::Propia(
        "ENTIDAD_PAGO", Tipo::Entero,
        [](const F& o) { return Entero(o.GetBancoPago().GetEntidad()); },
        [](F& o, const Variant& v) {
          // The bank entity code is kept unsigned in the bank object, so the stored integer is
          // narrowed to uint32_t on load.
          o.GetBancoPago().SetEntidad(static_cast<uint32_t>(v.AsInt64()));
        },
        Regla::NuloSiCero),
    C::Propia(
        "SUCURSAL_PAGO", Tipo::Entero,
        [](const F& o) { return Entero(o.GetBancoPago().GetSucursal()); },
        [](F& o, const Variant& v) {
          o.GetBancoPago().SetSucursal(static_cast<uint32_t>(v.AsInt64()));
        },
        Regla::NuloSiCero),
    C::Propia(
        "CUENTA_PAGO", Tipo::Entero,
        [](const F& o) {
          // The account object holds its number in another form, which NumeroEntero turns into the
          // integer the column stores; on load the integer is widened back to double for
          // SetCuenta.
          return Entero(TCuentaBancaria::NumeroEntero(o.GetCuentaPago().GetCuenta()));
        },
        [](F& o, const Variant& v) {
          o.GetCuentaPago().SetCuenta(static_cast<double>(v.AsInt64()));
        },
        Regla::NuloSiCero),
    // The special tax's VAT type by its code, not its percentage.
    C::Propia(
        "PORIVAIMPESPECIAL", Tipo::Entero,
        [](const F& o) { return Entero(o.GetIvaImpEspecial().GetCodigoIva()); },
        [](F& o, const Variant& v) {
          // A null special-tax VAT code loads as 0, not -1 as for carriage. SetDatos looks up only
          // positive codes, so either way the VAT object stays unselected.
          o.GetIvaImpEspecial().SetCodigoIva(v.IsNull() ? 0 : static_cast<int>(v.AsInt64()));
        }),
    C::De<&F::IMPIVAIMPESPECIAL>("IMPIVAIMPESPECIAL"),
    C::De<&F::RECIMPESPECIAL>("RECIMPESPECIAL"),
    C::De<&F::TOTALIMPESPECIAL>("TOTALIMPESPECIAL"),
    C::De<&F::OBSERVACIONES>("OBSERVACIONES", 2000),
    C::Propia(
        "PORRETENCION", Tipo::Doble, [](const F&) { return Variant(0.0); },
        [](F& o, const Variant& v) { o.PORRETENCION = v.IsNull() ? 0 : v.AsDouble(); }),
    C::De<&F::IMPRETENCION>("IMPRETENCION"),
    C::De<&F::TOTALTASAS>("TOTALTASAS"),
    C::De<&F::ANTICIPOFAC>("ANTICIPOFAC"),
    C::De<&F::ANTICIPOTOTAL>("ANTICIPOTOTAL"),
    C::Propia(
        "CCARTANTICIPO", Tipo::Texto,
        [](const F& o) { return Variant(std::to_string(o.CCARTANTICIPO)); }, Nada, Regla::Normal,
        20),
    C::De<&F::TOTALIVA_TASAS>("TOTALIVA_TASAS"),
    C::De<&F::TOTALRECARGO_TASAS>("TOTALRECARGO_TASAS"),
    C::Propia(
        "CRITERIOCAJA", Tipo::Texto,
        [](const F& o) {
          // The cash-criterion mark is one character, where '\0' means unset; '\0' is written as
          // an empty string and 'S' as "S".
          return Variant(o.CRITERIOCAJA ? std::string(1, o.CRITERIOCAJA) : std::string());
        },
        [](F& o, const Variant& v) {
          const std::string texto = v.IsNull() ? std::string() : v.AsString();
          // Only the first character is kept, and a null or empty column gives '\0', so an unset
          // mark round-trips as unset.
          o.CRITERIOCAJA = texto.empty() ? '\0' : texto[0];
        },
        Regla::Normal, 1),
    C::Fecha<&F::FECHA_CONTABLE>("FECHA_CONTABLE"),
    C::Propia(
        "FDIRECTA", Tipo::Entero, [](const F& o) { return Entero(o.GetFDirecta()); },
        [](F& o, const Variant& v) { o.SetFDirecta(static_cast<int32_t>(v.AsInt64())); }),
});

// The insert's 53 columns in the order the ERP has always written them; the
// signature's two are bound by SetParamsFirma.
constexpr const char* kInsert[] = {"SERIEFAC_",
                                   "FACTURA_",
                                   "PROVEEDOR_",
                                   "VENDEDOR_",
                                   "NOMVENDEDOR",
                                   "FECHA",
                                   "NUMLINEAS",
                                   "NOMPROVEEDOR",
                                   "PORDTO",
                                   "IMPORTEDTO",
                                   "PORRECFINANCIERO",
                                   "IMPORTERECFINANCIERO",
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
                                   "TOTAL",
                                   "REFERENCIA",
                                   "VALIDADO",
                                   "SUBTOTAL",
                                   "PORTES",
                                   "CODIVAPORTES",
                                   "PAGADO",
                                   "ENTIDAD_PAGO",
                                   "SUCURSAL_PAGO",
                                   "CUENTA_PAGO",
                                   "PORIVAIMPESPECIAL",
                                   "IMPIVAIMPESPECIAL",
                                   "RECIMPESPECIAL",
                                   "TOTALIMPESPECIAL",
                                   "OBSERVACIONES",
                                   "PORRETENCION",
                                   "IMPRETENCION",
                                   "TOTALTASAS",
                                   "ANTICIPOFAC",
                                   "ANTICIPOTOTAL",
                                   "CCARTANTICIPO",
                                   "TOTALIVA_TASAS",
                                   "TOTALRECARGO_TASAS",
                                   "CRITERIOCAJA",
                                   "FECHA_CONTABLE",
                                   "FC_FIRMA",
                                   "FC_FECHAFIRMA",
                                   "FDIRECTA"};
// Ties the count to the list: a column added to or removed from the insert must also change this
// number, or the build fails.
static_assert(std::size(kInsert) == 53);
// Pairs the insert's column list with its table name and statement kind.
const columnas::Registro kRegistroInsert{"FACTURACOMPRA", "insert", kInsert};

// The update's assignments: the key and the direct-invoice mark never
// change; PAGADO is added only for an invoice without dues and advance.
constexpr const char* kUpdate[] = {"PROVEEDOR_",
                                   "VENDEDOR_",
                                   "NOMVENDEDOR",
                                   "FECHA",
                                   "NUMLINEAS",
                                   "NOMPROVEEDOR",
                                   "PORDTO",
                                   "IMPORTEDTO",
                                   "PORRECFINANCIERO",
                                   "IMPORTERECFINANCIERO",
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
                                   "TOTAL",
                                   "REFERENCIA",
                                   "VALIDADO",
                                   "SUBTOTAL",
                                   "PORTES",
                                   "CODIVAPORTES",
                                   "ENTIDAD_PAGO",
                                   "SUCURSAL_PAGO",
                                   "CUENTA_PAGO",
                                   "PORIVAIMPESPECIAL",
                                   "IMPIVAIMPESPECIAL",
                                   "RECIMPESPECIAL",
                                   "TOTALIMPESPECIAL",
                                   "OBSERVACIONES",
                                   "PORRETENCION",
                                   "IMPRETENCION",
                                   "TOTALTASAS",
                                   "ANTICIPOTOTAL",
                                   "ANTICIPOFAC",
                                   "CCARTANTICIPO",
                                   "TOTALIVA_TASAS",
                                   "TOTALRECARGO_TASAS",
                                   "CRITERIOCAJA",
                                   "FECHA_CONTABLE",
                                   "FC_FIRMA",
                                   "FC_FECHAFIRMA"};
// The update list omits SERIEFAC_, FACTURA_ and FDIRECTA. Update copies it, adds PAGADO only in
// one case, and appends the two key columns last for the where clause.
const columnas::Registro kRegistroUpdate{"FACTURACOMPRA", "update", kUpdate};

// What SetDatos reads through the table after the series, supplier and
// salesperson, in the order the ERP reads them.
constexpr const char* kCarga[] = {"FECHA",
                                  "PORDTO",
                                  "IMPORTEDTO",
                                  "PORRECFINANCIERO",
                                  "IMPORTERECFINANCIERO",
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
                                  "TOTAL",
                                  "REFERENCIA",
                                  "VALIDADO",
                                  "SUBTOTAL",
                                  "PORTES",
                                  "CODIVAPORTES",
                                  "PAGADO",
                                  "ENTIDAD_PAGO",
                                  "SUCURSAL_PAGO",
                                  "CUENTA_PAGO"};
// Read only after the carriage VAT lookup. PORIVAIMPESPECIAL is in this group, so the special-tax
// VAT is selected only after this group has been loaded.
constexpr const char* kCargaImportes[] = {
    "OBSERVACIONES",  "PORRETENCION",       "IMPRETENCION",     "TOTALTASAS",
    "TOTALIVA_TASAS", "TOTALRECARGO_TASAS", "TOTALIMPESPECIAL", "IMPIVAIMPESPECIAL",
    "RECIMPESPECIAL", "PORIVAIMPESPECIAL"};

// The header is found by its two-part key, series and number, which SelectCabecera binds from the
// object.
constexpr const char* kTextoSelectCabecera =
    "select * from FACTURACOMPRA where SERIEFAC_=:SERIEFAC_ AND FACTURA_=:FACTURA_";
// Stamps one entry note, identified by number, series and type, with the invoice's key, date,
// invoiced flag and paid flag.
constexpr const char* kTextoMarcar =
    "update ENTRADAALMACEN set SERIEFAC_=:SERIEFAC_, FACTURA_=:FACTURA_, FECHAFAC=:FECHAFAC, "
    "FACTURADO=:FACTURADO, PAGADO=:PAGADO\n"
    " where NUMEROENTRADA_=:NUMEROENTRADA_ and SERIE_=:SERIE_ and TIPO_=:TIPO_";
// Hands MarcarNotas the marking statement together with the parameter names it binds for the note
// number, the invoice number and the paid flag.
constexpr facturaalbaranes::NombresMarca kNombresMarca{kTextoMarcar, "NUMEROENTRADA_", "FACTURA_",
                                                       "PAGADO"};
// Labels the marking statement by its table and the kind of update it performs.
const columnas::Registro kRegistroMarcar{"ENTRADAALMACEN", "update (invoiced)", kTextoMarcar};
// Detaches every note of this invoice in one statement by the invoice's key. The FACTURADO value
// is bound by the caller, while the link columns are set to NULL.
constexpr const char* kTextoLiberar =
    "update ENTRADAALMACEN set SERIEFAC_=NULL, FACTURA_=NULL, FECHAFAC=NULL, "
    "FACTURADO=:FACTURADO\n"
    " where FACTURA_=:FACTURA_ and SERIEFAC_=:SERIEFAC_";
// Ordering by type, series and number gives the loaded notes a stable order from one load to the
// next.
constexpr const char* kTextoNotas =
    "select TIPO_,SERIE_,NUMEROENTRADA_ from ENTRADAALMACEN where FACTURA_=:FACTURA_ AND "
    "SERIEFAC_ = :SERIEFAC_ order by TIPO_,SERIE_,NUMEROENTRADA_";
// A due counts as closed when its payment row is marked paid or its VENCIMIENTO row is marked
// remitted. Delete refuses to proceed if this returns any row.
constexpr const char* kTextoVtosPagados =
    "SELECT VP.VENCIMIENTO_\n"
    "FROM VENCIMIENTOPAGO VP\n"
    "JOIN VENCIMIENTO V ON V.VENCIMIENTO_=VP.VENCIMIENTO_\n"
    "WHERE (VP.SERIE_=:SERIE_ AND VP.FACTURA_=:FACTURA_) AND (VP.PAGADO='S' OR "
    "V.REMESADO='S')";
// Removes only the header row, by number and series; dues and references are removed by their own
// statements first.
constexpr const char* kTextoDelete =
    "delete from FACTURACOMPRA where FACTURA_ = :FACTURA_ AND SERIEFAC_ = :SERIEFAC_";
// The series is bound under the name SERIE_ here, not SERIEFAC_, and ActualizarMarca fills it from
// the invoice's series code.
constexpr const char* kTextoValidado =
    "UPDATE FACTURACOMPRA SET VALIDADO = :VALIDADO WHERE FACTURA_ = :FACTURA_ AND SERIEFAC_ = "
    ":SERIE_";

// Dues and advances.
constexpr const char* kTextoDebeHaber =
    "SELECT DEBE, HABER FROM PROVEEDOR WHERE PROVEEDOR_=:PROVEEDOR_";
// Removes only references marked ES='E', which is the mark InsertReferencia writes, so this
// invoice's own references are replaced and other rows are left alone.
constexpr const char* kTextoBorrarReferencias =
    "DELETE FROM REFERENCIASVTO \n"
    "WHERE SERIE_REF=:serie and FACTURA_REF=:doc and ES='E'";
// ES is fixed to 'E' in the statement itself, matching the delete above and the 'E' that
// AplicarAnticipos passes.
constexpr const char* kTextoInsertReferencia =
    "INSERT INTO REFERENCIASVTO (VENCIMIENTO_, SERIE_, \n"
    "NUMERODOC_, TIPODOC_, TIPO_REF, SERIE_REF, NUMDOC_REF, \n"
    "FACTURA_REF, IMPORTE_REF, ES) \n"
    "VALUES (:VENCIMIENTO_, :SERIE_, :NUMERODOC_, :TIPODOC_, \n"
    ":TIPO_REF, :SERIE_REF, :NUMDOC_REF, :FACTURA_REF, :IMPORTE_REF, 'E')";
// Reads the portfolio movements numbered above 1 on this invoice's dues, with the DEBE each one
// applied; BorrarVencimientos receives "DEBE" to read that amount back.
constexpr const char* kTextoMovimientosAplicados =
    "SELECT M.VTO_REF, M.NUM_REF, M.DEBE from MOVIMIENTOCARTERA M\n"
    "WHERE (M.VENCIMIENTO_ IN (select V.VENCIMIENTO_ FROM VENCIMIENTO V JOIN VENCIMIENTOPAGO C "
    "ON C.VENCIMIENTO_=V.VENCIMIENTO_ AND C.FACTURA_=:FACTURA_ AND C.SERIE_=:SERIE_)) \n"
    "AND M.NUMERO > 1";
// Deletes the VENCIMIENTO rows reached through this invoice's VENCIMIENTOPAGO rows.
constexpr const char* kTextoBorrarVencimientos =
    "delete from VENCIMIENTO where VENCIMIENTO_ IN (select V.VENCIMIENTO_ FROM VENCIMIENTO V "
    "JOIN VENCIMIENTOPAGO P ON P.VENCIMIENTO_=V.VENCIMIENTO_ AND P.FACTURA_=:FACTURA_ AND "
    "P.SERIE_=:SERIE_)";
// The ascending NUMERO order puts the dues in sequence, so the last entry in vencimientos_ is the
// one AplicarAnticipos pays with advances.
constexpr const char* kTextoVencimientos =
    "SELECT * FROM VENCIMIENTO V JOIN VENCIMIENTOPAGO P ON V.VENCIMIENTO_=P.VENCIMIENTO_\n"
    "WHERE P.SERIE_=:SERIE_ AND P.FACTURA_=:FACTURA_\n"
    "ORDER BY NUMERO ASC;";
// The shared select and joins for advances; CargarAnticipos completes it with one of the two where
// clauses that follow.
constexpr const char* kTextoAnticipos =
    "SELECT V.*, C.*, R.*, M.CONCEPTO_ AS CON_CARTERA FROM VENCIMIENTO V \n"
    "JOIN VTOANTIPAGO C ON V.VENCIMIENTO_=C.VENCIMIENTO_\n"
    "LEFT OUTER JOIN REFERENCIASVTO R ON R.VENCIMIENTO_=V.VENCIMIENTO_\n"
    "LEFT OUTER JOIN MOVIMIENTOCARTERA M ON M.VENCIMIENTO_=V.VENCIMIENTO_ AND M.NUMERO>1\n";
// The clause that picks advances whose reference names this invoice's series and number.
constexpr const char* kTextoAnticiposFactura =
    "WHERE R.SERIE_REF=:SERIE_REF AND R.FACTURA_REF=:FACTURA_REF AND R.TIPODOC_=10\n"
    "ORDER BY R.TIPODOC_, R.SERIE_, R.NUMERODOC_ ASC;";
// The clause that picks advances referenced to a given document number rather than to the invoice.
constexpr const char* kTextoAnticiposPedido =
    "WHERE R.TIPO_REF=10 AND R.SERIE_REF=:SERIE_REF AND R.NUMDOC_REF=:NUMDOC_REF AND "
    "R.TIPODOC_=9\n"
    "ORDER BY R.TIPODOC_, R.SERIE_, R.NUMERODOC_ ASC;";
// Lists the notes this invoice covers, by series and number, for the advance lookup that goes
// through them.
constexpr const char* kTextoNotasFactura =
    "SELECT SERIE_, NUMEROENTRADA_ FROM ENTRADAALMACEN \n"
    "WHERE TIPO_=10 AND SERIEFAC_=:SERIE_FACTURA AND FACTURA_=:NUMERO_FACTURA\n"
    "ORDER BY TIPO_, SERIE_, NUMEROENTRADA_ ASC;";
// Bundles the advance texts with the name of the note-number column that CargarAnticipos reads.
constexpr vencimientosfactura::TextosAnticipos kTextosAnticipos{
    kTextoAnticipos, kTextoAnticiposFactura, kTextoAnticiposPedido, kTextoNotasFactura,
    "NUMEROENTRADA_"};

}  // namespace

// ---------------------------------------------------------------------------
// Construction

TFacturaEntradaAlmacen::TFacturaEntradaAlmacen()
    : ivaPortes_(std::make_unique<TIva>()),
      bancoPago_(std::make_unique<TBanco>()),
      cuentaPago_(std::make_unique<TCuentaBancaria>()),
      ivaImpEspecial_(std::make_unique<TIva>()) {
  // Sets the class name, title and object code used to identify this invoice type.
  SetNombreClase("TFacturaEntradaAlmacen");
  SetTitulo("Factura Compra");
  SetCodigoObjeto("FACTC");
  // A new invoice starts unpaid; Insert recomputes the flag from its notes.
  SetCobrado(false);
  // The accounting date defaults to the moment of creation; Update later stores it without its
  // time.
  FECHA_CONTABLE = Now();
  // The account receives a non-owning pointer to the bank object; both are owned by the invoice,
  // so the pointer stays valid as long as the account does.
  cuentaPago_->SetBanco(bancoPago_.get());
}

// ClearLineas resets each note's back link to this invoice before the notes are dropped, and the
// other three calls empty the dues and advance collections.
TFacturaEntradaAlmacen::~TFacturaEntradaAlmacen() {
  ClearLineas();
  ClearVencimientos();
  ClearAnticipos();
  ClearAlbaranesAnticipos();
}

// The description is the fixed prefix passed to FormatDescripcion.
std::string TFacturaEntradaAlmacen::GetDescripcion() const {
  return FormatDescripcion("Factura de Compra : ");
}

// Binds the table's columns by name, then the two signature columns; the statement text already
// set on sql determines which of them it uses.
void TFacturaEntradaAlmacen::Asignar(db::Command& sql) const {
  columnas::AsignarParametros<F>(kTabla, *this, sql);
  SetParamsFirma(sql, "FC_FIRMA", "FC_FECHAFIRMA");
}

// ---------------------------------------------------------------------------
// Loading

int TFacturaEntradaAlmacen::SelectCabecera(db::Query& query) {
  // Uses the series and number already set on the object as the key.
  query.SetSQL(kTextoSelectCabecera);
  query.ParamByName("SERIEFAC_").SetInteger(GetSerieCodigo());
  query.ParamByName("FACTURA_").SetInteger(GetNumero());
  query.Open();
  // Returns 0 without touching the object when no row matches; otherwise SetDatos fills the object
  // from the row.
  if (query.IsEmpty()) return 0;
  SetDatos(query);
  return query.RecordCount();
}

void TFacturaEntradaAlmacen::SetDatos(db::Command& row) {
  // The lookups run on a second query in the row's own transaction, so selecting the series,
  // supplier and VAT types does not move the row's cursor.
  db::Query lookup(*row.GetDatabase(), *row.GetTransaction());
  // FDIRECTA is looked up with Find, so a row without that column leaves the mark as it was; a
  // null value gives 0.
  if (db::Field* directa = rowfields::Find(row, "FDIRECTA"))
    SetFDirecta(directa->IsNull() ? 0 : directa->AsInteger());

  // The series is set and selected before the number, so the object holds a complete series when
  // the number is applied.
  GetSerie().SetSerie(row.FieldByName("SERIEFAC_").AsInteger());
  GetSerie().Select(lookup);
  SetNumero(row.FieldByName("FACTURA_").AsInteger());

  // The supplier is selected before the kTerceros load; reversing the two would let the supplier's
  // current data replace the names stored on the invoice.
  GetProveedor().SetProveedor(row.FieldByName("PROVEEDOR_").AsString());
  GetProveedor().Select(lookup);
  // The name as the invoice was made out, over the supplier's current one.
  static constexpr const char* kTerceros[] = {"NOMPROVEEDOR", "VENDEDOR_", "NOMVENDEDOR"};
  columnas::CargarColumnas<F>(kTabla, *this, row, kTerceros);

  // Loads the dates, discounts, bases, taxes and totals, including the carriage VAT code.
  columnas::CargarColumnas<F>(kTabla, *this, row, kCarga);
  // Codes of 0 or below (0, or -1 from null) leave the carriage VAT unselected.
  if (ivaPortes_->GetCodigoIva() > 0) ivaPortes_->Select(lookup);

  // Loads observations, withholding, levies and the special-tax amounts, including the special-tax
  // VAT code.
  columnas::CargarColumnas<F>(kTabla, *this, row, kCargaImportes);
  // As with carriage, only a positive code leads to a lookup.
  if (ivaImpEspecial_->GetCodigoIva() > 0) ivaImpEspecial_->Select(lookup);

  static constexpr const char* kAnticipo[] = {"ANTICIPOTOTAL"};
  // ANTICIPOTOTAL is loaded just before the advances themselves are loaded.
  columnas::CargarColumnas<F>(kTabla, *this, row, kAnticipo);
  LoadAnticipos(lookup);

  static constexpr const char* kFinal[] = {"CRITERIOCAJA", "FECHA_CONTABLE"};
  // The cash criterion and the accounting date are read last.
  columnas::CargarColumnas<F>(kTabla, *this, row, kFinal);
}

int TFacturaEntradaAlmacen::Select(db::Query& query) {
  // The signature is loaded only when a header row was found. Lines and dues are loaded in both
  // cases, and the object is then marked stored and unmodified.
  const int filas = SelectCabecera(query);
  if (filas > 0) LoadFirma(query, "FC_FIRMA", "FC_FECHAFIRMA");
  LoadLineas(query);
  LoadVencimientos(query);
  query.Close();
  SetNuevo(false);
  SetModificado(false);
  return filas;
}

int TFacturaEntradaAlmacen::LoadLineas(db::Query& query) {
  // Drops the notes held in memory, resetting each one's link to this invoice, before reading them
  // again.
  ClearLineas();
  // LeerNotas fills albaranes_ with the notes that carry this invoice's number and series, linked
  // back to this invoice.
  const int filas = facturaalbaranes::LeerNotas<TAlbaranCompra, TEntradaAlmacen>(
      query, kTextoNotas, "FACTURA_", GetNumero(), GetSerieCodigo(), "NUMEROENTRADA_",
      TAlbaranCompra::kTipo, albaranes_, this);
  // Each note selects itself only once the list is read: the select runs on
  // a query of the same transaction.
  db::Query notas(*query.GetDatabase(), *query.GetTransaction());
  // The same notas query is reused by each note in turn.
  for (TEntradaAlmacen& albaran : albaranes_) albaran.Select(notas);
  return filas;
}

// ---------------------------------------------------------------------------
// Saving

int TFacturaEntradaAlmacen::Insert(db::Statement& sql) {
  // The advances' movements go to the last due: without one they would be
  // recorded as used and paid nowhere.
  if (ANTICIPOTOTAL != 0 && vencimientos_.Empty())
    throw Exception("La factura tiene anticipos pero ningún vencimiento al que aplicarlos.");

  // The invoice counts as paid only if every note is paid; with no notes the loop leaves it true.
  // For example, one paid note and one unpaid note give false.
  bool pagado = true;
  for (const TEntradaAlmacen& albaran : albaranes_) pagado = pagado && albaran.GetCobrado();
  SetCobrado(pagado);

  // The statement text is built once from kInsert and then reused by every later insert.
  static const std::string texto = columnas::TextoInsert("FACTURACOMPRA", kInsert);
  sql.SetSQL(texto);
  Asignar(sql);
  sql.ExecQuery();
  // The result reflects only the header insert; the notes and dues written afterwards are not
  // counted.
  const int filas = sql.RowsAffected();
  sql.Close();

  // The notes are marked with the header's key and paid flag, then the dues are saved and the
  // supplier's balance is moved.
  MarkAlbaranesFacturados(sql);
  SaveVencimientos(sql);
  sql.Close();

  SetNuevo(false);
  SetModificado(false);
  // Notifies listeners once everything has been written.
  NotificaCambio();
  return filas;
}

int TFacturaEntradaAlmacen::Update(db::Statement& sql) {
  // The new and modified flags are cleared before the write starts.
  SetNuevo(false);
  SetModificado(false);
  // Works on a copy, so the conditional PAGADO and the keys are not added to the shared list.
  std::vector<const char*> columnas(std::begin(kUpdate), std::end(kUpdate));
  // An invoice with dues or an advance has its paid state kept by its dues;
  // the header does not overwrite it.
  if (vencimientos_.Empty() && ANTICIPOTOTAL == 0) columnas.push_back("PAGADO");
  // The key columns go last; TextoUpdate receives the same two names as its where keys.
  columnas.push_back("SERIEFAC_");
  columnas.push_back("FACTURA_");

  // Either everything of the call is written or nothing is.
  return facturaalbaranes::ActualizarTodoONada(
      sql,
      [&] {
        // The text is rebuilt on every call because the column list depends on whether PAGADO is
        // included.
        const std::string texto =
            columnas::TextoUpdate("FACTURACOMPRA", columnas, {"SERIEFAC_", "FACTURA_"});
        // The width check runs against the final text before it is set on the statement.
        columnas::CheckAnchos<F>(kTabla, *this, texto);
        sql.SetSQL(texto);
        Asignar(sql);
        // The accounting date is stored without its time here, as the ERP's
        // own update does.
        sql.ParamByName("FECHA_CONTABLE").SetDateTime(static_cast<double>(DateOf(FECHA_CONTABLE)));
        sql.ExecQuery();
        const int filas = sql.RowsAffected();
        sql.Close();
        return filas;
      },
      [&] {
        // Detaches every stored note of this invoice, then marks the notes held now, so a note
        // taken off the invoice loses its link and a newly added one gains it.
        DeleteLineas(sql);
        MarkAlbaranesFacturados(sql);
        sql.Close();
      });
}

int TFacturaEntradaAlmacen::Delete(db::Statement& sql) {
  // The check runs before anything is touched: a refused delete leaves the
  // notes of a direct invoice as they are too.
  db::Query query(*sql.GetDatabase(), *sql.GetTransaction());
  // The check reads through a query in the same transaction as the deletes that follow.
  const bool pagados = facturaalbaranes::HayVencimientosCerrados(query, kTextoVtosPagados,
                                                                 GetSerieCodigo(), GetNumero());
  if (pagados) {
    ui::ShowMessage("Eliminar factura",
                    "No se puede eliminar la factura " +
                        SerieNumero(GetSerieCodigo(), GetNumero()) +
                        " ya que tiene vencimientos pagados y/o remesados",
                    ui::MsgIcon::Warning);
    // Returns 0 rows after warning the user; nothing has been written at this point.
    return 0;
  }

  // The notes of a direct invoice were made for it alone.
  if (GetFDirecta() == 1) {
    // Reloads the notes from storage, replacing the list held in memory, so every stored note of
    // the direct invoice is reverted and deleted.
    LoadLineas(query);
    for (TEntradaAlmacen& albaran : albaranes_) {
      // Stock is reverted while the note still exists, and only then is the note deleted.
      albaran.RevertStock(sql);
      albaran.Delete(sql);
    }
  }
  // Clears the invoice fields on the notes held in memory and notifies their listeners; the stored
  // links are cleared by DeleteLineas below.
  for (TEntradaAlmacen& albaran : albaranes_) {
    albaran.SetSerieFac(0);
    albaran.SetFactura(0);
    albaran.SetFechaFac(0);
    albaran.NotificaCambio();
  }
  SetNuevo(false);
  SetModificado(false);

  // The order is: free the notes, delete the dues (which returns what advances had paid), remove
  // the advance references, and only then delete the header.
  DeleteLineas(sql);
  DeleteVencimientos(sql);
  DeleteReferenciasVto(sql);

  // The returned count is the number of header rows deleted.
  return facturaalbaranes::EjecutarPorClave(sql, kTextoDelete, "FACTURA_", GetNumero(), "SERIEFAC_",
                                            GetSerieCodigo());
}

int TFacturaEntradaAlmacen::UpdateValidado(db::Statement& sql) {
  // Writes only the VALIDADO flag, keyed by number and series, leaving the rest of the header as
  // it is.
  return facturaalbaranes::ActualizarMarca(sql, kTextoValidado, "VALIDADO", GetValidado(),
                                           GetNumero(), GetSerieCodigo());
}

int TFacturaEntradaAlmacen::DeleteLineas(db::Statement& sql) {
  // Binds the invoice's number and series into the release statement for all of its notes.
  return facturaalbaranes::LiberarNotas(sql, kTextoLiberar, "FACTURA_", GetNumero(),
                                        GetSerieCodigo());
}

int TFacturaEntradaAlmacen::MarkAlbaranesFacturados(db::Statement& sql) {
  // Each note is marked with the invoice's series, number, date FECHA and current paid state; the
  // empty callback binds nothing extra.
  return facturaalbaranes::MarcarNotas(sql, kNombresMarca, albaranes_, GetSerieCodigo(),
                                       GetNumero(), FECHA, GetCobrado(),
                                       [](db::Statement&, const TEntradaAlmacen&) {});
}

void TFacturaEntradaAlmacen::ClearLineas() {
  // Each note's Factura link is reset before the list is emptied.
  for (TEntradaAlmacen& albaran : albaranes_) albaran.Factura = nullptr;
  albaranes_.Clear();
}

// ---------------------------------------------------------------------------
// Notes, number and totals

bool TFacturaEntradaAlmacen::AddAlbaran(TAlbaranCompra* albaran, db::Query*) {
  // Rejects a null note or one that is already invoiced.
  if (!albaran || albaran->GetFacturado()) return false;
  // The first note fixes the invoice's series, date, salesperson and supplier, and marks the
  // invoice as new and modified.
  if (albaranes_.Empty()) {
    SetNuevo(true);
    SetModificado(true);
    GetSerie().SetSerie(albaran->GetSerieCodigo());
    FECHA = Now();
    GetVendedor().Assign(albaran->GetVendedor());
    GetProveedor().Assign(albaran->GetProveedor());
    CODIGOPROVEEDOR = albaran->GetProveedor().GetProveedor();
  } else {
    // Any later note must share the series and the supplier code with the invoice.
    if (albaran->GetSerieCodigo() != GetSerieCodigo()) return false;
    // The codes are compared as they are written: a supplier's code in other
    // letters is another supplier's.
    if (albaran->GetProveedor().GetProveedor() != GetProveedor().GetProveedor()) return false;
    const int iva = ivaPortes_->GetCodigoIva();
    // Carriage VAT must match only once the invoice has a code (0 or above). For example, an
    // invoice with code 2 rejects a note with code 3, while -1 accepts any note.
    if (iva >= 0 && iva != albaran->GetIvaPortes().GetCodigoIva()) return false;
  }

  // The invoice keeps its own copy of the note; the advance fields are copied explicitly after
  // Assign.
  auto copia = std::make_unique<TEntradaAlmacen>();
  copia->Assign(*albaran);
  copia->ANTICIPO = albaran->ANTICIPO;
  copia->ANTICIPOTOTAL = albaran->ANTICIPOTOTAL;
  copia->Factura = this;
  albaranes_.Add(std::move(copia));

  // The caller's note is also linked, marked invoiced and marked finalised.
  albaran->Factura = this;
  albaran->SetFacturado(true);
  albaran->SetFinalizado(true);
  // Both VAT types take the values of the most recently added note.
  ivaPortes_->Assign(albaran->GetIvaPortes());
  ivaImpEspecial_->Assign(albaran->GetIvaImpEspecial());
  return true;
}

Variant TFacturaEntradaAlmacen::GetSiguienteNumero(db::Query& query) {
  TSerie& serie = GetSerie();
  // Proposes the next number for this series from the purchase-invoice counter and the numbers
  // already used in the series, then stores it on the invoice.
  const int32_t numero =
      TNumeracion().Proponer(serie, TNumeracion::ContadorDocumento(TClaseDocumento::FacturaCompra),
                             query, TNumeracion::UsadosFacturaCompra(serie.GetSerie()));
  SetNumero(numero);
  return Variant(static_cast<int64_t>(numero));
}

void TFacturaEntradaAlmacen::CalculateTotales(db::Query&) {
  // Every total is reset to zero before the notes are summed, so repeated calls do not accumulate.
  NotificaAntesCalcular();
  TOTALBASE = PORTES = PORDTO = IMPORTEDTO = SUBTOTAL = TOTALIVA = TOTALRECARGO = 0;
  BASE1 = BASE2 = BASE3 = BASEEXENTA = IVA1 = IVA2 = IVA3 = 0;
  RECARGO1 = RECARGO2 = RECARGO3 = 0;
  IMPRETENCION = TOTALTASAS = TOTALIVA_TASAS = TOTALRECARGO_TASAS = 0;
  TOTALIMPESPECIAL = IMPIVAIMPESPECIAL = RECIMPESPECIAL = 0;
  SetTotal(0);
  SetPorRecFinanciero(0);
  double recFinanciero = 0;

  for (const TEntradaAlmacen& albaran : albaranes_) {
    double total = 0, iva = 0, rec = 0, ret = 0, tasas = 0;
    for (const TLineaAlmacen& linea : albaran.GetLineas()) {
      // Each line total is rounded before it is added; VAT, surcharge, withholding and levies are
      // summed unrounded.
      total += R2(linea.GetImporteTotal());
      iva += linea.GetImporteIva();
      rec += linea.GetImporteRecargo();
      ret += linea.GetImpRetencion();
      tasas += linea.GetImporteTasas();
    }
    // The note's base adds back the withholding and removes the levies. For example, total 121,
    // levies 1 and withholding 0 give a base of 120.
    const double base = ret + total - tasas;
    const double dto = albaran.PORDTO;
    SUBTOTAL += base;
    // The note's discount amount is subtracted from SUBTOTAL in addition to the percentage
    // discount applied below.
    SUBTOTAL -= albaran.IMPORTEDTO;
    // The note's discount percentage is applied per note, and the discount is rounded. For
    // example, base 120 at 10 gives 120 - 12 = 108.
    TOTALBASE += base - R2(base * dto / 100);
    TOTALIVA += iva - R2(iva * dto / 100);
    TOTALRECARGO += rec - R2(rec * dto / 100);
    IMPORTEDTO += R2(albaran.IMPORTEDTO);
    recFinanciero += R2(albaran.GetImporteRecFinanciero());
    // Carriage is added to PORTES and also to the base, with its VAT and surcharge added to their
    // totals.
    PORTES += R2(albaran.PORTES);
    TOTALBASE += R2(albaran.PORTES);
    TOTALIVA += R2(albaran.IVAPORTES);
    TOTALRECARGO += R2(albaran.RECPORTES);
  }

  // The sums are rounded once after all the notes have been added.
  TOTALBASE = R2(TOTALBASE);
  TOTALIVA = R2(TOTALIVA);
  TOTALRECARGO = R2(TOTALRECARGO);
  recFinanciero = R2(recFinanciero);
  SetImporteRecFinanciero(recFinanciero);

  const TProveedor::Datos& proveedor = GetProveedor().GetDatos();
  // The VAT branch runs unless the supplier is marked CEE 'S' or has operation type "04".
  if (proveedor.CEE != 'S' && proveedor.TIPOOPER != "04") {
    // For example, base 108, VAT 22.68, surcharge 0 and financial surcharge 0 give a total of
    // 130.68, and the VAT is then recomputed from that total.
    const double total = TOTALBASE + TOTALIVA + TOTALRECARGO + recFinanciero;
    SetTotal(total);
    // The VAT and the surcharge take what rounding left, so that the parts
    // add up to the total exactly.
    TOTALIVA = total - TOTALBASE - TOTALRECARGO - recFinanciero;
    // The surcharge is recomputed from the new VAT, so base + VAT + surcharge + financial
    // surcharge equals the total.
    TOTALRECARGO = total - TOTALBASE - TOTALIVA - recFinanciero;
  } else {
    // An intra-community purchase (or one of operation type 04) carries no
    // Spanish VAT: the supplier's country taxes it.
    SetTotal(TOTALBASE + recFinanciero);
    // In this branch the base absorbs the financial surcharge, so the base equals the total.
    TOTALBASE = GetTotal();
    TOTALIVA = 0;
    TOTALRECARGO = 0;
  }
  NotificaCambio();
}

// ---------------------------------------------------------------------------
// Dues and advances

int TFacturaEntradaAlmacen::ClearVencimientos() { return vencimientos_.Clear(); }

// Returns whatever the advance list's Clear returns.
int TFacturaEntradaAlmacen::ClearAnticipos() { return anticipos_.Clear(); }

// Forgets the advances applied in the last save and the notes they came from.
void TFacturaEntradaAlmacen::ClearAlbaranesAnticipos() {
  anticiposAplicados_.clear();
  albaranesAnticipos_.clear();
}

int TFacturaEntradaAlmacen::SaveVencimientos(db::Statement& sql) {
  // The balance moves from what is stored, read in this transaction: a
  // supplier object the caller never loaded must not wipe the supplier's
  // debit and credit with its zeros.
  double debe = 0;
  double haber = 0;
  {
    db::Query query(*sql.GetDatabase(), *sql.GetTransaction());
    query.SetSQL(kTextoDebeHaber);
    query.ParamByName("PROVEEDOR_").SetString(GetProveedor().GetProveedor());
    // If no row is found, the balance is taken to start from the zeros set above.
    vencimientosfactura::LeerDebeHaber(query, debe, haber);
  }

  // A due the caller added without an invoice belongs to this one, also
  // with an advance: stored without it, the due would be nobody's, the
  // invoice's load would miss it and its delete would leave it behind.
  for (TVencimientoPago& v : vencimientos_) {
    // Dues that already belong to an invoice are left as they are.
    if (v.GetFactura()) continue;
    v.SetFactura(this);
    v.GetProveedor().Assign(GetProveedor());
  }

  int filas = 0;
  // Without an advance, each due is inserted and its amount is added to the supplier's credit; for
  // example, dues of 50 and 70 add 120.
  if (ANTICIPOTOTAL == 0) {
    for (TVencimientoPago& v : vencimientos_) {
      filas += v.Insert(sql);
      haber += v.GetImporte();
    }
  } else if (!vencimientos_.Empty()) {
    // With an advance, InsertarConAnticipo inserts the dues and adds to the credit, and the
    // advances' payment is added to the debit. With an advance and no dues nothing is inserted
    // here.
    filas += vencimientosfactura::InsertarConAnticipo(sql, vencimientos_, haber);
    debe += AplicarAnticipos(sql);
  }

  // The balance is credit minus debit; for example, a debit of 30 and a credit of 130 leave 100.
  GetProveedor().UpdateDebeHaber(sql, debe, haber);
  GetProveedor().SetSaldo(haber - debe);
  GetProveedor().UpdateSaldo(sql);
  return filas;
}

double TFacturaEntradaAlmacen::AplicarAnticipos(db::Statement& sql) {
  db::Query query(*sql.GetDatabase(), *sql.GetTransaction());
  // Starts from empty lists so that a repeated save does not apply the same advance twice.
  ClearAlbaranesAnticipos();
  // Replaces all of this invoice's advance references with the applied set; RecogerAnticipos
  // decides when to call it.
  auto guardarReferencias = [this, &sql] {
    db::Statement referencias(*sql.GetDatabase(), *sql.GetTransaction());
    satelite::Sincronizar(anticiposAplicados_, referencias,
                          satelite::ReemplazarTodas{
                              .borrarTodas = [this](db::Statement& s) { DeleteReferenciasVto(s); },
                              .insertar = [this](db::Statement& s) { InsertReferenciasVto(s); }});
  };
  // The advances the notes carried: their own, applied whole, and those of
  // the orders behind them, for what the note used of each.
  vencimientosfactura::RecogerAnticipos<TAlbaranCompra>(query, albaranes_, GetSerieCodigo(),
                                                        GetNumero(), anticiposAplicados_,
                                                        albaranesAnticipos_, guardarReferencias);

  // Each advance's payment records what this invoice used of it, and the
  // invoice's last due is paid by that much.
  TVencimientoPago& ultimo = *vencimientos_.Get(vencimientos_.Count() - 1);
  // Collects the total this invoice used across all the advances; it is returned to the caller as
  // the supplier's debit. The 'E' matches the ES mark on the references.
  double pagado = 0;
  vencimientosfactura::AplicarAnticipos(sql, query, anticiposAplicados_, ultimo, GetSerieCodigo(),
                                        GetNumero(), 'E', pagado);
  return pagado;
}

void TFacturaEntradaAlmacen::DeleteReferenciasVto(db::Statement& sql) {
  // Removes this invoice's 'E' references by its series and number.
  vencimientosfactura::BorrarReferencias(sql, kTextoBorrarReferencias, GetSerieCodigo(),
                                         GetNumero());
}

int TFacturaEntradaAlmacen::InsertReferenciasVto(db::Statement& sql) {
  // Writes one reference for each applied advance, under this invoice's series and number.
  return vencimientosfactura::InsertarReferencias(sql, kTextoInsertReferencia, anticiposAplicados_,
                                                  GetSerieCodigo(), GetNumero());
}

int TFacturaEntradaAlmacen::DeleteVencimientos(db::Statement& sql) {
  // Each movement by which an advance paid one of the invoice's dues gives
  // back to the advance's payment what it had used.
  const int filas = vencimientosfactura::BorrarVencimientos(sql, kTextoMovimientosAplicados, "DEBE",
                                                            kTextoBorrarVencimientos,
                                                            GetSerieCodigo(), GetNumero());
  // The dues held in memory are dropped once their rows have been deleted.
  ClearVencimientos();
  return filas;
}

int TFacturaEntradaAlmacen::LoadVencimientos(db::Query& query) {
  // Replaces the dues held in memory with those stored, in NUMERO order.
  ClearVencimientos();
  return vencimientosfactura::CargarVencimientos(
      query, kTextoVencimientos, GetSerieCodigo(), GetNumero(), vencimientos_,
      [this](TVencimientoPago& v, db::Query& fila) {
        // Reduces the stored paid flag to 'S' or 'N', fills in the supplier code and links the due
        // to this invoice.
        v.SetPagado(rowfields::IsFlagS(fila.FieldByName("PAGADO")) ? 'S' : 'N');
        v.GetProveedor().SetProveedor(fila.FieldByName("PROVEEDOR_").AsString());
        v.SetFactura(this);
      });
}

int TFacturaEntradaAlmacen::LoadAnticipos(db::Query& query) {
  // Replaces the advances held in memory with those found through either where clause.
  ClearAnticipos();
  return vencimientosfactura::CargarAnticipos(
      query, kTextosAnticipos, GetSerieCodigo(), GetNumero(),
      [this](db::Query& fila, bool conDocumento) {
        // Builds one advance from each row, and when the row carries a document it also fills that
        // document's supplier code.
        vencimientosfactura::AnticipoDeFila<TVtoAnticipoPago, TEntradaAlmacen>(
            fila, conDocumento, TAlbaranCompra::kTipo, anticipos_,
            [](TEntradaAlmacen& documento, db::Query& f) {
              documento.GetProveedor().SetProveedor(f.FieldByName("PROVEEDOR_").AsString());
            });
      });
}
