#include "model/documents/AlbaranCompra.h"

#include <memory>
#include <string_view>

#include "model/articles/Almacen.h"
#include "model/articles/Articulo.h"
#include "model/articles/ConjuntoDesgloses.h"
#include "model/articles/Desglose.h"
#include "model/articles/Iva.h"
#include "model/articles/Kit.h"
#include "model/articles/Pack.h"
#include "model/articles/Stock.h"
#include "model/core/Columnas.h"
#include "model/core/DesvioAvisos.h"
#include "model/core/GuardadoDocumento.h"
#include "model/core/Numeracion.h"
#include "model/core/ObjetoGestion.h"
#include "model/core/Serie.h"
#include "model/documents/ComunDocumentos.h"
#include "model/invoices/FacturaEntradaAlmacen.h"
#include "model/invoices/LineaAlmacen.h"
#include "model/parties/Proveedor.h"
#include "model/parties/Vendedor.h"
#include "model/treasury/FormaPago.h"
#include "platform/core/Exception.h"
#include "platform/db/Query.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "platform/ui/TituloAplicacion.h"
#include "util/uStringsUtils.h"

namespace {

// ENTRADAALMACEN's columns in the order the insert names them.
constexpr const char* kColumnasInsert[] = {
    "NUMEROENTRADA_",
    "SERIE_",
    "TIPO_",
    "PROVEEDOR_",
    "ALMACEN_",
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
    "STOCK",
    "REFERENCIA",
    "FACTURADO",
    "NUMBULTOS",
    "SUBTOTAL",
    "PORTES",
    "CODIVAPORTES",
    "PAGADO",
    "IVAPORTES",
    "RECPORTES",
    "SERVIDO",
    "PEDIDO",
    "FORMAPAGO_",
    "IMPIVAIMPESPECIAL",
    "PORIVAIMPESPECIAL",
    "RECIMPESPECIAL",
    "PORIMPESPECIAL",
    "TOTALIMPESPECIAL",
    "OBSERVACIONES",
    "PORRETENCION",
    "IMPRETENCION",
    "TOTALTASAS",
    "ANTICIPO",
    "CCARTANTICIPO",
    "ANTICIPOTOTAL",
    "FINALIZADO",
    "TOTALIVA_TASAS",
    "TOTALRECARGO_TASAS",
    "EA_FIRMA",
    "EA_FECHAFIRMA",
};
const columnas::Registro kRegistroInsert{"ENTRADAALMACEN", "insert (purchase delivery note)",
                                         kColumnasInsert};

// What the update sets, in its order; the invoiced flag and the served and
// ordered states are not the update's to change.
constexpr const char* kColumnasUpdate[] = {
    "PROVEEDOR_",
    "ALMACEN_",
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
    "STOCK",
    "REFERENCIA",
    "NUMBULTOS",
    "FINALIZADO",
    "SUBTOTAL",
    "PORTES",
    "CODIVAPORTES",
    "PAGADO",
    "IVAPORTES",
    "RECPORTES",
    "FORMAPAGO_",
    "OBSERVACIONES",
    "PORRETENCION",
    "IMPRETENCION",
    "TOTALTASAS",
    "IMPIVAIMPESPECIAL",
    "PORIVAIMPESPECIAL",
    "RECIMPESPECIAL",
    "PORIMPESPECIAL",
    "TOTALIMPESPECIAL",
    "ANTICIPO",
    "CCARTANTICIPO",
    "ANTICIPOTOTAL",
    "TOTALIVA_TASAS",
    "TOTALRECARGO_TASAS",
    "EA_FIRMA",
    "EA_FECHAFIRMA",
};
const columnas::Registro kRegistroUpdate{"ENTRADAALMACEN", "update (purchase delivery note)",
                                         kColumnasUpdate};

const std::string& TextoInsert() {
  static const std::string texto = [] {
    std::string columnas;
    std::string valores;
    for (const char* columna : kColumnasInsert) {
      if (!columnas.empty()) {
        columnas += ", ";
        valores += ", ";
      }
      columnas += columna;
      valores += std::string(":") + columna;
    }
    return "INSERT INTO ENTRADAALMACEN (" + columnas + ") VALUES (" + valores + ")";
  }();
  return texto;
}

const std::string& TextoUpdate() {
  static const std::string texto = [] {
    std::string t = "UPDATE ENTRADAALMACEN SET ";
    bool primera = true;
    for (const char* columna : kColumnasUpdate) {
      if (!primera) t += ", ";
      primera = false;
      t += std::string(columna) + " = :" + columna;
    }
    return t + " WHERE NUMEROENTRADA_ =:NUMEROENTRADA_ AND SERIE_ =:SERIE_ AND TIPO_ =:TIPO_";
  }();
  return texto;
}

constexpr const char* kSelect =
    "SELECT * FROM entradaalmacen e LEFT OUTER JOIN formapago fp ON e.formapago_=fp.formapago_ "
    "LEFT OUTER JOIN INTST_DECLARACION INTST ON INTST.ES='E' AND e.TIPO_=INTST.TIPO_ AND "
    "e.SERIE_=INTST.SERIE_ AND e.NUMEROENTRADA_=INTST.NUMERO_ AND INTST.NUM_LIN=0 "
    "WHERE e.numeroentrada_ = :NUMEROENTRADA_ AND e.SERIE_ = :SERIE_ AND e.TIPO_ = :TIPO_";

constexpr const char* kReload =
    "SELECT * FROM entradaalmacen WHERE numeroentrada_ = :NUMEROENTRADA_ AND SERIE_ = :SERIE_ AND "
    "TIPO_ = :TIPO_";

// The lines with their article, VAT types, unit, property values and
// variant factors, one row per stored property value (one for a line
// without any), a line's rows together. The served quantity comes first,
// rounded, so that it is the one read by name.
constexpr const char* kSelectLineas =
    "SELECT ROUND(L.CANT_SERVIDA,10) AS CANT_SERVIDA, L.*, A.*,I.*,I.IVA_ AS ARTIVAVENTA_, "
    "IC.*,IC.IVA_ AS ARTIVACOMPRA_,IVT.*,ICT.*,M.*,V.*,D.FACTOR AS FACTOR_DESG_V,D.FACTORCOMPRA "
    "AS FACTOR_DESG_C, D.PORTASA AS PORTASA_DESG, D.IMPTASA AS IMPTASA_DESG "
    "FROM LINEAENTRADA L JOIN ARTICULO A ON L.ARTICULO_=A.ARTICULO_ "
    "LEFT OUTER JOIN IVA I ON A.IVA_=I.IVA_ "
    "LEFT OUTER JOIN IVA IC ON A.IVACOMPRA_=IC.IVA_ "
    "LEFT OUTER JOIN IVA IVT ON A.IVAVENTATASAS_=IVT.IVA_ "
    "LEFT OUTER JOIN IVA ICT ON A.IVACOMPRATASAS_=ICT.IVA_ "
    "LEFT OUTER JOIN MAGNITUD M ON A.MAGNITUD_=M.MAGNITUD_ LEFT OUTER JOIN VAL_PROP_LIN_ENT V ON "
    "(L.TIPO_=V.TIPO_ AND L.SERIE_=V.SERIE_ AND L.NUMERO_=V.NUMERO_ AND L.NUM_LIN=V.NUM_LIN AND "
    "L.ARTICULO_=V.ARTICULO_) "
    "LEFT OUTER JOIN DESGLOSE D ON (V.DESGLOSE_=D.DESGLOSE_ AND L.TIPO_=V.TIPO_ AND "
    "L.SERIE_=V.SERIE_ AND L.NUMERO_=V.NUMERO_ AND L.NUM_LIN=V.NUM_LIN AND "
    "L.ARTICULO_=D.ARTICULO_) "
    "WHERE L.NUMERO_ = :NUMERO_ AND L.SERIE_ = :SERIE_ AND L.TIPO_ = :TIPO_ "
    "ORDER BY L.NUM_LIN ASC, V.PROPIEDAD_ ASC";

constexpr const char* kExisteNumero =
    "SELECT numeroentrada_ FROM entradaalmacen WHERE numeroentrada_ = :NUMEROENTRADA_ AND SERIE_ "
    "= :SERIE_ AND TIPO_ = :TIPO_";

constexpr const char* kUpdateStockFlag =
    "UPDATE ENTRADAALMACEN SET STOCK = :STOCK WHERE NUMEROENTRADA_ =:NUMEROENTRADA_ AND SERIE_ "
    "=:SERIE_ AND TIPO_ =:TIPO_";
const columnas::Registro kRegistroStockFlag{"ENTRADAALMACEN", "update (purchase stock flag)",
                                            kUpdateStockFlag};

constexpr const char* kDeleteReferencias =
    "DELETE FROM REFERENCIASENTRADA "
    "WHERE (TIPO_=:TIPO_ AND SERIE_=:SERIE_ AND NUMERO_=:NUMERO_) "
    "OR (TIPO_REF=:TIPO_ AND SERIE_REF=:SERIE_ AND NUMERO_REF=:NUMERO_)";

constexpr const char* kDelete =
    "DELETE FROM ENTRADAALMACEN WHERE NUMEROENTRADA_ = :NUMEROENTRADA_ AND SERIE_ = :SERIE_ AND "
    "TIPO_ = :TIPO_";

// Every row that carries a goods-in document's key, moved from the old
// series and number (:OLD_SERIE, :OLD_NUMERO) to the new ones (:NEW_SERIE,
// :NEW_NUMERO) of the document's own type. The lines come first and the
// header second, as the renumbering has always run; the rest follow so
// that nothing is left hanging from the old key.
constexpr const char* kRenumerar[] = {
    "UPDATE LINEAENTRADA SET SERIE_=:NEW_SERIE, NUMERO_=:NEW_NUMERO "
    "WHERE NUMERO_=:OLD_NUMERO AND SERIE_=:OLD_SERIE AND TIPO_=:TIPO_",
    "UPDATE ENTRADAALMACEN SET SERIE_=:NEW_SERIE, NUMEROENTRADA_=:NEW_NUMERO "
    "WHERE NUMEROENTRADA_=:OLD_NUMERO AND SERIE_=:OLD_SERIE AND TIPO_=:TIPO_",
    "UPDATE TEXTOS_ENTRADA SET SERIE_=:NEW_SERIE, NUMERO_=:NEW_NUMERO "
    "WHERE NUMERO_=:OLD_NUMERO AND SERIE_=:OLD_SERIE AND TIPO_=:TIPO_",
    "UPDATE VAL_PROP_LIN_ENT SET SERIE_=:NEW_SERIE, NUMERO_=:NEW_NUMERO "
    "WHERE NUMERO_=:OLD_NUMERO AND SERIE_=:OLD_SERIE AND TIPO_=:TIPO_",
    "UPDATE INTST_DECLARACION SET SERIE_=:NEW_SERIE, NUMERO_=:NEW_NUMERO "
    "WHERE ES='E' AND NUMERO_=:OLD_NUMERO AND SERIE_=:OLD_SERIE AND TIPO_=:TIPO_",
    "UPDATE REFERENCIASENTRADA SET SERIE_=:NEW_SERIE, NUMERO_=:NEW_NUMERO "
    "WHERE NUMERO_=:OLD_NUMERO AND SERIE_=:OLD_SERIE AND TIPO_=:TIPO_",
    "UPDATE REFERENCIASENTRADA SET SERIE_REF=:NEW_SERIE, NUMERO_REF=:NEW_NUMERO "
    "WHERE NUMERO_REF=:OLD_NUMERO AND SERIE_REF=:OLD_SERIE AND TIPO_REF=:TIPO_ "
    "AND COALESCE(ES_REF, 'E')='E'",
    "UPDATE REFERENCIASSALIDA SET SERIE_REF=:NEW_SERIE, NUMERO_REF=:NEW_NUMERO "
    "WHERE NUMERO_REF=:OLD_NUMERO AND SERIE_REF=:OLD_SERIE AND TIPO_REF=:TIPO_ AND ES_REF='E'",
    "UPDATE VTOANTIPAGO SET SERIE_=:NEW_SERIE, NUMEROENTRADA_=:NEW_NUMERO "
    "WHERE NUMEROENTRADA_=:OLD_NUMERO AND SERIE_=:OLD_SERIE AND TIPO_=:TIPO_",
    "UPDATE REFERENCIASVTO SET SERIE_=:NEW_SERIE, NUMERODOC_=:NEW_NUMERO "
    "WHERE NUMERODOC_=:OLD_NUMERO AND SERIE_=:OLD_SERIE AND TIPODOC_=:TIPO_ AND ES='E'",
    "UPDATE REFERENCIASVTO SET SERIE_REF=:NEW_SERIE, NUMDOC_REF=:NEW_NUMERO "
    "WHERE NUMDOC_REF=:OLD_NUMERO AND SERIE_REF=:OLD_SERIE AND TIPO_REF=:TIPO_ AND ES='E'",
};
constexpr size_t kRenumerarCabecera = 1;

constexpr const char* kErrorAnticipo = "El anticipo no puede superar el total del documento";

// An article or variant stored without a purchase factor (NULL reads 0)
// counts its units one by one: a factor of 0 would take the goods in and
// count none of them.
double FactorCompra(double factor) { return factor != 0 ? factor : 1; }

const char* SiNo(bool valor) { return valor ? "S" : "N"; }

using documentos::Recortado;

// The kind's name in the save's messages; other kinds show nothing.
const char* NombreTipo(int tipo) {
  switch (tipo) {
    case 8:
      return "Presupuesto de Compra";
    case 9:
      return "Pedido de Compra";
    case 10:
      return "Albarán de Compra";
    default:
      return nullptr;
  }
}

using documentos::Aviso;

// Readers of a row's columns where NULL is the type's empty value.
using Fila = documentos::FilaDocumento;

// What SetDatos and ReloadCabecera read alike from the header's row, in the
// row's order. Neither loads the objects it reads a code for (the VAT of the
// carriage, of the special tax): SetDatos loads them after, a reload does
// not.

// The number, the amounts, the invoice that holds the note, the date, the
// discount and the code of the carriage's VAT.
void LeerImportes(TAlbaranCompra& a, const Fila& f) {
  a.SetNumero(f.Entero("NUMEROENTRADA_"));
  a.BASE1 = f.Real("BASE1");
  a.BASE2 = f.Real("BASE2");
  a.BASE3 = f.Real("BASE3");
  a.BASEEXENTA = f.Real("BASEEXENTA");
  a.TOTALIVA = f.Real("TOTALIVA");
  a.TOTALRECARGO = f.Real("TOTALRECARGO");
  a.TOTALBASE = f.Real("TOTALBASE");
  a.SetFacturado(f.Si("FACTURADO"));
  if (a.GetFacturado()) {
    // The invoice that loads its notes is what they show, whatever the
    // note's own row says.
    if (a.Factura != nullptr) {
      a.SERIEFAC_ = a.Factura->GetSerieCodigo();
      a.FACTURA_ = a.Factura->GetNumero();
      a.FECHAFAC = a.Factura->GetFecha();
    } else {
      a.SERIEFAC_ = f.Entero("SERIEFAC_");
      a.FACTURA_ = f.Entero("FACTURA_");
      a.FECHAFAC = f.Fecha("FECHAFAC");
    }
  }
  a.FECHA = f.Fecha("FECHA");
  a.IMPORTEDTO = f.Real("IMPORTEDTO");
  a.SetPorRecFinanciero(f.Real("PORRECFINANCIERO"));
  a.SetImporteRecFinanciero(f.Real("IMPORTERECFINANCIERO"));
  a.IVA1 = f.Real("IVA1");
  a.IVA2 = f.Real("IVA2");
  a.IVA3 = f.Real("IVA3");
  a.SetTotal(f.Real("TOTAL"));
  a.NOMPROVEEDOR = f.Texto("NOMPROVEEDOR");
  a.NUMBULTOS = f.Entero("NUMBULTOS");
  a.NUMLINEAS = f.Entero("NUMLINEAS");
  a.PORDTO = f.Real("PORDTO");
  a.GetIvaPortes().SetCodigoIva(f.Entero("CODIVAPORTES"));
}

// The carriage, surcharges, reference, subtotal and the stock and paid
// flags.
void LeerPortes(TAlbaranCompra& a, const Fila& f) {
  a.PORTES = f.Real("PORTES");
  a.IVAPORTES = f.Real("IVAPORTES");
  a.RECPORTES = f.Real("RECPORTES");
  a.RECARGO1 = f.Real("RECARGO1");
  a.RECARGO2 = f.Real("RECARGO2");
  a.RECARGO3 = f.Real("RECARGO3");
  a.REFERENCIA = f.Texto("REFERENCIA");
  a.SUBTOTAL = f.Real("SUBTOTAL");
  a.SetStock(f.Si("STOCK"));
  a.SetCobrado(f.Si("PAGADO"));
}

// The remarks, withholding, taxes, special tax and the code of its VAT.
void LeerTasas(TAlbaranCompra& a, const Fila& f) {
  a.OBSERVACIONES = f.Texto("OBSERVACIONES");
  a.IMPRETENCION = f.Real("IMPRETENCION");
  a.TOTALTASAS = f.Real("TOTALTASAS");
  a.TOTALIVA_TASAS = f.Real("TOTALIVA_TASAS");
  a.TOTALRECARGO_TASAS = f.Real("TOTALRECARGO_TASAS");
  a.PORIMPESPECIAL = f.Real("PORIMPESPECIAL");
  a.TOTALIMPESPECIAL = f.Real("TOTALIMPESPECIAL");
  a.GetIvaImpEspecial().SetCodigoIva(f.Entero("PORIVAIMPESPECIAL"));
}

}  // namespace

TAlbaranCompra::TAlbaranCompra() {
  TEntradaAlmacen::SetTipo(kTipo);
  SetNombreClase("TAlbaranCompra");
}

TAlbaranCompra::~TAlbaranCompra() = default;

void TAlbaranCompra::SetTipo(int32_t) {}

// ---------------------------------------------------------------------------
// Loading

int TAlbaranCompra::Select(db::Query& query) {
  query.SetSQL(kSelect);
  query.ParamByName("NUMEROENTRADA_").SetInteger(GetNumero());
  query.ParamByName("SERIE_").SetInteger(GetSerieCodigo());
  query.ParamByName("TIPO_").SetInteger(GetTipo());
  query.Open();
  const int filas = query.IsEmpty() ? 0 : query.RecordCount();
  if (filas > 0) {
    query.First();
    SetDatos(query);
  }
  query.Close();
  LoadLineas(query);
  query.Close();
  SetNuevo(false);
  SetModificado(false);
  return filas;
}

void TAlbaranCompra::SetDatos(db::Command& row) {
  db::Query query(*row.GetDatabase(), *row.GetTransaction());
  const Fila f{row};
  int32_t tipo = GetTipo();
  try {
    tipo = f.Entero("TIPO_");
    SetTipo(tipo);
    LeerImportes(*this, f);
    if (GetIvaPortes().GetCodigoIva() > 0) GetIvaPortes().Select(query);
    LeerPortes(*this, f);

    GetSerie().SetSerie(f.Entero("SERIE_"));
    GetSerie().Select(query);
    GetProveedor().SetProveedor(f.Texto("PROVEEDOR_"));
    GetProveedor().Select(query);
    GetAlmacen().SetCodigoAlmacen(f.Texto("ALMACEN_"));
    GetAlmacen().Select(query);
    GetVendedor().Vendedor = f.Texto("VENDEDOR_");
    if (!GetVendedor().Vendedor.empty()) GetVendedor().Select(query);

    GetFormaPago().SetDatos(row);

    LeerTasas(*this, f);
    if (GetIvaImpEspecial().GetCodigoIva() > 0) GetIvaImpEspecial().Select(query);
    IMPIVAIMPESPECIAL = f.Real("IMPIVAIMPESPECIAL");
    RECIMPESPECIAL = f.Real("RECIMPESPECIAL");
    if (tipo == kTipo) {
      ANTICIPO = f.Real("ANTICIPO");
      ANTICIPOTOTAL = f.Real("ANTICIPOTOTAL");
      LoadAnticipos(query);
    }
    FINALIZADO = f.Si("FINALIZADO");
    // The note's Intrastat terms are those of its declaration, not the
    // supplier's own.
    TProveedor::Datos& proveedor = GetProveedor().GetDatos();
    proveedor.INTST_CONDICIONES_ = f.Texto("CONDICIONES_");
    proveedor.INTST_NATURALEZA_ = f.Entero("NATURALEZA_");
    proveedor.INTST_TRANSPORTE_ = f.Entero("TRANSPORTE_");
    proveedor.INTST_PUERTO_ = f.Entero("PUERTO_");
    proveedor.INTST_REG_ = f.Entero("REG_");
  } catch (const Exception& e) {
    if (tipo == 9)
      Aviso("SetDatos - Pedido de Compra: \n\n" + e.Message());
    else if (tipo == kTipo)
      Aviso("SetDatos - Albarán de Compra: \n\n" + e.Message());
  }
}

int TAlbaranCompra::ReloadCabecera(db::Query& query) {
  query.SetSQL(kReload);
  query.ParamByName("NUMEROENTRADA_").SetInteger(GetNumero());
  query.ParamByName("SERIE_").SetInteger(GetSerieCodigo());
  query.ParamByName("TIPO_").SetInteger(GetTipo());
  query.Open();
  const int filas = query.IsEmpty() ? 0 : query.RecordCount();
  if (filas > 0) {
    const Fila f{query};
    SetTipo(f.Entero("TIPO_"));
    LeerImportes(*this, f);
    LeerPortes(*this, f);
    SetServido(f.Entero("SERVIDO"));
    SetPedido(f.Entero("PEDIDO"));
    GetSerie().SetSerie(f.Entero("SERIE_"));
    GetProveedor().SetProveedor(f.Texto("PROVEEDOR_"));
    GetAlmacen().SetCodigoAlmacen(f.Texto("ALMACEN_"));
    GetVendedor().Vendedor = f.Texto("VENDEDOR_");
    LeerTasas(*this, f);
    IMPIVAIMPESPECIAL = f.Real("IMPIVAIMPESPECIAL");
    RECIMPESPECIAL = f.Real("RECIMPESPECIAL");
  }
  query.Close();
  SetNuevo(false);
  SetModificado(false);
  return filas;
}

int TAlbaranCompra::LoadLineas(db::Query& query) {
  ClearLineas();
  const int tipo = GetTipo();
  query.SetSQL(kSelectLineas);
  query.ParamByName("NUMERO_").SetInteger(GetNumero());
  query.ParamByName("SERIE_").SetInteger(GetSerieCodigo());
  query.ParamByName("TIPO_").SetInteger(tipo);
  query.Open();
  if (!query.IsEmpty()) {
    // Texts, variants and packs are read on a second query while this one
    // stays on the lines' rows.
    db::Query interna(*query.GetDatabase(), *query.GetTransaction());
    query.First();
    while (!query.Eof()) {
      const int32_t numLin = query.FieldByName("NUM_LIN").AsInteger();
      TLineaAlmacen& linea = AddLinea();
      TArticulo& articulo = linea.GetArticulo();
      // The article as it is now; what the line stored with it comes first
      // in the row and is read below.
      try {
        articulo.SetDatos(query);
      } catch (const std::exception&) {
      }
      // The purchase factor the line's stock moves by is the article's.
      if (db::Field& factor = query.FieldByName("FACTORCOMPRA"); !factor.IsNull())
        articulo.SetFactorCompra(factor.AsDouble());
      // The line's VAT is the article's purchase VAT.
      if (db::Field& iva = query.FieldByName("ARTIVACOMPRA_"); !iva.IsNull()) {
        articulo.GetIvaCompra().SetCodigoIva(iva.AsInteger());
        articulo.GetIvaCompra().Select(interna);
        interna.Close();
      }
      linea.LoadDeFila(query, interna);
      // The line keeps the VAT it was stored with: its recomputation reads
      // the article's purchase VAT, so that one takes the line's rates.
      articulo.GetIvaCompra().SetIva(linea.GetIva());
      articulo.GetIvaCompra().SetRec(linea.GetRecargo());
      // The quantity of the kind: what was served of a note, what was
      // ordered of an order, the proposal's own.
      if (tipo == 9 && linea.GetCantPedida() > 0)
        linea.SetCantidad(RoundDecimales(linea.GetCantPedida(), 10));
      if (tipo == kTipo && linea.GetCantServida() > 0) linea.SetCantidad(linea.GetCantServida());
      // A loaded line always carries the note's warehouse and salesperson.
      linea.GetAlmacen().Assign(GetAlmacen());
      linea.Vendedor.Vendedor = GetVendedor().Vendedor;
      auto pack = std::make_unique<TPack>();
      pack->SetCodigoKit(articulo.GetArticulo());
      if (pack->Exists(interna)) {
        pack->Select(interna);
        linea.Kit = std::move(pack);
        linea.LineaKit = true;
      }
      interna.Close();
      // The variant step may have read on to the next line; otherwise the
      // rest of this line's rows are passed over.
      while (!query.Eof() && query.FieldByName("NUM_LIN").AsInteger() == numLin) query.Next();
    }
  }
  const int filas = query.IsEmpty() ? 0 : query.RecordCount();
  // The order reads on from the same rows.
  if (tipo != 9) query.Close();
  SetServido(ComputeServido());
  return filas;
}

// ---------------------------------------------------------------------------
// Saving

void TAlbaranCompra::BindCabecera(db::Command& sql) const {
  // Only the parameters the statement holds: the update names fewer.
  auto p = [&](std::string_view nombre) { return sql.FindParam(nombre); };
  auto texto = [&](std::string_view nombre, const std::string& valor) {
    if (db::Param* param = p(nombre)) param->SetString(valor);
  };
  auto entero = [&](std::string_view nombre, int64_t valor) {
    if (db::Param* param = p(nombre)) param->SetInteger(valor);
  };
  auto real = [&](std::string_view nombre, double valor) {
    if (db::Param* param = p(nombre)) param->SetDouble(valor);
  };
  auto nulo = [&](std::string_view nombre) {
    if (db::Param* param = p(nombre)) param->SetNull();
  };

  entero("NUMEROENTRADA_", GetNumero());
  entero("SERIE_", GetSerieCodigo());
  entero("TIPO_", GetTipo());
  texto("PROVEEDOR_", GetProveedor().GetProveedor());
  texto("ALMACEN_", GetAlmacen().GetCodigoAlmacen());
  if (GetVendedor().Vendedor.empty())
    nulo("VENDEDOR_");
  else
    texto("VENDEDOR_", GetVendedor().Vendedor);
  texto("NOMVENDEDOR", GetVendedor().GetNombre());
  if (db::Param* param = p("FECHA")) param->SetDateTime(FECHA);
  entero("NUMLINEAS", GetLineas().Count());
  // The supplier's name as the supplier has it now, not the note's copy.
  texto("NOMPROVEEDOR", GetProveedor().GetDatos().NOMBRE);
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
  texto("PAGADO", SiNo(GetCobrado()));
  real("IVAPORTES", IVAPORTES);
  real("RECPORTES", RECPORTES);
  entero("SERVIDO", 0);
  entero("PEDIDO", 0);
  if (const int16_t formaPago = GetFormaPago().GetFormaPago(); formaPago == 0)
    nulo("FORMAPAGO_");
  else
    entero("FORMAPAGO_", formaPago);
  real("IMPIVAIMPESPECIAL", IMPIVAIMPESPECIAL);
  entero("PORIVAIMPESPECIAL", GetIvaImpEspecial().GetCodigoIva());
  real("RECIMPESPECIAL", RECIMPESPECIAL);
  real("PORIMPESPECIAL", PORIMPESPECIAL);
  real("TOTALIMPESPECIAL", TOTALIMPESPECIAL);
  if (db::Param* param = p("OBSERVACIONES")) param->SetVariant(Variant(OBSERVACIONES));
  real("PORRETENCION", 0);
  real("IMPRETENCION", IMPRETENCION);
  real("TOTALTASAS", TOTALTASAS);
  real("ANTICIPO", ANTICIPO);
  // Named by the statement and never given a value: it stays NULL.
  nulo("CCARTANTICIPO");
  real("ANTICIPOTOTAL", ANTICIPOTOTAL);
  texto("FINALIZADO", SiNo(FINALIZADO));
  real("TOTALIVA_TASAS", TOTALIVA_TASAS);
  real("TOTALRECARGO_TASAS", TOTALRECARGO_TASAS);
  if (p("EA_FIRMA") && p("EA_FECHAFIRMA")) SetParamsFirma(sql, "EA_FIRMA", "EA_FECHAFIRMA");
}

void TAlbaranCompra::CheckAnticipo() {
  if (GetTipo() != kTipo) return;
  const double anticipo = RoundDecimales(ANTICIPOTOTAL, 2);
  const double total = RoundDecimales(GetTotal(), 2);
  if (anticipo > 0 && anticipo > total) throw Exception(kErrorAnticipo);
  if (anticipo > 0 && total > 0 && anticipo >= total) SetCobrado(true);
}

void TAlbaranCompra::CheckTercero(db::Query& query) {
  const int tipo = GetTipo();
  // A code longer than the column names no supplier: the lookup would only
  // raise the database's truncation error.
  const std::string& codigo = GetProveedor().GetProveedor();
  auto existeProveedor = [&] {
    return !codigo.empty() && codigo.size() <= TProveedor::kAnchoCodigo &&
           GetProveedor().Exists(query);
  };
  if (tipo == 8 || tipo == 9) {
    const std::string posible = Recortado(GetCodigoPosibleProveedor());
    if (Recortado(codigo).empty() && posible.empty())
      throw Exception("¡Indique un proveedor/posible proveedor!");
    if (!codigo.empty() && !existeProveedor()) throw Exception("¡El proveedor indicado no existe!");
    if (!posible.empty() && !ExistePosibleProveedor(query))
      throw Exception("¡El posible proveedor indicado no existe!");
    return;
  }
  if (!existeProveedor()) throw Exception("¡El proveedor indicado no existe!");
}

void TAlbaranCompra::CheckCabecera(db::Query& query, bool comprobarTercero) {
  if (GetSerie().Select(query) < 1) throw Exception("¡La serie indicada no existe!");
  if (GetFormaPago().GetFormaPago() != 0 && !GetFormaPago().Exists(query))
    throw Exception("¡La forma de pago indicada no existe!");
  if (comprobarTercero) CheckTercero(query);
  if (GetAlmacen().Select(query) < 1) throw Exception("¡El almacén indicado no existe!");
}

void TAlbaranCompra::MostrarError(const char* operacion, const std::string& texto) const {
  const int tipo = GetTipo();
  // The advance's refusal speaks for itself; any other error says where it
  // came from.
  if (tipo == kTipo && texto.find("anticipo") != std::string::npos) {
    Aviso(texto, ui::MsgIcon::Information);
    return;
  }
  if (const char* nombre = NombreTipo(tipo))
    Aviso(std::string(operacion) + " - " + nombre + ": \n\n" + texto);
}

int TAlbaranCompra::InsertarDocumento(db::Statement& sql, bool comprobarProveedor) {
  db::Query query(*sql.GetDatabase(), *sql.GetTransaction());
  const int tipo = GetTipo();
  // An order saved without the supplier check takes its party as it comes;
  // a proposal's is checked whatever the caller asks.
  CheckCabecera(query, comprobarProveedor || tipo == 8);

  if (GetNumero() == 0 && (tipo == 9 || tipo == kTipo)) {
    const int32_t numero = TNumeracion().Numerar(
        GetSerie(), TNumeracion::ContadorDocumento(TClaseDocumento::EntradaAlmacen, tipo), query,
        sql, TNumeracion::UsadosEntrada(tipo, GetSerieCodigo()));
    SetNumero(numero);
  }

  sql.SetSQL(TextoInsert());
  BindCabecera(sql);
  const int filas = TObjetoGestion::ExecuteAndClose(sql);
  if (filas < 1) return 0;

  InsertLineas(sql);
  if (tipo == kTipo) SincronizarAnticipos(sql, true);
  SetNuevo(false);
  SetModificado(false);
  return filas;
}

int TAlbaranCompra::Insert(db::Statement& sql) { return DoInsert(sql, true); }

int TAlbaranCompra::DoInsert(db::Statement& sql, bool comprobarProveedor) {
  int resultado = 0;
  try {
    resultado = TGuardadoDocumento::Ejecutar(*this, *sql.GetTransaction(), [&] {
      CheckAnticipo();
      return InsertarDocumento(sql, comprobarProveedor);
    });
  } catch (const ELineaMostrada&) {
    // The line has shown its message.
    resultado = 0;
  } catch (const std::exception& e) {
    MostrarError("Save", e.what());
    resultado = 0;
  }
  NotificaCambio();
  return resultado;
}

int TAlbaranCompra::ActualizarDocumento(db::Statement& sql) {
  db::Query query(*sql.GetDatabase(), *sql.GetTransaction());
  CheckCabecera(query, true);

  sql.SetSQL(TextoUpdate());
  BindCabecera(sql);
  const int filas = TObjetoGestion::ExecuteAndClose(sql);
  // A document whose key is not stored has nothing to update: its lines and
  // dues would hang from no header.
  if (filas < 1) return 0;

  const int tipo = GetTipo();
  if (tipo == 8 || tipo == 9) {
    SaveLineas(sql);
  } else if (tipo == kTipo) {
    SincronizarAnticipos(sql, true);
    SaveLineas(sql);
  }
  return filas;
}

int TAlbaranCompra::Update(db::Statement& sql) {
  try {
    CheckAnticipo();
  } catch (const std::exception& e) {
    Aviso(e.what(), ui::MsgIcon::Information);
    return 0;
  }
  SetNuevo(false);
  SetModificado(false);
  try {
    return TGuardadoDocumento::Ejecutar(*this, *sql.GetTransaction(),
                                        [&] { return ActualizarDocumento(sql); });
  } catch (const ELineaMostrada&) {
    return 0;
  } catch (const std::exception& e) {
    MostrarError("Update", e.what());
    return 0;
  }
}

int TAlbaranCompra::DeleteReferencias(db::Statement& sql) {
  sql.SetSQL(kDeleteReferencias);
  sql.ParamByName("TIPO_").SetInteger(GetTipo());
  sql.ParamByName("SERIE_").SetInteger(GetSerieCodigo());
  sql.ParamByName("NUMERO_").SetInteger(GetNumero());
  const int filas = TObjetoGestion::ExecuteAndClose(sql);
  DeleteAllLineas(sql);
  return filas;
}

int TAlbaranCompra::Delete(db::Statement& sql) {
  SetNuevo(false);
  SetModificado(false);
  DeleteReferencias(sql);
  DeleteAnticipos(sql);
  DeleteReferenciasVto(sql);
  sql.SetSQL(kDelete);
  sql.ParamByName("NUMEROENTRADA_").SetInteger(GetNumero());
  sql.ParamByName("SERIE_").SetInteger(GetSerieCodigo());
  sql.ParamByName("TIPO_").SetInteger(GetTipo());
  return TObjetoGestion::ExecuteAndClose(sql);
}

// ---------------------------------------------------------------------------
// Totals

void TAlbaranCompra::CalculateTotales(db::Query&) {
  NotificaAntesCalcular();

  TOTALBASE = 0;
  TOTALIVA = 0;
  TOTALRECARGO = 0;
  TOTALIVA_TASAS = 0;
  TOTALRECARGO_TASAS = 0;
  int32_t bultos = 0;
  double retencion = 0;
  double tasas = 0;

  // Each line's amounts are rounded as they are added; the levies' taxes
  // as they come. No floating-point mode is changed: the roundings are
  // explicit, halves away from zero.
  int32_t i = 0;
  for (TLineaAlmacen& linea : GetLineas()) {
    linea.SetNumLin(i++);
    linea.GetAlmacen().SetCodigoAlmacen(GetAlmacen().GetCodigoAlmacen());
    linea.Recalcular();
    bultos += linea.GetBultosLin();
    TOTALBASE += R2(linea.GetImporteTotal());
    TOTALIVA += R2(linea.GetImporteIva());
    TOTALRECARGO += R2(linea.GetImporteRecargo());
    TOTALIVA_TASAS += linea.GetImpIvaTasas();
    TOTALRECARGO_TASAS += linea.GetImpRecargoTasas();
    retencion += linea.GetImpRetencion();
    tasas += linea.GetImporteTasas();
  }
  NUMLINEAS = GetLineas().Count();
  if (bultos > 0) NUMBULTOS = bultos;

  // The lines' totals are net of the withholding, unless the supplier's
  // kind of withholding keeps it out of the base; they carry the levies,
  // which the base does not.
  const TProveedor::Datos& proveedor = GetProveedor().GetDatos();
  if (proveedor.TIPORETENCION != 5) TOTALBASE += retencion;
  TOTALBASE -= tasas;

  SUBTOTAL = TOTALBASE;
  IMPORTEDTO = SUBTOTAL * PORDTO / 100;
  SUBTOTAL -= IMPORTEDTO;
  SetImporteRecFinanciero(SUBTOTAL * GetPorRecFinanciero() / 100);
  TOTALIMPESPECIAL = SUBTOTAL * PORIMPESPECIAL / 100;

  TOTALBASE -= TOTALBASE * PORDTO / 100;
  TOTALIVA -= TOTALIVA * PORDTO / 100;
  TOTALRECARGO -= TOTALRECARGO * PORDTO / 100;

  IVAPORTES = 0;
  RECPORTES = 0;
  if (proveedor.TIPOIVA != 2) {
    IVAPORTES = PORTES * GetIvaPortes().GetIva() / 100;
    IMPIVAIMPESPECIAL = TOTALIMPESPECIAL * GetIvaImpEspecial().GetIva() / 100;
    if (proveedor.TIPOIVA == 3) {
      RECPORTES = PORTES * GetIvaPortes().GetRec() / 100;
      RECIMPESPECIAL = TOTALIMPESPECIAL * GetIvaImpEspecial().GetRec() / 100;
    }
  }
  IMPRETENCION = retencion;
  TOTALTASAS = tasas;

  TOTALBASE += PORTES;
  TOTALIVA += IVAPORTES;
  TOTALRECARGO += RECPORTES;

  // A supplier in another EU country, or an operation of kind 04, bears no
  // VAT here: its total is the base and the surcharge, as computed.
  if (proveedor.CEE == 'S' || proveedor.TIPOOPER == "04") {
    TOTALIVA = 0;
    TOTALRECARGO = 0;
    SetTotal(TOTALBASE + GetImporteRecFinanciero());
  } else {
    SUBTOTAL = R2(SUBTOTAL);
    TOTALBASE = R2(TOTALBASE);
    TOTALIVA = R2(TOTALIVA);
    TOTALRECARGO = R2(TOTALRECARGO);
    SetImporteRecFinanciero(R2(GetImporteRecFinanciero()));
    IMPORTEDTO = R2(IMPORTEDTO);
    SetTotal(TOTALBASE + TOTALIVA + TOTALRECARGO + GetImporteRecFinanciero() + TOTALTASAS +
             TOTALIVA_TASAS + TOTALRECARGO_TASAS + TOTALIMPESPECIAL + IMPIVAIMPESPECIAL +
             RECIMPESPECIAL);
  }

  NotificaCambio();
}

void TAlbaranCompra::CalculateDescuentosLinea(TLineaAlmacen& linea) const {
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

bool TAlbaranCompra::ExisteNumero(db::Query& query) {
  query.SetSQL(kExisteNumero);
  query.ParamByName("NUMEROENTRADA_").SetInteger(GetNumero());
  query.ParamByName("SERIE_").SetInteger(GetSerieCodigo());
  query.ParamByName("TIPO_").SetInteger(GetTipo());
  return query.ForEachRow([](db::Query&) {}) == 1;
}

int TAlbaranCompra::UpdateStockFlag(db::Statement& sql) {
  sql.SetSQL(kUpdateStockFlag);
  sql.ParamByName("STOCK").SetString(SiNo(GetStock()));
  sql.ParamByName("NUMEROENTRADA_").SetInteger(GetNumero());
  sql.ParamByName("SERIE_").SetInteger(GetSerieCodigo());
  sql.ParamByName("TIPO_").SetInteger(GetTipo());
  return TObjetoGestion::ExecuteAndClose(sql);
}

void TAlbaranCompra::MoverStock(db::Statement& sql, double s) {
  // Goods coming in create the rows they need; goods going back out only
  // move the rows there are.
  const bool entrada = s < 0;
  db::Query query(*sql.GetDatabase(), *sql.GetTransaction());
  for (TLineaAlmacen& linea : GetLineas()) {
    TArticulo& articulo = linea.GetArticulo();
    if (!articulo.GetAfectaStock()) continue;
    TAlmacen& almacen = linea.GetAlmacen();
    if (almacen.GetCodigoAlmacen().empty()) almacen.Assign(GetAlmacen());
    almacen.SetOwner(&articulo);
    almacen.SetSincronizado(false);
    if (entrada && !articulo.ExistsArtAlmacen(query, almacen.GetCodigoAlmacen())) {
      // The new row starts empty: what comes in is the movement below.
      almacen.SetStock(0);
      almacen.SetExMin(0);
      almacen.SetExMax(0);
      almacen.InsertArtAlmacen(sql);
    }

    TDesglose* desglose = articulo.GetDesgloses().GetDesgloseSeleccionado();
    const double cantidad = linea.GetCantidad();
    if (desglose == nullptr)
      almacen.UpdateStock(sql, cantidad * FactorCompra(articulo.GetFactorCompra()) * s);
    else if (desglose->IsDesgloseFijo())
      almacen.UpdateStock(sql, cantidad * FactorCompra(desglose->GetFactorCompra()) * s);

    if (linea.Kit) {
      for (int i = 0; i < linea.Kit->GetArticulosCount(); ++i) {
        TArticulo* componente = linea.Kit->GetArticulo(i);
        if (componente == nullptr) continue;
        almacen.SetOwner(componente);
        almacen.UpdateStock(sql, componente->GetFactor() * cantidad * s);
      }
    }
    almacen.SetOwner(nullptr);

    if (desglose == nullptr) continue;
    if (entrada) {
      if (!desglose->Exists(query)) desglose->Insert(sql);
      if (desglose->IsDesgloseFijo() && !desglose->ExistsDesgAlmacen(query, almacen)) {
        TStock* stock = desglose->AddStock();
        stock->GetAlmacen().SetCodigoAlmacen(almacen.GetCodigoAlmacen());
        stock->Insert(sql);
      } else {
        desglose->LoadStock(query);
      }
    }
    desglose->UpdateStock(sql, almacen, cantidad * FactorCompra(desglose->GetFactorCompra()) * s);
  }
}

// Only a delivery note moves stock: a proposal or an order is goods still to
// come, whatever its flag says.
bool TAlbaranCompra::MueveStockAhora() const { return GetMueveStock() && GetTipo() == kTipo; }

int TAlbaranCompra::ApplyStock(db::Statement& sql) {
  if (GetStock() || !MueveStockAhora()) return 0;
  db::Query query(*sql.GetDatabase(), *sql.GetTransaction());
  if (!ExisteNumero(query)) return 0;
  CalculateTotales(query);
  MoverStock(sql, -1);
  SetStock(true);
  NotificaCambio();
  UpdateStockFlag(sql);
  return 1;
}

int TAlbaranCompra::RevertStock(db::Statement& sql) {
  if (!GetStock() || !MueveStockAhora()) return 0;
  db::Query query(*sql.GetDatabase(), *sql.GetTransaction());
  if (!ExisteNumero(query)) return 0;
  CalculateTotales(query);
  MoverStock(sql, 1);
  SetStock(false);
  NotificaCambio();
  UpdateStockFlag(sql);
  return 1;
}

// ---------------------------------------------------------------------------
// Renumbering

int TAlbaranCompra::UpdateNumeracion(db::Statement& sql, int32_t serieAntes, int32_t numeroAntes) {
  SetNuevo(false);
  SetModificado(false);
  // All or nothing: a document half moved would have its lines under one
  // key and its header under another.
  db::PuntoGuardado punto(*sql.GetTransaction());
  try {
    int filas = 0;
    for (size_t i = 0; i < std::size(kRenumerar); ++i) {
      sql.SetSQL(kRenumerar[i]);
      sql.ParamByName("NEW_SERIE").SetInteger(GetSerieCodigo());
      sql.ParamByName("NEW_NUMERO").SetInteger(GetNumero());
      sql.ParamByName("OLD_SERIE").SetInteger(serieAntes);
      sql.ParamByName("OLD_NUMERO").SetInteger(numeroAntes);
      sql.ParamByName("TIPO_").SetInteger(GetTipo());
      const int n = TObjetoGestion::ExecuteAndClose(sql);
      if (i == kRenumerarCabecera) filas = n;
    }
    punto.Release();
    return filas;
  } catch (const Exception& e) {
    sql.Close();
    punto.Rollback();
    Aviso("UpdateNumeración - Albarán de Compra: \n\n" + e.Message());
    return 0;
  }
}
