/*
 * Models a sales invoice kept in table FACTURA and keyed by SERIE_ and FACTURA_. The invoice
 * gathers outgoing warehouse notes (SALIDAALMACEN) of one customer and keeps its collection dues
 * and the advances applied to it. One column table, kTabla, pairs each FACTURA column with a
 * getter and a setter, and the insert, update and load name lists pick their columns from it, so a
 * column changes in one place. A new invoice takes notes through AddAlbaran, gets its totals from
 * CalculateTotales and its dues from CreateVencimientos, and is numbered by GetSiguienteNumero.
 * Insert then writes the row, marks the notes and saves the dues, the customer's balance and the
 * electronic-invoice extras, while Select reloads the header, notes and dues and Delete undoes
 * them.
 */
#include "model/invoices/FacturaSalidaAlmacen.h"

#include <algorithm>
#include <array>
#include <string>

#include "model/articles/Iva.h"
#include "model/core/ColumnWidth.h"
#include "model/core/Columnas.h"
#include "model/core/ListaPropia.h"
#include "model/core/Numeracion.h"
#include "model/core/ObjetoGestion.h"
#include "model/core/RowFields.h"
#include "model/core/SalidaAlmacen.h"
#include "model/core/Serie.h"
#include "model/documents/AlbaranVenta.h"
#include "model/invoices/FacturaAlbaranes.h"
#include "model/invoices/LineaAlmacen.h"
#include "model/invoices/VencimientosFactura.h"
#include "model/parties/Cliente.h"
#include "model/parties/ContactoCliente.h"
#include "model/parties/Vendedor.h"
#include "model/pos/Caja.h"
#include "model/pos/TicketBai.h"
#include "model/pos/TipoVenta.h"
#include "model/pos/Turno.h"
#include "model/treasury/Banco.h"
#include "model/treasury/CuentaBancaria.h"
#include "model/treasury/FormaPago.h"
#include "model/treasury/VencimientoCobro.h"
#include "model/treasury/VtoAnticipoCobro.h"
#include "platform/core/Exception.h"
#include "platform/db/Query.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "platform/ui/DialogService.h"
#include "util/uStringsUtils.h"

namespace {

using F = TFacturaSalidaAlmacen;
using columnas::Regla;
using columnas::Tipo;
using C = columnas::Campos<F>;
using vencimientosfactura::Ejecutar;
using vencimientosfactura::SerieNumero;

// Widens any integer getter to the 64-bit Variant the columns bind, so int32 and unsigned codes
// all go through one path.
Variant Entero(int64_t valor) { return Variant(valor); }
// The setter of columns that are only written: loading such a column through the table leaves the
// invoice as it was. That holds for NUMLINEAS, the constant columns, FECHA_APERTURA,
// CCARTANTICIPO, NUMEROCONT_ and the sale type's two.
void Nada(F&, const Variant&) {}

// The row of FACTURA as this class writes and reads it. Several columns
// copy a companion (the customer's snapshot, the salesperson, the
// collection account) and a few are constants of the sales invoice, which
// point-of-sale invoices store differently in the same table.
constexpr auto kTabla = std::to_array<columnas::Columna<F>>({
    C::Propia(
        "CAJA_", Tipo::Entero, [](const F& o) { return Entero(o.GetTurno().GetCaja().GetCaja()); },
        [](F& o, const Variant& v) {
          // The row's 64-bit integer is narrowed to the till's 32-bit code; the getter side widens
          // it back through Entero.
          o.GetTurno().GetCaja().SetCaja(static_cast<int32_t>(v.AsInt64()));
        },
        Regla::NuloSiCero),
    C::Propia(
        "SERIE_", Tipo::Entero, [](const F& o) { return Entero(o.GetSerieCodigo()); },
        [](F& o, const Variant& v) { o.GetSerie().SetSerie(static_cast<int32_t>(v.AsInt64())); }),
    C::Propia(
        "FACTURA_", Tipo::Entero, [](const F& o) { return Entero(o.GetNumero()); },
        [](F& o, const Variant& v) { o.SetNumero(static_cast<int32_t>(v.AsInt64())); }),
    C::Propia(
        "CLIENTE_", Tipo::Entero, [](const F& o) { return Entero(o.GetCliente().GetCliente()); },
        [](F& o, const Variant& v) {
          o.GetCliente().SetCliente(static_cast<int32_t>(v.AsInt64()));
        }),
    C::Propia(
        "VENDEDOR_", Tipo::Texto, [](const F& o) { return Variant(o.GetVendedor().Vendedor); },
        [](F& o, const Variant& v) { o.GetVendedor().Vendedor = v.AsString(); },
        Regla::NuloSiVacio, 10),
    C::Propia(
        "NOMVENDEDOR", Tipo::Texto, [](const F& o) { return Variant(o.GetVendedor().GetNombre()); },
        [](F& o, const Variant& v) { o.GetVendedor().SetNombre(v.AsString()); }, Regla::Normal,
        60),
    C::Fecha<&F::FECHACIERRE>("FECHACIERRE"),
    C::Propia(
        "NUMLINEAS", Tipo::Entero, [](const F& o) { return Entero(o.GetAlbaranes().Count()); },
        Nada),
    // The row keeps the customer's name as the invoice was made out.
    C::Propia(
        "NOMCLI", Tipo::Texto, [](const F& o) { return Variant(o.GetCliente().GetNombre()); },
        [](F& o, const Variant& v) { o.NOMCLI = v.AsString(); }, Regla::Normal, 80),
    C::De<&F::PORDTO>("PORDTO"),
    C::De<&F::IMPORTEDTO>("IMPORTEDTO"),
    C::Propia(
        "PORRECFINANCIERO", Tipo::Doble, [](const F& o) { return Variant(o.GetPorRecFinanciero()); },
        [](F& o, const Variant& v) { o.SetPorRecFinanciero(v.AsDouble()); }),
    C::Propia(
        "IMPORTERECFINANCIERO", Tipo::Doble,
        [](const F& o) { return Variant(o.GetImporteRecFinanciero()); },
        [](F& o, const Variant& v) { o.SetImporteRecFinanciero(v.AsDouble()); }),
    C::De<&F::BASE1>("BASE1"),
    C::De<&F::BASE2>("BASE2"),
    C::De<&F::BASE3>("BASE3"),
    C::De<&F::BASEEXENTA>("BASEEXENTA"),
    C::De<&F::IMPORTEIVA1>("IMPORTEIVA1"),
    C::De<&F::IMPORTEIVA2>("IMPORTEIVA2"),
    C::De<&F::IMPORTEIVA3>("IMPORTEIVA3"),
    C::De<&F::RECARGO1>("RECARGO1"),
    C::De<&F::RECARGO2>("RECARGO2"),
    C::De<&F::RECARGO3>("RECARGO3"),
    C::De<&F::BASE>("BASE"),
    C::De<&F::CUANTIAIVA>("CUANTIAIVA"),
    C::De<&F::CUANTIARECARGO>("CUANTIARECARGO"),
    C::Propia(
        "IMPORTETOTAL", Tipo::Doble, [](const F& o) { return Variant(o.GetTotal()); },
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
          // A NULL carriage VAT type reads as -1, which AddAlbaran takes as "no type yet", so the
          // next note's carriage type is then accepted whatever it is.
          o.GetIvaPortes().SetCodigoIva(v.IsNull() ? -1 : static_cast<int>(v.AsInt64()));
        }),
    C::Propia(
        "TIPO_FACTURA", Tipo::Entero, [](const F&) { return Entero(2); }, Nada),
    C::Propia(
        "ALMACEN_", Tipo::Entero, [](const F&) { return Entero(0); }, Nada),
    C::Propia(
        "TURNO", Tipo::Entero, [](const F&) { return Entero(0); }, Nada),
    C::Propia(
        "FECHA_APERTURA", Tipo::Fecha,
        [](const F& o) { return Variant(static_cast<double>(DateOf(o.FECHACIERRE))); }, Nada),
    C::Propia(
        "COBRADO", Tipo::Logico, [](const F& o) { return Variant(o.GetCobrado() ? 1 : 0); },
        [](F& o, const Variant& v) { o.SetCobrado(v.AsInt64() != 0); }, Regla::SiNo),
    C::De<&F::OBSERVACIONES>("OBSERVACIONES", 2000),
    C::Propia(
        "NOMCOMERCIALCLI", Tipo::Texto,
        [](const F& o) { return Variant(o.GetCliente().GetDatos().NOMCOMERCIAL); },
        [](F& o, const Variant& v) { o.GetCliente().SetNomComercial(v.AsString()); },
        Regla::Normal, 80),
    C::Propia(
        "NIF", Tipo::Texto, [](const F& o) { return Variant(o.GetCliente().GetDatos().NIF); },
        [](F& o, const Variant& v) { o.GetCliente().SetNIF(v.AsString()); }, Regla::Normal, 20),
    C::Propia(
        "DIRECCIONCLI", Tipo::Texto,
        [](const F& o) { return Variant(o.GetCliente().GetDatos().DIRECCION); },
        [](F& o, const Variant& v) { o.GetCliente().SetDireccion(v.AsString()); }, Regla::Normal,
        100),
    C::Propia(
        "CPOSTALCLI", Tipo::Texto,
        [](const F& o) { return Variant(o.GetCliente().GetDatos().CPOSTAL); },
        [](F& o, const Variant& v) { o.GetCliente().SetCPostal(v.AsString()); }, Regla::Normal, 10),
    C::Propia(
        "POBLACIONCLI", Tipo::Texto,
        [](const F& o) { return Variant(o.GetCliente().GetDatos().POBLACION); },
        [](F& o, const Variant& v) { o.GetCliente().SetPoblacion(v.AsString()); }, Regla::Normal,
        50),
    C::Propia(
        "PROVINCIACLI", Tipo::Texto,
        [](const F& o) { return Variant(o.GetCliente().GetDatos().provincia); },
        [](F& o, const Variant& v) { o.GetCliente().SetProvincia(v.AsString()); }, Regla::Normal,
        50),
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
    C::Propia(
        "EFACTURADO", Tipo::Logico, [](const F& o) { return Variant(o.GetEfacturado() ? 1 : 0); },
        [](F& o, const Variant& v) { o.SetEfacturado(v.AsInt64() != 0); }, Regla::SiNo),
    C::De<&F::TOTALIVA_TASAS>("TOTALIVA_TASAS"),
    C::De<&F::TOTALRECARGO_TASAS>("TOTALRECARGO_TASAS"),
    C::Propia(
        "CRITERIOCAJA", Tipo::Texto,
        [](const F& o) {
          // A '\0' mark is written as an empty string and any other as a one-character text, so
          // 'S' is written as "S".
          return Variant(o.CRITERIOCAJA ? std::string(1, o.CRITERIOCAJA) : std::string());
        },
        [](F& o, const Variant& v) {
          // NULL and empty both read back as '\0', and only the first character of a longer text
          // is kept, so "NS" becomes 'N'.
          const std::string texto = v.IsNull() ? std::string() : v.AsString();
          o.CRITERIOCAJA = texto.empty() ? '\0' : texto[0];
        },
        Regla::Normal, 1),
    C::Propia(
        "EFAC_ENVIADA", Tipo::Logico, [](const F& o) { return Variant(o.GetEfacEnviada() ? 1 : 0); },
        [](F& o, const Variant& v) { o.SetEfacEnviada(v.AsInt64() != 0); }, Regla::SiNo),
    C::De<&F::NUM_REG_FACE>("NUM_REG_FACE", 50),
    C::Fecha<&F::FECHA_RECEP_FACE>("FECHA_RECEP_FACE", Regla::NuloSinDia),
    C::De<&F::ERROR_ENVIO_FACE>("ERROR_ENVIO_FACE", 1000),
    C::Propia(
        "ENTIDAD_COBRO", Tipo::Entero,
        [](const F& o) { return Entero(o.GetBancoCobro().GetEntidad()); },
        [](F& o, const Variant& v) {
          // The entity is read as a 64-bit integer and narrowed to the bank's unsigned 32-bit
          // code.
          o.GetBancoCobro().SetEntidad(static_cast<uint32_t>(v.AsInt64()));
        },
        Regla::NuloSiCero),
    C::Propia(
        "SUCURSAL_COBRO", Tipo::Entero,
        [](const F& o) { return Entero(o.GetBancoCobro().GetSucursal()); },
        [](F& o, const Variant& v) {
          // The branch code is narrowed the same way as the entity above.
          o.GetBancoCobro().SetSucursal(static_cast<uint32_t>(v.AsInt64()));
        },
        Regla::NuloSiCero),
    C::Propia(
        "CUENTA_COBRO", Tipo::Entero,
        [](const F& o) {
          // The account is stored as an integer column, so TCuentaBancaria::NumeroEntero turns the
          // account's number into one before binding.
          return Entero(TCuentaBancaria::NumeroEntero(o.GetCuentaCobro().GetCuenta()));
        },
        [](F& o, const Variant& v) {
          // Reading goes the other way, through a double, which is what SetCuenta takes.
          o.GetCuentaCobro().SetCuenta(static_cast<double>(v.AsInt64()));
        },
        Regla::NuloSiCero),
    C::Propia(
        "NUMEROCONT_", Tipo::Entero,
        [](const F& o) {
          // Without a contact the value is 0, and a negative contact number is clamped to 0, so -1
          // is written as 0.
          const int32_t n = o.GetContacto() ? o.GetContacto()->GetNumeroCont() : 0;
          return Entero(std::max(n, 0));
        },
        Nada, Regla::NuloSiCero),
    C::Propia(
        "ID_TERMINAL", Tipo::Texto, [](const F& o) { return Variant(o.GetIdTerminal()); },
        [](F& o, const Variant& v) { o.SetIdTerminal(v.AsString()); }, Regla::NuloSiVacio, 40),
    C::Propia(
        "ENVIADO_EMAIL", Tipo::Logico,
        [](const F& o) { return Variant(o.GetEnviadoEmail() ? 1 : 0); },
        [](F& o, const Variant& v) { o.SetEnviadoEmail(v.AsInt64() != 0); }, Regla::SiNo),
    // Both NULL for an invoice without a sale type, whatever its description.
    C::Propia(
        "TIPOVENTA_", Tipo::Texto,
        [](const F& o) { return Variant(o.GetTipoVenta().GetTipoVenta()); }, Nada,
        Regla::NuloSiVacio, 8),
    C::Propia(
        "DESCTIPOVENTA", Tipo::Texto,
        [](const F& o) {
          return Variant(o.GetTipoVenta().GetTipoVenta().empty()
                             ? std::string()
                             : o.GetTipoVenta().GetDescripcion());
        },
        Nada, Regla::NuloSiVacio, 50),
    C::De<&F::TICKETBAI_ID>("TICKETBAI_ID"),
    C::Propia(
        "FDIRECTA", Tipo::Entero, [](const F& o) { return Entero(o.GetFDirecta()); },
        [](F& o, const Variant& v) { o.SetFDirecta(static_cast<int32_t>(v.AsInt64())); }),
});

// The insert's 70 columns in the order the ERP has always written them; the
// signature's two are bound by SetParamsFirma.
constexpr const char* kInsert[] = {"CAJA_",
                                   "SERIE_",
                                   "FACTURA_",
                                   "CLIENTE_",
                                   "VENDEDOR_",
                                   "NOMVENDEDOR",
                                   "FECHACIERRE",
                                   "NUMLINEAS",
                                   "NOMCLI",
                                   "PORDTO",
                                   "IMPORTEDTO",
                                   "PORRECFINANCIERO",
                                   "IMPORTERECFINANCIERO",
                                   "BASE1",
                                   "BASE2",
                                   "BASE3",
                                   "BASEEXENTA",
                                   "IMPORTEIVA1",
                                   "IMPORTEIVA2",
                                   "IMPORTEIVA3",
                                   "RECARGO1",
                                   "RECARGO2",
                                   "RECARGO3",
                                   "BASE",
                                   "CUANTIAIVA",
                                   "CUANTIARECARGO",
                                   "IMPORTETOTAL",
                                   "REFERENCIA",
                                   "VALIDADO",
                                   "SUBTOTAL",
                                   "PORTES",
                                   "CODIVAPORTES",
                                   "TIPO_FACTURA",
                                   "ALMACEN_",
                                   "TURNO",
                                   "FECHA_APERTURA",
                                   "COBRADO",
                                   "OBSERVACIONES",
                                   "NOMCOMERCIALCLI",
                                   "NIF",
                                   "DIRECCIONCLI",
                                   "CPOSTALCLI",
                                   "POBLACIONCLI",
                                   "PROVINCIACLI",
                                   "PORRETENCION",
                                   "IMPRETENCION",
                                   "TOTALTASAS",
                                   "ANTICIPOFAC",
                                   "ANTICIPOTOTAL",
                                   "CCARTANTICIPO",
                                   "EFACTURADO",
                                   "TOTALIVA_TASAS",
                                   "TOTALRECARGO_TASAS",
                                   "CRITERIOCAJA",
                                   "EFAC_ENVIADA",
                                   "NUM_REG_FACE",
                                   "FECHA_RECEP_FACE",
                                   "ERROR_ENVIO_FACE",
                                   "ENTIDAD_COBRO",
                                   "SUCURSAL_COBRO",
                                   "CUENTA_COBRO",
                                   "FV_FIRMA",
                                   "FV_FECHAFIRMA",
                                   "NUMEROCONT_",
                                   "ID_TERMINAL",
                                   "ENVIADO_EMAIL",
                                   "TIPOVENTA_",
                                   "DESCTIPOVENTA",
                                   "TICKETBAI_ID",
                                   "FDIRECTA"};
// Keeps kInsert at exactly 70 names; a name added or dropped fails the build until this count
// moves with it.
static_assert(std::size(kInsert) == 70);
const columnas::Registro kRegistroInsert{"FACTURA", "insert", kInsert};

// The update's assignments; the key, the till, the TicketBAI id and the
// direct-invoice mark never change. COBRADO is added only for an invoice
// without dues and without advance.
constexpr const char* kUpdate[] = {"CLIENTE_",
                                   "VENDEDOR_",
                                   "NOMVENDEDOR",
                                   "FECHACIERRE",
                                   "FECHA_APERTURA",
                                   "NUMLINEAS",
                                   "NOMCLI",
                                   "PORDTO",
                                   "IMPORTEDTO",
                                   "BASE1",
                                   "BASE2",
                                   "BASE3",
                                   "IMPORTERECFINANCIERO",
                                   "PORRECFINANCIERO",
                                   "BASEEXENTA",
                                   "IMPORTEIVA1",
                                   "IMPORTEIVA2",
                                   "IMPORTEIVA3",
                                   "RECARGO1",
                                   "RECARGO2",
                                   "RECARGO3",
                                   "BASE",
                                   "CUANTIAIVA",
                                   "CUANTIARECARGO",
                                   "IMPORTETOTAL",
                                   "REFERENCIA",
                                   "VALIDADO",
                                   "SUBTOTAL",
                                   "PORTES",
                                   "CODIVAPORTES",
                                   "TIPO_FACTURA",
                                   "ALMACEN_",
                                   "TURNO",
                                   "OBSERVACIONES",
                                   "NOMCOMERCIALCLI",
                                   "NIF",
                                   "DIRECCIONCLI",
                                   "POBLACIONCLI",
                                   "PROVINCIACLI",
                                   "CPOSTALCLI",
                                   "PORRETENCION",
                                   "IMPRETENCION",
                                   "TOTALTASAS",
                                   "ANTICIPOTOTAL",
                                   "ANTICIPOFAC",
                                   "CCARTANTICIPO",
                                   "EFACTURADO",
                                   "TOTALIVA_TASAS",
                                   "TOTALRECARGO_TASAS",
                                   "CRITERIOCAJA",
                                   "EFAC_ENVIADA",
                                   "NUM_REG_FACE",
                                   "FECHA_RECEP_FACE",
                                   "ERROR_ENVIO_FACE",
                                   "ENTIDAD_COBRO",
                                   "SUCURSAL_COBRO",
                                   "CUENTA_COBRO",
                                   "FV_FIRMA",
                                   "FV_FECHAFIRMA",
                                   "NUMEROCONT_",
                                   "ID_TERMINAL",
                                   "ENVIADO_EMAIL",
                                   "TIPOVENTA_",
                                   "DESCTIPOVENTA"};
const columnas::Registro kRegistroUpdate{"FACTURA", "update", kUpdate};

// What SetDatos reads through the table, after the series, customer and
// contact it selects itself.
constexpr const char* kCarga[] = {"NOMCLI",
                                  "FECHACIERRE",
                                  "PORDTO",
                                  "IMPORTEDTO",
                                  "PORRECFINANCIERO",
                                  "IMPORTERECFINANCIERO",
                                  "BASE1",
                                  "BASE2",
                                  "BASE3",
                                  "BASEEXENTA",
                                  "IMPORTEIVA1",
                                  "IMPORTEIVA2",
                                  "IMPORTEIVA3",
                                  "RECARGO1",
                                  "RECARGO2",
                                  "RECARGO3",
                                  "BASE",
                                  "CUANTIAIVA",
                                  "CUANTIARECARGO",
                                  "IMPORTETOTAL",
                                  "REFERENCIA",
                                  "VALIDADO",
                                  "SUBTOTAL",
                                  "PORTES",
                                  "CODIVAPORTES",
                                  "COBRADO"};
constexpr const char* kCargaFace[] = {"EFACTURADO", "EFAC_ENVIADA", "NUM_REG_FACE",
                                      "FECHA_RECEP_FACE", "ERROR_ENVIO_FACE"};
constexpr const char* kCargaImportes[] = {
    "CAJA_",      "OBSERVACIONES",  "PORRETENCION",       "IMPRETENCION",
    "TOTALTASAS", "TOTALIVA_TASAS", "TOTALRECARGO_TASAS", "ANTICIPOTOTAL"};

// FRARECTIFICADA is 1 when another invoice (F2) names this one as the invoice it rectifies, and
// FRARECTIFICATIVA is 1 when this row itself names one. Every join is outer, so the row comes back
// without an F2, an electronic-invoice row (A) or a collection account (C). Two invoices
// rectifying this one would return it twice.
constexpr const char* kTextoSelectCabecera =
    "SELECT F.*,iif(F2.SERIEFRA_RECTIFICADA_ IS NULL,0,1) AS FRARECTIFICADA, "
    "iif(F.SERIEFRA_RECTIFICADA_ is null,0,1) AS FRARECTIFICATIVA\n"
    ", A.*, C.*\n"
    "FROM FACTURA F LEFT JOIN FACTURA F2 on F2.SERIEFRA_RECTIFICADA_=F.SERIE_ and "
    "F2.NUMFRA_RECTIFICADA_=F.FACTURA_\n"
    "LEFT OUTER JOIN FACE_AMP_CABE_FAC A ON A.SERIE_=F.SERIE_ AND A.FACTURA_=F.FACTURA_ \n"
    "LEFT OUTER JOIN CUENTABANCARIA C ON C.ENTIDAD=F.ENTIDAD_COBRO AND "
    "C.SUCURSAL=F.SUCURSAL_COBRO AND C.CUENTA_=F.CUENTA_COBRO \n"
    "WHERE F.SERIE_=:SERIE_ AND F.FACTURA_=:FACTURA_";
// Reads the bare FACTURA row by its key; ReloadCabecera only counts what this returns.
constexpr const char* kTextoReload =
    "SELECT * FROM FACTURA WHERE FACTURA_ = :FACTURA_ AND SERIE_ = :SERIE_";
// A note's key is its type, series and number. :fecha is bound per note by MarkAlbaranesFacturados
// with that note's own date.
constexpr const char* kTextoMarcar =
    "update SALIDAALMACEN set SERIEFAC_=:SERIEFAC_, NUMEROFAC_=:NUMEROFAC_, FECHAFAC=:FECHAFAC, "
    "FACTURADO=:FACTURADO, COBRADO=:COBRADO, fecha=:fecha\n"
    " where NUMEROSALIDA_=:NUMEROSALIDA_ and SERIE_=:SERIE_ and TIPO_=:TIPO_";
// Tells MarcarNotas which statement marks a note and the names of its note-number, invoice-number
// and collected parameters.
constexpr facturaalbaranes::NombresMarca kNombresMarca{kTextoMarcar, "NUMEROSALIDA_", "NUMEROFAC_",
                                                       "COBRADO"};
const columnas::Registro kRegistroMarcar{"SALIDAALMACEN", "update (invoiced)", kTextoMarcar};
// Releases by the invoice's key rather than note by note, so notes dropped from the list since the
// last save are released too. COBRADO is left as it is and FINALIZADO goes back to 'N'.
constexpr const char* kTextoLiberar =
    "update SALIDAALMACEN set SERIEFAC_=NULL, NUMEROFAC_=NULL, FECHAFAC=NULL, "
    "FACTURADO=:FACTURADO, FINALIZADO='N'\n"
    " where NUMEROFAC_=:NUMEROFAC_ and SERIEFAC_=:SERIEFAC_";
// Every note stored under the invoice, whatever its type, in a fixed order by type, series and
// number.
constexpr const char* kTextoNotas =
    "select TIPO_,SERIE_,NUMEROSALIDA_ from SALIDAALMACEN where NUMEROFAC_=:NUMEROFAC_ AND "
    "SERIEFAC_ = :SERIEFAC_ order by TIPO_,SERIE_,NUMEROSALIDA_";
// Clears the invoice's electronic-invoice extras; GuardarFace runs it before writing them again.
constexpr const char* kTextoBorrarFace =
    "DELETE FROM FACE_AMP_CABE_FAC WHERE SERIE_=:SERIE_ AND FACTURA_=:FACTURA_";
constexpr const char* kTextoInsertFace =
    "INSERT INTO FACE_AMP_CABE_FAC (SERIE_, FACTURA_, FECHA_OPERACION, PERIODO_FAC_INI, "
    "PERIODO_FAC_FIN, LITERAL_LEGAL)\n"
    "VALUES (:SERIE_, :FACTURA_, :FECHA_OPERACION, :PERIODO_FAC_INI, :PERIODO_FAC_FIN, "
    ":LITERAL_LEGAL)";
const columnas::Registro kRegistroFace{"FACE_AMP_CABE_FAC", "insert", kTextoInsertFace};
constexpr const char* kTextoVtosCobrados =
    "SELECT VC.VENCIMIENTO_\n"
    "FROM VENCIMIENTOCOBRO VC\n"
    "JOIN VENCIMIENTO V ON V.VENCIMIENTO_=VC.VENCIMIENTO_\n"
    "WHERE (VC.SERIE_=:SERIE_ AND VC.FACTURA_=:FACTURA_) AND (VC.COBRADO='S' OR V.REMESADO='S')\n"
    // A due the invoice's own advances settled (every movement after the
    // opening one an application, SUBTIPO 'F') was not collected from the
    // customer: the delete gives those advances back instead of refusing.
    "AND NOT (V.REMESADO<>'S' AND EXISTS (SELECT 1 FROM MOVIMIENTOCARTERA M WHERE "
    "M.VENCIMIENTO_=VC.VENCIMIENTO_ AND M.NUMERO>1) AND NOT EXISTS (SELECT 1 FROM "
    "MOVIMIENTOCARTERA M WHERE M.VENCIMIENTO_=VC.VENCIMIENTO_ AND M.NUMERO>1 AND M.SUBTIPO IS "
    "DISTINCT FROM 'F'))";
constexpr const char* kTextoDelete =
    "delete from FACTURA where FACTURA_ = :FACTURA_ AND SERIE_ = :SERIE_";
constexpr const char* kTextoValidado =
    "UPDATE FACTURA SET VALIDADO = :VALIDADO WHERE FACTURA_ = :FACTURA_ AND SERIE_ = :SERIE_";
constexpr const char* kTextoEnviadoEmail =
    "UPDATE FACTURA SET ENVIADO_EMAIL=:ENVIADO_EMAIL WHERE FACTURA_=:FACTURA_ AND SERIE_=:SERIE_";

// Dues and advances.
constexpr const char* kTextoDebeHaber = "SELECT DEBE, HABER FROM CLIENTE WHERE CLIENTE_=:CLIENTE_";
// Only references marked ES='S' for this invoice go, the same mark InsertReferenciasVto writes
// with.
constexpr const char* kTextoBorrarReferencias =
    "DELETE FROM REFERENCIASVTO \n"
    "WHERE SERIE_REF=:serie and FACTURA_REF=:doc and ES='S'";
// ES is fixed at 'S' in the text, the mark kTextoBorrarReferencias deletes by.
constexpr const char* kTextoInsertReferencia =
    "INSERT INTO REFERENCIASVTO (VENCIMIENTO_, SERIE_, \n"
    "NUMERODOC_, TIPODOC_, TIPO_REF, SERIE_REF, NUMDOC_REF, \n"
    "FACTURA_REF, IMPORTE_REF, ES) \n"
    "VALUES (:VENCIMIENTO_, :SERIE_, :NUMERODOC_, :TIPODOC_, \n"
    ":TIPO_REF, :SERIE_REF, :NUMDOC_REF, :FACTURA_REF, :IMPORTE_REF, 'S')";
// For each due of the invoice, every MOVIMIENTOCARTERA row after the opening one (NUMERO>1), with
// the due and movement it refers to and its HABER. DeleteVencimientos names HABER as the amount
// column when it passes this to BorrarVencimientos.
constexpr const char* kTextoMovimientosUsados =
    "SELECT M.VTO_REF, M.NUM_REF, M.HABER from MOVIMIENTOCARTERA M\n"
    "WHERE (M.VENCIMIENTO_ IN (select V.VENCIMIENTO_ FROM VENCIMIENTO V JOIN VENCIMIENTOCOBRO C "
    "ON C.VENCIMIENTO_=V.VENCIMIENTO_ AND C.FACTURA_=:FACTURA_ AND C.SERIE_=:SERIE_)) \n"
    "AND M.NUMERO > 1";
// Deletes the VENCIMIENTO rows linked to the invoice through VENCIMIENTOCOBRO, found by a subquery
// on VENCIMIENTO itself.
constexpr const char* kTextoBorrarVencimientos =
    "delete from VENCIMIENTO where VENCIMIENTO_ IN (select V.VENCIMIENTO_ FROM VENCIMIENTO V "
    "JOIN VENCIMIENTOCOBRO C ON C.VENCIMIENTO_=V.VENCIMIENTO_ AND C.FACTURA_=:FACTURA_ AND "
    "C.SERIE_=:SERIE_)";
// Ordered by NUMERO, so a loaded invoice with an advance lists its advance due, number 1, first
// and the other dues from 2 on.
constexpr const char* kTextoVencimientos =
    "SELECT * FROM VENCIMIENTO V JOIN VENCIMIENTOCOBRO C ON V.VENCIMIENTO_=C.VENCIMIENTO_\n"
    "WHERE C.SERIE_=:SERIE_ AND C.FACTURA_=:FACTURA_\n"
    "ORDER BY NUMERO ASC;";
// The shared head of the advances' select. It returns one row per advance due with its collection,
// its document reference and each movement after the opening one, whose concept comes as
// CON_CARTERA. It ends without a WHERE, and each of the two tails below begins with one.
constexpr const char* kTextoAnticipos =
    "SELECT V.*, C.*, R.*, M.CONCEPTO_ AS CON_CARTERA FROM VENCIMIENTO V \n"
    "JOIN VTOANTICOBRO C ON V.VENCIMIENTO_=C.VENCIMIENTO_\n"
    " JOIN REFERENCIASVTO R ON R.VENCIMIENTO_=V.VENCIMIENTO_\n"
    " JOIN MOVIMIENTOCARTERA M ON M.VENCIMIENTO_=V.VENCIMIENTO_ AND M.NUMERO>1\n";
// The tail for references to this invoice's series and number, of TIPODOC_ 10 or 24.
constexpr const char* kTextoAnticiposFactura =
    "WHERE R.SERIE_REF=:SERIE_REF AND R.FACTURA_REF=:FACTURA_REF AND (R.TIPODOC_=10 OR "
    "R.TIPODOC_=24)\n"
    "ORDER BY R.TIPODOC_, R.SERIE_, R.NUMERODOC_ ASC;";
// The tail for references of TIPO_REF 10 to a given series and document number, of TIPODOC_ 9.
constexpr const char* kTextoAnticiposPedido =
    "WHERE R.TIPO_REF=10 AND R.SERIE_REF=:SERIE_REF AND R.NUMDOC_REF=:NUMDOC_REF AND "
    "R.TIPODOC_=9\n"
    "ORDER BY R.TIPODOC_, R.SERIE_, R.NUMERODOC_ ASC;";
// The invoice's notes of TIPO_ 10, whose series and numbers feed the tail above. "NUMEROSALIDA_"
// in kTextosAnticipos names their number column.
constexpr const char* kTextoNotasFactura =
    "SELECT SERIE_, NUMEROSALIDA_ FROM SALIDAALMACEN \n"
    "WHERE TIPO_=10 AND SERIEFAC_=:SERIE_FACTURA AND NUMEROFAC_=:NUMERO_FACTURA\n"
    "ORDER BY TIPO_, SERIE_, NUMEROSALIDA_ ASC;";
constexpr vencimientosfactura::TextosAnticipos kTextosAnticipos{
    kTextoAnticipos, kTextoAnticiposFactura, kTextoAnticiposPedido, kTextoNotasFactura,
    "NUMEROSALIDA_"};

// A date parameter, NULL for a date without a day.
void AsignarFecha(db::Command& sql, const char* nombre, TDateTime fecha) {
  if (DateOf(fecha) == 0)
    sql.ParamByName(nombre).SetNull();
  else
    sql.ParamByName(nombre).SetDateTime(static_cast<double>(DateOf(fecha)));
}

}  // namespace

// ---------------------------------------------------------------------------
// Construction

TFacturaSalidaAlmacen::TFacturaSalidaAlmacen()
    : ivaPortes_(std::make_unique<TIva>()),
      tipoVenta_(std::make_unique<TTipoVenta>()),
      bancoCobro_(std::make_unique<TBanco>()),
      cuentaCobro_(std::make_unique<TCuentaBancaria>()),
      contactoPropio_(std::make_unique<TContactoCliente>()) {
  SetNombreClase("TFacturaSalidaAlmacen");
  SetTitulo("Factura Venta");
  SetCodigoObjeto("FACTV");
  // A new invoice starts uncollected; Insert recomputes COBRADO from its notes.
  SetCobrado(false);
  // A new invoice is neither new nor modified until its first note comes.
  SetNuevo(false);
  SetModificado(false);
  // The account is tied to the invoice's own TBanco, the object ENTIDAD_COBRO and SUCURSAL_COBRO
  // read and write, so the account and those two columns share one bank.
  cuentaCobro_->SetBanco(bancoCobro_.get());
  // contacto_ starts as an alias of the owned contact. SetDatos fills that same object, and the
  // destructor only clears the alias.
  contacto_ = contactoPropio_.get();
}

// Delegates to the default constructor first, then sets the till that CAJA_ writes.
TFacturaSalidaAlmacen::TFacturaSalidaAlmacen(int32_t caja) : TFacturaSalidaAlmacen() {
  GetTurno().GetCaja().SetCaja(caja);
}

// ClearLineas drops each note copy's link back to this invoice before the list goes. The used
// advances are cleared together with the notes they were gathered from.
TFacturaSalidaAlmacen::~TFacturaSalidaAlmacen() {
  ClearLineas();
  ClearVencimientos();
  ClearAnticipos();
  ClearAlbaranesAnticipos();
  // contacto_ and ticketBai_ alias contactoPropio_ and ticketBaiPropio_, which the class owns, so
  // they are only nulled.
  contacto_ = nullptr;
  ticketBai_ = nullptr;
}

std::string TFacturaSalidaAlmacen::GetDescripcion() const {
  return FormatDescripcion("Factura de Venta : ");
}

// Binds the parameters kTabla knows from this object, then the two signature columns, FV_FIRMA and
// FV_FECHAFIRMA, which kTabla does not list.
void TFacturaSalidaAlmacen::Asignar(db::Command& sql) const {
  columnas::AsignarParametros<F>(kTabla, *this, sql);
  SetParamsFirma(sql, "FV_FIRMA", "FV_FECHAFIRMA");
}

// ---------------------------------------------------------------------------
// Loading

int TFacturaSalidaAlmacen::SelectCabecera(db::Query& query) {
  // Opens by the SERIE_ and FACTURA_ already set on the object, so both must be set before the
  // call.
  query.SetSQL(kTextoSelectCabecera);
  query.ParamByName("SERIE_").SetInteger(GetSerieCodigo());
  query.ParamByName("FACTURA_").SetInteger(GetNumero());
  query.Open();
  // Without a row the call returns 0 and nothing on the invoice changes, the rectification flags
  // included.
  if (query.IsEmpty()) return 0;
  FRARECTIFICADA = query.FieldByName("FRARECTIFICADA").AsInteger() != 0;
  FRARECTIFICATIVA = query.FieldByName("FRARECTIFICATIVA").AsInteger() != 0;
  // SetDatos and the sale type read the same current row. Its joined A.* and C.* columns carry the
  // electronic-invoice extras and the collection account's DC and IBAN.
  SetDatos(query);
  tipoVenta_->SetDatos(query);
  // The rows found, normally 1; the outer join on F2 can make it more.
  return query.RecordCount();
}

void TFacturaSalidaAlmacen::SetDatos(db::Command& row) {
  // The lookup query runs in the row's own transaction, so the series, customer, VAT type and
  // advances it selects see rows that transaction wrote and has not committed.
  db::Query lookup(*row.GetDatabase(), *row.GetTransaction());
  // FDIRECTA is optional in the row. When it is absent the direct mark is left as it was, and when
  // it is NULL the mark is 0.
  if (db::Field* directa = rowfields::Find(row, "FDIRECTA"))
    SetFDirecta(directa->IsNull() ? 0 : directa->AsInteger());

  GetSerie().SetSerie(row.FieldByName("SERIE_").AsInteger());
  // The series and customer are selected before the row's snapshot is read, so the invoice's
  // stored values overwrite the current master data and not the reverse.
  GetSerie().Select(lookup);
  SetNumero(row.FieldByName("FACTURA_").AsInteger());

  GetCliente().SetCliente(row.FieldByName("CLIENTE_").AsInteger());
  GetCliente().Select(lookup);
  const db::Field& numeroCont = row.FieldByName("NUMEROCONT_");
  const int32_t contacto = numeroCont.IsNull() ? 0 : numeroCont.AsInteger();
  // Each contact whose number matches is copied, so the last match wins. NULL reads as 0, and with
  // no match contactoPropio_ keeps what it had.
  for (const TContactoCliente& c : GetCliente().GetContactos())
    if (c.GetNumeroCont() == contacto) contactoPropio_->Assign(c);

  // The customer's data as the invoice was made out, over the current ones.
  static constexpr const char* kSnapshot[] = {"NIF",        "NOMCOMERCIALCLI", "DIRECCIONCLI",
                                              "CPOSTALCLI", "POBLACIONCLI",    "PROVINCIACLI"};
  columnas::CargarColumnas<F>(kTabla, *this, row, kSnapshot);
  // NOMCLI goes to the customer's name here. The table's NOMCLI setter fills the invoice's own
  // NOMCLI field when kCarga is loaded below.
  GetCliente().SetNombre(row.FieldByName("NOMCLI").AsString());

  static constexpr const char* kVendedor[] = {"VENDEDOR_", "NOMVENDEDOR"};
  columnas::CargarColumnas<F>(kTabla, *this, row, kVendedor);
  columnas::CargarColumnas<F>(kTabla, *this, row, kCarga);
  // A row written without a carriage VAT type (NULL) has none, as -1 says.
  if (row.FieldByName("CODIVAPORTES").IsNull()) ivaPortes_->SetCodigoIva(-1);

  // The collection columns are optional: a row without them leaves the bank and account as they
  // were, and a NULL gives 0.
  if (db::Field* f = rowfields::Find(row, "Entidad_cobro"))
    bancoCobro_->SetEntidad(f->IsNull() ? 0 : static_cast<uint32_t>(f->AsInt64()));
  if (db::Field* f = rowfields::Find(row, "Sucursal_cobro"))
    bancoCobro_->SetSucursal(f->IsNull() ? 0 : static_cast<uint32_t>(f->AsInt64()));
  if (db::Field* f = rowfields::Find(row, "Cuenta_cobro"))
    cuentaCobro_->SetCuenta(f->IsNull() ? 0 : static_cast<double>(f->AsInt64()));
  if (db::Field* f = rowfields::Find(row, "DC"))
    cuentaCobro_->SetDC(f->IsNull() ? 0 : f->AsInteger());
  if (db::Field* f = rowfields::Find(row, "IBAN")) cuentaCobro_->SetIBAN(f->AsString());

  columnas::CargarColumnas<F>(kTabla, *this, row, kCargaFace);
  // Only a positive carriage VAT code is selected; 0 and -1 leave the TIva holding just its code.
  if (ivaPortes_->GetCodigoIva() > 0) ivaPortes_->Select(lookup);
  columnas::CargarColumnas<F>(kTabla, *this, row, kCargaImportes);

  // Runs once the series and number are set, since the advances' select is keyed by them. It
  // reuses the lookup query after the selects above.
  LoadAnticipos(lookup);

  static constexpr const char* kCriterio[] = {"CRITERIOCAJA"};
  columnas::CargarColumnas<F>(kTabla, *this, row, kCriterio);

  // A row without the electronic-invoice extras (a list's, an older
  // layout's) loads all the same.
  rowfields::ReadDateTime(row, "fecha_operacion", FECHA_OPERACION);
  rowfields::ReadDateTime(row, "periodo_fac_ini", PERIODO_FAC_INI);
  rowfields::ReadDateTime(row, "periodo_fac_fin", PERIODO_FAC_FIN);
  rowfields::ReadText(row, "literal_legal", LITERAL_LEGAL);

  static constexpr const char* kEmail[] = {"ENVIADO_EMAIL"};
  columnas::CargarColumnas<F>(kTabla, *this, row, kEmail);
  LoadFirma(row, "FV_FIRMA", "FV_FECHAFIRMA");

  // The TicketBAI record is the document's; a failure to read it leaves the
  // invoice loaded.
  try {
    ticketBaiPropio_ = TTicketBai::CargarDeDocumento(row, lookup, TICKETBAI_ID);
  } catch (const Exception&) {
    ticketBaiPropio_.reset();
  }
  // ticketBai_ follows the owned record, so it is null when reading failed or found none.
  ticketBai_ = ticketBaiPropio_.get();
}

// Fills an invoice from a list row: the listed columns go through the table, and the
// electronic-invoice and customer columns are read where the row has them. It always answers 1.
int TFacturaSalidaAlmacen::SetDatosLista(db::Command& row) {
  static constexpr const char* kLista[] = {
      "SERIE_",       "FACTURA_",         "CAJA_",           "CLIENTE_",   "NOMCLI",
      "VENDEDOR_",    "NOMVENDEDOR",      "FECHACIERRE",     "REFERENCIA", "VALIDADO",
      "COBRADO",      "IMPORTETOTAL",     "OBSERVACIONES",   "EFACTURADO", "EFAC_ENVIADA",
      "NUM_REG_FACE", "FECHA_RECEP_FACE", "ERROR_ENVIO_FACE"};
  columnas::CargarColumnas<F>(kTabla, *this, row, kLista);
  rowfields::ReadDateTime(row, "fecha_operacion", FECHA_OPERACION);
  rowfields::ReadDateTime(row, "periodo_fac_ini", PERIODO_FAC_INI);
  rowfields::ReadDateTime(row, "periodo_fac_fin", PERIODO_FAC_FIN);
  rowfields::ReadText(row, "literal_legal", LITERAL_LEGAL);
  static constexpr const char* kCriterio[] = {"CRITERIOCAJA"};
  columnas::CargarColumnas<F>(kTabla, *this, row, kCriterio);
  // The customer takes its fields from the row first, so the invoice's snapshot columns read after
  // replace them.
  GetCliente().SetDatos(row);
  TCliente::Datos& cliente = GetCliente().GetDatos();
  rowfields::ReadText(row, "NIFCLI", cliente.NIF);
  rowfields::ReadText(row, "nomcli", cliente.NOMBRE);
  rowfields::ReadText(row, "nomcomercialcli", cliente.NOMCOMERCIAL);
  rowfields::ReadText(row, "direccioncli", cliente.DIRECCION);
  rowfields::ReadText(row, "cpostalcli", cliente.CPOSTAL);
  rowfields::ReadText(row, "poblacioncli", cliente.POBLACION);
  rowfields::ReadText(row, "provinciacli", cliente.provincia);
  rowfields::ReadFlagS(row, "efacturable", cliente.EFACTURABLE);
  // ENVIADO_EMAIL is read by ReadFlagS into a copy that starts from the current value, and the
  // copy goes back through the setter.
  bool enviado = GetEnviadoEmail();
  rowfields::ReadFlagS(row, "ENVIADO_EMAIL", enviado);
  SetEnviadoEmail(enviado);
  return 1;
}

// Walks the result to count its rows and closes it; the answer is true only for exactly one.
// Nothing read is stored on the invoice.
bool TFacturaSalidaAlmacen::ReloadCabecera(db::Query& query) {
  query.SetSQL(kTextoReload);
  query.ParamByName("FACTURA_").SetInteger(GetNumero());
  query.ParamByName("SERIE_").SetInteger(GetSerieCodigo());
  query.Open();
  int filas = 0;
  for (query.First(); !query.Eof(); query.Next()) ++filas;
  query.Close();
  return filas == 1;
}

int TFacturaSalidaAlmacen::Select(db::Query& query) {
  const int filas = SelectCabecera(query);
  // The signature is read only when the header was found, from the row still open on the query.
  // The notes and dues are looked for in any case.
  if (filas > 0) LoadFirma(query, "FV_FIRMA", "FV_FECHAFIRMA");
  LoadLineas(query);
  LoadVencimientos(query);
  query.Close();
  // Loading clears the new and modified marks whatever was found.
  SetNuevo(false);
  SetModificado(false);
  return filas;
}

// ---------------------------------------------------------------------------
// Saving

int TFacturaSalidaAlmacen::Insert(db::Statement& sql) {
  // COBRADO is true only when every note is collected; with no notes the loop does nothing and it
  // stays true. For example, one collected note and one uncollected note give false. It must be
  // set before Asignar binds COBRADO and before MarkAlbaranesFacturados passes it to the notes.
  bool cobrado = true;
  for (const TSalidaAlmacen& albaran : albaranes_) cobrado = cobrado && albaran.GetCobrado();
  SetCobrado(cobrado);

  // The insert text is built once from kInsert and reused on every later call.
  static const std::string texto = columnas::TextoInsert("FACTURA", kInsert);
  sql.SetSQL(texto);
  Asignar(sql);
  sql.ExecQuery();
  // The rows inserted into FACTURA are the value returned; what the later steps write is not
  // counted.
  const int filas = sql.RowsAffected();
  sql.Close();

  // The marks, the dues and the extras follow the row in this order, all on the caller's statement
  // and transaction; nothing here commits.
  MarkAlbaranesFacturados(sql);
  SaveVencimientos(sql);
  sql.Close();
  GuardarFace(sql);

  // Only after every write does the invoice count as stored and its listeners are told.
  SetNuevo(false);
  SetModificado(false);
  NotificaCambio();
  return filas;
}

int TFacturaSalidaAlmacen::Update(db::Statement& sql) {
  // The marks are cleared before writing, whatever the result.
  SetNuevo(false);
  SetModificado(false);
  std::vector<const char*> columnas(std::begin(kUpdate), std::end(kUpdate));
  // An invoice with dues or an advance has its collected state kept by its
  // dues; the header does not overwrite it.
  if (vencimientos_.Empty() && ANTICIPOTOTAL == 0) columnas.push_back("COBRADO");
  // The key goes last and is also named as the key to TextoUpdate, so Asignar binds SERIE_ and
  // FACTURA_ along with the rest.
  columnas.push_back("SERIE_");
  columnas.push_back("FACTURA_");

  // Either everything of the call is written or nothing is.
  return facturaalbaranes::ActualizarTodoONada(
      sql,
      [&] {
        // The text is built per call, because the column list depends on whether COBRADO is in it.
        const std::string texto =
            columnas::TextoUpdate("FACTURA", columnas, {"SERIE_", "FACTURA_"});
        // Text widths are checked against this object before anything executes.
        columnas::CheckAnchos<F>(kTabla, *this, texto);
        sql.SetSQL(texto);
        Asignar(sql);
        sql.ExecQuery();
        const int filas = sql.RowsAffected();
        sql.Close();
        return filas;
      },
      [&] {
        // Every note of the invoice is released first and those in the list are marked again, so a
        // note taken out of the list since loading ends up released. The dues are not touched.
        DeleteLineas(sql);
        MarkAlbaranesFacturados(sql);
        sql.Close();
        GuardarFace(sql);
      });
}

void TFacturaSalidaAlmacen::GuardarFace(db::Statement& sql) {
  // The extras are replaced rather than updated: the old row is deleted in every case.
  sql.SetSQL(kTextoBorrarFace);
  sql.ParamByName("SERIE_").SetInteger(GetSerieCodigo());
  sql.ParamByName("FACTURA_").SetInteger(GetNumero());
  Ejecutar(sql);
  // With no date and no text the invoice keeps no extras row. If only LITERAL_LEGAL is set, a row
  // is written whose three dates are NULL.
  if (DateOf(FECHA_OPERACION) == 0 && DateOf(PERIODO_FAC_INI) == 0 &&
      DateOf(PERIODO_FAC_FIN) == 0 && LITERAL_LEGAL.empty())
    return;
  // The text's width is checked before any insert parameter is bound.
  columnwidth::Check(LITERAL_LEGAL, 1000, "LITERAL_LEGAL");
  sql.SetSQL(kTextoInsertFace);
  sql.ParamByName("SERIE_").SetInteger(GetSerieCodigo());
  sql.ParamByName("FACTURA_").SetInteger(GetNumero());
  AsignarFecha(sql, "FECHA_OPERACION", FECHA_OPERACION);
  AsignarFecha(sql, "PERIODO_FAC_INI", PERIODO_FAC_INI);
  AsignarFecha(sql, "PERIODO_FAC_FIN", PERIODO_FAC_FIN);
  if (LITERAL_LEGAL.empty())
    sql.ParamByName("LITERAL_LEGAL").SetNull();
  else
    sql.ParamByName("LITERAL_LEGAL").SetString(LITERAL_LEGAL);
  Ejecutar(sql);
}

int TFacturaSalidaAlmacen::Delete(db::Statement& sql) {
  // The check reads on a query in the statement's transaction, so dues written earlier in it
  // count.
  db::Query query(*sql.GetDatabase(), *sql.GetTransaction());
  const bool cobrados = facturaalbaranes::HayVencimientosCerrados(query, kTextoVtosCobrados,
                                                                  GetSerieCodigo(), GetNumero());
  // A collected or remitted due refuses the delete, unless the invoice's own advances settled it.
  // The user gets a warning box and the call returns 0 before anything is written.
  if (cobrados) {
    ui::ShowMessage("Eliminar factura",
                    "No se puede eliminar la factura " +
                        SerieNumero(GetSerieCodigo(), GetNumero()) +
                        " ya que tiene vencimientos cobrados y/o remesados",
                    ui::MsgIcon::Warning);
    return 0;
  }

  // The notes of a rectifying or direct invoice were made for it alone.
  if (FRARECTIFICATIVA || GetFDirecta() == 1) {
    // The notes are reloaded from the database, replacing those in memory, and each has its stock
    // reverted before it is deleted.
    LoadLineas(query);
    for (TSalidaAlmacen& albaran : albaranes_) {
      albaran.RevertStock(sql);
      albaran.Delete(sql);
    }
  }
  // Each note in memory loses its invoice series, number and date and announces the change. For a
  // plain invoice these are the notes the object already held.
  for (TSalidaAlmacen& albaran : albaranes_) {
    albaran.SetSerieFac(0);
    albaran.SetNumeroFac(0);
    albaran.SetFechaFac(0);
    albaran.NotificaCambio();
  }
  SetNuevo(false);
  SetModificado(false);

  // The dues go before the references, and the references before the row, whose delete count is
  // returned.
  DeleteVencimientos(sql);
  DeleteReferenciasVto(sql);

  return facturaalbaranes::EjecutarPorClave(sql, kTextoDelete, "FACTURA_", GetNumero(), "SERIE_",
                                            GetSerieCodigo());
}

int TFacturaSalidaAlmacen::UpdateValidado(db::Statement& sql) {
  // Writes only VALIDADO for this key and leaves the rest of the row.
  return facturaalbaranes::ActualizarMarca(sql, kTextoValidado, "VALIDADO", GetValidado(),
                                           GetNumero(), GetSerieCodigo());
}

int TFacturaSalidaAlmacen::UpdateEnviadoEmail(db::Statement& sql) {
  // Writes only ENVIADO_EMAIL for this key.
  return facturaalbaranes::ActualizarMarca(sql, kTextoEnviadoEmail, "ENVIADO_EMAIL",
                                           GetEnviadoEmail(), GetNumero(), GetSerieCodigo());
}

// ---------------------------------------------------------------------------
// Notes

int TFacturaSalidaAlmacen::AddAlbaran(TSalidaAlmacen* albaran, db::Query*, TSerie* serie) {
  // Returns 0 with nothing changed when there is no note or the note is already invoiced.
  if (!albaran || albaran->GetFacturado()) return 0;
  // Only a sales note carries a sale type; for any other note the type is neither copied nor
  // compared.
  auto* venta = dynamic_cast<TAlbaranVenta*>(albaran);
  // The first note makes the invoice new and gives it its series (the serie argument wins over the
  // note's), a closing date of now, the salesperson, the customer, NOMCLI and the sale type.
  if (albaranes_.Empty()) {
    SetNuevo(true);
    SetModificado(true);
    GetSerie().Assign(serie ? *serie : albaran->GetSerie());
    FECHACIERRE = Now();
    GetVendedor().Assign(albaran->GetVendedor());
    GetCliente().Assign(albaran->GetCliente());
    NOMCLI = albaran->GetCliente().GetNombre();
    if (venta) *tipoVenta_ = venta->GetTipoVenta();
  } else {
    // A later note must match: the series unless a serie was passed, the customer code, the
    // carriage VAT type when the invoice has one (code 0 or more), and for a sales note the sale
    // type. An invoice with VAT code 3 refuses a note with code 1.
    if (!serie && albaran->GetSerieCodigo() != GetSerieCodigo()) return 0;
    if (albaran->GetCliente().GetCliente() != GetCliente().GetCliente()) return 0;
    const int iva = ivaPortes_->GetCodigoIva();
    if (iva >= 0 && iva != albaran->GetIvaPortes().GetCodigoIva()) return 0;
    if (venta && venta->GetTipoVenta() != *tipoVenta_) return 0;
  }

  // The invoice keeps its own copy, and the advance fields are set explicitly alongside Assign.
  auto copia = std::make_unique<TSalidaAlmacen>();
  copia->Assign(*albaran);
  copia->ANTICIPO = albaran->ANTICIPO;
  copia->ANTICIPOTOTAL = albaran->ANTICIPOTOTAL;
  copia->Factura = this;
  albaranes_.Add(std::move(copia));

  // The caller's note is marked invoiced and finished in memory only; MarkAlbaranesFacturados
  // writes the marks when the invoice is saved.
  albaran->Factura = this;
  albaran->SetFacturado(true);
  albaran->SetFinalizado(true);
  // The invoice takes each accepted note's carriage VAT type. Since a set type must already match,
  // after the first note this only changes a type below 0.
  ivaPortes_->Assign(albaran->GetIvaPortes());
  return 1;
}

Variant TFacturaSalidaAlmacen::GetSiguienteNumero(db::Query& query) {
  TSerie& serie = GetSerie();
  // Proposes a number for the invoice's series from the sales-invoice counter, given the numbers
  // UsadosFacturaVenta lists for that series, then stores it as the invoice's number.
  const int32_t numero =
      TNumeracion().Proponer(serie, TNumeracion::ContadorDocumento(TClaseDocumento::FacturaVenta),
                             query, TNumeracion::UsadosFacturaVenta(serie.GetSerie()));
  SetNumero(numero);
  return Variant(static_cast<int64_t>(numero));
}

void TFacturaSalidaAlmacen::CalculateTotales(db::Query&) {
  NotificaAntesCalcular();
  // Every total is rebuilt from the notes, and the invoice's own PORDTO and financial surcharge
  // rate stay 0.
  BASE = PORTES = PORDTO = IMPORTEDTO = SUBTOTAL = CUANTIAIVA = CUANTIARECARGO = 0;
  BASE1 = BASE2 = BASE3 = BASEEXENTA = 0;
  IMPORTEIVA1 = IMPORTEIVA2 = IMPORTEIVA3 = RECARGO1 = RECARGO2 = RECARGO3 = 0;
  IMPRETENCION = TOTALTASAS = TOTALIVA_TASAS = TOTALRECARGO_TASAS = 0;
  SetTotal(0);
  SetPorRecFinanciero(0);
  double recFinanciero = 0;

  for (TSalidaAlmacen& albaran : albaranes_) {
    // Per note, each line is recalculated and its total, VAT, surcharge, retention and fees are
    // summed.
    double t = 0, v = 0, r = 0, w = 0, l = 0;
    for (TLineaAlmacen& linea : albaran.GetLineas()) {
      linea.Recalcular();
      t += R2(linea.GetImporteTotal());
      v += linea.GetImporteIva();
      r += linea.GetImporteRecargo();
      w += linea.GetImpRetencion();
      l += linea.GetImporteTasas();
    }
    // A note whose lines total 100 with VAT 21, no retention or fees and PORDTO 10 adds 100 to
    // SUBTOTAL, then 90 to BASE and 18.9 to CUANTIAIVA.
    double neto = t + w - l;
    SUBTOTAL += neto;
    const double d = albaran.PORDTO;
    neto -= R2(neto * d / 100);
    v -= R2(v * d / 100);
    r -= R2(r * d / 100);
    // IMPORTEDTO and SUBTOTAL use each note's stored discount amount, while BASE and the quotas
    // use the discount recomputed from PORDTO.
    IMPORTEDTO += R2(albaran.IMPORTEDTO);
    recFinanciero += R2(albaran.GetImporteRecFinanciero());
    BASE += neto;
    CUANTIAIVA += v;
    CUANTIARECARGO += r;
    // Carriage counts in both PORTES and BASE, and its VAT and surcharge go to the quotas.
    PORTES += R2(albaran.PORTES);
    BASE += R2(albaran.PORTES);
    SUBTOTAL -= albaran.IMPORTEDTO;
    CUANTIAIVA += R2(albaran.IVAPORTES);
    CUANTIARECARGO += R2(albaran.RECPORTES);
  }

  BASE = RoundDecimales(BASE, 2);
  CUANTIAIVA = RoundDecimales(CUANTIAIVA, 2);
  CUANTIARECARGO = RoundDecimales(CUANTIARECARGO, 2);
  recFinanciero = RoundDecimales(recFinanciero, 2);
  SetImporteRecFinanciero(recFinanciero);
  // With the note above and no carriage or financial surcharge, the total is 90 + 18.9 = 108.9.
  const double total = BASE + CUANTIAIVA + CUANTIARECARGO + recFinanciero;
  SetTotal(total);
  // The VAT and the surcharge take what rounding left, so that the parts
  // add up to the total exactly.
  CUANTIAIVA = total - BASE - CUANTIARECARGO - recFinanciero;
  CUANTIARECARGO = total - BASE - CUANTIAIVA - recFinanciero;
  NotificaCambio();
}

int TFacturaSalidaAlmacen::LoadLineas(db::Query& query) {
  // Starts from an empty list. LeerNotas reads each stored note's key into albaranes_ with this
  // invoice as owner and returns the count of notes read.
  ClearLineas();
  const int filas = facturaalbaranes::LeerNotas<TAlbaranVenta, TSalidaAlmacen>(
      query, kTextoNotas, "NUMEROFAC_", GetNumero(), GetSerieCodigo(), "NUMEROSALIDA_", 10,
      albaranes_, this);
  // Each note selects itself only once the list is read: the select runs on
  // the same query.
  for (TSalidaAlmacen& albaran : albaranes_) albaran.Select(query);
  query.Close();
  return filas;
}

int TFacturaSalidaAlmacen::ReloadAlbaranes(db::Query& query) {
  // Selects each note already in memory again on the caller's query; the count is the list's, not
  // the rows read.
  for (TSalidaAlmacen& albaran : albaranes_) albaran.Select(query);
  return albaranes_.Count();
}

int TFacturaSalidaAlmacen::DeleteLineas(db::Statement& sql) {
  // Releases the notes in the database by the invoice's key; albaranes_ stays as it is.
  return facturaalbaranes::LiberarNotas(sql, kTextoLiberar, "NUMEROFAC_", GetNumero(),
                                        GetSerieCodigo());
}

int TFacturaSalidaAlmacen::MarkAlbaranesFacturados(db::Statement& sql) {
  // The sales note's own date is written back with its mark.
  return facturaalbaranes::MarcarNotas(sql, kNombresMarca, albaranes_, GetSerieCodigo(),
                                       GetNumero(), FECHACIERRE, GetCobrado(),
                                       [](db::Statement& marca, const TSalidaAlmacen& albaran) {
                                         // Each note's mark carries that note's own FECHA, not the
                                         // invoice's date.
                                         marca.ParamByName("fecha").SetDateTime(albaran.FECHA);
                                       });
}

void TFacturaSalidaAlmacen::ClearLineas() {
  // The copies drop their link before the list destroys them. Notes outside the list, such as the
  // caller's notes from AddAlbaran, keep theirs.
  for (TSalidaAlmacen& albaran : albaranes_) albaran.Factura = nullptr;
  albaranes_.Clear();
}

// ---------------------------------------------------------------------------
// Dues

int TFacturaSalidaAlmacen::ClearVencimientos() { return vencimientos_.Clear(); }

int TFacturaSalidaAlmacen::ClearAnticipos() { return anticipos_.Clear(); }

void TFacturaSalidaAlmacen::ClearAlbaranesAnticipos() {
  // The used advances are cleared first, then the notes they were gathered from.
  anticiposUsados_.clear();
  albaranesAnticipos_.clear();
}

int TFacturaSalidaAlmacen::CreateVencimientos(db::Query& query, bool agrupar) {
  // Starts from no dues and rebuilds them from the notes' lists; it answers 0 in every case.
  ClearVencimientos();
  const double total = GetTotal();

  // Each note's own dues. The notes add none in this program, so the lists
  // stay empty; the fold and the collection are kept for the day they do.
  using TListaNota = std::vector<std::unique_ptr<TVencimiento>>;
  // One list slot per note; a slot stays null when the dues already cover the total to the cent,
  // so a total of 0 skips every note.
  std::vector<std::unique_ptr<TListaNota>> listas(albaranes_.Count());
  for (int i = 0; i < albaranes_.Count(); ++i) {
    double cubierto = 0;
    for (const TVencimientoCobro& v : vencimientos_) cubierto += v.GetImporte();
    if (RoundDecimales(total - cubierto, 2) == 0) continue;
    listas[i] = std::make_unique<TListaNota>();
    albaranes_.Get(i)->EmptyHook(*listas[i], query, cubierto);
  }
  // Without agrupar the lists are dropped when the method ends, so the invoice keeps no dues and
  // the rounding step below finds none.
  if (agrupar) {
    ClearVencimientos();
    for (int i = 0; i < albaranes_.Count(); ++i) {
      const TFormaPago& forma = albaranes_.Get(i)->GetFormaPago();
      // A note whose list is gone, or whose payment method has importes type 'M', gathers no other
      // note into it.
      if (!listas[i] || forma.GetTipoImportes() == 'M') continue;
      for (int j = 0; j < albaranes_.Count(); ++j) {
        if (j == i || !listas[j]) continue;
        if (albaranes_.Get(j)->GetFormaPago().GetFormaPago() != forma.GetFormaPago()) continue;
        // Two notes of one payment method with a different number of dues:
        // only the positions both have are folded.
        const size_t n = std::min(listas[i]->size(), listas[j]->size());
        for (size_t k = 0; k < n; ++k)
          (*listas[i])[k]->SetImporte((*listas[i])[k]->GetImporte() +
                                      (*listas[j])[k]->GetImporte());
        // The folded note's list is dropped, so it is neither folded again nor moved into the
        // dues.
        listas[j].reset();
      }
    }
    for (auto& lista : listas) {
      if (!lista) continue;
      // Only dues of the collection type move into the invoice's list, in their order; any other
      // due is destroyed with its list.
      for (auto& v : *lista)
        if (auto* cobro = dynamic_cast<TVencimientoCobro*>(v.get())) {
          v.release();
          vencimientos_.Add(std::unique_ptr<TVencimientoCobro>(cobro));
        }
      lista.reset();
    }
    // With an advance the ordinary dues are numbered from 2, keeping number 1 for the advance's
    // due.
    int numero = ANTICIPOTOTAL != 0 ? 2 : 1;
    for (TVencimientoCobro& v : vencimientos_) v.SetNumero(numero++);

    if (ANTICIPOTOTAL != 0) {
      auto nuevo = [this](double importe, int32_t numero, std::string concepto) {
        TVencimientoCobro* v = vencimientos_.Add(std::make_unique<TVencimientoCobro>());
        v->SetFactura(this);
        v->GetCliente().Assign(GetCliente());
        v->SetFecha(FECHACIERRE);
        v->SetImporte(importe);
        v->SetNumero(numero);
        v->SetConcepto(std::move(concepto));
      };
      // With no ordinary due, a single one is made for what the advance leaves. A total of 121
      // with an advance of 21 gives due 2 of 100, titled "Vto. Fra. " (or "Vto. Fra/Rect. " on a
      // rectifying series) with the padded series, number and "2", and then due 1 of 21.
      if (vencimientos_.Empty()) {
        const std::string prefijo =
            GetSerie().GetRectificativa() ? "Vto. Fra/Rect. " : "Vto. Fra. ";
        nuevo(R2(total - ANTICIPOTOTAL), 2,
              prefijo + PadCodigo(std::to_string(GetSerieCodigo()), 4) + "/" +
                  PadCodigo(std::to_string(GetNumero()), 7) + "-" + PadCodigo("2", 2));
      }
      // The advance's due is added last, which is where SaveVencimientos takes it from.
      nuevo(R2(ANTICIPOTOTAL), 1, "Cobro por Anticipo");
    }
  }

  // What rounding each due to the cent left goes to the dues, so that they
  // add up to the invoice's total.
  auto suma = [this] {
    double s = 0;
    for (const TVencimientoCobro& v : vencimientos_) s += R2(v.GetImporte());
    return s;
  };
  const int n = vencimientos_.Count();
  // Runs only when the dues, each taken by R2, miss the total.
  if (n > 0 && total - suma() != 0) {
    if (ANTICIPOTOTAL != 0 && n >= 2) {
      // Dues of 100.5 and 21 against a total of 121 with an advance of 21 give parte 21, so the
      // first due becomes 79.5. The sum is then 100.5, and the second-to-last due, here that same
      // first due, takes the remaining 20.5, leaving 100 and 21.
      const double parte = R2(ANTICIPOTOTAL / (n - 1));
      for (int i = 0; i < n - 1; ++i) {
        TVencimientoCobro* v = vencimientos_.Get(i);
        v->SetImporte(v->GetImporte() - parte);
      }
      TVencimientoCobro* penultimo = vencimientos_.Get(n - 2);
      penultimo->SetImporte(penultimo->GetImporte() + total - suma());
    } else {
      // Without an advance the last due takes the difference: three dues of 40.33 against 121
      // leave the last at 40.34.
      TVencimientoCobro* ultimo = vencimientos_.Get(n - 1);
      ultimo->SetImporte(ultimo->GetImporte() + total - suma());
    }
  }
  return 0;
}

void TFacturaSalidaAlmacen::SaveVencimientos(db::Statement& sql) {
  // Reads in the statement's transaction, so a customer written earlier in it is seen as written.
  db::Query query(*sql.GetDatabase(), *sql.GetTransaction());

  // The balance moves from what is stored, read in this transaction: an
  // import's customer object may never have been loaded, and its zeros must
  // not wipe the customer's debit and credit.
  double debe = 0;
  double haber = 0;
  query.SetSQL(kTextoDebeHaber);
  query.ParamByName("CLIENTE_").SetInteger(GetCliente().GetCliente());
  vencimientosfactura::LeerDebeHaber(query, debe, haber);

  // Without an advance every due is inserted, linked to this invoice and customer if it had no
  // invoice yet, and each amount adds to DEBE. A stored DEBE of 500 and HABER of 200 with dues of
  // 100 and 21 end at DEBE 621 and a balance of 421.
  if (ANTICIPOTOTAL == 0) {
    for (TVencimientoCobro& v : vencimientos_) {
      if (!v.GetFactura()) {
        v.SetFactura(this);
        v.GetCliente().Assign(GetCliente());
      }
      v.Insert(sql);
      debe += v.GetImporte();
    }
  } else if (!vencimientos_.Empty()) {
    // The last due is the advance's due, where CreateVencimientos appends it; it is taken before
    // InsertarConAnticipo runs.
    TVencimientoCobro& anticipo = *vencimientos_.Get(vencimientos_.Count() - 1);
    vencimientosfactura::InsertarConAnticipo(sql, vencimientos_, debe);

    // The advances the notes carried: their own and those they used.
    ClearAlbaranesAnticipos();
    // References are replaced as a whole, on a statement of their own in the same transaction: the
    // invoice's ES='S' rows are deleted, then InsertReferenciasVto writes them from
    // anticiposUsados_.
    auto guardarReferencias = [this, &sql] {
      db::Statement referencias(*sql.GetDatabase(), *sql.GetTransaction());
      satelite::Sincronizar(
          anticiposUsados_, referencias,
          satelite::ReemplazarTodas{
              .borrarTodas = [this](db::Statement& s) { DeleteReferenciasVto(s); },
              .insertar = [this](db::Statement& s) { InsertReferenciasVto(s); }});
    };
    // Fills anticiposUsados_ and albaranesAnticipos_ from the notes and is handed
    // guardarReferencias. Both lists stay until the next ClearAlbaranesAnticipos or the
    // destructor.
    vencimientosfactura::RecogerAnticipos<TAlbaranVenta>(query, albaranes_, GetSerieCodigo(),
                                                         GetNumero(), anticiposUsados_,
                                                         albaranesAnticipos_, guardarReferencias);

    // Each advance's collection records what this invoice used of it, and
    // the invoice's advance due is settled by that much.
    vencimientosfactura::AplicarAnticipos(sql, query, anticiposUsados_, anticipo, GetSerieCodigo(),
                                          GetNumero(), 'S', haber);
  }

  // The balance is written after the dues: DEBE and HABER as accumulated, and the balance as DEBE
  // minus HABER.
  GetCliente().UpdateDebeHaber(sql, debe, haber);
  GetCliente().SetSaldo(debe - haber);
  GetCliente().UpdateSaldo(sql);
}

void TFacturaSalidaAlmacen::DeleteReferenciasVto(db::Statement& sql) {
  // Deletes only the references this invoice wrote with ES='S'.
  vencimientosfactura::BorrarReferencias(sql, kTextoBorrarReferencias, GetSerieCodigo(),
                                         GetNumero());
}

int TFacturaSalidaAlmacen::InsertReferenciasVto(db::Statement& sql) {
  // Writes from anticiposUsados_, so it depends on RecogerAnticipos having filled that list in
  // SaveVencimientos.
  return vencimientosfactura::InsertarReferencias(sql, kTextoInsertReferencia, anticiposUsados_,
                                                  GetSerieCodigo(), GetNumero());
}

int TFacturaSalidaAlmacen::DeleteVencimientos(db::Statement& sql) {
  // The later movements of the invoice's dues and their HABER column go to BorrarVencimientos
  // together with the dues' delete.
  const int filas = vencimientosfactura::BorrarVencimientos(sql, kTextoMovimientosUsados, "HABER",
                                                            kTextoBorrarVencimientos,
                                                            GetSerieCodigo(), GetNumero());
  // The dues in memory are dropped only after the database's.
  ClearVencimientos();
  return filas;
}

int TFacturaSalidaAlmacen::LoadVencimientos(db::Query& query) {
  // Replaces the list. Each row's due is marked collected 'S' or 'N' from its COBRADO flag, given
  // the row's customer and linked to this invoice.
  ClearVencimientos();
  return vencimientosfactura::CargarVencimientos(
      query, kTextoVencimientos, GetSerieCodigo(), GetNumero(), vencimientos_,
      [this](TVencimientoCobro& v, db::Query& fila) {
        const db::Field& cobrado = fila.FieldByName("COBRADO");
        v.SetCobrado(rowfields::IsFlagS(cobrado) ? 'S' : 'N');
        v.GetCliente().SetCliente(fila.FieldByName("CLIENTE_").AsInteger());
        v.SetFactura(this);
      });
}

void TFacturaSalidaAlmacen::LoadAnticipos(db::Query& query) {
  // Replaces anticipos_ with one collection advance per row read, with 10 passed to
  // AnticipoDeFila. The advance's document gets the customer from the row.
  ClearAnticipos();
  vencimientosfactura::CargarAnticipos(
      query, kTextosAnticipos, GetSerieCodigo(), GetNumero(),
      [this](db::Query& fila, bool conDocumento) {
        vencimientosfactura::AnticipoDeFila<TVtoAnticipoCobro, TSalidaAlmacen>(
            fila, conDocumento, 10, anticipos_, [](TSalidaAlmacen& documento, db::Query& f) {
              documento.GetCliente().SetCliente(f.FieldByName("CLIENTE_").AsInteger());
            });
      });
}
