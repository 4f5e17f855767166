/*
 * Loads, validates, saves, deletes and totals a sales document kept as one SALIDAALMACEN header
 * plus its LINEASALIDA lines, and moves stock and rebates for it. TIPO_ picks the kind of document
 * that shares the table: the constructor sets 10, and the code also branches on 9 (messages call
 * it a sales order) and 8. Select reads the header through a joined query and then LoadLineas.
 * Insert and Update first check the advance, then run InsertarNota or ActualizarNota through
 * TGuardadoDocumento::Ejecutar. Those check the header's references, bind parameters by name from
 * fixed column lists, and write lines and advances only once the header row is stored.
 * CalculateTotales rebuilds the header amounts from the lines, and ApplyStock and RevertStock move
 * stock once, guarded by the STOCK flag, before marking rebates.
 */
#include "model/documents/AlbaranVenta.h"

#include "model/articles/Almacen.h"
#include "model/articles/Articulo.h"
#include "model/articles/ConjuntoDesgloses.h"
#include "model/articles/Desglose.h"
#include "model/articles/Familia.h"
#include "model/articles/Iva.h"
#include "model/articles/Kit.h"
#include "model/articles/Marca.h"
#include "model/articles/Pack.h"
#include "model/articles/SubFamilia.h"
#include "model/core/ColumnWidth.h"
#include "model/core/GuardadoDocumento.h"
#include "model/core/Numeracion.h"
#include "model/core/ObjetoGestion.h"
#include "model/core/RowFields.h"
#include "model/core/Serie.h"
#include "model/invoices/LineaAlmacen.h"
#include "model/parties/Cliente.h"
#include "model/parties/ContactoCliente.h"
#include "model/parties/DireccionEnvio.h"
#include "model/parties/FormaEnvio.h"
#include "model/parties/Subcuenta.h"
#include "model/parties/Vendedor.h"
#include "model/pos/TarjetaFidelizacion.h"
#include "model/pos/TipoVenta.h"
#include "model/pricing/Rapel.h"
#include "model/treasury/FormaPago.h"
#include "platform/core/Exception.h"
#include "platform/db/Query.h"
#include "platform/db/Statement.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/TituloAplicacion.h"
#include "util/uStringsUtils.h"

// The note owns its shipping address, shipping method, sub-account, contact, sale kind and
// delivery person, so each is created here and never null. TIPO_ 10 makes a new object a sales
// note until a loaded row says otherwise.
TAlbaranVenta::TAlbaranVenta()
    : direccionEnvio_(std::make_unique<TDireccionEnvio>()),
      formaEnvio_(std::make_unique<TFormaEnvio>()),
      subcuenta_(std::make_unique<TSubcuenta>()),
      contactoPropio_(std::make_unique<TContactoCliente>()),
      tipoVenta_(std::make_unique<TTipoVenta>()),
      repartidor_(std::make_unique<TVendedor>()) {
  TIPO_ = 10;
  SetTitulo("Albarán Venta");
  SetCodigoObjeto("ALBV");
  SetNombreClase("TAlbaranVenta");
  // The shipping address keeps a pointer to this note's own customer object, so both refer to the
  // same customer for the note's whole life.
  direccionEnvio_->SetCliente(&GetCliente());
  // contacto_ aliases the note's own contact; every contact read or assigned below goes into
  // contactoPropio_ and is seen through this pointer.
  contacto_ = contactoPropio_.get();
}

// The alias is cleared in the body, which runs before the members are destroyed, so contacto_
// never holds the address of a contact that no longer exists.
TAlbaranVenta::~TAlbaranVenta() { contacto_ = nullptr; }

// ---------------------------------------------------------------------------
// Loading

namespace {

// Every join is a left outer join, so a note with no payment method, shipping method, sub-account,
// vehicle or declaration still returns its one header row. The declaration join takes only the row
// with NUM_LIN 0 and ES='S' for this note's kind, series and number.
constexpr const char* kSelect =
    "SELECT * FROM SALIDAALMACEN S "
    "LEFT OUTER JOIN FORMAPAGO FP ON S.FORMAPAGO_=FP.FORMAPAGO_ "
    "LEFT OUTER JOIN FORMAENVIO FE ON S.FORMAENVIO_=FE.FORMAENVIO_ "
    "LEFT OUTER JOIN SUBCUENTA SC ON S.CLIENTE_=SC.CLIENTE_ AND S.SUBCUENTA=SC.NUMERO "
    "LEFT OUTER JOIN AUTOMOVIL AUT ON SC.CLIENTE_=AUT.CLIENTE_ AND SC.NUMERO = AUT.NUMERO "
    "LEFT OUTER JOIN INTST_DECLARACION INTST ON INTST.ES='S' AND S.TIPO_=INTST.TIPO_ AND "
    "S.SERIE_=INTST.SERIE_ AND S.NUMEROSALIDA_=INTST.NUMERO_ AND INTST.NUM_LIN=0 "
    "WHERE S.NUMEROSALIDA_=:NUMEROSALIDA_ AND S.SERIE_=:SERIE_ AND S.TIPO_=:TIPO_";

}  // namespace

// Returns the number of header rows found, 0 when the key is not stored. The lines are loaded in
// either case, and LoadLineas clears the old ones first, so a missing note ends up with no lines.
// The object is left marked as neither new nor modified.
int TAlbaranVenta::Select(db::Query& query) {
  query.SetSQL(kSelect);
  query.ParamByName("NUMEROSALIDA_").SetInteger(GetNumero());
  query.ParamByName("SERIE_").SetInteger(GetSerieCodigo());
  query.ParamByName("TIPO_").SetInteger(TIPO_);
  query.Open();
  const int filas = query.IsEmpty() ? 0 : query.RecordCount();
  if (filas > 0) {
    query.First();
    // The shipping address reads its columns from the same positioned row before SetDatos fills
    // the header.
    direccionEnvio_->SetDatos(query);
    SetDatos(query);
    // The sub-account in full, by its key, once the row is read.
    if (subcuenta_->GetNumero() > 0) {
      // The sub-account is looked up by customer and number, so it is given the note's customer
      // before its Select. This runs only when SetDatos left a number above 0.
      subcuenta_->GetCliente().SetCliente(GetCliente().GetCliente());
      subcuenta_->Select(query);
    }
  }
  // The same query is reused with new SQL by LoadLineas, so it is closed before, and closed again
  // after, the lines are read.
  query.Close();
  LoadLineas(query);
  query.Close();
  SetNuevo(false);
  SetModificado(false);
  return filas;
}

// Fills the header from a row the caller has already positioned. Lookups (carriage VAT, series,
// customer, warehouse, salesperson, payment method, advances) go through a second query on the
// row's own database and transaction, so the caller's row is not moved. A null column reads as an
// empty string, 0.0, 0 or false. An Exception stops the fill at the failing column, and the fields
// after it keep their old values.
void TAlbaranVenta::SetDatos(db::Command& row) {
  db::Query query(*row.GetDatabase(), *row.GetTransaction());
  try {
    auto campo = [&](std::string_view nombre) -> db::Field& { return row.FieldByName(nombre); };
    auto texto = [&](std::string_view nombre) {
      db::Field& f = campo(nombre);
      return f.IsNull() ? std::string() : f.AsString();
    };
    auto real = [&](std::string_view nombre) {
      db::Field& f = campo(nombre);
      return f.IsNull() ? 0.0 : f.AsDouble();
    };
    auto entero = [&](std::string_view nombre) {
      db::Field& f = campo(nombre);
      return f.IsNull() ? 0 : f.AsInteger();
    };
    // Only the exact text "S" reads as true; "N", null, "s" or " S" all read as false.
    auto si = [&](std::string_view nombre) { return texto(nombre) == "S"; };

    // TIPO_ is read first because the advance branch further down depends on it.
    TIPO_ = entero("TIPO_");
    SetNumero(entero("NUMEROSALIDA_"));
    BASE1 = real("BASE1");
    BASE2 = real("BASE2");
    BASE3 = real("BASE3");
    BASEEXENTA = real("BASEEXENTA");
    TOTALIVA = real("TOTALIVA");
    TOTALRECARGO = real("TOTALRECARGO");
    TOTALBASE = real("TOTALBASE");
    SetFacturado(si("FACTURADO"));
    // The loyalty-card columns are looked up with rowfields::Find, so a row from a query that
    // lacks them leaves the card number and points as they were.
    if (db::Field* f = rowfields::Find(row, "TFIDE_NUMERO_"))
      SetTfideNumero(f->IsNull() ? std::string() : f->AsString());
    if (db::Field* f = rowfields::Find(row, "TFIDE_MOV_PUNTOS"))
      SetTfideMovPuntos(f->IsNull() ? 0 : f->AsInteger());
    // The invoice series, number and date are read only for an invoiced note; for any other note
    // they keep whatever they held before.
    if (GetFacturado()) {
      SERIEFAC_ = entero("SERIEFAC_");
      NUMEROFAC_ = entero("NUMEROFAC_");
      FECHAFAC = campo("FECHAFAC").IsNull() ? 0 : campo("FECHAFAC").AsDateTime();
    }
    FECHA = campo("FECHA").IsNull() ? 0 : campo("FECHA").AsDateTime();
    IMPORTEDTO = real("IMPORTEDTO");
    SetImporteRecFinanciero(real("IMPORTERECFINANCIERO"));
    IVA1 = real("IVA1");
    IVA2 = real("IVA2");
    IVA3 = real("IVA3");
    SetTotal(real("TOTAL"));
    NOMCLI = texto("NOMCLI");
    NUMBULTOS = entero("NUMBULTOS");
    NUMLINEAS = entero("NUMLINEAS");
    PORDTO = real("PORDTO");
    SetPorRecFinanciero(real("PORRECFINANCIERO"));
    // The carriage VAT code is always taken, but its row is read only for a code above 0, so code
    // 0 leaves the rest of that object untouched.
    GetIvaPortes().SetCodigoIva(entero("CODIVAPORTES"));
    if (GetIvaPortes().GetCodigoIva() > 0) GetIvaPortes().Select(query);
    PORTES = real("PORTES");
    IVAPORTES = real("IVAPORTES");
    RECPORTES = real("RECPORTES");
    RECARGO1 = real("RECARGO1");
    RECARGO2 = real("RECARGO2");
    RECARGO3 = real("RECARGO3");
    REFERENCIA = texto("REFERENCIA");
    SUBTOTAL = real("SUBTOTAL");
    SetStock(si("STOCK"));
    SetCobrado(si("COBRADO"));

    GetSerie().SetSerie(entero("SERIE_"));
    GetSerie().Select(query);
    GetCliente().SetCliente(entero("CLIENTE_"));
    // The customer's Select must come before the contact search below, because that search walks
    // the contacts this call loads.
    GetCliente().Select(query);
    // The contact the note names, when the customer still has it.
    if (db::Field& f = campo("NUMEROCONT_"); !f.IsNull()) {
      // If several contacts share the number, the last match wins; with no match the contact keeps
      // what it held before.
      const int32_t numero = f.AsInteger();
      for (const TContactoCliente& contacto : GetCliente().GetContactos())
        if (contacto.GetNumeroCont() == numero) contactoPropio_->Assign(contacto);
    }
    // The note shows its customer as it was stored with it.
    TCliente::Datos& cliente = GetCliente().GetDatos();
    // These lines must follow the customer's Select at 162, or the master row would overwrite the
    // stored copy. For example, a customer renamed after the note was written still shows its old
    // name here.
    cliente.NIF = texto("NIFCLI");
    cliente.NOMBRE = NOMCLI;
    cliente.NOMCOMERCIAL = texto("NOMCOMERCIALCLI");
    cliente.DIRECCION = texto("DIRECCIONCLI");
    cliente.CPOSTAL = texto("CPOSTALCLI");
    cliente.POBLACION = texto("POBLACIONCLI");
    cliente.provincia = texto("PROVINCIACLI");

    // The warehouse is selected even with an empty code, while the salesperson below is looked up
    // only when its code is not empty.
    GetAlmacen().SetCodigoAlmacen(texto("ALMACEN_"));
    GetAlmacen().Select(query);
    GetVendedor().Vendedor = texto("VENDEDOR_");
    if (!GetVendedor().Vendedor.empty()) GetVendedor().Select(query);

    // The payment method code travels as a 64-bit Variant; code 0 means none and skips the lookup.
    GetFormaPago().SetCodigo(Variant(static_cast<int64_t>(entero("FORMAPAGO_"))));
    if (GetFormaPago().GetFormaPago() != 0) GetFormaPago().Select(query);
    // The shipping method's description is the joined FORMAENVIO row's, the
    // second DESCRIPCION of the row (the first is the payment method's).
    formaEnvio_->SetFormaEnvio(texto("FORMAENVIO_"));
    if (db::Field* f = rowfields::Find(row, "DESCRIPCION1"))
      formaEnvio_->SetDescripcion(f->IsNull() ? std::string() : f->AsString());

    TRANSPORTISTA = texto("TRANSPORTISTA");
    CONDUCTOR = texto("CONDUCTOR");
    MATRICULA = texto("MATRICULA");
    // The delivery person is taken only from the code and name stored on the note; no salesperson
    // row is read for it.
    repartidor_->Vendedor = texto("REPARTIDOR");
    repartidor_->SetNombre(texto("NOMREPARTIDOR"));
    OBSERVACIONES = texto("OBSERVACIONES");
    IMPRETENCION = real("IMPRETENCION");
    TOTALTASAS = real("TOTALTASAS");
    TOTALIVA_TASAS = real("TOTALIVA_TASAS");
    TOTALRECARGO_TASAS = real("TOTALRECARGO_TASAS");
    tipoVenta_->SetTipoVenta(texto("TIPOVENTA_"));
    tipoVenta_->SetDescripcion(texto("DESCTIPOVENTA"));
    // Advances exist only on sales notes (kind 10). For other kinds, ANTICIPO and ANTICIPOTOTAL
    // keep their prior values.
    if (TIPO_ == 10) {
      ANTICIPO = real("ANTICIPO");
      ANTICIPOTOTAL = real("ANTICIPOTOTAL");
      LoadAnticipos(query);
    }
    FINALIZADO = si("FINALIZADO");
    SetIdTerminal(texto("ID_TERMINAL"));
    // The sub-account number is set before the inner try, so it holds even if reading the
    // Intrastat columns fails.
    subcuenta_->SetNumero(entero("SUBCUENTA"));
    // The customer's Intrastat terms from the note's declaration, then the
    // joined sub-account: a row without those columns leaves both as they
    // are, and a note with no declaration reads them empty.
    try {
      auto intst = [&](std::string_view nombre) { return entero(nombre); };
      GetCliente().SetIntstCondiciones(texto("CONDICIONES_"));
      GetCliente().SetIntstNaturaleza(intst("NATURALEZA_"));
      GetCliente().SetIntstTransporte(intst("TRANSPORTE_"));
      GetCliente().SetIntstPuerto(intst("PUERTO_"));
      GetCliente().SetIntstReg(intst("REG_"));
      subcuenta_->SetDatos(row);
      // After the sub-account reads the joined row, its number is set again from the note's own
      // SUBCUENTA column, so the note's value is the one kept.
      subcuenta_->SetNumero(entero("SUBCUENTA"));
    } catch (const std::exception&) {
    }
    // The signature and its date are read from the note's SA_ columns.
    LoadFirma(row, "SA_FIRMA", "SA_FECHAFIRMA");
    SetEnviadoEmail(si("ENVIADO_EMAIL"));
  } catch (const Exception& e) {
    // Only kinds 9 and 10 show a message; for any other kind the failure leaves the header partly
    // filled and says nothing.
    if (TIPO_ == 9)
      ui::ShowMessage(ui::TituloAplicacion(), "SetDatos - Pedido de Venta: \n\n" + e.Message());
    else if (TIPO_ == 10)
      ui::ShowMessage(ui::TituloAplicacion(), "SetDatos - Albarán de Venta: \n\n" + e.Message());
  }
}

// Rereads only the stored header columns of SALIDAALMACEN, with no joins and no lookups. Series,
// customer, warehouse, salesperson and carriage VAT get their codes but not their rows, and the
// lines are not touched. Unlike SetDatos, it reads SERVIDO and PEDIDO, and it leaves the
// customer's stored copy, contact, loyalty card, signature and sub-account as they were. Returns
// the number of rows found.
int TAlbaranVenta::ReloadCabecera(db::Query& query) {
  query.SetSQL(
      "SELECT * FROM salidaalmacen WHERE numerosalida_ = :NUMEROSALIDA_ AND SERIE_ = :SERIE_ AND "
      "TIPO_ = :TIPO_");
  query.ParamByName("NUMEROSALIDA_").SetInteger(GetNumero());
  query.ParamByName("SERIE_").SetInteger(GetSerieCodigo());
  query.ParamByName("TIPO_").SetInteger(TIPO_);
  query.Open();
  const int filas = query.IsEmpty() ? 0 : query.RecordCount();
  if (filas > 0) {
    auto real = [&](std::string_view nombre) {
      db::Field& f = query.FieldByName(nombre);
      return f.IsNull() ? 0.0 : f.AsDouble();
    };
    auto entero = [&](std::string_view nombre) {
      db::Field& f = query.FieldByName(nombre);
      return f.IsNull() ? 0 : f.AsInteger();
    };
    auto texto = [&](std::string_view nombre) {
      db::Field& f = query.FieldByName(nombre);
      return f.IsNull() ? std::string() : f.AsString();
    };
    TIPO_ = entero("TIPO_");
    SetNumero(entero("NUMEROSALIDA_"));
    BASE1 = real("BASE1");
    BASE2 = real("BASE2");
    BASE3 = real("BASE3");
    BASEEXENTA = real("BASEEXENTA");
    TOTALIVA = real("TOTALIVA");
    TOTALRECARGO = real("TOTALRECARGO");
    TOTALBASE = real("TOTALBASE");
    SetFacturado(texto("FACTURADO") == "S");
    if (GetFacturado()) {
      SERIEFAC_ = entero("SERIEFAC_");
      NUMEROFAC_ = entero("NUMEROFAC_");
      FECHAFAC =
          query.FieldByName("FECHAFAC").IsNull() ? 0 : query.FieldByName("FECHAFAC").AsDateTime();
    }
    FECHA = query.FieldByName("FECHA").IsNull() ? 0 : query.FieldByName("FECHA").AsDateTime();
    IMPORTEDTO = real("IMPORTEDTO");
    SetImporteRecFinanciero(real("IMPORTERECFINANCIERO"));
    IVA1 = real("IVA1");
    IVA2 = real("IVA2");
    IVA3 = real("IVA3");
    SetTotal(real("TOTAL"));
    NOMCLI = texto("NOMCLI");
    NUMBULTOS = entero("NUMBULTOS");
    NUMLINEAS = entero("NUMLINEAS");
    PORDTO = real("PORDTO");
    SetPorRecFinanciero(real("PORRECFINANCIERO"));
    GetIvaPortes().SetCodigoIva(entero("CODIVAPORTES"));
    PORTES = real("PORTES");
    IVAPORTES = real("IVAPORTES");
    RECPORTES = real("RECPORTES");
    RECARGO1 = real("RECARGO1");
    RECARGO2 = real("RECARGO2");
    RECARGO3 = real("RECARGO3");
    REFERENCIA = texto("REFERENCIA");
    SUBTOTAL = real("SUBTOTAL");
    SetStock(texto("STOCK") == "S");
    SetCobrado(texto("COBRADO") == "S");
    SetServido(entero("SERVIDO"));
    SetPedido(entero("PEDIDO"));
    GetSerie().SetSerie(entero("SERIE_"));
    GetCliente().SetCliente(entero("CLIENTE_"));
    GetAlmacen().SetCodigoAlmacen(texto("ALMACEN_"));
    GetVendedor().Vendedor = texto("VENDEDOR_");
    // The shipping address takes its columns from the same plain row.
    direccionEnvio_->SetDatos(query);
    OBSERVACIONES = texto("OBSERVACIONES");
    IMPRETENCION = real("IMPRETENCION");
    TOTALTASAS = real("TOTALTASAS");
    TOTALIVA_TASAS = real("TOTALIVA_TASAS");
    TOTALRECARGO_TASAS = real("TOTALRECARGO_TASAS");
    SetEnviadoEmail(texto("ENVIADO_EMAIL") == "S");
  }
  query.Close();
  SetNuevo(false);
  SetModificado(false);
  return filas;
}

// Appends copies of the other note's lines to this one's without clearing the existing lines. Each
// copy has its Servido and Pedido values set to 0 and its Entrada pointer dropped, so it starts
// out unserved and unlinked. The warehouse, carriage, carriage VAT, contact and sale kind are then
// copied as well. Returns *this so calls can be chained.
TAlbaranVenta& TAlbaranVenta::AssignLineas(const TAlbaranVenta& other) {
  for (const TLineaAlmacen& linea : other.GetLineas()) {
    auto copia = std::make_unique<TLineaAlmacen>();
    copia->Assign(linea);
    copia->SetServido(0);
    copia->SetPedido(0);
    copia->Entrada = nullptr;
    AddLinea(std::move(copia));
  }
  GetAlmacen().Assign(other.GetAlmacen());
  PORTES = other.PORTES;
  GetIvaPortes().Assign(other.GetIvaPortes());
  contactoPropio_->Assign(*other.contactoPropio_);
  *tipoVenta_ = *other.tipoVenta_;
  return *this;
}

namespace {

// The lines with their article, VAT types, unit, property values, variant
// factors, extension row and offer kind, one row per stored property value
// (one for a line without any), a line's rows together.
constexpr const char* kSelectLineas =
    "SELECT L.*, A.*,I.*,IC.*,IVT.*,ICT.*,M.*,V.*,D.FACTOR AS FACTOR_DESG_V,D.FACTORCOMPRA AS "
    "FACTOR_DESG_C, D.PORTASA AS PORTASA_DESG, D.IMPTASA AS IMPTASA_DESG,F.*, O.TIPO_ AS "
    "TIPO_OFERTA "
    "FROM LINEASALIDA L JOIN ARTICULO A ON L.ARTICULO_=A.ARTICULO_ "
    "LEFT OUTER JOIN IVA I ON A.IVA_=I.IVA_ "
    "LEFT OUTER JOIN IVA IC ON A.IVACOMPRA_=IC.IVA_ "
    "LEFT OUTER JOIN IVA IVT ON A.IVAVENTATASAS_=IVT.IVA_ "
    "LEFT OUTER JOIN IVA ICT ON A.IVACOMPRATASAS_=ICT.IVA_ "
    "LEFT OUTER JOIN MAGNITUD M ON A.MAGNITUD_=M.MAGNITUD_ LEFT OUTER JOIN VAL_PROP_LIN_SAL V ON "
    "(L.TIPO_=V.TIPO_ AND L.SERIE_=V.SERIE_ AND L.NUMERO_=V.NUMERO_ AND L.NUM_LIN=V.NUM_LIN AND "
    "L.ARTICULO_=V.ARTICULO_) "
    "LEFT OUTER JOIN DESGLOSE D ON (V.DESGLOSE_=D.DESGLOSE_ AND L.TIPO_=V.TIPO_ AND "
    "L.SERIE_=V.SERIE_ AND L.NUMERO_=V.NUMERO_ AND L.NUM_LIN=V.NUM_LIN AND "
    "L.ARTICULO_=D.ARTICULO_) "
    "LEFT OUTER JOIN FACE_AMP_LIN_FAC F ON (L.TIPO_=F.TIPO_ AND L.SERIE_=F.SERIE_ AND "
    "L.NUMERO_=F.NUMERO_ AND L.NUM_LIN=F.NUM_LIN) "
    "LEFT OUTER JOIN OFERTA O ON O.OFERTA_=L.OFERTA_ "
    "WHERE L.NUMERO_ = :NUMERO_ AND L.SERIE_ = :SERIE_ AND L.TIPO_ = :TIPO_ "
    "ORDER BY L.NUM_LIN ASC, V.PROPIEDAD_ ASC";

}  // namespace

// Clears the lines, then builds one line per distinct NUM_LIN. The sort by NUM_LIN and property
// keeps each line's rows together. The result counts rows, not lines: a line with three property
// values plus a line with none gives 4 rows but 2 lines. For an order (kind 9) the query is left
// open for the caller.
int TAlbaranVenta::LoadLineas(db::Query& query) {
  ClearLineas();
  query.SetSQL(kSelectLineas);
  query.ParamByName("NUMERO_").SetInteger(GetNumero());
  query.ParamByName("SERIE_").SetInteger(GetSerieCodigo());
  query.ParamByName("TIPO_").SetInteger(TIPO_);
  query.Open();
  if (!query.IsEmpty()) {
    // Texts, offers, variants and kits are read on a second query while
    // this one stays on the lines' rows.
    db::Query interna(*query.GetDatabase(), *query.GetTransaction());
    query.First();
    while (!query.Eof()) {
      // The line number is taken before LoadDeFila, which can move the cursor, so the skip loop
      // below can recognise this line's remaining rows.
      const int32_t numLin = query.FieldByName("NUM_LIN").AsInteger();
      TLineaAlmacen& linea = AddLinea();
      TArticulo& articulo = linea.GetArticulo();
      // The article as it is now; what the line stored with it (codes, VAT,
      // concept, cost) comes first in the row and is read below.
      try {
        // A failure reading the article is ignored; the line is still added with whatever the
        // article managed to read.
        articulo.SetDatos(query);
      } catch (const std::exception&) {
      }
      // A non-null FACTORV from the row overrides the article's own factor.
      if (db::Field& factor = query.FieldByName("FACTORV"); !factor.IsNull())
        articulo.SetFactor(factor.AsDouble());
      linea.LoadDeFila(query, interna);
      // An order takes its quantity from the ordered amount and a note from the served amount, but
      // only when that amount is above 0; otherwise the quantity stays as read.
      if (TIPO_ == 9 && linea.GetCantPedida() > 0) linea.SetCantidad(linea.GetCantPedida());
      if (TIPO_ == 10 && linea.GetCantServida() > 0) linea.SetCantidad(linea.GetCantServida());
      // Every kind except 8 marks its loaded lines with Pedido 1.
      if (TIPO_ != 8) linea.SetPedido(1);
      // A loaded line always carries the note's warehouse and salesperson.
      linea.GetAlmacen().Assign(GetAlmacen());
      linea.Vendedor.Vendedor = GetVendedor().Vendedor;
      // A line of a pack's code sells the pack with its components.
      auto pack = std::make_unique<TPack>();
      pack->SetCodigoKit(articulo.GetArticulo());
      if (pack->Exists(interna)) {
        pack->Select(interna);
        linea.Kit = std::move(pack);
        linea.LineaKit = true;
      }
      // The inner query is closed so the next line's lookups start from a closed query.
      interna.Close();
      // The variant step may have read on to the next line; otherwise the
      // rest of this line's rows are passed over.
      while (!query.Eof() && query.FieldByName("NUM_LIN").AsInteger() == numLin) query.Next();
    }
  }
  const int filas = query.IsEmpty() ? 0 : query.RecordCount();
  // The order counts the rows again itself.
  if (TIPO_ != 9) query.Close();
  // The note's served state is recomputed from the lines just loaded.
  SetServido(ComputeServido());
  return filas;
}

// ---------------------------------------------------------------------------
// Saving

namespace {

// SALIDAALMACEN's columns in the order the insert names them. The shipping
// address binds through parameters without the ENVIO_ prefix.
constexpr const char* kColumnasInsert[] = {"NUMEROSALIDA_",
                                           "SERIE_",
                                           "TIPO_",
                                           "CLIENTE_",
                                           "ALMACEN_",
                                           "VENDEDOR_",
                                           "NOMVENDEDOR",
                                           "FECHA",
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
                                           "STOCK",
                                           "REFERENCIA",
                                           "FACTURADO",
                                           "NUMBULTOS",
                                           "SUBTOTAL",
                                           "PORTES",
                                           "CODIVAPORTES",
                                           "CAJA_",
                                           "COBRADO",
                                           "IVAPORTES",
                                           "RECPORTES",
                                           "FORMAPAGO_",
                                           "SERVIDO",
                                           "PEDIDO",
                                           "COMPRADO",
                                           "ENVIO_Direccion",
                                           "ENVIO_Poblacion",
                                           "ENVIO_Provincia",
                                           "ENVIO_CPostal",
                                           "ENVIO_Pais",
                                           "ENVIO_Telefono1",
                                           "ENVIO_Telefono2",
                                           "ENVIO_Fax",
                                           "ENVIO_Email",
                                           "ENVIO_Obra",
                                           "FORMAENVIO_",
                                           "REPARTIDOR",
                                           "NOMREPARTIDOR",
                                           "TRANSPORTISTA",
                                           "CONDUCTOR",
                                           "MATRICULA",
                                           "OBSERVACIONES",
                                           "NOMCOMERCIALCLI",
                                           "NIFCLI",
                                           "DIRECCIONCLI",
                                           "CPOSTALCLI",
                                           "POBLACIONCLI",
                                           "PROVINCIACLI",
                                           "PORRETENCION",
                                           "IMPRETENCION",
                                           "TOTALTASAS",
                                           "ANTICIPO",
                                           "CCARTANTICIPO",
                                           "ANTICIPOTOTAL",
                                           "FINALIZADO",
                                           "SUBCUENTA",
                                           "TOTALIVA_TASAS",
                                           "TOTALRECARGO_TASAS",
                                           "SA_FIRMA",
                                           "SA_FECHAFIRMA",
                                           "NUMEROCONT_",
                                           "ID_TERMINAL",
                                           "ENVIADO_EMAIL",
                                           "TIPOVENTA_",
                                           "DESCTIPOVENTA",
                                           "TFIDE_NUMERO_",
                                           "TFIDE_MOV_PUNTOS"};
// Pairs the insert's column list with its table and a label under columnas::Registro.
const columnas::Registro kRegistroInsert{"SALIDAALMACEN", "insert (sales note)", kColumnasInsert};

// What the update sets, in its order; the key goes in its WHERE.
constexpr const char* kColumnasUpdate[] = {"CLIENTE_",
                                           "ALMACEN_",
                                           "VENDEDOR_",
                                           "NOMVENDEDOR",
                                           "FECHA",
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
                                           "STOCK",
                                           "REFERENCIA",
                                           "NUMBULTOS",
                                           "FINALIZADO",
                                           "SUBTOTAL",
                                           "PORTES",
                                           "CODIVAPORTES",
                                           "CAJA_",
                                           "COBRADO",
                                           "IVAPORTES",
                                           "RECPORTES",
                                           "FORMAPAGO_",
                                           "ENVIO_Direccion",
                                           "ENVIO_Poblacion",
                                           "ENVIO_Provincia",
                                           "ENVIO_CPostal",
                                           "ENVIO_Pais",
                                           "ENVIO_Telefono1",
                                           "ENVIO_Telefono2",
                                           "ENVIO_Fax",
                                           "ENVIO_Email",
                                           "ENVIO_Obra",
                                           "FORMAENVIO_",
                                           "REPARTIDOR",
                                           "NOMREPARTIDOR",
                                           "TRANSPORTISTA",
                                           "CONDUCTOR",
                                           "MATRICULA",
                                           "OBSERVACIONES",
                                           "NOMCOMERCIALCLI",
                                           "NIFCLI",
                                           "DIRECCIONCLI",
                                           "POBLACIONCLI",
                                           "PROVINCIACLI",
                                           "CPOSTALCLI",
                                           "PORRETENCION",
                                           "IMPRETENCION",
                                           "TOTALTASAS",
                                           "ANTICIPO",
                                           "CCARTANTICIPO",
                                           "ANTICIPOTOTAL",
                                           "SUBCUENTA",
                                           "TOTALIVA_TASAS",
                                           "TOTALRECARGO_TASAS",
                                           "SA_FIRMA",
                                           "SA_FECHAFIRMA",
                                           "NUMEROCONT_",
                                           "ID_TERMINAL",
                                           "ENVIADO_EMAIL",
                                           "TIPOVENTA_",
                                           "DESCTIPOVENTA",
                                           "TFIDE_NUMERO_",
                                           "TFIDE_MOV_PUNTOS"};
// The update leaves the key, FACTURADO, SERVIDO, PEDIDO and COMPRADO out of its SET, so saving an
// existing note keeps the stored values of those columns. Order does not matter here, because
// BindCabecera binds by name.
const columnas::Registro kRegistroUpdate{"SALIDAALMACEN", "update (sales note)", kColumnasUpdate};

// Maps a column to the name of its parameter: "ENVIO_Direccion" becomes "Direccion", and any
// column without that exact, case-sensitive prefix keeps its own name.
std::string Parametro(std::string_view columna) {
  constexpr std::string_view kEnvio = "ENVIO_";
  if (columna.substr(0, kEnvio.size()) == kEnvio) return std::string(columna.substr(kEnvio.size()));
  return std::string(columna);
}

// Builds text such as "INSERT INTO SALIDAALMACEN (NUMEROSALIDA_, SERIE_, …, ENVIO_Direccion, …)
// VALUES (:NUMEROSALIDA_, :SERIE_, …, :Direccion, …)". A separator goes before every column except
// the first.
std::string TextoInsert() {
  std::string columnas;
  std::string valores;
  for (const char* columna : kColumnasInsert) {
    if (!columnas.empty()) {
      columnas += ", ";
      valores += ", ";
    }
    columnas += columna;
    valores += ":" + Parametro(columna);
  }
  return "INSERT INTO SALIDAALMACEN (" + columnas + ") VALUES (" + valores + ")";
}

// Builds "UPDATE SALIDAALMACEN SET CLIENTE_ = :CLIENTE_, …, ENVIO_Direccion = :Direccion, …" with
// the key bound in the WHERE clause under the same parameter names the insert uses.
std::string TextoUpdate() {
  std::string texto = "UPDATE SALIDAALMACEN SET ";
  bool primera = true;
  for (const char* columna : kColumnasUpdate) {
    if (!primera) texto += ", ";
    primera = false;
    texto += std::string(columna) + " = :" + Parametro(columna);
  }
  return texto + " WHERE NUMEROSALIDA_ =:NUMEROSALIDA_ AND SERIE_ =:SERIE_ AND TIPO_ =:TIPO_";
}

// Spaces and control characters off both ends.
std::string Recortado(const std::string& texto) {
  size_t inicio = 0;
  size_t fin = texto.size();
  while (inicio < fin && static_cast<unsigned char>(texto[inicio]) <= ' ') ++inicio;
  while (fin > inicio && static_cast<unsigned char>(texto[fin - 1]) <= ' ') --fin;
  // For example, "  A1\t" gives "A1", and a text of only blanks gives an empty string.
  return texto.substr(inicio, fin - inicio);
}

const char* SiNo(bool valor) { return valor ? "S" : "N"; }

// MostrarError recognises this refusal by the word "anticipo" it contains, so rewording it changes
// how the refusal is shown.
constexpr const char* kErrorAnticipo = "El anticipo no puede superar el total del documento";

// The header's checks in one read: 1 where the row is stored.
constexpr const char* kExistenCabecera =
    "SELECT "
    "IIF(EXISTS(SELECT 1 FROM SERIE WHERE SERIE_ = :SERIE_), 1, 0) AS SERIE, "
    "IIF(EXISTS(SELECT 1 FROM FORMAPAGO WHERE FORMAPAGO_ = :FORMAPAGO_), 1, 0) AS FORMAPAGO, "
    "IIF(EXISTS(SELECT 1 FROM CLIENTE WHERE CLIENTE_ = :CLIENTE_), 1, 0) AS CLIENTE, "
    "IIF(EXISTS(SELECT 1 FROM ALMACEN WHERE ALMACEN_ = :ALMACEN_), 1, 0) AS ALMACEN "
    "FROM RDB$DATABASE";

}  // namespace

// Shared by insert and update, this sets each parameter only when the statement has one of that
// name. Flags go as "S" or "N". Only the textoONulo and enteroONulo values turn an empty or
// missing value into NULL; other texts are stored as empty strings. CAJA_, SERVIDO, COMPRADO and
// PORRETENCION are always 0, and CCARTANTICIPO is always NULL.
void TAlbaranVenta::BindCabecera(db::Command& sql) const {
  // Only the parameters the statement holds: the update names fewer.
  auto p = [&](std::string_view nombre) { return sql.FindParam(nombre); };
  auto texto = [&](std::string_view nombre, const std::string& valor) {
    if (db::Param* param = p(nombre)) param->SetString(valor);
  };
  auto textoONulo = [&](std::string_view nombre, const std::string& valor) {
    if (db::Param* param = p(nombre)) {
      if (valor.empty())
        param->SetNull();
      else
        param->SetString(valor);
    }
  };
  auto entero = [&](std::string_view nombre, int64_t valor) {
    if (db::Param* param = p(nombre)) param->SetInteger(valor);
  };
  auto enteroONulo = [&](std::string_view nombre, int64_t valor, bool nulo) {
    if (db::Param* param = p(nombre)) {
      if (nulo)
        param->SetNull();
      else
        param->SetInteger(valor);
    }
  };
  auto real = [&](std::string_view nombre, double valor) {
    if (db::Param* param = p(nombre)) param->SetDouble(valor);
  };

  // The customer's stored-copy fields, which SetDatos filled from the note, are written back as
  // the note's own copy of the customer.
  const TCliente::Datos& cliente = GetCliente().GetDatos();
  entero("NUMEROSALIDA_", GetNumero());
  entero("SERIE_", GetSerieCodigo());
  entero("TIPO_", TIPO_);
  entero("CLIENTE_", cliente.CLIENTE_);
  texto("ALMACEN_", GetAlmacen().GetCodigoAlmacen());
  texto("VENDEDOR_", GetVendedor().Vendedor);
  texto("NOMVENDEDOR", GetVendedor().GetNombre());
  if (db::Param* param = p("FECHA")) param->SetDateTime(FECHA);
  // NUMLINEAS is the count of lines in memory, not the NUMLINEAS member read from the row.
  entero("NUMLINEAS", GetLineas().Count());
  texto("NOMCLI", cliente.NOMBRE);
  real("PORDTO", PORDTO);
  real("IMPORTEDTO", IMPORTEDTO);
  real("PORRECFINANCIERO", GetPorRecFinanciero());
  real("IMPORTERECFINANCIERO", GetImporteRecFinanciero());
  real("BASE1", BASE1);
  real("BASE2", BASE2);
  real("BASE3", BASE3);
  real("BASEEXENTA", BASEEXENTA);
  real("IVA1", IVA1);
  real("IVA2", IVA2);
  real("IVA3", IVA3);
  real("RECARGO1", RECARGO1);
  real("RECARGO2", RECARGO2);
  real("RECARGO3", RECARGO3);
  real("TOTALBASE", TOTALBASE);
  real("TOTALIVA", TOTALIVA);
  real("TOTALRECARGO", TOTALRECARGO);
  real("TOTAL", GetTotal());
  texto("STOCK", SiNo(GetStock()));
  texto("REFERENCIA", REFERENCIA);
  texto("FACTURADO", SiNo(GetFacturado()));
  entero("NUMBULTOS", NUMBULTOS);
  real("SUBTOTAL", SUBTOTAL);
  real("PORTES", PORTES);
  entero("CODIVAPORTES", GetIvaPortes().GetCodigoIva());
  entero("CAJA_", 0);
  texto("COBRADO", SiNo(GetCobrado()));
  real("IVAPORTES", IVAPORTES);
  real("RECPORTES", RECPORTES);
  const int16_t formaPago = GetFormaPago().GetFormaPago();
  // Payment method 0 means none and is stored as NULL.
  enteroONulo("FORMAPAGO_", formaPago, formaPago == 0);
  entero("SERVIDO", 0);
  // The partner imports keep the partner's order number here.
  entero("PEDIDO", GetPedido());
  entero("COMPRADO", 0);
  const TDireccionEnvio& envio = *direccionEnvio_;
  // The shipping address binds under the short names Parametro produces.
  texto("Direccion", envio.GetDireccion());
  texto("Poblacion", envio.GetPoblacion());
  texto("Provincia", envio.GetProvinciaTexto());
  texto("CPostal", envio.GetCPostal());
  texto("Pais", envio.GetPaisTexto());
  texto("Telefono1", envio.GetTelefono1());
  texto("Telefono2", envio.GetTelefono2());
  texto("Fax", envio.GetFax());
  texto("Email", envio.GetEmail());
  texto("Obra", envio.GetObra());
  textoONulo("FORMAENVIO_", formaEnvio_->GetFormaEnvio());
  // The delivery person's name is stored only along with a code; with no code, both columns are
  // NULL even if a name is held.
  const bool sinRepartidor = repartidor_->Vendedor.empty();
  textoONulo("REPARTIDOR", repartidor_->Vendedor);
  textoONulo("NOMREPARTIDOR", sinRepartidor ? std::string() : repartidor_->GetNombre());
  if (sinRepartidor)
    if (db::Param* param = p("NOMREPARTIDOR")) param->SetNull();
  textoONulo("TRANSPORTISTA", TRANSPORTISTA);
  textoONulo("CONDUCTOR", CONDUCTOR);
  textoONulo("MATRICULA", MATRICULA);
  // The observations are bound as a Variant rather than through the plain text helper.
  if (db::Param* param = p("OBSERVACIONES")) param->SetVariant(Variant(OBSERVACIONES));
  texto("NOMCOMERCIALCLI", cliente.NOMCOMERCIAL);
  texto("NIFCLI", cliente.NIF);
  texto("DIRECCIONCLI", cliente.DIRECCION);
  texto("CPOSTALCLI", cliente.CPOSTAL);
  texto("POBLACIONCLI", cliente.POBLACION);
  texto("PROVINCIACLI", cliente.provincia);
  real("PORRETENCION", 0);
  real("IMPRETENCION", IMPRETENCION);
  real("TOTALTASAS", TOTALTASAS);
  real("ANTICIPO", ANTICIPO);
  if (db::Param* param = p("CCARTANTICIPO")) param->SetNull();
  real("ANTICIPOTOTAL", ANTICIPOTOTAL);
  texto("FINALIZADO", SiNo(FINALIZADO));
  // A sub-account number below 1 is stored as NULL.
  enteroONulo("SUBCUENTA", subcuenta_->GetNumero(), subcuenta_->GetNumero() < 1);
  real("TOTALIVA_TASAS", TOTALIVA_TASAS);
  real("TOTALRECARGO_TASAS", TOTALRECARGO_TASAS);
  // The signature is bound only when the statement has both the signature and date parameters.
  if (p("SA_FIRMA") && p("SA_FECHAFIRMA")) SetParamsFirma(sql, "SA_FIRMA", "SA_FECHAFIRMA");
  const int32_t contacto = contactoPropio_->GetNumeroCont();
  // A contact number below 1 means no contact and is stored as NULL.
  enteroONulo("NUMEROCONT_", contacto, contacto < 1);
  // An id made only of blanks is stored as NULL; any other id is stored as it is, untrimmed, so "
  // T1 " keeps its spaces.
  textoONulo("ID_TERMINAL", Recortado(GetIdTerminal()).empty() ? std::string() : GetIdTerminal());
  texto("ENVIADO_EMAIL", SiNo(GetEnviadoEmail()));
  // A blank sale-kind code makes both the code and its description NULL.
  const bool sinTipoVenta = Recortado(tipoVenta_->GetTipoVenta()).empty();
  textoONulo("TIPOVENTA_", sinTipoVenta ? std::string() : tipoVenta_->GetTipoVenta());
  textoONulo("DESCTIPOVENTA", sinTipoVenta ? std::string() : tipoVenta_->GetDescripcion());
  if (sinTipoVenta)
    if (db::Param* param = p("DESCTIPOVENTA")) param->SetNull();
  // With a blank card number, both the number and the points movement are stored as NULL, whatever
  // points are held.
  const bool sinTarjeta = Recortado(GetTfideNumero()).empty();
  textoONulo("TFIDE_NUMERO_", sinTarjeta ? std::string() : GetTfideNumero());
  enteroONulo("TFIDE_MOV_PUNTOS", GetTfideMovPuntos(), sinTarjeta);
}

// Applies only to sales notes. Both amounts are rounded to 2 decimals before comparing. With a
// total of 100.00, an advance of 120 is refused, while one of 100.004 rounds to 100.00 and marks
// the note paid. With no advance, nothing changes, and this never marks a note unpaid.
void TAlbaranVenta::CheckAnticipo() {
  if (TIPO_ != 10) return;
  const double anticipo = RoundDecimales(ANTICIPOTOTAL, 2);
  const double total = RoundDecimales(GetTotal(), 2);
  if (anticipo > 0 && total < anticipo) throw Exception(kErrorAnticipo);
  if (anticipo > 0 && total > 0 && anticipo >= total) SetCobrado(true);
}

// The customer's existence comes from the single read in CheckCabecera; the query is not used
// here.
void TAlbaranVenta::CheckTercero(db::Query&, bool clienteGuardado) {
  if (!clienteGuardado) throw Exception("¡El cliente indicado no existe!");
}

// The save's message prefix, placed ahead of the error text by MostrarError.
std::string TAlbaranVenta::PrefijoErrorSave() const { return "Save - Albarán de Venta: \n\n"; }

std::string TAlbaranVenta::PrefijoErrorUpdate() const { return "Update - Albarán de Venta: \n\n"; }

// The checks run in this order: series, payment method, customer, then warehouse, and the first
// one that fails throws. Nothing is written before they pass.
void TAlbaranVenta::CheckCabecera(db::Query& query) {
  // Whether each row is there comes in one read; the checks still speak in
  // their order. The series and warehouse rows are read as well, unless the
  // caller handed them in read already (a run saving many notes of one
  // series reads them once).
  query.SetSQL(kExistenCabecera);
  query.ParamByName("SERIE_").SetInteger(GetSerieCodigo());
  query.ParamByName("FORMAPAGO_").SetInteger(GetFormaPago().GetFormaPago());
  query.ParamByName("CLIENTE_").SetInteger(GetCliente().GetCliente());
  const std::string& almacen = GetAlmacen().GetCodigoAlmacen();
  // A code wider than the column is no warehouse's; Firebird would refuse
  // to compare it.
  if (columnwidth::Fits(almacen, TAlmacen::kAnchoCodigo))
    query.ParamByName("ALMACEN_").SetString(almacen);
  else
    query.ParamByName("ALMACEN_").SetNull();
  query.Open();
  // The field positions follow the select's column order: series, payment method, customer,
  // warehouse.
  const bool serie = query.Fields(0).AsInteger() != 0;
  const bool formaPago = query.Fields(1).AsInteger() != 0;
  const bool cliente = query.Fields(2).AsInteger() != 0;
  const bool almacenGuardado = query.Fields(3).AsInteger() != 0;
  query.Close();

  if (!serie) throw Exception("¡La serie indicada no existe!");
  if (!GetSerie().FilaLeida() && GetSerie().Select(query) < 1)
    throw Exception("¡La serie indicada no existe!");
  // Payment method 0 means none and passes whatever the read found.
  if (GetFormaPago().GetFormaPago() != 0 && !formaPago)
    throw Exception("¡La forma de pago indicada no existe!");
  CheckTercero(query, cliente);
  if (!almacenGuardado) throw Exception("¡El almacén indicado no existe!");
  if (!GetAlmacen().FilaLeida() && GetAlmacen().Select(query) < 1)
    throw Exception("¡El almacén indicado no existe!");
}

// The match on "anticipo" is case-sensitive and applies only to kind 10; for every other kind, the
// advance refusal gets the prefix too.
void TAlbaranVenta::MostrarError(const std::string& prefijo, const std::string& texto) const {
  // The advance's refusal speaks for itself; any other error says where it
  // came from.
  if (TIPO_ == 10 && texto.find("anticipo") != std::string::npos)
    ui::ShowMessage(ui::TituloAplicacion(), texto, ui::MsgIcon::Information);
  else
    ui::ShowMessage(ui::TituloAplicacion(), prefijo + texto);
}

// Runs inside TGuardadoDocumento::Ejecutar. It checks the header, numbers the note if needed,
// inserts the header and, only when a row was written, the lines and then the advances. A header
// insert that writes no row returns 0 and writes neither lines nor advances. The note is marked
// clean only after everything is written.
int TAlbaranVenta::InsertarNota(db::Statement& sql) {
  db::Query query(*sql.GetDatabase(), *sql.GetTransaction());
  CheckCabecera(query);

  // Only orders and notes are numbered here; a note of another kind with number 0 is inserted as
  // 0.
  if (GetNumero() == 0 && (TIPO_ == 9 || TIPO_ == 10)) {
    // The number comes from the series' counter for this kind of SalidaAlmacen document, taking
    // into account the numbers already used for this kind and series, read on the save's own
    // transaction.
    const int32_t numero = TNumeracion().Numerar(
        GetSerie(), TNumeracion::ContadorDocumento(TClaseDocumento::SalidaAlmacen, TIPO_), query,
        sql, TNumeracion::UsadosSalida(TIPO_, GetSerieCodigo()));
    SetNumero(numero);
  }

  // The text is built once on the first call and reused afterwards, which holds because the column
  // list is fixed.
  static const std::string texto = TextoInsert();
  sql.SetSQL(texto);
  BindCabecera(sql);
  const int filas = TObjetoGestion::ExecuteAndClose(sql);
  if (filas < 1) return 0;

  InsertLineas(sql);
  // The header's insert found no note with this key: it has no advance dues
  // or due references to clear before its own are written.
  if (TIPO_ == 10) InsertAnticipos(sql, true);
  SetNuevo(false);
  SetModificado(false);
  return filas;
}

// The advance check runs before the save, so its refusal reaches MostrarError and shows as
// information. A line's own error, already shown, just makes the result 0. Listeners are notified
// whether or not the save succeeds. Returns the header rows inserted, or 0.
int TAlbaranVenta::Insert(db::Statement& sql) {
  int resultado = 0;
  try {
    CheckAnticipo();
    resultado = TGuardadoDocumento::Ejecutar(*this, *sql.GetTransaction(),
                                             [&] { return InsertarNota(sql); });
  } catch (const ELineaMostrada&) {
    // The line has shown its message.
    resultado = 0;
  } catch (const std::exception& e) {
    MostrarError(PrefijoErrorSave(), e.what());
    resultado = 0;
  }
  NotificaCambio();
  return resultado;
}

// Marks the invoice this note is billed on as paid ('S') only when every note on that series and
// number is paid; for example, 2 paid notes out of 3 give 'N'. It runs after the header update, so
// the counts see this note's new COBRADO.
void TAlbaranVenta::UpdateCobradoFactura(db::Statement& sql) {
  db::Query query(*sql.GetDatabase(), *sql.GetTransaction());
  auto contar = [&](const char* texto) {
    query.SetSQL(texto);
    query.ParamByName("SERIEFAC_").SetInteger(SERIEFAC_);
    query.ParamByName("NUMEROFAC_").SetInteger(NUMEROFAC_);
    query.Open();
    const int64_t n = query.Fields(0).AsInt64();
    query.Close();
    return n;
  };
  const int64_t cobrados = contar(
      "SELECT COUNT(*) AS NUMALB_COBRADOS FROM SALIDAALMACEN S WHERE S.SERIEFAC_=:SERIEFAC_ AND "
      "S.NUMEROFAC_=:NUMEROFAC_ AND S.COBRADO='S'");
  const int64_t todos = contar(
      "SELECT COUNT(*) AS NUMALBS_FACTURA FROM SALIDAALMACEN S WHERE S.SERIEFAC_=:SERIEFAC_ AND "
      "S.NUMEROFAC_=:NUMEROFAC_");
  sql.SetSQL(
      cobrados != todos
          ? "UPDATE FACTURA SET COBRADO='N' WHERE FACTURA_=:NUMEROFAC_ AND SERIE_=:SERIEFAC_;"
          : "UPDATE FACTURA SET COBRADO='S' WHERE FACTURA_=:NUMEROFAC_ AND SERIE_=:SERIEFAC_;");
  sql.ParamByName("NUMEROFAC_").SetInteger(NUMEROFAC_);
  sql.ParamByName("SERIEFAC_").SetInteger(SERIEFAC_);
  sql.ExecQuery();
  sql.Close();
}

// Runs inside TGuardadoDocumento::Ejecutar after the header checks. Kinds 8 and 9 save only their
// lines, kind 10 syncs its advances before its lines, and any other kind writes the header alone.
// The invoice's paid state is refreshed last, once the header is stored.
int TAlbaranVenta::ActualizarNota(db::Statement& sql) {
  db::Query query(*sql.GetDatabase(), *sql.GetTransaction());
  CheckCabecera(query);

  // Built once, like the insert text.
  static const std::string texto = TextoUpdate();
  sql.SetSQL(texto);
  BindCabecera(sql);
  const int filas = TObjetoGestion::ExecuteAndClose(sql);
  // A note whose key is not stored has nothing to update: its lines and
  // dues would hang from no header.
  if (filas < 1) return 0;

  if (TIPO_ == 8 || TIPO_ == 9) {
    SaveLineas(sql);
  } else if (TIPO_ == 10) {
    SincronizarAnticipos(sql, true);
    SaveLineas(sql);
  }
  if (GetFacturado()) UpdateCobradoFactura(sql);
  return filas;
}

// For a sales note whose customer has a negative points balance, any answer but Yes reloads the
// note from the database, which discards the edits, and cancels the save. That cancellation and an
// advance refusal both show as information and return 0. The note is marked clean before the save
// runs, and, unlike Insert, no change notice is sent afterwards.
int TAlbaranVenta::Update(db::Statement& sql) {
  try {
    if (TIPO_ == 10 && GetCliente().GetTarjetaFidelizacion().GetSaldo() < 0) {
      const ui::ModalResult respuesta = ui::ShowMessage(
          ui::TituloAplicacion(),
          "El saldo de puntos del cliente quedará en NEGATIVO.\n¿Está seguro de continuar?",
          ui::MsgIcon::Question, ui::mbYesNoCancel);
      if (respuesta != ui::ModalResult::Yes) {
        db::Query query(*sql.GetDatabase(), *sql.GetTransaction());
        Select(query);
        NotificaCambio();
        throw Exception("Edición cancelada");
      }
    }
    CheckAnticipo();
  } catch (const std::exception& e) {
    ui::ShowMessage(ui::TituloAplicacion(), e.what(), ui::MsgIcon::Information);
    return 0;
  }

  SetNuevo(false);
  SetModificado(false);
  int resultado = 0;
  try {
    resultado = TGuardadoDocumento::Ejecutar(*this, *sql.GetTransaction(),
                                             [&] { return ActualizarNota(sql); });
  } catch (const ELineaMostrada&) {
    resultado = 0;
  } catch (const std::exception& e) {
    MostrarError(PrefijoErrorUpdate(), e.what());
    resultado = 0;
  }
  return resultado;
}

// Removes the references in which this note is either the source or the target, then all of its
// lines, and returns the result of the line delete.
int TAlbaranVenta::DeleteReferencias(db::Statement& sql) {
  sql.SetSQL(
      "DELETE FROM REFERENCIASSALIDA "
      "WHERE (TIPO_=:TIPO_ AND SERIE_=:SERIE_ AND NUMERO_=:NUMERO_) "
      "OR (TIPO_REF=:TIPO_ AND SERIE_REF=:SERIE_ AND NUMERO_REF=:NUMERO_)");
  sql.ParamByName("TIPO_").SetInteger(TIPO_);
  sql.ParamByName("SERIE_").SetInteger(GetSerieCodigo());
  sql.ParamByName("NUMERO_").SetInteger(GetNumero());
  sql.ExecQuery();
  sql.Close();
  return DeleteAllLineas(sql);
}

// Refuses, by throwing to the caller, any note with a points movement, positive or negative.
// Otherwise it removes references and lines, advances and due references, then reopens the repair
// orders tied to the note, and deletes the header last. Returns the number of header rows deleted.
int TAlbaranVenta::Delete(db::Statement& sql) {
  if (GetTfideMovPuntos() != 0)
    throw Exception("No se pueden eliminar documentos con movimiento de puntos de fidelización");
  SetNuevo(false);
  SetModificado(false);
  DeleteReferencias(sql);
  DeleteAnticipos(sql);
  DeleteReferenciasVto(sql);

  sql.SetSQL(
      "UPDATE ORDEN_REPARACION SET FINALIZADA='N', FACTURADA='N' WHERE TIPO_ALB_ = :TIPO_ALB_ AND "
      "SERIE_ALB_ = :SERIE_ALB_ AND NUMERO_ALB_ = :NUMERO_ALB_ ");
  sql.ParamByName("TIPO_ALB_").SetInteger(TIPO_);
  sql.ParamByName("SERIE_ALB_").SetInteger(GetSerieCodigo());
  sql.ParamByName("NUMERO_ALB_").SetInteger(GetNumero());
  sql.ExecQuery();
  sql.Close();

  sql.SetSQL(
      "DELETE FROM SALIDAALMACEN WHERE TIPO_ = :TIPO_ AND SERIE_ = :SERIE_ AND NUMEROSALIDA_ = "
      ":NUMEROSALIDA_");
  sql.ParamByName("TIPO_").SetInteger(TIPO_);
  sql.ParamByName("SERIE_").SetInteger(GetSerieCodigo());
  sql.ParamByName("NUMEROSALIDA_").SetInteger(GetNumero());
  return TObjetoGestion::ExecuteAndClose(sql);
}

// ---------------------------------------------------------------------------
// Totals

void TAlbaranVenta::CalculateTotales(db::Query&) {
  // The query is not used. Worked through: line totals 100 and 50.004 add as 100 + 50.00 = 150.
  // With PORDTO 10, IMPORTEDTO is 15 and SUBTOTAL is 135, and the base, VAT and surcharge each
  // lose 10%. Carriage of 20 at 21% VAT then adds 20 to the base and 4.2 to the VAT, which gives a
  // base of 155.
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
    // The lines are renumbered from 0 in list order on every recalculation.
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
  // The package count is replaced only when the lines give a positive sum; otherwise the NUMBULTOS
  // entered by hand is kept.
  if (bultos > 0) NUMBULTOS = bultos;

  // The lines' totals are net of the withholding and carry the levies; the
  // document's base is neither.
  TOTALBASE = TOTALBASE + retencion - tasas;

  SUBTOTAL = TOTALBASE;
  IMPORTEDTO = SUBTOTAL * PORDTO / 100;
  SUBTOTAL = SUBTOTAL - IMPORTEDTO;
  SetImporteRecFinanciero(SUBTOTAL * GetPorRecFinanciero() / 100);

  // The discount applies to the lines' amounts only. Carriage is added after it, so carriage is
  // never discounted and stays out of SUBTOTAL and the financial surcharge's base.
  TOTALBASE = TOTALBASE - TOTALBASE * PORDTO / 100;
  TOTALIVA = TOTALIVA - TOTALIVA * PORDTO / 100;
  TOTALRECARGO = TOTALRECARGO - TOTALRECARGO * PORDTO / 100;

  // A VAT-exempt customer pays no VAT or surcharge on carriage, and the surcharge applies only to
  // customers who carry it.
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

// Applies the discounts in cascade, each on what the previous ones leave. Price 10 and quantity 10
// give 100; 10% takes 10, then 5% of 90 takes 4.5, and a 0% third and fourth take nothing. The
// amounts are not rounded, and the note's totals are left for CalculateTotales.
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
const columnas::Registro kRegistroStockFlag{"SALIDAALMACEN", "update (stock flag)",
                                            kUpdateStockFlag};

// Whether any rebate for the customer is in force on the given date, with both ends inclusive;
// FIRST 1 stops the read at the first match.
constexpr const char* kHayRapel =
    "SELECT FIRST 1 1 FROM RAPEL WHERE CLIENTE_ = :CLIENTE_ AND FECHAINI <= :FECHA AND "
    ":FECHA <= FECHAFIN";
// The rows holding the note's key, and whether kHayRapel finds a row.
constexpr const char* kExisteNumeroYRapel =
    "SELECT (SELECT COUNT(*) FROM SALIDAALMACEN WHERE NUMEROSALIDA_ = :NUMEROSALIDA_ AND "
    "SERIE_ = :SERIE_ AND TIPO_ = :TIPO_), "
    "IIF(EXISTS(SELECT 1 FROM RAPEL WHERE CLIENTE_ = :CLIENTE_ AND FECHAINI <= :FECHA AND "
    ":FECHA <= FECHAFIN), 1, 0) FROM RDB$DATABASE";

}  // namespace

bool TAlbaranVenta::ExisteNumero(db::Query& query) {
  query.SetSQL(kExisteNumero);
  query.ParamByName("NUMEROSALIDA_").SetInteger(GetNumero());
  query.ParamByName("SERIE_").SetInteger(GetSerieCodigo());
  query.ParamByName("TIPO_").SetInteger(TIPO_);
  // The key is the table's primary key: more than one row can only be a
  // damaged table, which is no note to move stock for either.
  return query.ForEachRow([](db::Query&) {}) == 1;
}

// Writes only the STOCK flag, as "S" or "N", and returns the number of rows updated.
int TAlbaranVenta::UpdateStockFlag(db::Statement& sql) {
  sql.SetSQL(kUpdateStockFlag);
  sql.ParamByName("STOCK").SetString(GetStock() ? "S" : "N");
  sql.ParamByName("NUMEROSALIDA_").SetInteger(GetNumero());
  sql.ParamByName("SERIE_").SetInteger(GetSerieCodigo());
  sql.ParamByName("TIPO_").SetInteger(TIPO_);
  return TObjetoGestion::ExecuteAndClose(sql);
}

// Moves each stock-affecting line's quantity by the sign s, which is 1 from ApplyStock and −1 from
// RevertStock. Quantity 3 with a factor of 12 passes 36 times s. Without a selected variant, the
// article's factor is used; with a fixed variant, the variant's factor is used; with a variant
// that is not fixed, the warehouse gets no article movement and only the variant's own stock
// moves. Kit components always move.
void TAlbaranVenta::MoverStock(db::Statement& sql, double s) {
  for (TLineaAlmacen& linea : GetLineas()) {
    TArticulo& articulo = linea.GetArticulo();
    if (!articulo.GetAfectaStock()) continue;
    TAlmacen& almacen = linea.GetAlmacen();
    // A line with no warehouse code takes the note's, and keeps it afterwards.
    if (almacen.GetCodigoAlmacen().empty()) almacen.Assign(GetAlmacen());
    // UpdateStock acts on the warehouse's owner, so the owner is pointed at each article in turn
    // and cleared once the line is done.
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

// Does nothing, and returns 0, when stock was already applied or the key is not stored exactly
// once. One read answers both existence and the rebate lookup, and that answer is passed on so
// MarcarRapel does not search again. The flag is set and written right after the movement, so a
// second call does nothing.
int TAlbaranVenta::ApplyStock(db::Statement& sql) {
  if (GetStock()) return 0;
  db::Query query(*sql.GetDatabase(), *sql.GetTransaction());
  const auto [existe, hayRapel] = ExisteNumeroYRapel(query);
  if (!existe) return 0;
  MoverStock(sql, 1);
  SetStock(true);
  NotificaCambio();
  UpdateStockFlag(sql);
  MarcarRapel(sql, true, hayRapel);
  return 1;
}

// The mirror of ApplyStock: it acts only when the stock was applied, moves it back, clears the
// flag and removes the rebates.
int TAlbaranVenta::RevertStock(db::Statement& sql) {
  if (!GetStock()) return 0;
  db::Query query(*sql.GetDatabase(), *sql.GetTransaction());
  const auto [existe, hayRapel] = ExisteNumeroYRapel(query);
  if (!existe) return 0;
  MoverStock(sql, -1);
  SetStock(false);
  NotificaCambio();
  UpdateStockFlag(sql);
  MarcarRapel(sql, false, hayRapel);
  return 1;
}

// Without an earlier read, MarcarRapel looks up on its own whether any rebate is in force.
void TAlbaranVenta::ApplyRapel(db::Statement& sql) { MarcarRapel(sql, true); }

void TAlbaranVenta::RevertRapel(db::Statement& sql) { MarcarRapel(sql, false); }

std::pair<bool, bool> TAlbaranVenta::ExisteNumeroYRapel(db::Query& query) {
  query.SetSQL(kExisteNumeroYRapel);
  query.ParamByName("NUMEROSALIDA_").SetInteger(GetNumero());
  query.ParamByName("SERIE_").SetInteger(GetSerieCodigo());
  query.ParamByName("TIPO_").SetInteger(TIPO_);
  query.ParamByName("CLIENTE_").SetInteger(GetCliente().GetCliente());
  // FECHA is sent as its date alone, with the time dropped, for comparison with the rebate's start
  // and end.
  query.ParamByName("FECHA").SetDateTime(DateOf(FECHA));
  query.Open();
  // As ExisteNumero: exactly one row holds the key.
  const bool existe = query.Fields(0).AsInteger() == 1;
  const bool hayRapel = query.Fields(1).AsInteger() != 0;
  query.Close();
  return {existe, hayRapel};
}

// Uses separate queries to search rebates, load one and write the line. Every line first gets its
// warehouse defaulted and its article set as owner, even when no rebate is in force. A matching
// line takes the rebate with the lowest RAPEL_ for its article, family or subfamily; a missing
// family or subfamily binds an empty string. A line with no match is left untouched.
void TAlbaranVenta::MarcarRapel(db::Statement& sql, bool aplicar, std::optional<bool> rapelLeido) {
  db::Query busqueda(*sql.GetDatabase(), *sql.GetTransaction());
  db::Query carga(*sql.GetDatabase(), *sql.GetTransaction());
  db::Statement escritura(*sql.GetDatabase(), *sql.GetTransaction());
  // Most customers have no rebate in force on the note's day: one look for
  // the note spares every line its own search.
  bool hayRapel = false;
  if (rapelLeido) {
    hayRapel = *rapelLeido;
  } else {
    busqueda.SetSQL(kHayRapel);
    busqueda.ParamByName("CLIENTE_").SetInteger(GetCliente().GetCliente());
    busqueda.ParamByName("FECHA").SetDateTime(DateOf(FECHA));
    hayRapel = busqueda.OpenFirst();
    busqueda.Close();
  }
  for (TLineaAlmacen& linea : GetLineas()) {
    TArticulo& articulo = linea.GetArticulo();
    TAlmacen& almacen = linea.GetAlmacen();
    if (almacen.GetCodigoAlmacen().empty()) almacen.Assign(GetAlmacen());
    almacen.SetOwner(&articulo);
    if (!hayRapel) continue;

    const TSubFamilia* subFamilia = articulo.GetSubFamilia();
    const TFamilia* familia = articulo.GetFamilia();
    busqueda.SetSQL(
        "SELECT * FROM RAPEL R WHERE (CLIENTE_ = :CLIENTE_) AND (ARTICULO_ = :ARTICULO_ OR "
        "FAMILIA_ = :FAMILIA_ OR SUBFAMILIA_ = :SUBFAMILIA_) AND (FECHAINI <= :FECHA AND :FECHA "
        "<= FECHAFIN) ORDER BY RAPEL_ ASC ");
    busqueda.ParamByName("CLIENTE_").SetInteger(GetCliente().GetCliente());
    busqueda.ParamByName("ARTICULO_").SetString(articulo.GetArticulo());
    busqueda.ParamByName("FAMILIA_").SetString(familia ? familia->GetFamilia() : std::string());
    busqueda.ParamByName("SUBFAMILIA_")
        .SetString(subFamilia ? subFamilia->GetSubFamilia() : std::string());
    busqueda.ParamByName("FECHA").SetDateTime(DateOf(FECHA));
    if (!busqueda.OpenFirst()) {
      busqueda.Close();
      continue;
    }
    const int32_t codigo = busqueda.FieldByName("RAPEL_").AsInteger();
    busqueda.Close();

    TRapel rapel;
    rapel.SetRapel(codigo);
    // When applying, the amount stays 0 if the rebate row cannot be loaded, but the code is still
    // written; when reverting, both the amount and the code are set to 0.
    double importe = 0;
    if (rapel.Select(carga) > 0) {
      rapel.CalculaRapel(carga);
      if (aplicar) importe = rapel.CalculaImporteLinea(linea);
    }
    linea.SetRapelGenerado(aplicar ? importe : 0);
    linea.SetRapelCodigo(aplicar ? codigo : 0);
    linea.UpdateRapel(escritura);
  }
}

// ---------------------------------------------------------------------------
// Loyalty points

std::optional<TDocumento::TDatosPuntos> TAlbaranVenta::GetDatosPuntos() const {
  // Always returns a value, carrying the note's total and date. Each line contributes its article,
  // subfamily (empty when it has none) and brand codes, with its amount including VAT, surcharge
  // and the taxes on levies; for example, 100 + 21 + 5.2 gives 126.2.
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
