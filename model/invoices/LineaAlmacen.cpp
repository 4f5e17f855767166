/*
 * Stores and loads a warehouse document line that lives on one of two sides: goods-out
 * (LINEASALIDA and its satellite tables, ES 'S') or goods-in (LINEAENTRADA, ES 'E'). The side
 * follows whichever owner pointer is set, and Salida wins over Entrada. A single column table
 * binds and reads the row's columns on both sides, and TextosLado supplies each side's statement
 * texts, so every step is written once. Insert and Update write the row and then its dependent
 * rows: the selected variant's property values, the free texts, Intrastat and the sales-side
 * extension. Load reads the row joined with its property values, then the variant, links, texts
 * and extension. Recalcular and RecalcularImportes derive the amounts from quantity, price,
 * discounts and the party's tax settings. Every keyed operation throws when the line has no
 * document.
 */
#include "model/invoices/LineaAlmacen.h"

#include <cmath>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "model/articles/Almacen.h"
#include "model/articles/Articulo.h"
#include "model/articles/ConjuntoDesgloses.h"
#include "model/articles/ConjuntoPropiedades.h"
#include "model/articles/Desglose.h"
#include "model/articles/Familia.h"
#include "model/articles/Iva.h"
#include "model/articles/Magnitud.h"
#include "model/articles/Propiedad.h"
#include "model/articles/SubFamilia.h"
#include "model/articles/Tasa.h"
#include "model/core/ColumnWidth.h"
#include "model/core/Columnas.h"
#include "model/core/ConjuntoTextos.h"
#include "model/core/EntradaAlmacen.h"
#include "model/core/ObjetoGestion.h"
#include "model/core/RowFields.h"
#include "model/core/SalidaAlmacen.h"
#include "model/core/Serie.h"
#include "model/documents/AlbaranCompra.h"
#include "model/documents/AlbaranVenta.h"
#include "model/documents/DocumentosCompra.h"
#include "model/documents/DocumentosVenta.h"
#include "model/parties/Cliente.h"
#include "model/parties/Proveedor.h"
#include "model/pricing/Oferta.h"
#include "model/pricing/OfertaDto.h"
#include "model/pricing/OfertaVol.h"
#include "model/pricing/OfertaXY.h"
#include "platform/db/DbError.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/db/Statement.h"
#include "platform/ui/DialogService.h"
#include "util/uStringsUtils.h"

namespace {

using columnas::Regla;
using columnas::Tipo;
using C = columnas::Campos<TLineaAlmacen>;

// A line with no owner at all counts as a sale here, so the sale VAT and sale factors apply to it.
bool EsCompra(const TLineaAlmacen& o) { return o.Salida == nullptr && o.Entrada != nullptr; }

// Null when the article has no selected variant; the callers then fall back to the article's own
// factors.
const TDesglose* SeleccionadoDe(const TLineaAlmacen& o) {
  return o.GetArticulo().GetDesgloses().GetDesgloseSeleccionado();
}

// Strips leading and trailing bytes up to the space character, which covers tabs and other control
// bytes; bytes above 127 are kept. For example "  AB\t" gives "AB", and an all-blank text gives
// "".
std::string Recortado(const std::string& texto) {
  size_t inicio = 0;
  size_t fin = texto.size();
  while (inicio < fin && static_cast<unsigned char>(texto[inicio]) <= ' ') ++inicio;
  while (fin > inicio && static_cast<unsigned char>(texto[fin - 1]) <= ' ') --fin;
  return texto.substr(inicio, fin - inicio);
}

// The key's columns that are the document's, bound from it; a line never
// loads them.
template <int32_t TClaveLinea::*kCampo>
constexpr columnas::Columna<TLineaAlmacen> DelDocumento(const char* nombre) {
  // A line without a document binds the field of a value-initialised TClaveLinea. SinCarga keeps
  // the load from writing these columns back, because the key always comes from the owner
  // document.
  return C::Propia(
             nombre, Tipo::Entero,
             [](const TLineaAlmacen& o) {
               return Variant(static_cast<int64_t>(o.GetClave().value_or(TClaveLinea{}).*kCampo));
             },
             nullptr)
      .SinCarga();
}

// Binds the four parameters that every per-line text here uses to find its row.
void BindClave(db::Command& sql, const TClaveLinea& clave) {
  sql.ParamByName("TIPO_").SetInteger(clave.tipo);
  sql.ParamByName("SERIE_").SetInteger(clave.serie);
  sql.ParamByName("NUMERO_").SetInteger(clave.numero);
  sql.ParamByName("NUM_LIN").SetInteger(clave.numLin);
}

// Turns NULL into an empty text so callers never have to test for it.
std::string Texto(db::Command& row, const char* nombre) {
  const db::Field& f = row.FieldByName(nombre);
  return f.IsNull() ? std::string() : f.AsString();
}

// The line's own row: whether it is stored, the load with its property
// values (one row per value), the picture and the discounts.

constexpr const char* kExisteSalida =
    "SELECT * FROM LINEASALIDA WHERE \n"
    "TIPO_=:TIPO_ AND SERIE_=:SERIE_ AND NUMERO_=:NUMERO_ \n"
    "AND NUM_LIN=:NUM_LIN";

// The goods-in twin of the existence check; the only difference is the table.
constexpr const char* kExisteEntrada =
    "SELECT * FROM LINEAENTRADA WHERE \n"
    "TIPO_=:TIPO_ AND SERIE_=:SERIE_ AND NUMERO_=:NUMERO_ \n"
    "AND NUM_LIN=:NUM_LIN";

// The left join gives one row for a line without property values and n rows for a line with n
// values. The offer's type is aliased TIPO_OFERTA so that it does not collide with the line's
// TIPO_.
constexpr const char* kCargaSalidaLinea =
    "SELECT L.*, V.*, O.TIPO_ AS TIPO_OFERTA FROM LINEASALIDA L LEFT OUTER JOIN "
    "VAL_PROP_LIN_SAL V \n"
    "ON (L.TIPO_=V.TIPO_ AND L.SERIE_=V.SERIE_ AND L.NUMERO_=V.NUMERO_ \n"
    "AND L.NUM_LIN=V.NUM_LIN) \n"
    "LEFT OUTER JOIN OFERTA O ON O.OFERTA_=L.OFERTA_\n"
    "WHERE L.NUMERO_=:NUMERO_ AND L.SERIE_=:SERIE_ \n"
    "AND L.TIPO_=:TIPO_ AND L.NUM_LIN=:NUM_LIN";

// Carries no offer join, so these rows have no TIPO_OFERTA column; CargarFila reads the offer only
// on the goods-out side.
constexpr const char* kCargaEntradaLinea =
    "SELECT * FROM LINEAENTRADA L LEFT OUTER JOIN VAL_PROP_LIN_ENT V \n"
    "ON (L.TIPO_=V.TIPO_ AND L.SERIE_=V.SERIE_ AND L.NUMERO_=V.NUMERO_ \n"
    "AND L.NUM_LIN=V.NUM_LIN) \n"
    "WHERE L.NUMERO_=:NUMERO_ AND L.SERIE_=:SERIE_ \n"
    "AND L.TIPO_=:TIPO_ AND L.NUM_LIN=:NUM_LIN";

// Reads only the picture column, so LoadLsImg can fetch it apart from the full load.
constexpr const char* kImagenSalida =
    "SELECT LSIMG FROM LINEASALIDA L\n"
    "WHERE L.NUMERO_=:NUMERO_ AND L.SERIE_=:SERIE_ \n"
    "AND L.TIPO_=:TIPO_ AND L.NUM_LIN=:NUM_LIN";

constexpr const char* kImagenEntrada =
    "SELECT LSIMG FROM LINEAENTRADA L\n"
    "WHERE L.NUMERO_=:NUMERO_ AND L.SERIE_=:SERIE_ \n"
    "AND L.TIPO_=:TIPO_ AND L.NUM_LIN=:NUM_LIN";

// Reads only the discount columns and the total, which LoadDescuentos loads through the column
// table.
constexpr const char* kDescuentosSalida =
    "SELECT DTO,DTO2,DTO3,DTO4, \n"
    "IMPDTO,IMPDTO2,IMPDTO3,IMPDTO4,IMPORTEDTO, \n"
    "IMPORTETOTAL \n"
    "FROM LINEASALIDA \n"
    "WHERE NUMERO_=:NUMERO_ AND SERIE_=:SERIE_ \n"
    "AND TIPO_=:TIPO_ AND NUM_LIN=:NUM_LIN";

constexpr const char* kDescuentosEntrada =
    "SELECT DTO,DTO2,DTO3,DTO4, \n"
    "IMPDTO,IMPDTO2,IMPDTO3,IMPDTO4,IMPORTEDTO, \n"
    "IMPORTETOTAL \n"
    "FROM LINEAENTRADA \n"
    "WHERE NUMERO_=:NUMERO_ AND SERIE_=:SERIE_ \n"
    "AND TIPO_=:TIPO_ AND NUM_LIN=:NUM_LIN";

// What the line's update deletes before writing its rows again: the
// property values, the Intrastat row and the sales line's extension; the
// goods-in line's insert clears its Intrastat row first.

constexpr const char* kBorrarValoresSalida =
    "DELETE FROM VAL_PROP_LIN_SAL \n"
    "WHERE TIPO_=:TIPO_ AND SERIE_=:SERIE_ AND NUMERO_=:NUMERO_ AND \n"
    "NUM_LIN=:NUM_LIN";

constexpr const char* kBorrarValoresEntrada =
    "DELETE FROM VAL_PROP_LIN_ENT \n"
    "WHERE TIPO_=:TIPO_ AND SERIE_=:SERIE_ AND NUMERO_=:NUMERO_ AND \n"
    "NUM_LIN=:NUM_LIN";

// Bound with the side's letter, so an update removes the Intrastat row of its own side whatever
// the party is.
constexpr const char* kBorrarIntrastat =
    "DELETE FROM INTST_DECLARACION \n"
    "WHERE ES=:ES AND TIPO_=:TIPO_ AND SERIE_=:SERIE_ AND NUMERO_=:NUMERO_ AND NUM_LIN=:NUM_LIN";

// The goods-in insert's delete, with the letter fixed to 'E'.
constexpr const char* kBorrarIntrastatEntrada =
    "DELETE FROM INTST_DECLARACION WHERE ES='E' AND TIPO_=:TIPO_ AND SERIE_=:SERIE_ AND "
    "NUMERO_=:NUMERO_ AND NUM_LIN=:NUM_LIN";

// Used only by an update, before the extension row is written again.
constexpr const char* kBorrarExtension =
    "DELETE FROM FACE_AMP_LIN_FAC WHERE TIPO_=:TIPO_ AND SERIE_=:SERIE_ AND NUMERO_=:NUMERO_ AND "
    "NUM_LIN=:NUM_LIN";

constexpr const char* kCargaExtension =
    "SELECT * FROM FACE_AMP_LIN_FAC WHERE TIPO_=:TIPO_ AND SERIE_=:SERIE_ AND NUMERO_=:NUMERO_ AND "
    "NUM_LIN=:NUM_LIN";

// The links that start from the line, rewritten whole.

constexpr const char* kBorrarReferenciasSalida =
    "DELETE FROM REFERENCIASSALIDA \n"
    "WHERE TIPO_=:TIPO_ AND SERIE_=:SERIE_ AND NUMERO_=:NUMERO_ AND NUM_LIN=:NUM_LIN";

// The goods-in twin of the goods-out link delete.
constexpr const char* kBorrarReferenciasEntrada =
    "DELETE FROM REFERENCIASENTRADA \n"
    "WHERE TIPO_=:TIPO_ AND SERIE_=:SERIE_ AND NUMERO_=:NUMERO_ AND NUM_LIN=:NUM_LIN";

// The property values of the line's variant: the line's insert and its
// update write the same columns, each in the lines it has always had.

// The rows of both link tables that point at a line of the side given, the
// rows of the line's own side first; column 5 is the linked line's number.
constexpr const char* kSelectReferenciasSalida =
    "SELECT R.ES, R.TIPO_, R.SERIE_, R.NUMERO_, R.NUM_LIN, L.ARTICULO_, L.CONCEPTO, L.CANTIDAD, "
    "L.CANT_SERVIDA FROM REFERENCIASSALIDA R "
    "JOIN LINEASALIDA L ON L.TIPO_=R.TIPO_ AND L.SERIE_=R.SERIE_ AND L.NUMERO_=R.NUMERO_ AND "
    "L.NUM_LIN=R.NUM_LIN "
    "WHERE ES='S' AND ES_REF='S' "
    "AND TIPO_REF=:TIPO_ AND SERIE_REF=:SERIE_ AND NUMERO_REF=:NUMERO_ AND NUM_LIN_REF=:NUM_LIN "
    "UNION ALL "
    "SELECT R.ES, R.TIPO_, R.SERIE_, R.NUMERO_, R.NUM_LIN, L.ARTICULO_, L.CONCEPTO, L.CANTIDAD, "
    "L.CANT_SERVIDA FROM REFERENCIASENTRADA R "
    "JOIN LINEAENTRADA L ON L.TIPO_=R.TIPO_ AND L.SERIE_=R.SERIE_ AND L.NUMERO_=R.NUMERO_ AND "
    "L.NUM_LIN=R.NUM_LIN "
    "WHERE ES='E' AND ES_REF='S' "
    "AND TIPO_REF=:TIPO_ AND SERIE_REF=:SERIE_ AND NUMERO_REF=:NUMERO_ AND NUM_LIN_REF=:NUM_LIN "
    "ORDER BY 5";

// The goods-in mirror: links from goods-in lines come first, then those from goods-out lines,
// ordered by the linked line's number.
constexpr const char* kSelectReferenciasEntrada =
    "SELECT R.ES, R.TIPO_, R.SERIE_, R.NUMERO_, R.NUM_LIN, L.ARTICULO_, L.CONCEPTO, L.CANTIDAD, "
    "L.CANT_SERVIDA FROM REFERENCIASENTRADA R "
    "JOIN LINEAENTRADA L ON L.TIPO_=R.TIPO_ AND L.SERIE_=R.SERIE_ AND L.NUMERO_=R.NUMERO_ AND "
    "L.NUM_LIN=R.NUM_LIN "
    "WHERE ES='E' AND ES_REF='E' "
    "AND TIPO_REF=:TIPO_ AND SERIE_REF=:SERIE_ AND NUMERO_REF=:NUMERO_ AND NUM_LIN_REF=:NUM_LIN "
    "UNION ALL "
    "SELECT R.ES, R.TIPO_, R.SERIE_, R.NUMERO_, R.NUM_LIN, L.ARTICULO_, L.CONCEPTO, L.CANTIDAD, "
    "L.CANT_SERVIDA FROM REFERENCIASSALIDA R "
    "JOIN LINEASALIDA L ON L.TIPO_=R.TIPO_ AND L.SERIE_=R.SERIE_ AND L.NUMERO_=R.NUMERO_ AND "
    "L.NUM_LIN=R.NUM_LIN "
    "WHERE ES='S' AND ES_REF='E' "
    "AND TIPO_REF=:TIPO_ AND SERIE_REF=:SERIE_ AND NUMERO_REF=:NUMERO_ AND NUM_LIN_REF=:NUM_LIN "
    "ORDER BY 5";

constexpr const char* kValoresAlInsertarSalida =
    "INSERT INTO VAL_PROP_LIN_SAL (\n"
    " TIPO_, SERIE_, NUMERO_, NUM_LIN, PROPIEDAD_, DESGLOSE_, ARTICULO_, VALOR_, VALOR_LIN\n"
    ")\n"
    " VALUES(\n"
    ":TIPO_,:SERIE_,:NUMERO_,:NUM_LIN,:PROPIEDAD_,:DESGLOSE_,:ARTICULO_,:VALOR_,:VALOR_LIN\n"
    ")";

// Identical in columns to the goods-out text; only the table differs.
constexpr const char* kValoresAlInsertarEntrada =
    "INSERT INTO VAL_PROP_LIN_ENT (\n"
    " TIPO_, SERIE_, NUMERO_, NUM_LIN, PROPIEDAD_, DESGLOSE_, ARTICULO_, VALOR_, VALOR_LIN\n"
    ")\n"
    " VALUES(\n"
    ":TIPO_,:SERIE_,:NUMERO_,:NUM_LIN,:PROPIEDAD_,:DESGLOSE_,:ARTICULO_,:VALOR_,:VALOR_LIN\n"
    ")";

constexpr const char* kValoresAlActualizarSalida =
    "INSERT INTO VAL_PROP_LIN_SAL (\n"
    " TIPO_, SERIE_, NUMERO_, NUM_LIN, PROPIEDAD_, DESGLOSE_, \n"
    "ARTICULO_,VALOR_, VALOR_LIN)\n"
    " VALUES(:TIPO_,:SERIE_,:NUMERO_,:NUM_LIN,:PROPIEDAD_,\n"
    ":DESGLOSE_,:ARTICULO_,:VALOR_,:VALOR_LIN)";

// The update's goods-in text, equal in columns to the insert's.
constexpr const char* kValoresAlActualizarEntrada =
    "INSERT INTO VAL_PROP_LIN_ENT (\n"
    " TIPO_, SERIE_, NUMERO_, NUM_LIN, PROPIEDAD_, DESGLOSE_, \n"
    "ARTICULO_,VALOR_, VALOR_LIN)\n"
    " VALUES(:TIPO_,:SERIE_,:NUMERO_,:NUM_LIN,:PROPIEDAD_,\n"
    ":DESGLOSE_,:ARTICULO_,:VALOR_,:VALOR_LIN)";

// The line's Intrastat row, written on insert and on update.

constexpr const char* kIntrastatAlInsertar =
    "INSERT INTO INTST_DECLARACION \n"
    " ( ES, TIPO_, SERIE_, NUMERO_, NUM_LIN, CONDICIONES_, NATURALEZA_, TRANSPORTE_, PUERTO_, "
    "REG_, CN8_ )\n"
    " VALUES\n"
    " (:ES,:TIPO_,:SERIE_,:NUMERO_,:NUM_LIN,:CONDICIONES_,:NATURALEZA_,:TRANSPORTE_,:PUERTO_,:REG_,"
    ":CN8_ )";

// Same columns as the insert text; EscribirIntrastat picks one or the other by its enUpdate flag.
constexpr const char* kIntrastatAlActualizar =
    "INSERT INTO INTST_DECLARACION \n"
    " ( ES, TIPO_, SERIE_, NUMERO_, NUM_LIN, CONDICIONES_, NATURALEZA_, TRANSPORTE_, PUERTO_, \n"
    "REG_, CN8_ )\n"
    " VALUES\n"
    " (:ES,:TIPO_,:SERIE_,:NUMERO_,:NUM_LIN,:CONDICIONES_,:NATURALEZA_,:TRANSPORTE_,:PUERTO_,\n"
    ":REG_,:CN8_ )";

// The sales line's electronic-invoice extension.

constexpr const char* kInsertExtension =
    "INSERT INTO FACE_AMP_LIN_FAC (TIPO_, SERIE_, NUMERO_, NUM_LIN, \n"
    "REF_CONTRATO_EMI, FECHA_CONTRATO_EMI, REF_OPE_EMI, FECHA_OPE_EMI, \n"
    "REF_CONTRATO_REC, FECHA_CONTRATO_REC, REF_OPE_REC, FECHA_OPE_REC, \n"
    "REF_EXPEDIENTE, FECHA_EXPEDIENTE, INFO_ADICIONAL, num_lin_pedido, indicar_sernum_alb, "
    "indicar_num_alb, indicar_ref_alb)\n"
    "VALUES (:TIPO_, :SERIE_, :NUMERO_, :NUM_LIN, \n"
    ":REF_CONTRATO_EMI, :FECHA_CONTRATO_EMI, :REF_OPE_EMI, :FECHA_OPE_EMI, \n"
    ":REF_CONTRATO_REC, :FECHA_CONTRATO_REC, :REF_OPE_REC, :FECHA_OPE_REC, \n"
    ":REF_EXPEDIENTE, :FECHA_EXPEDIENTE, :INFO_ADICIONAL, :num_lin_pedido, :indicar_sernum_alb, "
    ":indicar_num_alb, :indicar_ref_alb)";

// A link from a line to the line it comes from.

constexpr const char* kInsertReferenciaSalida =
    "INSERT INTO REFERENCIASSALIDA (\n"
    "TIPO_REF, SERIE_REF, NUMERO_REF, NUM_LIN_REF, \n"
    "TIPO_, SERIE_, NUMERO_, NUM_LIN, \n"
    "ES, ES_REF\n"
    ")\n"
    "VALUES(\n"
    ":TIPO_REF, :SERIE_REF, :NUMERO_REF, :NUM_LIN_REF, \n"
    ":TIPO_, :SERIE_, :NUMERO_, :NUM_LIN, \n"
    ":ES, :ES_REF\n"
    ")";

// The goods-in link table. InsertReferencia picks this text or the goods-out one by the side of
// the line the link starts from.
constexpr const char* kInsertReferenciaEntrada =
    "INSERT INTO REFERENCIASENTRADA (\n"
    "TIPO_REF, SERIE_REF, NUMERO_REF, NUM_LIN_REF, \n"
    "TIPO_, SERIE_, NUMERO_, NUM_LIN, \n"
    "ES, ES_REF\n"
    ")\n"
    "VALUES(\n"
    ":TIPO_REF, :SERIE_REF, :NUMERO_REF, :NUM_LIN_REF, \n"
    ":TIPO_, :SERIE_, :NUMERO_, :NUM_LIN, \n"
    ":ES, :ES_REF\n"
    ")";

// The served and ordered quantities, moved by the database.

constexpr const char* kSumaServidaSalida =
    "UPDATE LINEASALIDA SET \n"
    "CANT_SERVIDA=CANT_SERVIDA+:CANT_SERVIDA\n"
    "WHERE NUMERO_=:NUMERO_ AND SERIE_=:SERIE_ AND TIPO_=:TIPO_ \n"
    "AND NUM_LIN=:NUM_LIN";

// Adds the bound amount to the stored value instead of writing the line's own figure, so a
// negative amount subtracts. For example, 3 stored plus -1 leaves 2.
constexpr const char* kSumaServidaEntrada =
    "UPDATE LINEAENTRADA SET \n"
    "CANT_SERVIDA=CANT_SERVIDA+:CANT_SERVIDA\n"
    "WHERE NUMERO_=:NUMERO_ AND SERIE_=:SERIE_ AND TIPO_=:TIPO_ \n"
    "AND NUM_LIN=:NUM_LIN";

constexpr const char* kSumaPedidaSalida =
    "UPDATE LINEASALIDA SET \n"
    "CANT_PEDIDA=CANT_PEDIDA+:CANT_PEDIDA\n"
    "WHERE NUMERO_=:NUMERO_ AND SERIE_=:SERIE_ AND TIPO_=:TIPO_ \n"
    "AND NUM_LIN=:NUM_LIN";

// Moves the ordered quantity in the same way as the served one, by adding to the stored value.
constexpr const char* kSumaPedidaEntrada =
    "UPDATE LINEAENTRADA SET \n"
    "CANT_PEDIDA=CANT_PEDIDA+:CANT_PEDIDA\n"
    "WHERE NUMERO_=:NUMERO_ AND SERIE_=:SERIE_ AND TIPO_=:TIPO_ \n"
    "AND NUM_LIN=:NUM_LIN";

// The sales line's bought quantity and rebate stamp.
constexpr const char* kUpdateComprada =
    "UPDATE LINEASALIDA SET \n"
    "CANT_COMPRADA=:CANT_COMPRADA, COMPRADO=:COMPRADO\n"
    "WHERE NUMERO_=:NUMERO_ AND SERIE_=:SERIE_ AND TIPO_=:TIPO_ \n"
    "AND NUM_LIN=:NUM_LIN";
// Touches only the rebate columns of a goods-out line; the goods-in side has none.
constexpr const char* kUpdateRapel =
    "UPDATE LINEASALIDA SET RAPEL_GENERADO=:RAPEL_GENERADO, RAPEL_CODIGO=:RAPEL_CODIGO WHERE "
    "TIPO_=:TIPO_ AND NUMERO_=:NUMERO_ AND SERIE_=:SERIE_ AND NUM_LIN=:NUM_LIN";

// The columns Load reads on both sides, and those of the goods-out side.
constexpr const char* kCargaComun[] = {
    "ARTICULO_",
    "CONCEPTO",
    "MAGNITUD_",
    "IVA_",
    "SUBFAMILIA_",
    "FAMILIA_",
    "PROVEEDOR_",
    "ALMACEN_",
    "COMENTARIO",
    "DTO",
    "IMPDTO",
    "DTO2",
    "IMPDTO2",
    "DTO3",
    "IMPDTO3",
    "DTO4",
    "IMPDTO4",
    "IMPORTEDTO",
    "CANTIDAD",
    "CANT_SERVIDA",
    "CANT_PEDIDA",
    "PRECIO",
    "PRECIOCOSTE",
    "BASE",
    "IVA",
    "IMPORTEIVA",
    "RECARGO",
    "IMPORTERECARGO",
    "IMPORTETOTAL",
    "NUM_LIN",
    "PEDIDO",
    "SERVIDO",
    "COMPRADO",
    "PORRETENCION",
    "IMPRETENCION",
    "CAJAS",
    "IMPORTETASAS",
    "IVA_TASAS",
    "IMPIVA_TASAS",
    "RECARGO_TASAS",
    "IMPRECARGO_TASAS",
    "descripcion_tasa",
    "porcentaje_tasa",
    "importe_tasa",
};
// Read only for goods-out lines, because LINEAENTRADA's statements carry none of these columns.
constexpr const char* kCargaSalida[] = {
    "PORCOMI", "IMPCOMI", "RAPEL_GENERADO", "RAPEL_CODIGO", "TFIDE_PUNTOS_CANJEADOS", "TARIFA"};

// The dependent rows' texts, bound by hand from the line and its variant,
// party and links.
const columnas::Registro kRegistros[] = {
    {"VAL_PROP_LIN_SAL", "insert", kValoresAlInsertarSalida},
    {"VAL_PROP_LIN_SAL", "insert (update)", kValoresAlActualizarSalida},
    {"VAL_PROP_LIN_ENT", "insert", kValoresAlInsertarEntrada},
    {"VAL_PROP_LIN_ENT", "insert (update)", kValoresAlActualizarEntrada},
    {"INTST_DECLARACION", "insert", kIntrastatAlInsertar},
    {"INTST_DECLARACION", "insert (update)", kIntrastatAlActualizar},
    {"FACE_AMP_LIN_FAC", "insert", kInsertExtension},
    {"REFERENCIASSALIDA", "insert", kInsertReferenciaSalida},
    {"REFERENCIASENTRADA", "insert", kInsertReferenciaEntrada},
    {"LINEASALIDA", "update (bought)", kUpdateComprada},
    {"LINEASALIDA", "update (rebate)", kUpdateRapel},
};

// The party of the line's side, as the Intrastat rows need it.
struct Intrastat {
  // True when the party's CEE is 'S'. Only then does a line get an Intrastat row.
  bool cee = false;
  std::string condiciones;
  int32_t naturaleza = 0;
  int32_t transporte = 0;
  int32_t puerto = 0;
  int32_t reg = 0;
};

// Works for both customer and supplier data because both expose the same INTST_ and CEE member
// names.
template <class TDatos>
Intrastat IntrastatDe(const TDatos& d) {
  return {d.CEE == 'S',        d.INTST_CONDICIONES_, d.INTST_NATURALEZA_,
          d.INTST_TRANSPORTE_, d.INTST_PUERTO_,      d.INTST_REG_};
}

// The forms decode the pictures; what the line stores is a picture only when
// it says so: a PNG's signature has "PNG" at bytes 2 to 4.
bool EsImagen(const std::string& bytes) {
  // Anything shorter than four bytes, or without those three letters at offset 1, is not treated
  // as a picture. EscribirFila then binds NULL, and LoadLsImg clears the line's picture.
  return bytes.size() >= 4 && bytes.compare(1, 3, "PNG") == 0;
}

// An unknown type gives null, and CargarFila then leaves the line without an offer.
std::unique_ptr<TOferta> OfertaDeTipo(int64_t tipo) {
  switch (tipo) {
    case TOferta::kTipoDto:
      return std::make_unique<TOfertaDto>();
    case TOferta::kTipoXY:
      return std::make_unique<TOfertaXY>();
    case TOferta::kTipoVol:
      return std::make_unique<TOfertaVol>();
    default:
      return nullptr;
  }
}

}  // namespace

namespace {

// Each side's statements and letter: the goods-out line's (LINEASALIDA and
// its satellites, ES 'S') and the goods-in line's (LINEAENTRADA, ES 'E').
// The steps are one; they take the texts of the side the line's key names
// (the row's own insert and update are the column table's, below).
struct TextosLado {
  // The letter written to the ES and ES_REF columns of the link and Intrastat rows.
  const char* es;
  const char* existe;
  const char* carga;
  const char* imagen;
  const char* descuentos;
  const char* borrarValores;
  const char* valoresAlInsertar;
  const char* valoresAlActualizar;
  const char* selectReferencias;
  const char* insertReferencia;
  const char* borrarReferencias;
  const char* sumaServida;
  const char* sumaPedida;
};

// The goods-out side's texts, in the same order as the struct's members.
constexpr TextosLado kLadoSalida{
    "S",
    kExisteSalida,
    kCargaSalidaLinea,
    kImagenSalida,
    kDescuentosSalida,
    kBorrarValoresSalida,
    kValoresAlInsertarSalida,
    kValoresAlActualizarSalida,
    kSelectReferenciasSalida,
    kInsertReferenciaSalida,
    kBorrarReferenciasSalida,
    kSumaServidaSalida,
    kSumaPedidaSalida,
};

// The goods-in side's texts, member for member.
constexpr TextosLado kLadoEntrada{
    "E",
    kExisteEntrada,
    kCargaEntradaLinea,
    kImagenEntrada,
    kDescuentosEntrada,
    kBorrarValoresEntrada,
    kValoresAlInsertarEntrada,
    kValoresAlActualizarEntrada,
    kSelectReferenciasEntrada,
    kInsertReferenciaEntrada,
    kBorrarReferenciasEntrada,
    kSumaServidaEntrada,
    kSumaPedidaEntrada,
};

// True selects goods-out; callers pass the key's salida flag.
const TextosLado& Lado(bool salida) { return salida ? kLadoSalida : kLadoEntrada; }

}  // namespace

// One table serves both sides: a column a side lacks is simply never named
// in its statements.
struct TLineaAlmacen::Columnas {
  using T = columnas::Tabla<TLineaAlmacen, &TLineaAlmacen::d_>;
  // Each entry names a column, the getter that binds it and, where there is one, the setter that
  // loads it back. The load reads only the columns listed in kCargaComun, kCargaSalida or the
  // discount list. Entries marked SinCarga are written but never read.
  static constexpr columnas::Columna<TLineaAlmacen> kTabla[] = {
      DelDocumento<&TClaveLinea::numero>("NUMERO_"),
      DelDocumento<&TClaveLinea::serie>("SERIE_"),
      DelDocumento<&TClaveLinea::tipo>("TIPO_"),
      C::De<&TLineaAlmacen::NUM_LIN>("NUM_LIN"),
      C::Propia(
          "ARTICULO_", Tipo::Texto,
          [](const TLineaAlmacen& o) { return Variant(o.GetArticulo().GetArticulo()); },
          [](TLineaAlmacen& o, const Variant& v) {
            // A NULL article column loads as an empty code.
            o.GetArticulo().SetArticulo(v.IsNull() ? "" : v.AsString());
          },
          Regla::Normal, 14),
      C::Propia(
          "MAGNITUD_", Tipo::Texto,
          [](const TLineaAlmacen& o) { return Variant(o.GetArticulo().GetMagnitud()->GetMagnitud()); },
          [](TLineaAlmacen& o, const Variant& v) {
            o.GetArticulo().GetMagnitud()->SetMagnitud(v.IsNull() ? "" : v.AsString());
          },
          Regla::Normal, 2),
      // The type of the side's VAT; loading fills the sale VAT on both sides.
      C::Propia(
          "IVA_", Tipo::Entero,
          [](const TLineaAlmacen& o) {
            const TArticulo& a = o.GetArticulo();
            // Binds the purchase VAT code on the goods-in side and the sale VAT code otherwise,
            // while loading always sets the sale VAT.
            return Variant(static_cast<int64_t>(EsCompra(o) ? a.GetIvaCompra().GetCodigoIva()
                                                            : a.GetIva()->GetCodigoIva()));
          },
          [](TLineaAlmacen& o, const Variant& v) {
            o.GetArticulo().GetIva()->SetCodigoIva(v.IsNull() ? 0 : static_cast<int>(v.AsInt64()));
          }),
      C::Propia(
          "SUBFAMILIA_", Tipo::Texto,
          [](const TLineaAlmacen& o) {
            const TSubFamilia* s = o.GetArticulo().GetSubFamilia();
            // An article without a subfamily binds an empty text, and loading into it is skipped.
            return Variant(s ? s->GetSubFamilia() : std::string());
          },
          [](TLineaAlmacen& o, const Variant& v) {
            if (TSubFamilia* s = o.GetArticulo().GetSubFamilia())
              s->SetSubFamilia(v.IsNull() ? "" : v.AsString());
          },
          Regla::Normal, 4),
      C::Propia(
          "FAMILIA_", Tipo::Texto,
          [](const TLineaAlmacen& o) {
            const TFamilia* f = o.GetArticulo().GetFamilia();
            // Same pattern as the subfamily: no family object means an empty text on write and no
            // load.
            return Variant(f ? f->GetFamilia() : std::string());
          },
          [](TLineaAlmacen& o, const Variant& v) {
            if (TFamilia* f = o.GetArticulo().GetFamilia())
              f->SetFamilia(v.IsNull() ? "" : v.AsString());
          },
          Regla::Normal, TLineaVenta::kAnchoFamilia),
      C::Propia(
          "PROVEEDOR_", Tipo::Texto,
          [](const TLineaAlmacen& o) {
            const TProveedor* p = o.GetArticulo().GetProveedor();
            // No supplier object means an empty text is bound, and the loaded value is discarded.
            return Variant(p ? p->GetProveedor() : std::string());
          },
          [](TLineaAlmacen& o, const Variant& v) {
            if (TProveedor* p = o.GetArticulo().GetProveedor())
              p->SetProveedor(v.IsNull() ? "" : v.AsString());
          },
          Regla::Normal, 10),
      C::Propia(
          "ALMACEN_", Tipo::Texto,
          [](const TLineaAlmacen& o) { return Variant(o.almacen_->GetCodigoAlmacen()); },
          [](TLineaAlmacen& o, const Variant& v) {
            // The warehouse object is created in the constructor, so this dereference always has a
            // target.
            o.almacen_->SetCodigoAlmacen(v.IsNull() ? "" : v.AsString());
          },
          Regla::Normal, TAlmacen::kAnchoCodigo),
      C::De<&TLineaAlmacen::COMENTARIO>("COMENTARIO", 100),
      C::De<&TLineaAlmacen::CONCEPTO>("CONCEPTO", 60),
      C::De<&TLineaAlmacen::CANTIDAD>("CANTIDAD"),
      T::De<&Datos::cantServida>("CANT_SERVIDA"),
      T::De<&Datos::cantPedida>("CANT_PEDIDA"),
      C::De<&TLineaAlmacen::PRECIO>("PRECIO"),
      C::De<&TLineaAlmacen::DTO>("DTO"),
      C::De<&TLineaAlmacen::IMPDTO>("IMPDTO"),
      C::De<&TLineaAlmacen::IMPORTEDTO>("IMPORTEDTO"),
      T::De<&Datos::dto2>("DTO2"),
      T::De<&Datos::impDto2>("IMPDTO2"),
      T::De<&Datos::dto3>("DTO3"),
      T::De<&Datos::impDto3>("IMPDTO3"),
      T::De<&Datos::dto4>("DTO4"),
      T::De<&Datos::impDto4>("IMPDTO4"),
      C::De<&TLineaAlmacen::PORCOMI>("PORCOMI"),
      C::De<&TLineaAlmacen::IMPCOMI>("IMPCOMI"),
      C::Propia(
          "es_mano_obra", Tipo::Texto,
          [](const TLineaAlmacen& o) { return Variant(std::string(o.d_.manoObra ? "S" : "")); },
          nullptr, Regla::NuloSiVacio, 1)
          .SinCarga(),
      C::Propia(
          "vendedor_", Tipo::Texto,
          [](const TLineaAlmacen& o) {
            // The labour salesperson goes out only for a labour line; any other line binds an
            // empty text.
            return Variant(o.d_.manoObra ? o.d_.vendedorManoObra : std::string());
          },
          nullptr, Regla::NuloSiVacio, TVendedor::kAnchoCodigo)
          .SinCarga(),
      C::Propia(
          "oferta_", Tipo::Entero,
          [](const TLineaAlmacen& o) {
            // A line without an offer binds NULL.
            return o.Oferta ? Variant(static_cast<int64_t>(o.Oferta->GetOferta())) : Variant();
          },
          nullptr)
          .SinCarga(),
      C::De<&TLineaAlmacen::TFIDE_PUNTOS_CANJEADOS>("TFIDE_PUNTOS_CANJEADOS"),
      C::Propia(
          "PRECIOCOSTE", Tipo::Doble,
          [](const TLineaAlmacen& o) { return Variant(o.GetArticulo().GetPrecioCoste()); },
          [](TLineaAlmacen& o, const Variant& v) {
            // A NULL cost loads as 0.
            o.GetArticulo().SetPrecioCoste(v.IsNull() ? 0 : v.AsDouble());
          }),
      C::De<&TLineaAlmacen::BASE>("BASE"),
      C::De<&TLineaAlmacen::IVA>("IVA"),
      C::De<&TLineaAlmacen::IMPORTEIVA>("IMPORTEIVA"),
      C::De<&TLineaAlmacen::RECARGO>("RECARGO"),
      C::De<&TLineaAlmacen::IMPORTERECARGO>("IMPORTERECARGO"),
      C::De<&TLineaAlmacen::IMPORTETOTAL>("IMPORTETOTAL"),
      // The moment of saving, unless an insert keeps the line's own time (in
      // EscribirFila); the line's time is neither read nor changed here.
      C::Propia(
          "HORA", Tipo::Fecha, [](const TLineaAlmacen&) { return Variant::FromDateTime(Now()); },
          nullptr)
          .SinCarga(),
      T::De<&Datos::servido>("SERVIDO"),
      T::De<&Datos::pedido>("PEDIDO"),
      T::De<&Datos::comprado>("COMPRADO"),
      T::De<&Datos::porRetencion>("PORRETENCION"),
      T::De<&Datos::impRetencion>("IMPRETENCION"),
      T::De<&Datos::importeTasas>("IMPORTETASAS"),
      C::De<&TLineaAlmacen::CODBARRAS>("CODBARRAS", 30, Regla::NuloSiVacio).SinCarga(),
      C::De<&TLineaAlmacen::CAJAS>("CAJAS"),
      T::De<&Datos::ivaTasas>("IVA_TASAS"),
      T::De<&Datos::impIvaTasas>("IMPIVA_TASAS"),
      T::De<&Datos::recargoTasas>("RECARGO_TASAS"),
      T::De<&Datos::impRecargoTasas>("IMPRECARGO_TASAS"),
      C::Propia(
          "tasa_", Tipo::Entero,
          [](const TLineaAlmacen& o) {
            // A line without a levy binds NULL; CargarFila rebuilds tasa_ from this column by
            // hand.
            return o.tasa_ ? Variant(static_cast<int64_t>(o.tasa_->GetTasa())) : Variant();
          },
          nullptr)
          .SinCarga(),
      T::De<&Datos::descripcionTasa>("descripcion_tasa", 50),
      T::De<&Datos::porcentajeTasa>("porcentaje_tasa"),
      T::De<&Datos::importeTasa>("importe_tasa"),
      // The selected variant's factor, else the article's: sales FACTOR,
      // purchases FACTORCOMPRA.
      C::Propia(
          "FACTOR", Tipo::Doble, [](const TLineaAlmacen& o) { return Variant(o.FactorCajas()); },
          nullptr)
          .SinCarga(),
      C::De<&TLineaAlmacen::BULTOSLIN>("BULTOSLIN"),
      // The picture goes as bytes, and only when it is one: bound by hand.
      C::Propia("LSIMG", Tipo::Texto, nullptr, nullptr).SinCarga().SinParametro(),
      T::De<&Datos::tarifa>("TARIFA", 5),
      C::De<&TLineaAlmacen::RAPEL_GENERADO>("RAPEL_GENERADO"),
      C::De<&TLineaAlmacen::RAPEL_CODIGO>("RAPEL_CODIGO"),
  };

  // The line row's statements, each side's, as the ERP's programs write
  // them: the sales side also carries the commission, the labour, the offer,
  // the points and the tariff; FACTOR goes to FACTORV or FACTORC.
  static constexpr const char* kInsertSalida =
      "INSERT INTO LINEASALIDA (\n"
      "NUMERO_, SERIE_, TIPO_, ARTICULO_, MAGNITUD_, IVA_, SUBFAMILIA_, \n"
      "FAMILIA_, PROVEEDOR_, ALMACEN_, COMENTARIO, \n"
      "CONCEPTO, CANTIDAD, CANT_SERVIDA, CANT_PEDIDA, PRECIO, DTO, IMPDTO, IMPORTEDTO, \n"
      "DTO2, IMPDTO2, DTO3, IMPDTO3, DTO4, IMPDTO4, \n"
      "PORCOMI, IMPCOMI, es_mano_obra, vendedor_, oferta_, TFIDE_PUNTOS_CANJEADOS, \n"
      "PRECIOCOSTE, BASE, IVA, IMPORTEIVA, RECARGO, \n"
      "IMPORTERECARGO, IMPORTETOTAL, HORA, SERVIDO, PEDIDO, NUM_LIN, \n"
      "COMPRADO, PORRETENCION, IMPRETENCION, IMPORTETASAS, \n"
      "CODBARRAS, CAJAS, \n"
      "IVA_TASAS, IMPIVA_TASAS, RECARGO_TASAS, IMPRECARGO_TASAS\n"
      ",tasa_, descripcion_tasa, porcentaje_tasa, importe_tasa\n"
      ",FACTORV\n"
      ",BULTOSLIN,LSIMG,TARIFA)\n"
      " VALUES(\n"
      ":NUMERO_, :SERIE_, :TIPO_, :ARTICULO_, :MAGNITUD_, :IVA_, :SUBFAMILIA_, \n"
      ":FAMILIA_, :PROVEEDOR_, :ALMACEN_, :COMENTARIO, \n"
      ":CONCEPTO, :CANTIDAD, :CANT_SERVIDA, :CANT_PEDIDA, :PRECIO, :DTO, :IMPDTO, :IMPORTEDTO, \n"
      ":DTO2, :IMPDTO2, :DTO3, :IMPDTO3, :DTO4, :IMPDTO4, \n"
      ":PORCOMI, :IMPCOMI, :es_mano_obra, :vendedor_, :oferta_, :TFIDE_PUNTOS_CANJEADOS, \n"
      ":PRECIOCOSTE, :BASE, :IVA, :IMPORTEIVA, :RECARGO, \n"
      ":IMPORTERECARGO, :IMPORTETOTAL, :HORA, :SERVIDO, :PEDIDO, :NUM_LIN, \n"
      ":COMPRADO, :PORRETENCION, :IMPRETENCION, :IMPORTETASAS, \n"
      ":CODBARRAS, :CAJAS, \n"
      ":IVA_TASAS, :IMPIVA_TASAS, :RECARGO_TASAS, :IMPRECARGO_TASAS\n"
      ",:tasa_, :descripcion_tasa, :porcentaje_tasa, :importe_tasa\n"
      ",:FACTOR,:BULTOSLIN,:LSIMG,:TARIFA)";
  // Carries no commission, labour, offer, points or tariff columns, and writes the factor to
  // FACTORC.
  static constexpr const char* kInsertEntrada =
      "INSERT INTO LINEAENTRADA (\n"
      "NUMERO_, SERIE_, TIPO_, ARTICULO_, MAGNITUD_, IVA_, SUBFAMILIA_, \n"
      "FAMILIA_, PROVEEDOR_, ALMACEN_, COMENTARIO, \n"
      "CONCEPTO, CANTIDAD, CANT_SERVIDA, CANT_PEDIDA, PRECIO, DTO, IMPDTO, IMPORTEDTO, \n"
      "DTO2, IMPDTO2, DTO3, IMPDTO3, DTO4, IMPDTO4, \n"
      "PRECIOCOSTE, BASE, IVA, IMPORTEIVA, RECARGO, \n"
      "IMPORTERECARGO, IMPORTETOTAL, HORA, SERVIDO, PEDIDO, NUM_LIN, \n"
      "COMPRADO, PORRETENCION, IMPRETENCION, IMPORTETASAS, \n"
      "CODBARRAS, CAJAS, \n"
      "IVA_TASAS, IMPIVA_TASAS, RECARGO_TASAS, IMPRECARGO_TASAS\n"
      ",tasa_, descripcion_tasa, porcentaje_tasa, importe_tasa\n"
      ",FACTORC\n"
      ",BULTOSLIN,LSIMG)\n"
      " VALUES(\n"
      ":NUMERO_, :SERIE_, :TIPO_, :ARTICULO_, :MAGNITUD_, :IVA_, :SUBFAMILIA_, \n"
      ":FAMILIA_, :PROVEEDOR_, :ALMACEN_, :COMENTARIO, \n"
      ":CONCEPTO, :CANTIDAD, :CANT_SERVIDA, :CANT_PEDIDA, :PRECIO, :DTO, :IMPDTO, :IMPORTEDTO, \n"
      ":DTO2, :IMPDTO2, :DTO3, :IMPDTO3, :DTO4, :IMPDTO4, \n"
      ":PRECIOCOSTE, :BASE, :IVA, :IMPORTEIVA, :RECARGO, \n"
      ":IMPORTERECARGO, :IMPORTETOTAL, :HORA, :SERVIDO, :PEDIDO, :NUM_LIN, \n"
      ":COMPRADO, :PORRETENCION, :IMPRETENCION, :IMPORTETASAS, \n"
      ":CODBARRAS, :CAJAS, \n"
      ":IVA_TASAS, :IMPIVA_TASAS, :RECARGO_TASAS, :IMPRECARGO_TASAS\n"
      ",:tasa_, :descripcion_tasa, :porcentaje_tasa, :importe_tasa\n"
      ",:FACTOR,:BULTOSLIN,:LSIMG)";
  // The update rewrites every non-key column, so any field left unset in memory overwrites the
  // stored value.
  static constexpr const char* kUpdateSalida =
      "UPDATE LINEASALIDA SET \n"
      "ARTICULO_=:ARTICULO_, MAGNITUD_=:MAGNITUD_, IVA_=:IVA_, \n"
      "SUBFAMILIA_=:SUBFAMILIA_, FAMILIA_=:FAMILIA_, PROVEEDOR_=:PROVEEDOR_, \n"
      "ALMACEN_=:ALMACEN_, COMENTARIO=:COMENTARIO, CONCEPTO=:CONCEPTO, \n"
      "CANTIDAD=:CANTIDAD, CANT_SERVIDA=:CANT_SERVIDA, CANT_PEDIDA=:CANT_PEDIDA, \n"
      "PRECIO=:PRECIO, DTO=:DTO, IMPDTO=:IMPDTO, IMPORTEDTO=:IMPORTEDTO, \n"
      "DTO2=:DTO2,IMPDTO2=:IMPDTO2,DTO3=:DTO3,IMPDTO3=:IMPDTO3,DTO4=:DTO4,IMPDTO4=:IMPDTO4, \n"
      "PORCOMI=:PORCOMI, IMPCOMI=:IMPCOMI, es_mano_obra=:es_mano_obra, vendedor_=:vendedor_, "
      "FACTORV=:FACTOR, OFERTA_=:OFERTA_, TFIDE_PUNTOS_CANJEADOS=:TFIDE_PUNTOS_CANJEADOS, \n"
      "PRECIOCOSTE=:PRECIOCOSTE, BASE=:BASE, IVA=:IVA, IMPORTEIVA=:IMPORTEIVA, \n"
      "RECARGO=:RECARGO, IMPORTERECARGO=:IMPORTERECARGO, \n"
      "IMPORTETOTAL=:IMPORTETOTAL, HORA=:HORA, SERVIDO=:SERVIDO, \n"
      "PEDIDO=:PEDIDO, \n"
      "COMPRADO=:COMPRADO, PORRETENCION=:PORRETENCION, IMPRETENCION=:IMPRETENCION, "
      "IMPORTETASAS=:IMPORTETASAS, \n"
      "CODBARRAS=:CODBARRAS, CAJAS=:CAJAS, \n"
      "IVA_TASAS=:IVA_TASAS, IMPIVA_TASAS=:IMPIVA_TASAS, RECARGO_TASAS=:RECARGO_TASAS, "
      "IMPRECARGO_TASAS=:IMPRECARGO_TASAS\n"
      ",tasa_=:tasa_, descripcion_tasa=:descripcion_tasa, porcentaje_tasa=:porcentaje_tasa, "
      "importe_tasa=:importe_tasa, BULTOSLIN=:BULTOSLIN, LSIMG=:LSIMG\n"
      ",TARIFA=:TARIFA\n"
      "WHERE NUMERO_=:NUMERO_ AND SERIE_=:SERIE_ AND TIPO_=:TIPO_ \n"
      "AND NUM_LIN=:NUM_LIN";
  // The goods-in update, which has neither the sales-only columns nor TARIFA.
  static constexpr const char* kUpdateEntrada =
      "UPDATE LINEAENTRADA SET \n"
      "ARTICULO_=:ARTICULO_, MAGNITUD_=:MAGNITUD_, IVA_=:IVA_, \n"
      "SUBFAMILIA_=:SUBFAMILIA_, FAMILIA_=:FAMILIA_, PROVEEDOR_=:PROVEEDOR_, \n"
      "ALMACEN_=:ALMACEN_, COMENTARIO=:COMENTARIO, CONCEPTO=:CONCEPTO, \n"
      "CANTIDAD=:CANTIDAD, CANT_SERVIDA=:CANT_SERVIDA, CANT_PEDIDA=:CANT_PEDIDA, \n"
      "PRECIO=:PRECIO, DTO=:DTO, IMPDTO=:IMPDTO, IMPORTEDTO=:IMPORTEDTO, \n"
      "DTO2=:DTO2,IMPDTO2=:IMPDTO2,DTO3=:DTO3,IMPDTO3=:IMPDTO3,DTO4=:DTO4,IMPDTO4=:IMPDTO4, \n"
      "FACTORC=:FACTOR,\n"
      "PRECIOCOSTE=:PRECIOCOSTE, BASE=:BASE, IVA=:IVA, IMPORTEIVA=:IMPORTEIVA, \n"
      "RECARGO=:RECARGO, IMPORTERECARGO=:IMPORTERECARGO, \n"
      "IMPORTETOTAL=:IMPORTETOTAL, HORA=:HORA, SERVIDO=:SERVIDO, \n"
      "PEDIDO=:PEDIDO, \n"
      "COMPRADO=:COMPRADO, PORRETENCION=:PORRETENCION, IMPRETENCION=:IMPRETENCION, "
      "IMPORTETASAS=:IMPORTETASAS, \n"
      "CODBARRAS=:CODBARRAS, CAJAS=:CAJAS, \n"
      "IVA_TASAS=:IVA_TASAS, IMPIVA_TASAS=:IMPIVA_TASAS, RECARGO_TASAS=:RECARGO_TASAS, "
      "IMPRECARGO_TASAS=:IMPRECARGO_TASAS\n"
      ",tasa_=:tasa_, descripcion_tasa=:descripcion_tasa, porcentaje_tasa=:porcentaje_tasa, "
      "importe_tasa=:importe_tasa, BULTOSLIN=:BULTOSLIN, LSIMG=:LSIMG\n"
      "WHERE NUMERO_=:NUMERO_ AND SERIE_=:SERIE_ AND TIPO_=:TIPO_ \n"
      "AND NUM_LIN=:NUM_LIN";
  // Pairs each row statement with the table whose getters bind its parameters.
  static inline const columnas::Registro kRegistros[] = {
      {"LINEASALIDA", "insert", kInsertSalida, kTabla},
      {"LINEAENTRADA", "insert", kInsertEntrada, kTabla},
      {"LINEASALIDA", "update", kUpdateSalida, kTabla},
      {"LINEAENTRADA", "update", kUpdateEntrada, kTabla},
  };
};

// ---------------------------------------------------------------------------
// Construction, copying

TLineaAlmacen::TLineaAlmacen()
    : almacen_(std::make_unique<TAlmacen>()), textos_(std::make_unique<TConjuntoTextos>()) {
  // A new line counts one unit and starts with zero VAT, surcharge and boxes.
  CANTIDAD = 1;
  IVA = 0;
  RECARGO = 0;
  CAJAS = 0;
  // The texts set needs its owning line before it can write or read rows keyed by it.
  textos_->SetOwner(this);
}

TLineaAlmacen::~TLineaAlmacen() {
  almacen_.reset();
  // Salida and Entrada are owner pointers this line does not own. The documents it adopted are
  // freed with salidaPropia_ and entradaPropia_.
  Salida = nullptr;
  Entrada = nullptr;
  tasa_.reset();
  Oferta.reset();
  textos_.reset();
  // The link lines, with their stub documents, are released last.
  ClearReferencias();
}

// Used for link stubs: the line owns its document, and clearing the other side makes GetClave name
// this one.
void TLineaAlmacen::AdoptarSalida(std::unique_ptr<TSalidaAlmacen> documento) {
  salidaPropia_ = std::move(documento);
  entradaPropia_.reset();
  Salida = salidaPropia_.get();
  Entrada = nullptr;
}

// Goods-in counterpart: the adopted document becomes Entrada and Salida is cleared.
void TLineaAlmacen::AdoptarEntrada(std::unique_ptr<TEntradaAlmacen> documento) {
  entradaPropia_ = std::move(documento);
  salidaPropia_.reset();
  Entrada = entradaPropia_.get();
  Salida = nullptr;
}

void TLineaAlmacen::SetTasa(std::unique_ptr<TTasa> tasa) { tasa_ = std::move(tasa); }

// Copying a line onto itself would clear its links before reading them, so it returns at once.
void TLineaAlmacen::Assign(const TLineaAlmacen& other) {
  if (&other == this) return;
  TLineaVenta::Assign(other);
  almacen_->Assign(*other.almacen_);
  // Both owner pointers are shared with the other line, not owned.
  Salida = other.Salida;
  Entrada = other.Entrada;
  textos_->Assign(*other.textos_);
  textos_->SetOwner(this);
  // The links are cleared before CopiarReferencias builds this line's own copies.
  ClearReferencias();

  d_.dto2 = other.d_.dto2;
  d_.impDto2 = other.d_.impDto2;
  d_.dto3 = other.d_.dto3;
  d_.impDto3 = other.d_.impDto3;
  d_.dto4 = other.d_.dto4;
  d_.impDto4 = other.d_.impDto4;
  d_.porRetencion = other.d_.porRetencion;
  d_.impRetencion = other.d_.impRetencion;
  d_.importeTasas = other.d_.importeTasas;
  d_.ivaTasas = other.d_.ivaTasas;
  d_.impIvaTasas = other.d_.impIvaTasas;
  d_.recargoTasas = other.d_.recargoTasas;
  d_.impRecargoTasas = other.d_.impRecargoTasas;
  d_.descripcionTasa = other.d_.descripcionTasa;
  d_.porcentajeTasa = other.d_.porcentajeTasa;
  d_.importeTasa = other.d_.importeTasa;
  d_.comprado = other.d_.comprado;
  // The levy is deep-copied, so the two lines never share a TTasa.
  tasa_.reset();
  if (other.tasa_) {
    tasa_ = std::make_unique<TTasa>();
    tasa_->Assign(*other.tasa_);
  }

  // The states are the owner's to keep: a document that does not control
  // them leaves this line's as they were. The linked lines come with the
  // documents that stub them.
  const TDocumento* owner = Salida != nullptr ? static_cast<const TDocumento*>(Salida)
                                              : static_cast<const TDocumento*>(Entrada);
  if (owner != nullptr) {
    if (owner->GetControlaServido()) d_.servido = other.d_.servido;
    if (owner->GetControlaPedido()) d_.pedido = other.d_.pedido;
  }
  // Runs after the owner pointers are copied, because it picks the side from this line's Salida
  // and Entrada.
  CopiarReferencias(other);

  CODBARRAS = other.CODBARRAS;
  CAJAS = other.CAJAS;
  d_.infoAdicional = other.d_.infoAdicional;
  d_.refContratoEmi = other.d_.refContratoEmi;
  d_.fechaContratoEmi = other.d_.fechaContratoEmi;
  d_.refOpeEmi = other.d_.refOpeEmi;
  d_.fechaOpeEmi = other.d_.fechaOpeEmi;
  d_.refContratoRec = other.d_.refContratoRec;
  d_.fechaContratoRec = other.d_.fechaContratoRec;
  d_.refOpeRec = other.d_.refOpeRec;
  d_.fechaOpeRec = other.d_.fechaOpeRec;
  d_.refExpediente = other.d_.refExpediente;
  d_.fechaExpediente = other.d_.fechaExpediente;
  d_.numLinPedido = other.d_.numLinPedido;
  d_.indicarSerNumAlb = other.d_.indicarSerNumAlb;
  d_.indicarNumAlb = other.d_.indicarNumAlb;
  d_.indicarRefAlb = other.d_.indicarRefAlb;
  BULTOSLIN = other.BULTOSLIN;
  TFIDE_PUNTOS_CANJEADOS = other.TFIDE_PUNTOS_CANJEADOS;
  d_.desglosada = other.d_.desglosada;
  d_.imagen = other.d_.imagen;
  d_.tarifa = other.d_.tarifa;
}

// Each copy is first assigned from the source link, which points it at the source's document, and
// then adopts its own stub, which replaces those pointers. Assign also copies the link's own links
// recursively.
void TLineaAlmacen::CopiarReferencias(const TLineaAlmacen& other) {
  // Only the links of this line's own side come along, each with a stub of
  // its own: the other line's stubs stay the other line's.
  if (Salida != nullptr) {
    for (const TLineaAlmacen& entrada : other.Referencias) {
      if (entrada.Salida == nullptr) continue;
      std::unique_ptr<TAlbaranVenta> stub = NuevoDocumentoVenta(entrada.Salida->TIPO_);
      stub->GetSerie().SetSerie(entrada.Salida->GetSerieCodigo());
      stub->SetNumero(entrada.Salida->GetNumero());
      auto copia = std::make_unique<TLineaAlmacen>();
      copia->Assign(entrada);
      copia->AdoptarSalida(std::move(stub));
      Referencias.Add(std::move(copia));
    }
  } else if (Entrada != nullptr) {
    for (const TLineaAlmacen& entrada : other.Referencias) {
      if (entrada.Entrada == nullptr) continue;
      std::unique_ptr<TAlbaranCompra> stub = NuevoDocumentoCompra(entrada.Entrada->GetTipo());
      stub->GetSerie().SetSerie(entrada.Entrada->GetSerieCodigo());
      stub->SetNumero(entrada.Entrada->GetNumero());
      auto copia = std::make_unique<TLineaAlmacen>();
      copia->Assign(entrada);
      copia->AdoptarEntrada(std::move(stub));
      Referencias.Add(std::move(copia));
    }
  }
}

// ---------------------------------------------------------------------------
// Key

std::optional<TClaveLinea> TLineaAlmacen::GetClave() const {
  // A line has one owner; should both be set, the goods-out one counts.
  if (Salida != nullptr)
    return TClaveLinea{true, Salida->TIPO_, Salida->GetSerieCodigo(), Salida->GetNumero(), NUM_LIN};
  // Reached only when Salida is null, so the goods-in key never shadows a goods-out one.
  if (Entrada != nullptr)
    return TClaveLinea{false, Entrada->GetTipo(), Entrada->GetSerieCodigo(), Entrada->GetNumero(),
                       NUM_LIN};
  return std::nullopt;
}

// Throws, for example, "TLineaAlmacen::Insert: la línea no tiene documento." when no owner is set,
// before any statement is prepared.
TClaveLinea TLineaAlmacen::Clave(const char* operacion) const {
  const auto clave = GetClave();
  if (!clave)
    throw Exception(std::string("TLineaAlmacen::") + operacion + ": la línea no tiene documento.");
  return *clave;
}

const TDesglose* TLineaAlmacen::Seleccionado() const { return SeleccionadoDe(*this); }

// Goods-in lines use the variant's purchase factor, falling back to the article's; every other
// line uses the sale factor.
double TLineaAlmacen::FactorCajas() const {
  const TDesglose* desglose = Seleccionado();
  const TArticulo& articulo = GetArticulo();
  if (EsCompra(*this)) return desglose ? desglose->GetFactorCompra() : articulo.GetFactorCompra();
  return desglose ? desglose->GetFactor() : articulo.GetFactor();
}

// ---------------------------------------------------------------------------
// The line's row

bool TLineaAlmacen::Exists(db::Query& query) {
  const TClaveLinea clave = Clave("Exists");
  query.SetSQL(Lado(clave.salida).existe);
  BindClave(query, clave);
  query.Open();
  // Any row for the key counts, so a duplicate key still answers true.
  const bool existe = query.RecordCount() > 0;
  query.Close();
  return existe;
}

void TLineaAlmacen::CalcularServido() {
  // Exact comparisons on doubles. With CANTIDAD 10, a served 0 gives 0, 4 gives 2 and 10 gives 1.
  // A served 12, or a negative served amount, leaves SERVIDO as it was.
  if (d_.cantServida == 0)
    d_.servido = 0;
  else if (d_.cantServida > 0 && d_.cantServida < CANTIDAD)
    d_.servido = 2;
  else if (d_.cantServida == CANTIDAD)
    d_.servido = 1;
}

// On update SERVIDO is recomputed from the served quantity before binding. On insert it goes out
// as it stands.
int TLineaAlmacen::EscribirFila(db::Statement& sql, const TClaveLinea& clave, bool insertar) {
  const bool s = clave.salida;
  if (insertar) {
    sql.SetSQL(s ? Columnas::kInsertSalida : Columnas::kInsertEntrada);
  } else {
    sql.SetSQL(s ? Columnas::kUpdateSalida : Columnas::kUpdateEntrada);
    CalcularServido();
  }
  // Sales lines run GetImpComi before the commission columns are bound.
  if (s) GetImpComi();
  columnas::AsignarParametros<TLineaAlmacen>(Columnas::kTabla, *this, sql);
  // The picture and HORA are bound after the table's parameters, so these values are the ones the
  // statement sends.
  if (!EsImagen(d_.imagen))
    sql.ParamByName("LSIMG").SetNull();
  else
    sql.ParamByName("LSIMG").SetBytes(d_.imagen);
  // A new row keeps the time its caller gave the line (an order's line
  // carries its record's date); only a line without one takes the moment of
  // saving.
  if (insertar && HORA != 0) sql.ParamByName("HORA").SetDateTime(HORA);
  return sql.Execute();
}

// Returns the row insert's count only; the dependent rows' counts are not added.
int TLineaAlmacen::Insert(db::Statement& sql) {
  const TClaveLinea clave = Clave("Insert");
  try {
    const int filas = EscribirFila(sql, clave, true);
    // Runs after the row is written; the variant's rows and values follow, keyed by the same line.
    InsertValores(sql, clave, true);
    textos_->Insert(sql);
    // Passes false: on the goods-in side the insert deletes any old Intrastat row before writing.
    EscribirIntrastat(sql, clave, false);
    if (clave.salida) EscribirExtension(sql, clave, true);
    return filas;
  } catch (const ELineaMostrada&) {
    throw;
  } catch (const Exception& e) {
    // The box is the line's; the document's save then undoes itself
    // without showing a second one. A text the database cannot store is
    // named after the server's message.
    ui::ShowMessage(
        "", "Error guardando línea documento: \n\n" + db::ConDetalle(e.Message(), db::DetalleDe(e)),
        ui::MsgIcon::None);
    // Only Exception is caught here; other exception types pass through without a box.
    throw ELineaMostrada(e.Message());
  }
}

int TLineaAlmacen::Update(db::Statement& sql) {
  const TClaveLinea clave = Clave("Update");
  try {
    // The row is rewritten first; the satellites below are then replaced, so a failure part-way
    // leaves the rollback to the caller.
    const int filas = EscribirFila(sql, clave, false);

    // The variant's values and the free texts are the line's, whoever filled
    // them: both replace the stored rows.
    satelite::Sincronizar(
        GetArticulo().GetDesgloses(), sql,
        satelite::ReemplazarTodas{
            .borrarTodas = [&](db::Statement& s) { BorrarValores(s, clave); },
            .insertar = [&](db::Statement& s) { InsertValores(s, clave, false); }});
    satelite::Sincronizar(
        *textos_, sql,
        satelite::ReemplazarTodas{.borrarTodas = [this](db::Statement& s) { textos_->Delete(s); },
                                  .insertar = [this](db::Statement& s) { textos_->Insert(s); }});

    sql.SetSQL(kBorrarIntrastat);
    sql.ParamByName("ES").SetString(Lado(clave.salida).es);
    BindClave(sql, clave);
    // Clears this side's Intrastat row whatever the party, so a party that stopped being CEE loses
    // its row.
    sql.ExecQuery();
    EscribirIntrastat(sql, clave, true);

    if (clave.salida) EscribirExtension(sql, clave, false);
    // The statement is closed only on success; on an exception the caller's rollback handles it.
    sql.Close();
    return filas;
  } catch (const ELineaMostrada&) {
    throw;
  } catch (const Exception& e) {
    ui::ShowMessage("", "Update - Línea: \n\n" + db::ConDetalle(e.Message(), db::DetalleDe(e)),
                    ui::MsgIcon::None);
    throw ELineaMostrada(e.Message());
  }
}

// ---------------------------------------------------------------------------
// Dependent rows

void TLineaAlmacen::BorrarValores(db::Statement& sql, const TClaveLinea& clave) {
  // Deletes every property value row of the line on its side, whichever variant they belonged to.
  sql.SetSQL(Lado(clave.salida).borrarValores);
  BindClave(sql, clave);
  sql.ExecQuery();
}

void TLineaAlmacen::InsertValores(db::Statement& sql, const TClaveLinea& clave, bool enInsert) {
  // A line without a selected variant writes no value rows and creates no variant.
  TDesglose* desglose = GetArticulo().GetDesgloses().GetDesgloseSeleccionado();
  if (desglose == nullptr) return;
  const TArticulo& articulo = GetArticulo();
  const bool fijo = desglose->IsDesgloseFijo();

  if (enInsert) {
    // The partner line of a link brings a variant its document already has.
    if (LineaEnlace != nullptr) desglose->SetNuevo(false);
    // TDesglose::Insert writes only a fixed variant: one with variable values
    // has no DESGLOSE row.
    if (desglose->GetNuevo()) {
      // The statement's text is cleared before the lookup; the variant's own insert below runs on
      // it.
      sql.ClearSQL();
      db::Query busca(*sql.GetDatabase(), *sql.GetTransaction());
      busca.SetSQL(
          "SELECT articulo_,desglose_ FROM DESGLOSE WHERE articulo_=:articulo_ and "
          "desglose_=:desglose_");
      columnwidth::Check(articulo.GetArticulo(), 14, "ARTICULO_");
      busca.ParamByName("articulo_").SetString(articulo.GetArticulo());
      busca.ParamByName("desglose_").SetInteger(desglose->GetDesglose());
      busca.Open();
      // A variant already stored under the article and number is not inserted again, so repeated
      // inserts of lines with the same new variant write one DESGLOSE row.
      const bool existe = !busca.IsEmpty();
      busca.Close();
      if (!existe) desglose->Insert(sql);
    }
  }

  // One row per value. For a fixed variant 7 with two values, two rows go out with DESGLOSE_ 7; a
  // variable variant's rows carry DESGLOSE_ 0.
  for (int i = 0; i < desglose->GetValoresCount(); ++i) {
    const TValorPropiedad& valor = *desglose->GetValor(i);
    if (enInsert)
      sql.SetSQL(Lado(clave.salida).valoresAlInsertar);
    else
      sql.SetSQL(Lado(clave.salida).valoresAlActualizar);
    BindClave(sql, clave);
    const std::string propiedad =
        valor.GetPropiedad() ? valor.GetPropiedad()->GetPropiedad() : std::string();
    // Each text is checked against its column width before binding: property 8, article 14, value
    // and description 40.
    columnwidth::Check(propiedad, 8, "PROPIEDAD_");
    columnwidth::Check(articulo.GetArticulo(), 14, "ARTICULO_");
    columnwidth::Check(valor.GetValor(), 40, "VALOR_");
    columnwidth::Check(valor.GetDescripcion(), 40, "VALOR_LIN");
    sql.ParamByName("ARTICULO_").SetString(articulo.GetArticulo());
    sql.ParamByName("PROPIEDAD_").SetString(propiedad);
    sql.ParamByName("DESGLOSE_").SetInteger(fijo ? desglose->GetDesglose() : 0);
    sql.ParamByName("VALOR_").SetString(valor.GetValor());
    sql.ParamByName("VALOR_LIN").SetString(valor.GetDescripcion());
    sql.ExecQuery();
  }

  // The tariff update runs only on insert, and only when the article is marked modified.
  if (enInsert && articulo.GetModificado()) desglose->UpdateTarifas(sql);
}

void TLineaAlmacen::EscribirIntrastat(db::Statement& sql, const TClaveLinea& clave, bool enUpdate) {
  // The party comes from the side the key names: the customer for goods-out, the supplier for
  // goods-in.
  const Intrastat parte = clave.salida ? IntrastatDe(Salida->GetCliente().GetDatos())
                                       : IntrastatDe(Entrada->GetProveedor().GetDatos());
  const int32_t cn8 = GetArticulo().GetIntstCN8();
  // The insert of a goods-in line clears its row first; the update has
  // already cleared it, whatever the party.
  if (!enUpdate && !clave.salida && parte.cee) {
    sql.SetSQL(kBorrarIntrastatEntrada);
    BindClave(sql, clave);
    sql.ExecQuery();
  }
  // A CEE party with a CN8 of 0 gets no row; for a goods-in insert the delete above has still run.
  if (!parte.cee || cn8 <= 0) return;
  sql.SetSQL(enUpdate ? kIntrastatAlActualizar : kIntrastatAlInsertar);
  sql.ParamByName("ES").SetString(Lado(clave.salida).es);
  BindClave(sql, clave);
  columnwidth::Check(parte.condiciones, 3, "CONDICIONES_");
  sql.ParamByName("CONDICIONES_").SetString(parte.condiciones);
  sql.ParamByName("NATURALEZA_").SetInteger(parte.naturaleza);
  sql.ParamByName("TRANSPORTE_").SetInteger(parte.transporte);
  sql.ParamByName("PUERTO_").SetInteger(parte.puerto);
  sql.ParamByName("REG_").SetInteger(parte.reg);
  sql.ParamByName("CN8_").SetInteger(cn8);
  sql.ExecQuery();
}

void TLineaAlmacen::EscribirExtension(db::Statement& sql, const TClaveLinea& clave, bool nueva) {
  // A line just inserted has no extension row: its key was free, and the
  // line's delete trigger takes the extension with every line that goes.
  if (!nueva) {
    sql.SetSQL(kBorrarExtension);
    BindClave(sql, clave);
    sql.ExecQuery();
  }

  // Holds references into d_, valid only for the duration of this call.
  struct Ref {
    const char* texto;
    const std::string& valor;
    const char* fecha;
    TDateTime dia;
  };
  const Ref refs[] = {
      {"REF_CONTRATO_EMI", d_.refContratoEmi, "FECHA_CONTRATO_EMI", d_.fechaContratoEmi},
      {"REF_OPE_EMI", d_.refOpeEmi, "FECHA_OPE_EMI", d_.fechaOpeEmi},
      {"REF_CONTRATO_REC", d_.refContratoRec, "FECHA_CONTRATO_REC", d_.fechaContratoRec},
      {"REF_OPE_REC", d_.refOpeRec, "FECHA_OPE_REC", d_.fechaOpeRec},
      {"REF_EXPEDIENTE", d_.refExpediente, "FECHA_EXPEDIENTE", d_.fechaExpediente},
  };
  // The row is written only when at least one reference, dated day, additional text, order line or
  // flag is set.
  bool alguno = !d_.infoAdicional.empty() || d_.numLinPedido != 0 || d_.indicarSerNumAlb ||
                d_.indicarNumAlb || d_.indicarRefAlb;
  // A date whose whole part is 0 counts as empty; a time-only value of 0.75 is bound as NULL.
  for (const Ref& r : refs) alguno = alguno || !r.valor.empty() || std::trunc(r.dia) != 0;
  if (!alguno) return;

  sql.SetSQL(kInsertExtension);
  BindClave(sql, clave);
  for (const Ref& r : refs) {
    // Each reference is limited to 20 characters, and an empty one goes out as NULL.
    columnwidth::Check(r.valor, 20, r.texto);
    if (r.valor.empty())
      sql.ParamByName(r.texto).SetNull();
    else
      sql.ParamByName(r.texto).SetString(r.valor);
    // Only the day is stored.
    if (std::trunc(r.dia) == 0)
      sql.ParamByName(r.fecha).SetNull();
    else
      sql.ParamByName(r.fecha).SetDateTime(std::trunc(r.dia));
  }
  // The additional text may hold up to 2500 characters.
  columnwidth::Check(d_.infoAdicional, 2500, "INFO_ADICIONAL");
  if (d_.infoAdicional.empty())
    sql.ParamByName("INFO_ADICIONAL").SetNull();
  else
    sql.ParamByName("INFO_ADICIONAL").SetString(d_.infoAdicional);
  if (d_.numLinPedido == 0)
    sql.ParamByName("num_lin_pedido").SetNull();
  else
    sql.ParamByName("num_lin_pedido").SetDouble(d_.numLinPedido);
  const std::pair<const char*, bool> marcas[] = {{"indicar_sernum_alb", d_.indicarSerNumAlb},
                                                 {"indicar_num_alb", d_.indicarNumAlb},
                                                 {"indicar_ref_alb", d_.indicarRefAlb}};
  // Each flag goes out as "S" or NULL; LeerExtension reads any non-NULL value back as set.
  for (const auto& [nombre, valor] : marcas) {
    if (valor)
      sql.ParamByName(nombre).SetString("S");
    else
      sql.ParamByName(nombre).SetNull();
  }
  sql.ExecQuery();
}

// ---------------------------------------------------------------------------
// Loading

int TLineaAlmacen::Load(db::Query& query, bool conReferencias) {
  const TClaveLinea clave = Clave("Load");
  // The second query reads the article's properties, variants and offer
  // while the line query stays on its rows.
  db::Query interna(*query.GetDatabase(), *query.GetTransaction());
  // Opens the side's joined statement: one row per property value, or one row for a line without
  // values.
  query.SetSQL(Lado(clave.salida).carga);
  BindClave(query, clave);
  query.Open();
  if (!query.IsEmpty()) {
    // Reads the line's columns from the first row; the property value columns are read later by
    // LoadDesglose.
    CargarFila(query, interna, clave.salida);
    if (conReferencias) {
      // Links are read on the inner query, and that query is closed before LoadDesglose reuses it
      // for the variants.
      LoadReferencias(interna);
      interna.Close();
    }
    // Walks the query over this line's value rows, so the count below is taken after it has moved.
    LoadDesglose(query, interna);
  }
  // An empty result gives 0 and leaves the line as it was.
  const int filas = query.RecordCount();
  query.Close();
  interna.Close();

  // The line query is reused for the texts and then for the extension, each opened after the
  // previous one was closed.
  textos_->Select(query);
  if (clave.salida) LoadExtension(query, clave);
  query.Close();
  return filas;
}

void TLineaAlmacen::CargarFila(db::Query& query, db::Query& interna, bool salida) {
  // Loads only the shared columns named in kCargaComun through the table's setters.
  columnas::CargarColumnas<TLineaAlmacen>(Columnas::kTabla, *this, query, kCargaComun);
  // The stored percentages are the sale VAT's, on both sides.
  GetArticulo().GetIva()->SetIva(IVA);
  GetArticulo().GetIva()->SetRec(RECARGO);
  HORA = query.FieldByName("HORA").IsNull() ? 0 : query.FieldByName("HORA").AsDateTime();
  // A NULL barcode leaves the line's current barcode in place rather than clearing it.
  if (!query.FieldByName("CODBARRAS").IsNull())
    CODBARRAS = query.FieldByName("CODBARRAS").AsString();
  tasa_.reset();
  if (!query.FieldByName("tasa_").IsNull()) {
    // Only the levy's code is loaded; its other data is not selected here.
    tasa_ = std::make_unique<TTasa>();
    tasa_->SetTasa(query.FieldByName("tasa_").AsInteger());
  }
  if (salida) {
    columnas::CargarColumnas<TLineaAlmacen>(Columnas::kTabla, *this, query, kCargaSalida);
    const db::Field& manoObra = query.FieldByName("es_mano_obra");
    // Only the exact text "S" marks a labour line; the salesperson is read only when the labour
    // column is not NULL.
    d_.manoObra = !manoObra.IsNull() && manoObra.AsString() == "S";
    d_.vendedorManoObra = manoObra.IsNull() ? std::string() : Texto(query, "vendedor_");
    Oferta.reset();
    const db::Field& oferta = query.FieldByName("oferta_");
    const db::Field& tipo = query.FieldByName("tipo_oferta");
    // An offer needs both its number and its type. Its details are selected on the inner query,
    // because the line query must stay on its rows.
    if (!oferta.IsNull() && !tipo.IsNull()) {
      Oferta = OfertaDeTipo(tipo.AsInt64());
      if (Oferta) {
        Oferta->SetOferta(oferta.AsInteger());
        Oferta->Select(interna);
      }
    }
  }
}

// Reads a line from a row of a document's joined statement, already positioned on this line.
void TLineaAlmacen::LoadDeFila(db::Query& query, db::Query& interna) {
  // A goods-in document's rows carry none of the goods-out line's own
  // columns (labour, offer).
  CargarFila(query, interna, Salida != nullptr || Entrada == nullptr);
  // The joined extension row: a line without one reads empty.
  if (rowfields::Find(query, "INFO_ADICIONAL") != nullptr) LeerExtension(query);
  LoadDesglose(query, interna);
  // The texts are read on the inner query, because the document's query is still walking its rows.
  textos_->Select(interna);
}

void TLineaAlmacen::LoadDesglose(db::Query& query, db::Query& interna) {
  TArticulo& articulo = GetArticulo();
  // Without properties the method returns before touching the query, so the cursor stays on this
  // line's first row.
  articulo.LoadPropiedades(interna);
  TConjuntoPropiedades& propiedades = articulo.GetPropiedades();
  if (propiedades.GetCount() == 0) return;
  articulo.GetDesgloses().Load(interna, true);

  const db::Field& numero = query.FieldByName("DESGLOSE_");
  const int32_t desgloseNum = numero.IsNull() ? 0 : numero.AsInteger();
  // A line with no variant number and a blank property has no variant; the query is not advanced.
  if (desgloseNum <= 0 && Recortado(Texto(query, "PROPIEDAD_")).empty()) return;

  auto nuevo = std::make_unique<TDesglose>();
  nuevo->SetDesglose(desgloseNum);
  // The document's joined statement brings the variant's factors and levy
  // with the line; the line's own statement does not.
  auto real = [&query](const char* nombre, auto poner) {
    if (db::Field* f = rowfields::Find(query, nombre)) poner(f->IsNull() ? 0.0 : f->AsDouble());
  };
  // The variant's factors and levy are read only when the row carries FACTOR_DESG_C, which the
  // line's own statement lacks.
  if (rowfields::Find(query, "FACTOR_DESG_C") != nullptr) {
    real("FACTORV", [&](double v) { nuevo->SetFactor(v); });
    real("FACTOR_DESG_C", [&](double v) { nuevo->SetFactorCompra(v); });
    real("PORTASA_DESG", [&](double v) { nuevo->SetPorTasa(v); });
    real("IMPTASA_DESG", [&](double v) { nuevo->SetImpTasa(v); });
  }
  // Collects consecutive rows with the same line number, leaving the query on the next line's
  // first row or at the end.
  const int32_t numLin = query.FieldByName("NUM_LIN").AsInteger();
  while (!query.Eof() && query.FieldByName("NUM_LIN").AsInteger() == numLin) {
    TValorPropiedad* valor = nuevo->AddValor();
    // Pairs the property copy with the value just added, by the value's index.
    TPropiedad* propiedad = nuevo->NuevaPropiedadCopia(nuevo->GetValoresCount() - 1);
    const std::string codigo = Texto(query, "PROPIEDAD_");
    propiedad->SetPropiedad(codigo);
    for (int i = 0; i < propiedades.GetCount(); ++i) {
      const TPropiedad* suya = propiedades.GetPropiedad(i);
      // The property's name, description and variable-values flag come from the first article
      // property with the same code; an unknown code keeps only its code.
      if (suya->GetPropiedad() != codigo) continue;
      propiedad->SetNombre(suya->GetNombrePropiedad());
      propiedad->SetDescripcion(suya->GetDescripcion());
      propiedad->SetValoresVariables(suya->GetValoresVariables());
      break;
    }
    valor->SetValor(Texto(query, "VALOR_"));
    valor->SetDescripcion(Texto(query, "VALOR_LIN"));
    query.Next();
  }

  TConjuntoDesgloses& desgloses = articulo.GetDesgloses();
  // The first stored variant whose leading values all equal the loaded ones is selected instead. A
  // stored variant with extra values beyond those still matches.
  for (int i = 0; i < desgloses.Count(); ++i) {
    TDesglose* candidato = desgloses.GetDesglose(i);
    bool igual = true;
    for (int k = 0; igual && k < nuevo->GetValoresCount(); ++k)
      igual = k < candidato->GetValoresCount() && !(*nuevo->GetValor(k) != *candidato->GetValor(k));
    if (igual) {
      candidato->SetSeleccionado(true);
      return;
    }
  }
  // Without a match, the loaded variant joins the article as selected, already stored and loaded.
  // Its stock is read only for an article that affects stock.
  nuevo->SetSeleccionado(true);
  nuevo->SetNuevo(false);
  nuevo->SetCargado(true);
  nuevo->SetOwner(&articulo);
  if (articulo.GetAfectaStock()) nuevo->LoadStock(interna);
  desgloses.Add(std::move(nuevo));
}

void TLineaAlmacen::LoadExtension(db::Query& query, const TClaveLinea& clave) {
  query.SetSQL(kCargaExtension);
  BindClave(query, clave);
  query.Open();
  // A line without an extension row keeps whatever extension fields it already held.
  if (!query.IsEmpty()) LeerExtension(query);
  query.Close();
}

void TLineaAlmacen::LeerExtension(db::Command& row) {
  auto fecha = [&row](const char* nombre) {
    const db::Field& f = row.FieldByName(nombre);
    return f.IsNull() ? TDateTime(0) : f.AsDateTime();
  };
  d_.infoAdicional = Texto(row, "INFO_ADICIONAL");
  d_.refContratoEmi = Texto(row, "REF_CONTRATO_EMI");
  d_.refOpeEmi = Texto(row, "REF_OPE_EMI");
  d_.refContratoRec = Texto(row, "REF_CONTRATO_REC");
  d_.refOpeRec = Texto(row, "REF_OPE_REC");
  d_.refExpediente = Texto(row, "REF_EXPEDIENTE");
  d_.fechaContratoEmi = fecha("FECHA_CONTRATO_EMI");
  d_.fechaOpeEmi = fecha("FECHA_OPE_EMI");
  d_.fechaContratoRec = fecha("FECHA_CONTRATO_REC");
  d_.fechaOpeRec = fecha("FECHA_OPE_REC");
  d_.fechaExpediente = fecha("FECHA_EXPEDIENTE");
  const db::Field& pedido = row.FieldByName("num_lin_pedido");
  // A NULL order line reads as 0, the value EscribirExtension treats as none.
  d_.numLinPedido = pedido.IsNull() ? 0 : pedido.AsDouble();
  // Any stored value marks the flag, "N" included: only NULL clears it.
  d_.indicarSerNumAlb = !row.FieldByName("INDICAR_SERNUM_ALB").IsNull();
  d_.indicarNumAlb = !row.FieldByName("INDICAR_NUM_ALB").IsNull();
  d_.indicarRefAlb = !row.FieldByName("INDICAR_REF_ALB").IsNull();
}

int TLineaAlmacen::LoadLsImg(db::Query& query) {
  const TClaveLinea clave = Clave("LoadLsImg");
  query.SetSQL(Lado(clave.salida).imagen);
  BindClave(query, clave);
  query.Open();
  int filas = 0;
  // With no row the result is 0 and the picture stays as it was.
  if (!query.IsEmpty()) {
    filas = query.RecordCount();
    const db::Field& imagen = query.FieldByName("LSIMG");
    // A NULL picture keeps the one already in memory; stored bytes that are not a picture clear
    // it.
    if (!imagen.IsNull()) {
      const std::string bytes = imagen.AsBytes();
      d_.imagen = EsImagen(bytes) ? bytes : std::string();
    }
  }
  query.Close();
  return filas;
}

// ---------------------------------------------------------------------------
// Amounts

double TLineaAlmacen::CantidadEfectiva() {
  // Besides returning the quantity, this also sets IVA and RECARGO from the side's VAT.
  const TArticulo& articulo = GetArticulo();
  int32_t tipo = 0;
  if (Salida != nullptr)
    tipo = Salida->TIPO_;
  else if (Entrada != nullptr)
    tipo = Entrada->GetTipo();
  else {
    IVA = 0;
    RECARGO = 0;
    return 0;
  }
  const TIva& iva = EsCompra(*this) ? articulo.GetIvaCompra() : *articulo.GetIva();
  IVA = iva.GetIva();
  RECARGO = iva.GetRec();
  switch (tipo) {
    case 8:
      return CANTIDAD;
    case 9:
      // Type 9 uses the ordered quantity when it is positive, so an order line with 10 units of
      // which 4 were ordered counts 4.
      return d_.cantPedida > 0 ? d_.cantPedida : CANTIDAD;
    case 10:
      // Type 10 uses the served quantity when it is positive; a line not served yet counts its
      // whole CANTIDAD. Any other type counts 0.
      return d_.cantServida > 0 ? d_.cantServida : CANTIDAD;
    default:
      return 0;
  }
}

double TLineaAlmacen::GetUnidades() const {
  const TArticulo& articulo = GetArticulo();
  const TDesglose* desglose = Seleccionado();
  double u = CANTIDAD;
  // The variant's stock factor applies only when the article has a stock formula. For example, 3
  // units with factor 2 gives 6.
  if (!articulo.GetFormulaStock().empty() && desglose) u = desglose->GetFactorStock() * CANTIDAD;
  // A line without a document has no box factor to apply.
  if (articulo.GetMagnitud()->GetPorCajas() && (Salida != nullptr || Entrada != nullptr))
    u = R2(u * FactorCajas());
  return u;
}

double TLineaAlmacen::CalculaCajas() {
  // An article not sold by boxes stores 0 boxes.
  if (!GetArticulo().GetMagnitud()->GetPorCajas()) {
    CAJAS = 0;
    return CAJAS;
  }
  // A line without a document divides by 1, matching GetUnidades, which then applied no box
  // factor.
  const double factor = (Salida != nullptr || Entrada != nullptr) ? FactorCajas() : 1;
  // The fraction is cut off: 75 units with a factor of 12 give 6 boxes.
  CAJAS = std::trunc(GetUnidades() / factor);
  return CAJAS;
}

void TLineaAlmacen::Recalcular() {
  const TArticulo& articulo = GetArticulo();
  // Also sets the VAT and surcharge rates and, with no document, returns 0.
  double q = CantidadEfectiva();
  const bool porCajas = articulo.GetMagnitud()->GetPorCajas();
  const TDesglose* desglose = Seleccionado();
  const double factorStock = desglose ? desglose->GetFactorStock() : 1;

  // The units of q: what GetUnidades gives for CANTIDAD. The discounts are
  // taken on them too, so that a partly served note line discounts only
  // what it serves.
  double unidades = q;
  // The same unit count GetUnidades gives for CANTIDAD, taken here on the effective quantity.
  if (!articulo.GetFormulaStock().empty() && desglose) unidades = desglose->GetFactorStock() * q;
  if (porCajas && (Salida != nullptr || Entrada != nullptr))
    unidades = R2(unidades * FactorCajas());

  // The box factor is applied to the base quantity here without checking for an owner.
  if (porCajas) q = q * FactorCajas();
  CalculaCajas();
  // The base uses the variant's stock factor whenever a variant is selected, with or without a
  // stock formula.
  BASE = factorStock * q * PRECIO;
  const double g = unidades * PRECIO;
  // Discounts cascade: with 10 units at 5, DTO 10 takes 5 from 50, and DTO2 5 takes 2.25 from the
  // remaining 45, leaving BASE 42.75.
  IMPDTO = g * DTO / 100;
  d_.impDto2 = (g - IMPDTO) * d_.dto2 / 100;
  d_.impDto3 = (g - IMPDTO - d_.impDto2) * d_.dto3 / 100;
  d_.impDto4 = (g - IMPDTO - d_.impDto2 - d_.impDto3) * d_.dto4 / 100;
  IMPORTEDTO = IMPDTO + d_.impDto2 + d_.impDto3 + d_.impDto4;
  BASE = BASE - IMPORTEDTO;
  IMPORTEIVA = 0;
  IMPORTERECARGO = 0;
  d_.impIvaTasas = 0;
  d_.impRecargoTasas = 0;

  if (Salida != nullptr) {
    const TCliente::Datos& cliente = Salida->GetCliente().GetDatos();
    // An exempt customer gets no VAT, surcharge or levy taxes; the amounts stay 0.
    if (cliente.exentoiva) {
      IVA = 0;
      RECARGO = 0;
      d_.ivaTasas = 0;
      d_.recargoTasas = 0;
    } else {
      // The levy's VAT and surcharge are taken on the levy amount, only when their rate is
      // positive.
      if (d_.ivaTasas > 0) d_.impIvaTasas = d_.importeTasas * d_.ivaTasas / 100;
      IMPORTEIVA = BASE * IVA / 100;
      if (cliente.conrecargo) {
        if (d_.recargoTasas > 0) d_.impRecargoTasas = d_.importeTasas * d_.recargoTasas / 100;
        IMPORTERECARGO = BASE * RECARGO / 100;
      } else {
        RECARGO = 0;
        d_.recargoTasas = 0;
      }
    }
    // The series decides whether retention is taken on base plus VAT or on the base alone.
    if (Salida->GetSerie().GetRetSobreTotal())
      d_.impRetencion = (BASE + IMPORTEIVA) * d_.porRetencion / 100;
    else
      d_.impRetencion = BASE * d_.porRetencion / 100;
    // The total leaves out VAT and surcharge: base minus retention plus levies. For the 42.75
    // example with no retention or levy, it is 42.75.
    IMPORTETOTAL = BASE - d_.impRetencion + d_.importeTasas;
  } else if (Entrada != nullptr) {
    const TProveedor::Datos& proveedor = Entrada->GetProveedor().GetDatos();
    // Goods-in lines carry no levy amount, so the levy taxes below always come out as 0.
    d_.importeTasas = 0;
    // Supplier VAT type 2 gets no VAT or surcharge; only type 3 gets a surcharge.
    if (proveedor.TIPOIVA == 2) {
      IVA = 0;
      RECARGO = 0;
      d_.ivaTasas = 0;
      d_.recargoTasas = 0;
    } else {
      if (d_.ivaTasas > 0) d_.impIvaTasas = d_.importeTasas * d_.ivaTasas / 100;
      IMPORTEIVA = BASE * IVA / 100;
      if (proveedor.TIPOIVA == 3) {
        if (d_.recargoTasas > 0) d_.impRecargoTasas = d_.importeTasas * d_.recargoTasas / 100;
        IMPORTERECARGO = BASE * RECARGO / 100;
      } else {
        RECARGO = 0;
        d_.recargoTasas = 0;
      }
    }
    // With retention type 5 and operation type other than "01", retention is taken on base, VAT
    // and surcharge, and the total is not reduced by it.
    if (proveedor.TIPORETENCION == 5 && proveedor.TIPOOPER != "01") {
      d_.impRetencion = (BASE + IMPORTEIVA + IMPORTERECARGO) * d_.porRetencion / 100;
      IMPORTETOTAL = BASE + d_.importeTasas;
    } else if (proveedor.TIPORETENCION == 5) {
      // Type 5 with operation "01" takes retention on price times quantity before discounts, again
      // without reducing the total.
      d_.impRetencion = PRECIO * CANTIDAD * d_.porRetencion / 100;
      IMPORTETOTAL = BASE + d_.importeTasas;
    } else {
      // Every other supplier takes retention on the undiscounted price times quantity and
      // subtracts it from the total.
      d_.impRetencion = PRECIO * CANTIDAD * d_.porRetencion / 100;
      IMPORTETOTAL = BASE - d_.impRetencion + d_.importeTasas;
    }
  }
}

// Unlike Recalcular, this ignores boxes and stock formulas and leaves the retention as it stands.
void TLineaAlmacen::RecalcularImportes(bool MantenerDto1) {
  const double q = CantidadEfectiva();
  const TDesglose* desglose = Seleccionado();
  const double factorStock = desglose ? desglose->GetFactorStock() : 1;
  const double g = factorStock * q * PRECIO;
  BASE = g;
  // Each stored discount amount is first multiplied by q and taken off g, the percentage applies
  // to the rest, and the two are added. With 10 units at 5, IMPDTO 0.5 and DTO 10: 50 minus 5 is
  // 45, 10% is 4.5, so IMPDTO becomes 9.5. MantenerDto1 keeps IMPDTO unchanged.
  if (!MantenerDto1) IMPDTO = (g - q * IMPDTO) * DTO / 100 + q * IMPDTO;
  d_.impDto2 = (g - q * d_.impDto2) * d_.dto2 / 100 + q * d_.impDto2;
  d_.impDto3 = (g - q * d_.impDto3) * d_.dto3 / 100 + q * d_.impDto3;
  d_.impDto4 = (g - q * d_.impDto4) * d_.dto4 / 100 + q * d_.impDto4;
  IMPORTEDTO = IMPDTO + d_.impDto2 + d_.impDto3 + d_.impDto4;
  BASE = g - IMPORTEDTO;
  IMPORTEIVA = 0;
  IMPORTERECARGO = 0;
  if (Salida != nullptr) {
    const TCliente::Datos& cliente = Salida->GetCliente().GetDatos();
    if (cliente.exentoiva) {
      IVA = 0;
      RECARGO = 0;
    } else {
      IMPORTEIVA = BASE * IVA / 100;
      if (cliente.conrecargo)
        IMPORTERECARGO = BASE * RECARGO / 100;
      else
        RECARGO = 0;
    }
  } else if (Entrada != nullptr) {
    // Applies the same supplier VAT types as Recalcular: 2 gets no VAT, and only 3 gets a
    // surcharge.
    const int32_t tipoIva = Entrada->GetProveedor().GetDatos().TIPOIVA;
    if (tipoIva == 2) {
      IVA = 0;
      RECARGO = 0;
    } else {
      IMPORTEIVA = BASE * IVA / 100;
      if (tipoIva == 3)
        IMPORTERECARGO = BASE * RECARGO / 100;
      else
        RECARGO = 0;
    }
  }
  // No levies here: the total is the base less the existing retention.
  IMPORTETOTAL = BASE - d_.impRetencion;
}

int TLineaAlmacen::LoadDescuentos(db::Query& query) {
  // A reading that fails leaves the line as it was.
  try {
    const TClaveLinea clave = Clave("LoadDescuentos");
    query.SetSQL(Lado(clave.salida).descuentos);
    BindClave(query, clave);
    query.Open();
    int filas = 0;
    if (!query.IsEmpty()) {
      static constexpr const char* kDescuentos[] = {"DTO",        "IMPDTO",      "DTO2", "IMPDTO2",
                                                    "DTO3",       "IMPDTO3",     "DTO4", "IMPDTO4",
                                                    "IMPORTEDTO", "IMPORTETOTAL"};
      // Only the discount columns and the total are loaded; the rest of the line is untouched.
      columnas::CargarColumnas<TLineaAlmacen>(Columnas::kTabla, *this, query, kDescuentos);
      filas = query.RecordCount();
    }
    query.Close();
    return filas;
  } catch (const std::exception&) {
    try {
      query.Close();
    } catch (const std::exception&) {
    }
    return 0;
  }
}

// ---------------------------------------------------------------------------
// Links and single-column updates

int TLineaAlmacen::ClearReferencias() { return Referencias.Clear(); }

namespace {

// A link row's columns, NULL read as the type's empty value.
struct CeldasEnlace {
  // The open link query whose current row the accessors below read.
  db::Query& q;
  int32_t Entero(std::string_view nombre) const {
    db::Field& f = q.FieldByName(nombre);
    return f.IsNull() ? 0 : f.AsInteger();
  }
  double Real(std::string_view nombre) const {
    db::Field& f = q.FieldByName(nombre);
    return f.IsNull() ? 0.0 : f.AsDouble();
  }
  std::string Texto(std::string_view nombre) const {
    db::Field& f = q.FieldByName(nombre);
    return f.IsNull() ? std::string() : f.AsString();
  }
};

}  // namespace

int TLineaAlmacen::LoadReferencias(db::Query& query) {
  const TClaveLinea clave = Clave("LoadReferencias");
  // Links already held are dropped before the new ones are read.
  ClearReferencias();
  query.SetSQL(Lado(clave.salida).selectReferencias);
  BindClave(query, clave);
  query.Open();
  const CeldasEnlace f{query};
  int filas = 0;
  for (query.First(); !query.Eof(); query.Next()) {
    ++filas;
    auto entrada = std::make_unique<TLineaAlmacen>();
    // LineaEnlace is left pointing at the last link read.
    LineaEnlace = entrada.get();
    const int32_t tipo = f.Entero("TIPO_");
    // A row with no document type still adds an empty line without a document, and it is counted.
    if (tipo > 0) {
      // A quote or a delivery note is of the loading line's side; an order
      // may be either, and the row says which.
      const bool deVenta = tipo == 9 ? f.Texto("ES") == "S" : clave.salida;
      if (deVenta) {
        std::unique_ptr<TAlbaranVenta> stub = NuevoDocumentoVenta(tipo);
        stub->GetSerie().SetSerie(f.Entero("SERIE_"));
        stub->SetNumero(f.Entero("NUMERO_"));
        entrada->AdoptarSalida(std::move(stub));
      } else {
        std::unique_ptr<TAlbaranCompra> stub = NuevoDocumentoCompra(tipo);
        stub->GetSerie().SetSerie(f.Entero("SERIE_"));
        stub->SetNumero(f.Entero("NUMERO_"));
        entrada->AdoptarEntrada(std::move(stub));
      }
      // The link line gets only the key, article, concept, ordered and served quantities; its
      // documents are stubs holding series and number.
      entrada->SetNumLin(f.Entero("NUM_LIN"));
      entrada->GetArticulo().SetArticulo(f.Texto("ARTICULO_"));
      entrada->SetConcepto(f.Texto("CONCEPTO"));
      entrada->SetCantidad(f.Real("CANTIDAD"));
      entrada->SetCantServida(f.Real("CANT_SERVIDA"));
    }
    Referencias.Add(std::move(entrada));
  }
  return filas;
}

int TLineaAlmacen::InsertReferencia(db::Statement& sql, TLineaAlmacen* linea,
                                    TLineaAlmacen* referencia) {
  // The statement is closed first, so an earlier statement's open state never carries into this
  // insert.
  sql.Close();
  // A missing end writes nothing and counts 0.
  if (linea == nullptr || referencia == nullptr) return 0;
  const TClaveLinea desde = linea->Clave("InsertReferencia");
  const TClaveLinea hacia = referencia->Clave("InsertReferencia");
  // The table is the one of the side the link starts from; ES_REF records the side of the line it
  // points to.
  sql.SetSQL(Lado(desde.salida).insertReferencia);
  sql.ParamByName("TIPO_REF").SetInteger(hacia.tipo);
  sql.ParamByName("SERIE_REF").SetInteger(hacia.serie);
  sql.ParamByName("NUMERO_REF").SetInteger(hacia.numero);
  sql.ParamByName("NUM_LIN_REF").SetInteger(hacia.numLin);
  sql.ParamByName("ES_REF").SetString(Lado(hacia.salida).es);
  BindClave(sql, desde);
  sql.ParamByName("ES").SetString(Lado(desde.salida).es);
  return sql.Execute();
}

int TLineaAlmacen::UpdateReferencias(db::Statement& sql) {
  // Counts only the inserted link rows; the delete's rows are not added.
  int filas = 0;
  // No entries means none were loaded: the stored rows stay.
  satelite::Sincronizar(
      Referencias, sql,
      satelite::ReemplazarTodas{.borrarTodas =
                                    [this](db::Statement& s) {
                                      const TClaveLinea clave = Clave("UpdateReferencias");
                                      s.SetSQL(Lado(clave.salida).borrarReferencias);
                                      BindClave(s, clave);
                                      s.Execute();
                                    },
                                .insertar =
                                    [&](db::Statement& s) {
                                      for (TLineaAlmacen& entrada : Referencias) {
                                        // LineaEnlace follows each link while it is written, and
                                        // ends on the last one.
                                        LineaEnlace = &entrada;
                                        filas += InsertReferencia(s, this, &entrada);
                                      }
                                      s.Close();
                                    },
                                .sonLasGuardadas = [this] { return !Referencias.Empty(); }});
  return filas;
}

// The amount is added in the database; the line's own served quantity in memory is not changed.
int TLineaAlmacen::AddCantServida(db::Statement& sql, double cantidad) {
  const TClaveLinea clave = Clave("AddCantServida");
  sql.SetSQL(Lado(clave.salida).sumaServida);
  BindClave(sql, clave);
  sql.ParamByName("CANT_SERVIDA").SetDouble(cantidad);
  return sql.Execute();
}

// Same as the served quantity: the ordered amount is added in the database only.
int TLineaAlmacen::AddCantPedida(db::Statement& sql, double cantidad) {
  const TClaveLinea clave = Clave("AddCantPedida");
  sql.SetSQL(Lado(clave.salida).sumaPedida);
  BindClave(sql, clave);
  sql.ParamByName("CANT_PEDIDA").SetDouble(cantidad);
  return sql.Execute();
}

int TLineaAlmacen::UpdateCantComprada(db::Statement& sql, double cantidad) {
  const TClaveLinea clave = Clave("UpdateCantComprada");
  // A goods-in line answers 0 without changing anything, not even the bought quantity in memory.
  if (!clave.salida) return 0;
  d_.cantComprada = cantidad;
  sql.SetSQL(kUpdateComprada);
  BindClave(sql, clave);
  sql.ParamByName("CANT_COMPRADA").SetDouble(cantidad);
  // The stored COMPRADO is the line's current value, which this call does not recompute.
  sql.ParamByName("COMPRADO").SetInteger(d_.comprado);
  return sql.Execute();
}

int TLineaAlmacen::UpdateRapel(db::Statement& sql) {
  const TClaveLinea clave = Clave("UpdateRapel");
  if (!clave.salida) return 0;
  sql.SetSQL(kUpdateRapel);
  BindClave(sql, clave);
  sql.ParamByName("RAPEL_GENERADO").SetDouble(RAPEL_GENERADO);
  // A rebate code below 1 is stored as NULL.
  if (RAPEL_CODIGO >= 1)
    sql.ParamByName("RAPEL_CODIGO").SetInteger(RAPEL_CODIGO);
  else
    sql.ParamByName("RAPEL_CODIGO").SetNull();
  return sql.Execute();
}
