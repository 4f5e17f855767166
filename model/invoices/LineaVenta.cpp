/*
 * Copies, prices and stores a sale line. Assign deep-copies a line with its menu, kit and offer.
 * Recalcular derives the base, discount, VAT and surcharge amounts. Save writes the line to one of
 * five line tables, followed by its variant's property values, its menu dishes, its extras and any
 * customer vouchers. The INSERT texts for each table are built once from fixed column lists. Fila
 * binds values by parameter name and passes over parameters the chosen text lacks, so one binding
 * routine serves every table. Row numbers come from the owning document's counter, and the
 * InsertComanda path writes LINEACOMANDA kitchen rows for a ticket's lines.
 */
#include "model/invoices/LineaVenta.h"

#include <array>
#include <cstdint>
#include <iterator>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "model/articles/Articulo.h"
#include "model/articles/Bono.h"
#include "model/articles/Combinado.h"
#include "model/articles/Comentario.h"
#include "model/articles/ConjuntoDesgloses.h"
#include "model/articles/Desglose.h"
#include "model/articles/ExtraArticulo.h"
#include "model/articles/Familia.h"
#include "model/articles/Grupo.h"
#include "model/articles/Iva.h"
#include "model/articles/Magnitud.h"
#include "model/articles/Pack.h"
#include "model/articles/Propiedad.h"
#include "model/articles/SubFamilia.h"
#include "model/core/ColumnWidth.h"
#include "model/core/Columnas.h"
#include "model/core/Documento.h"
#include "model/core/DocumentoVenta.h"
#include "model/core/RowFields.h"
#include "model/core/Serie.h"
#include "model/parties/Cliente.h"
#include "model/parties/Proveedor.h"
#include "model/pos/Caja.h"
#include "model/pos/FacturaTPV.h"
#include "model/pos/MenuTPV.h"
#include "model/pos/Ticket.h"
#include "model/pos/Turno.h"
#include "model/pricing/Oferta.h"
#include "model/pricing/OfertaDto.h"
#include "model/pricing/OfertaVol.h"
#include "model/pricing/OfertaXY.h"
#include "platform/core/Exception.h"
#include "platform/db/Command.h"
#include "platform/db/Field.h"
#include "platform/db/Param.h"
#include "platform/db/Query.h"
#include "platform/db/Statement.h"

namespace {

// A new kit of the other's kind, copied from it. Voucher before pack: a
// voucher is a pack too, and a pack's copy would lose its validity days.
std::unique_ptr<TKit> CopiaKit(const TKit& origen) {
  // Each cast is tried in turn and the first match is copied through that class's own Assign, so
  // the new kit has the same dynamic type as the origin.
  if (const auto* combinado = dynamic_cast<const TCombinado*>(&origen)) {
    auto kit = std::make_unique<TCombinado>();
    kit->Assign(*combinado);
    return kit;
  }
  if (const auto* bono = dynamic_cast<const TBono*>(&origen)) {
    auto kit = std::make_unique<TBono>();
    kit->Assign(*bono);
    return kit;
  }
  if (const auto* pack = dynamic_cast<const TPack*>(&origen)) {
    auto kit = std::make_unique<TPack>();
    kit->Assign(*pack);
    return kit;
  }
  // A kit of any other class gives null, and the copying line then ends up with no kit.
  return nullptr;
}

// An empty offer of the other's kind holding only its code and promotion
// code: what the line stores and what the promotion engine matches it by.
std::unique_ptr<TOferta> CopiaOferta(const TOferta& origen) {
  std::unique_ptr<TOferta> oferta;
  // The new object's class follows the origin's type code rather than its C++ class; an unknown
  // code gives null.
  switch (origen.GetTipo()) {
    case TOferta::kTipoDto:
      oferta = std::make_unique<TOfertaDto>();
      break;
    case TOferta::kTipoXY:
      oferta = std::make_unique<TOfertaXY>();
      break;
    case TOferta::kTipoVol:
      oferta = std::make_unique<TOfertaVol>();
      break;
    default:
      return nullptr;
  }
  // Nothing else is taken from the origin, so two lines holding copies of one offer share only
  // these two codes.
  oferta->SetOferta(origen.GetOferta());
  oferta->SetCodigoPromocion(origen.GetCodigoPromocion());
  return oferta;
}

}  // namespace

TLineaVenta::TLineaVenta() = default;

TLineaVenta::~TLineaVenta() {
  // The menu, the kit and the offer copy go before the salesperson and the
  // article, as they always have; the article takes its companions with it.
  Menu.reset();
  Kit.reset();
  Oferta.reset();
}

// Menu, kit and offer are deep-copied so each line owns its own; Owner and LineaAnulada are copied
// as pointers. The early return on self-assignment matters because the offer is reset before it is
// copied from other.
void TLineaVenta::Assign(const TLineaVenta& other) {
  if (&other == this) return;
  // The line's existing article object is filled from the other's; it is not replaced.
  GetArticulo().Assign(other.GetArticulo());
  NUM_LIN = other.NUM_LIN;

  if (other.Menu) {
    // The copy is built aside and moved in last, so if its Assign throws, the line keeps its
    // previous menu.
    auto menu = std::make_unique<TMenuTPV>();
    menu->Assign(*other.Menu);
    Menu = std::move(menu);
  }
  // The flag follows the source's menu pointer, not the source's LineaMenu value.
  LineaMenu = other.Menu != nullptr;
  PARTEDEMENU = other.PARTEDEMENU;

  // A source without a kit leaves this line's kit as it was; a source with a kit of an unknown
  // class leaves this line with none.
  if (other.Kit) Kit = CopiaKit(*other.Kit);
  LineaKit = other.LineaKit;
  Vendedor.Assign(other.Vendedor);
  CONCEPTO = other.CONCEPTO;
  CANTIDAD = other.CANTIDAD;
  PRECIO = other.PRECIO;
  BASE = other.BASE;
  COMENTARIO = other.COMENTARIO;
  IMPORTETOTAL = other.IMPORTETOTAL;
  DTO = other.DTO;
  IMPDTO = other.IMPDTO;
  IMPORTEDTO = other.IMPORTEDTO;
  HORA = other.HORA;
  IVA = other.IVA;
  IMPORTEIVA = other.IMPORTEIVA;
  RECARGO = other.RECARGO;
  IMPORTERECARGO = other.IMPORTERECARGO;
  ENOFERTA = other.ENOFERTA;
  INVITACION = other.INVITACION;
  PORCOMI = other.PORCOMI;
  IMPCOMI = other.IMPCOMI;
  BULTOSLIN = other.BULTOSLIN;
  COMANDAIMPRESA = other.COMANDAIMPRESA;
  UDS_COMANDA = other.UDS_COMANDA;
  // The copy names the same owning documents, so Save on it writes into the source's document.
  Owner = other.Owner;
  OwnerCompra = other.OwnerCompra;
  CODBARRAS = other.CODBARRAS;
  CAJAS = other.CAJAS;
  ORDENVIADO = other.ORDENVIADO;
  SERIE_TICKET = other.SERIE_TICKET;
  NUM_TICKET = other.NUM_TICKET;
  ConTicket = other.ConTicket;
  LIN_ANULADA = other.LIN_ANULADA;
  // The same line of the document, not a copy of it.
  LineaAnulada = other.LineaAnulada;
  ID_TERMINAL_LIN = other.ID_TERMINAL_LIN;
  Aparcada = other.Aparcada;

  // Cleared first, so a source without an offer leaves this line without one.
  Oferta.reset();
  if (other.Oferta) Oferta = CopiaOferta(*other.Oferta);

  TFIDE_PUNTOS_CANJEADOS = other.TFIDE_PUNTOS_CANJEADOS;
  CITA_ = other.CITA_;
}

// ---------------------------------------------------------------------------
// Comments

int TLineaVenta::GetComentarios(db::Query& query) {
  // The query is cleared at once, so an early return of 0 leaves it empty and unopened. Otherwise
  // it is left open on its first row, listing each distinct non-empty comment in ascending order.
  query.ClearSQL();
  const TFamilia* familia = GetArticulo().GetFamilia();
  // An article with no family gives an empty code.
  const std::string codigo = familia ? familia->GetFamilia() : std::string();
  // No stored line has a family code longer than the column, and Firebird
  // would refuse to compare one.
  if (!columnwidth::Fits(codigo, kAnchoFamilia)) return 0;
  query.AddSQL("SELECT DISTINCT COMENTARIO");
  query.AddSQL("FROM LINEAVENTA");
  query.AddSQL("WHERE");
  // With no family, the WHERE holds only the comment test, so comments of every family are listed.
  if (!codigo.empty()) query.AddSQL("FAMILIA_=:FAMILIA_ AND");
  query.AddSQL("(COMENTARIO <> '') AND COMENTARIO IS NOT NULL");
  query.AddSQL("ORDER BY COMENTARIO ASC;");
  // The parameter exists only when the family clause above was added, so the same test guards
  // both.
  if (!codigo.empty()) query.ParamByName("FAMILIA_").SetString(codigo);
  query.Open();
  // The count is of every comment, so the rows are all fetched; the caller
  // reads them from the first.
  query.Last();
  // The count is taken after Last so that it covers every row and not just those fetched so far.
  const int count = query.RecordCount();
  query.First();
  return count;
}

// ---------------------------------------------------------------------------
// Storing

namespace {

// What a column takes in place of the parameter of its own name: the
// document column's NDOC, the literals the ticket programs have always
// written, the kitchen row's id.
struct Expresion {
  // Matched exactly against a column name in TextoInsert.
  const char* columna;
  // Placed verbatim in the VALUES list: a parameter reference, a literal or an SQL function call.
  const char* valor;
};

// TICKET_ takes :NDOC so that BindDocumento's single NDOC binding fills whichever document column
// the table has; LINEAFACTURA does the same for FACTURA_ below.
constexpr Expresion kLineaTicket[] = {{"TICKET_", ":NDOC"}, {"GRUPO", "NULL"}};
constexpr Expresion kLineaFactura[] = {{"FACTURA_", ":NDOC"}, {"GRUPO", "NULL"}};
// For dishes and extras, IVA_ is the literal 0. The Nulo("IVA_") in InsertMenu and InsertExtras
// then finds no parameter and is passed over.
constexpr Expresion kParteTicket[] = {{"TICKET_", ":NDOC"}, {"IVA_", "0"}};
constexpr Expresion kParteFactura[] = {{"FACTURA_", ":NDOC"}, {"IVA_", "0"}};
// The parked ticket's dishes and extras carry IVA_, BASE and CUANTIAIVA as
// parameters, bound NULL: what the parked rows have always held there.
constexpr Expresion kParteAparcado[] = {{"TICKET_", ":NDOC"}};
// The document column's parameter is TICKET_ in every property-value table.
constexpr Expresion kValoresFactura[] = {{"FACTURA_", ":TICKET_"}};
// Each kitchen line row takes a fresh id from the IDLIN_COMANDA generator. The RETURNING clause
// hands it back to IdDevuelto, and the row's extras are filed under it.
constexpr Expresion kComandaLinea[] = {{"IDLIN_COMANDA", "gen_id(IDLIN_COMANDA,1)"},
                                       {"GRUPO", "''"},
                                       {"NUM_LIN_REF", "NULL"},
                                       {"CODIMPRE_", "NULL"}};
// Dishes also get a fresh id per row, and their extras are filed under that id.
constexpr Expresion kComandaPlato[] = {{"IDLIN_COMANDA", "gen_id(IDLIN_COMANDA,1)"},
                                       {"CODIMPRE_", "NULL"}};
// IDLIN_COMANDA is not replaced for extras, so it stays a parameter and is bound to the id of the
// row the extras belong to.
constexpr Expresion kComandaExtra[] = {{"COMBINADO_", "NULL"}, {"CODIMPRE_", "NULL"}};

// "INSERT INTO T (A, B)\nVALUES (:A, NULL)", each column's parameter or its
// expression; RETURNING the column given, if any.
std::string TextoInsert(std::string_view tabla, std::span<const char* const> columnas,
                        std::span<const Expresion> expresiones, const char* devuelve = nullptr) {
  // For each column, every expression is scanned and the last match wins; an expression whose
  // column is not listed has no effect. The names and values lists grow together, so position n in
  // one always matches position n in the other.
  std::string nombres;
  std::string valores;
  for (const char* columna : columnas) {
    if (!nombres.empty()) {
      nombres += ", ";
      valores += ", ";
    }
    nombres += columna;
    const Expresion* expresion = nullptr;
    for (const Expresion& e : expresiones)
      if (std::string_view(e.columna) == columna) expresion = &e;
    valores += expresion ? std::string(expresion->valor) : std::string(":") + columna;
  }
  std::string texto =
      "INSERT INTO " + std::string(tabla) + " (" + nombres + ")\nVALUES (" + valores + ")";
  // Only the kitchen line and dish texts ask for a returned column.
  if (devuelve) texto += "\nRETURNING " + std::string(devuelve);
  return texto;
}

// ---- the column lists, in the order the ticket programs have always used

// clang-format off
constexpr const char* kLineaLineaVenta[] = {
    "TICKET_", "CAJA_", "SERIE_", "VENDEDOR_", "ARTICULO_", "MAGNITUD_", "IVA_", "SUBFAMILIA_",
    "FAMILIA_", "PROVEEDOR_", "COMENTARIO", "PARTEDEMENU", "GRUPO", "CODIGOMENU", "CONCEPTO", "DTO",
    "CANTIDAD", "INVITACION", "PRECIO", "BASE", "PRECIOCOSTE", "IVA", "CUANTIAIVA", "HORA",
    "RECARGO", "ENOFERTA", "CUANTIADTO", "COMISION", "NUM_LIN", "PORCOMISION", "CODBARRAS", "CAJAS",
    "LORDART", "FACTORV", "LIN_ANULADA", "NUM_LIN_ANULADA", "COMBINADO_", "UDS_COMANDA",
    "NUM_LIN_ART", "ID_TERMINAL_LIN", "OFERTA_", "TFIDE_PUNTOS_CANJEADOS", "CITA_"
};
// This is the only list with SERIE_TICKET and NUM_TICKET, so Save's ConTicket bindings take effect
// only in LINEAFACTURA. It and LINEAVENTA are the two line lists with TFIDE_PUNTOS_CANJEADOS and
// CITA_.
constexpr const char* kLineaLineaFactura[] = {
    "FACTURA_", "CAJA_", "SERIE_", "VENDEDOR_", "ARTICULO_", "MAGNITUD_", "IVA_", "SUBFAMILIA_",
    "FAMILIA_", "PROVEEDOR_", "COMENTARIO", "PARTEDEMENU", "GRUPO", "CODIGOMENU", "CONCEPTO", "DTO",
    "CANTIDAD", "INVITACION", "PRECIO", "BASE", "PRECIOCOSTE", "IVA", "CUANTIAIVA", "HORA",
    "RECARGO", "ENOFERTA", "CUANTIADTO", "COMISION", "NUM_LIN", "PORCOMISION", "CODBARRAS", "CAJAS",
    "SERIE_TICKET", "NUM_TICKET", "LORDART", "FACTORV", "LIN_ANULADA", "NUM_LIN_ANULADA",
    "COMBINADO_", "UDS_COMANDA", "NUM_LIN_ART", "ID_TERMINAL_LIN", "OFERTA_",
    "TFIDE_PUNTOS_CANJEADOS", "CITA_"
};
// The in-progress and parked lists add COMANDAIMPRESA and ORDENVIADO and drop
// TFIDE_PUNTOS_CANJEADOS and CITA_, so those bindings in Save are passed over here.
constexpr const char* kLineaTemp[] = {
    "TICKET_", "CAJA_", "SERIE_", "VENDEDOR_", "ARTICULO_", "MAGNITUD_", "IVA_", "SUBFAMILIA_",
    "FAMILIA_", "PROVEEDOR_", "COMENTARIO", "PARTEDEMENU", "GRUPO", "CODIGOMENU", "CONCEPTO", "DTO",
    "CANTIDAD", "INVITACION", "PRECIO", "BASE", "PRECIOCOSTE", "IVA", "CUANTIAIVA", "HORA",
    "RECARGO", "ENOFERTA", "CUANTIADTO", "COMISION", "COMANDAIMPRESA", "NUM_LIN", "CODBARRAS",
    "CAJAS", "LORDART", "ORDENVIADO", "LIN_ANULADA", "NUM_LIN_ANULADA", "COMBINADO_", "PORCOMISION",
    "UDS_COMANDA", "FACTORV", "NUM_LIN_ART", "ID_TERMINAL_LIN", "OFERTA_"
};
constexpr const char* kLineaAparcado[] = {
    "TICKET_", "CAJA_", "SERIE_", "VENDEDOR_", "ARTICULO_", "MAGNITUD_", "IVA_", "SUBFAMILIA_",
    "FAMILIA_", "PROVEEDOR_", "COMENTARIO", "PARTEDEMENU", "GRUPO", "CODIGOMENU", "CONCEPTO", "DTO",
    "CANTIDAD", "INVITACION", "PRECIO", "BASE", "PRECIOCOSTE", "IVA", "CUANTIAIVA", "HORA",
    "RECARGO", "ENOFERTA", "CUANTIADTO", "COMISION", "COMANDAIMPRESA", "NUM_LIN", "CODBARRAS",
    "CAJAS", "LORDART", "ORDENVIADO", "FACTORV", "LIN_ANULADA", "NUM_LIN_ANULADA", "COMBINADO_",
    "PORCOMISION", "UDS_COMANDA", "NUM_LIN_ART", "ID_TERMINAL_LIN", "OFERTA_"
};
// The reserved lists have no SERIE_ column, so BindDocumento's series binding is passed over for
// them. The line list here also lacks UDS_COMANDA, COMANDAIMPRESA and ORDENVIADO.
constexpr const char* kLineaReservado[] = {
    "TICKET_", "CAJA_", "VENDEDOR_", "ARTICULO_", "MAGNITUD_", "IVA_", "SUBFAMILIA_", "FAMILIA_",
    "PROVEEDOR_", "COMENTARIO", "PARTEDEMENU", "GRUPO", "CODIGOMENU", "CONCEPTO", "DTO", "CANTIDAD",
    "INVITACION", "PRECIO", "BASE", "PRECIOCOSTE", "IVA", "CUANTIAIVA", "HORA", "RECARGO",
    "ENOFERTA", "CUANTIADTO", "COMISION", "NUM_LIN", "CODBARRAS", "CAJAS", "LORDART", "FACTORV",
    "LIN_ANULADA", "NUM_LIN_ANULADA", "COMBINADO_", "PORCOMISION", "NUM_LIN_ART", "ID_TERMINAL_LIN",
    "OFERTA_"
};
// Dish rows store no BASE or CUANTIAIVA here, but they do store INCEXTRA, the dish's price
// increment.
constexpr const char* kMenuLineaVenta[] = {
    "TICKET_", "CAJA_", "SERIE_", "VENDEDOR_", "ARTICULO_", "MAGNITUD_", "IVA_", "SUBFAMILIA_",
    "FAMILIA_", "PROVEEDOR_", "COMENTARIO", "PARTEDEMENU", "GRUPO", "CODIGOMENU", "CONCEPTO", "DTO",
    "CANTIDAD", "INVITACION", "PRECIO", "PRECIOCOSTE", "IVA", "HORA", "RECARGO", "ENOFERTA",
    "CUANTIADTO", "COMISION", "NUM_LIN", "LORDART", "INCEXTRA", "FACTORV", "UDS_COMANDA",
    "NUM_LIN_ART", "OFERTA_", "TFIDE_PUNTOS_CANJEADOS"
};
constexpr const char* kMenuLineaFactura[] = {
    "FACTURA_", "CAJA_", "SERIE_", "VENDEDOR_", "ARTICULO_", "MAGNITUD_", "IVA_", "SUBFAMILIA_",
    "FAMILIA_", "PROVEEDOR_", "COMENTARIO", "PARTEDEMENU", "GRUPO", "CODIGOMENU", "CONCEPTO", "DTO",
    "CANTIDAD", "INVITACION", "PRECIO", "PRECIOCOSTE", "IVA", "HORA", "RECARGO", "ENOFERTA",
    "CUANTIADTO", "COMISION", "NUM_LIN", "LORDART", "INCEXTRA", "FACTORV", "UDS_COMANDA",
    "NUM_LIN_ART", "OFERTA_", "TFIDE_PUNTOS_CANJEADOS"
};
// This is the only dish list with CODBARRAS and CAJAS, which matches InsertMenu's temporal branch.
constexpr const char* kMenuTemp[] = {
    "TICKET_", "CAJA_", "SERIE_", "VENDEDOR_", "ARTICULO_", "MAGNITUD_", "IVA_", "SUBFAMILIA_",
    "FAMILIA_", "PROVEEDOR_", "COMENTARIO", "PARTEDEMENU", "GRUPO", "CODIGOMENU", "CONCEPTO", "DTO",
    "CANTIDAD", "INVITACION", "PRECIO", "PRECIOCOSTE", "IVA", "HORA", "RECARGO", "ENOFERTA",
    "CUANTIADTO", "COMISION", "COMANDAIMPRESA", "NUM_LIN", "CAJAS", "LORDART", "ORDENVIADO",
    "CODBARRAS", "UDS_COMANDA", "INCEXTRA", "FACTORV", "NUM_LIN_ART", "OFERTA_"
};
// The parked dish list keeps BASE and CUANTIAIVA, which InsertMenu binds NULL.
constexpr const char* kMenuAparcado[] = {
    "TICKET_", "CAJA_", "SERIE_", "VENDEDOR_", "ARTICULO_", "MAGNITUD_", "IVA_", "SUBFAMILIA_",
    "FAMILIA_", "PROVEEDOR_", "COMENTARIO", "PARTEDEMENU", "GRUPO", "CODIGOMENU", "CONCEPTO", "DTO",
    "CANTIDAD", "INVITACION", "PRECIO", "BASE", "PRECIOCOSTE", "IVA", "CUANTIAIVA", "HORA",
    "RECARGO", "ENOFERTA", "CUANTIADTO", "COMISION", "COMANDAIMPRESA", "NUM_LIN", "LORDART",
    "ORDENVIADO", "INCEXTRA", "FACTORV", "UDS_COMANDA", "NUM_LIN_ART", "OFERTA_"
};
constexpr const char* kMenuReservado[] = {
    "TICKET_", "CAJA_", "VENDEDOR_", "ARTICULO_", "MAGNITUD_", "IVA_", "SUBFAMILIA_", "FAMILIA_",
    "PROVEEDOR_", "COMENTARIO", "PARTEDEMENU", "GRUPO", "CODIGOMENU", "CONCEPTO", "DTO", "CANTIDAD",
    "INVITACION", "PRECIO", "PRECIOCOSTE", "IVA", "HORA", "RECARGO", "ENOFERTA", "CUANTIADTO",
    "COMISION", "NUM_LIN", "LORDART", "INCEXTRA", "FACTORV", "NUM_LIN_ART", "OFERTA_"
};
constexpr const char* kExtraLineaVenta[] = {
    "TICKET_", "CAJA_", "SERIE_", "VENDEDOR_", "ARTICULO_", "MAGNITUD_", "IVA_", "SUBFAMILIA_",
    "FAMILIA_", "PROVEEDOR_", "COMENTARIO", "PARTEDEMENU", "GRUPO", "CODIGOMENU", "CONCEPTO", "DTO",
    "CANTIDAD", "INVITACION", "PRECIO", "PRECIOCOSTE", "IVA", "HORA", "RECARGO", "ENOFERTA",
    "CUANTIADTO", "COMISION", "NUM_LIN", "LORDART", "NUM_LIN_REF", "ESEXTRA", "FACTORV", "INCEXTRA",
    "UDS_COMANDA", "NUM_LIN_ART", "GRUPOEXTRA_", "OFERTA_"
};
constexpr const char* kExtraLineaFactura[] = {
    "FACTURA_", "CAJA_", "SERIE_", "VENDEDOR_", "ARTICULO_", "MAGNITUD_", "IVA_", "SUBFAMILIA_",
    "FAMILIA_", "PROVEEDOR_", "COMENTARIO", "PARTEDEMENU", "GRUPO", "CODIGOMENU", "CONCEPTO", "DTO",
    "CANTIDAD", "INVITACION", "PRECIO", "PRECIOCOSTE", "IVA", "HORA", "RECARGO", "ENOFERTA",
    "CUANTIADTO", "COMISION", "NUM_LIN", "LORDART", "NUM_LIN_REF", "ESEXTRA", "FACTORV", "INCEXTRA",
    "UDS_COMANDA", "NUM_LIN_ART", "GRUPOEXTRA_", "OFERTA_"
};
// As with dishes, only the in-progress extras list carries CODBARRAS and CAJAS, for InsertExtras'
// temporal branch.
constexpr const char* kExtraTemp[] = {
    "TICKET_", "CAJA_", "SERIE_", "VENDEDOR_", "ARTICULO_", "MAGNITUD_", "IVA_", "SUBFAMILIA_",
    "FAMILIA_", "PROVEEDOR_", "COMENTARIO", "PARTEDEMENU", "GRUPO", "CODIGOMENU", "CONCEPTO", "DTO",
    "CANTIDAD", "INVITACION", "PRECIO", "PRECIOCOSTE", "IVA", "HORA", "RECARGO", "ENOFERTA",
    "CUANTIADTO", "COMISION", "COMANDAIMPRESA", "NUM_LIN", "CAJAS", "LORDART", "ORDENVIADO",
    "NUM_LIN_REF", "ESEXTRA", "CODBARRAS", "UDS_COMANDA", "INCEXTRA", "FACTORV", "NUM_LIN_ART",
    "GRUPOEXTRA_", "OFERTA_"
};
constexpr const char* kExtraAparcado[] = {
    "TICKET_", "CAJA_", "SERIE_", "VENDEDOR_", "ARTICULO_", "MAGNITUD_", "IVA_", "SUBFAMILIA_",
    "FAMILIA_", "PROVEEDOR_", "COMENTARIO", "PARTEDEMENU", "GRUPO", "CODIGOMENU", "CONCEPTO", "DTO",
    "CANTIDAD", "INVITACION", "PRECIO", "BASE", "PRECIOCOSTE", "IVA", "CUANTIAIVA", "HORA",
    "RECARGO", "ENOFERTA", "CUANTIADTO", "COMISION", "COMANDAIMPRESA", "NUM_LIN", "LORDART",
    "ORDENVIADO", "NUM_LIN_REF", "ESEXTRA", "FACTORV", "INCEXTRA", "UDS_COMANDA", "NUM_LIN_ART",
    "GRUPOEXTRA_", "OFERTA_"
};
constexpr const char* kExtraReservado[] = {
    "TICKET_", "CAJA_", "VENDEDOR_", "ARTICULO_", "MAGNITUD_", "IVA_", "SUBFAMILIA_", "FAMILIA_",
    "PROVEEDOR_", "COMENTARIO", "PARTEDEMENU", "GRUPO", "CODIGOMENU", "CONCEPTO", "DTO", "CANTIDAD",
    "INVITACION", "PRECIO", "PRECIOCOSTE", "IVA", "HORA", "RECARGO", "ENOFERTA", "CUANTIADTO",
    "COMISION", "NUM_LIN", "LORDART", "NUM_LIN_REF", "ESEXTRA", "FACTORV", "INCEXTRA",
    "NUM_LIN_ART", "GRUPOEXTRA_", "OFERTA_"
};
// InsertValores binds TICKET_ directly; in these ticket-side tables it names the document column
// itself.
constexpr const char* kValoresTicket[] = {
    "CAJA_", "SERIE_", "TICKET_", "NUM_LIN", "PROPIEDAD_", "DESGLOSE_", "ARTICULO_", "VALOR_",
    "VALOR_LIN"
};
// FACTURA_ is rewritten to :TICKET_ by kValoresFactura, so InsertValores binds the invoice number
// through the same parameter name.
constexpr const char* kValoresFacturaColumnas[] = {
    "CAJA_", "SERIE_", "FACTURA_", "NUM_LIN", "PROPIEDAD_", "DESGLOSE_", "ARTICULO_", "VALOR_",
    "VALOR_LIN"
};
constexpr const char* kComandaLineaColumnas[] = {
    "IDCOMANDA", "IDENVIO_COMANDA", "IDLIN_COMANDA", "TICKET_APARCADO", "SERIE_APARCADO",
    "CAJA_APARCADO", "NUM_LIN", "HORA", "ARTICULO_", "CONCEPTO", "CANTIDAD", "FACTORV", "MAGNITUD_",
    "IVA_", "SUBFAMILIA_", "FAMILIA_", "VENDEDOR_", "PARTEDEMENU", "GRUPO", "CODIGOMENU",
    "COMBINADO_", "COMENTARIO", "INVITACION", "ENOFERTA", "DTO", "CUANTIADTO", "PRECIO",
    "PRECIOCOSTE", "BASE", "IVA", "CUANTIAIVA", "RECARGO", "COMISION", "PORCOMISION", "CODBARRAS",
    "CAJAS", "LORDART", "LIN_ANULADA", "NUM_LIN_REF", "NUM_LIN_ANULADA", "NUM_LIN_ART",
    "ID_TERMINAL_LIN", "CODMON_", "CODIMPRE_", "OFERTA_"
};
// The dish list adds CONCEPTOMENU and CANTIDADMENU, which carry the menu line's own concept and
// quantity.
constexpr const char* kComandaPlatoColumnas[] = {
    "IDCOMANDA", "IDENVIO_COMANDA", "IDLIN_COMANDA", "TICKET_APARCADO", "SERIE_APARCADO",
    "CAJA_APARCADO", "NUM_LIN", "HORA", "ARTICULO_", "CONCEPTO", "CANTIDAD", "FACTORV", "MAGNITUD_",
    "IVA_", "SUBFAMILIA_", "FAMILIA_", "VENDEDOR_", "PARTEDEMENU", "GRUPO", "CODIGOMENU",
    "CONCEPTOMENU", "CANTIDADMENU", "COMBINADO_", "COMENTARIO", "INVITACION", "ENOFERTA", "DTO",
    "CUANTIADTO", "PRECIO", "PRECIOCOSTE", "BASE", "IVA", "CUANTIAIVA", "RECARGO", "COMISION",
    "PORCOMISION", "CODBARRAS", "CAJAS", "LORDART", "INCEXTRA", "NUM_LIN_ART", "ID_TERMINAL_LIN",
    "CODMON_", "CODIMPRE_", "OFERTA_"
};
constexpr const char* kComandaExtraColumnas[] = {
    "IDCOMANDA", "IDENVIO_COMANDA", "IDLIN_COMANDA", "TICKET_APARCADO", "SERIE_APARCADO",
    "CAJA_APARCADO", "NUM_LIN", "HORA", "ARTICULO_", "CONCEPTO", "CANTIDAD", "FACTORV", "MAGNITUD_",
    "IVA_", "SUBFAMILIA_", "FAMILIA_", "VENDEDOR_", "PARTEDEMENU", "GRUPO", "CODIGOMENU",
    "COMBINADO_", "COMENTARIO", "INVITACION", "ENOFERTA", "DTO", "CUANTIADTO", "PRECIO",
    "PRECIOCOSTE", "BASE", "IVA", "CUANTIAIVA", "RECARGO", "COMISION", "PORCOMISION", "CODBARRAS",
    "CAJAS", "LORDART", "ESEXTRA", "GRUPOEXTRA_", "INCEXTRA", "NUM_LIN_ART", "ID_TERMINAL_LIN",
    "CODMON_", "CODIMPRE_", "OFERTA_"
};
// clang-format on

constexpr const char* kUpdateRapel =
    "UPDATE LINEAVENTA SET RAPEL_GENERADO=:RAPEL_GENERADO, RAPEL_CODIGO=:RAPEL_CODIGO WHERE "
    "TICKET_=:TICKET_ AND SERIE_=:SERIE_ AND NUM_LIN=:NUM_LIN";
// GEN_ID with step 0 reads the generator's current value without advancing it. RDB$DATABASE is
// Firebird's one-row system table, so this returns exactly one row.
constexpr const char* kGeneradorComanda = "SELECT GEN_ID(IDLIN_COMANDA, 0) AS ID FROM RDB$DATABASE";

// One line table with everything that differs between the five.
struct TablaLineas {
  const char* nombre;
  // The table that receives the property values of the variant selected on this table's rows.
  const char* valores;  // its property-value table
  // The column lists for the line's own row, its menu dishes and its extras.
  std::span<const char* const> linea;
  std::span<const char* const> menu;
  std::span<const char* const> extras;
  // Applied to the line's own row; expresionesParte applies to both the dish rows and the extra
  // rows.
  std::span<const Expresion> expresionesLinea;
  std::span<const Expresion> expresionesParte;
  std::span<const char* const> columnasValores;
  std::span<const Expresion> expresionesValores;
  // The in-progress ticket keeps codes where the others keep bar codes and
  // the carrying article's classification on its extras.
  bool temporal;
  // Customer vouchers are recorded for the tickets and invoices themselves.
  bool conBonos;
};

// No column of the property values takes anything but its own parameter.
constexpr std::span<const Expresion> kPropias{};

// TextosDe finds a table's texts by its position here, so these entries and the cached texts stay
// in the same order. Only LINEAFACTURA rewrites a property-value column, and only
// LINEAVENTA_APARCADO leaves IVA_ of dishes and extras as a parameter.
constexpr TablaLineas kTablas[] = {
    {"LINEAVENTA", "VAL_PROP_LINEAVENTA", kLineaLineaVenta, kMenuLineaVenta, kExtraLineaVenta,
     kLineaTicket, kParteTicket, kValoresTicket, kPropias, false, true},
    {"LINEAFACTURA", "VAL_PROP_LINEAFACTURA", kLineaLineaFactura, kMenuLineaFactura,
     kExtraLineaFactura, kLineaFactura, kParteFactura, kValoresFacturaColumnas, kValoresFactura,
     false, true},
    {"LINEAVENTA_TEMP", "VAL_PROP_LINEAVENTA_TEMP", kLineaTemp, kMenuTemp, kExtraTemp, kLineaTicket,
     kParteTicket, kValoresTicket, kPropias, true, false},
    {"LINEAVENTA_APARCADO", "VAL_PROP_LINEAVENTA_APARCADO", kLineaAparcado, kMenuAparcado,
     kExtraAparcado, kLineaTicket, kParteAparcado, kValoresTicket, kPropias, false, false},
    {"LINEAVENTA_RESERVADO", "VAL_PROP_LINEAVENTA_RESERVADO", kLineaReservado, kMenuReservado,
     kExtraReservado, kLineaTicket, kParteTicket, kValoresTicket, kPropias, false, false},
};

// The statement texts of one table, made once.
struct Textos {
  std::string linea;
  std::string menu;
  std::string extras;
  std::string valores;
};

const Textos& TextosDe(const TablaLineas& t) {
  // Built on first use; C++ runs the initializer of a function-local static once, even with
  // concurrent callers.
  static const std::array<Textos, std::size(kTablas)> textos = [] {
    std::array<Textos, std::size(kTablas)> todos;
    for (size_t i = 0; i < std::size(kTablas); ++i) {
      const TablaLineas& tabla = kTablas[i];
      todos[i] = {TextoInsert(tabla.nombre, tabla.linea, tabla.expresionesLinea),
                  TextoInsert(tabla.nombre, tabla.menu, tabla.expresionesParte),
                  TextoInsert(tabla.nombre, tabla.extras, tabla.expresionesParte),
                  TextoInsert(tabla.valores, tabla.columnasValores, tabla.expresionesValores)};
    }
    return todos;
  }();
  // The index comes from pointer subtraction, so t has to be an element of kTablas, as every
  // result of Tabla is.
  return textos[static_cast<size_t>(&t - kTablas)];
}

const std::string& TextoComandaLinea() {
  // The kitchen texts do not depend on the table name, so each is built once on first use.
  static const std::string texto =
      TextoInsert("LINEACOMANDA", kComandaLineaColumnas, kComandaLinea, "IDLIN_COMANDA");
  return texto;
}
const std::string& TextoComandaPlato() {
  static const std::string texto =
      TextoInsert("LINEACOMANDA", kComandaPlatoColumnas, kComandaPlato, "IDLIN_COMANDA");
  return texto;
}
const std::string& TextoComandaExtra() {
  // No RETURNING here: an extra takes the id of its row as a parameter rather than a new one.
  static const std::string texto =
      TextoInsert("LINEACOMANDA", kComandaExtraColumnas, kComandaExtra);
  return texto;
}
const std::string& TextoValoresComanda() {
  // Kitchen property values reuse the ticket columns unchanged, TICKET_ included.
  static const std::string texto = TextoInsert("VAL_PROP_LINEACOMANDA", kValoresTicket, kPropias);
  return texto;
}

// Every list above, for the test that checks them against the real tables.
const bool kRegistradas = [] {
  // Runs during this file's dynamic initialization, so the lists are registered without any call
  // from elsewhere. The flag exists only to give the lambda a place to run.
  for (const TablaLineas& t : kTablas) {
    columnas::Registro(t.nombre, "insert of a line", t.linea);
    columnas::Registro(t.nombre, "insert of a dish", t.menu);
    columnas::Registro(t.nombre, "insert of an extra", t.extras);
    columnas::Registro(t.valores, "insert", t.columnasValores);
  }
  columnas::Registro("LINEACOMANDA", "insert of a line", kComandaLineaColumnas);
  columnas::Registro("LINEACOMANDA", "insert of a dish", kComandaPlatoColumnas);
  columnas::Registro("LINEACOMANDA", "insert of an extra", kComandaExtraColumnas);
  columnas::Registro("VAL_PROP_LINEACOMANDA", "insert", kValoresTicket);
  columnas::Registro("LINEAVENTA", "rebate stamp", kUpdateRapel);
  return true;
}();

// The table of the name, compared exactly. The statement is chosen from a
// fixed set: the caller's text never reaches the SQL.
const TablaLineas& Tabla(const std::string& nombre) {
  // A name that differs in case or spacing matches no table and throws.
  for (const TablaLineas& t : kTablas)
    if (nombre == t.nombre) return t;
  throw Exception("Error de programación: \"" + nombre + "\" no es una tabla de líneas de venta.");
}

// The widths of the text columns the lines write, the same in every table.
struct Ancho {
  const char* columna;
  size_t ancho;
};
// Fila::Texto checks each text against the width listed here; text columns not listed, such as
// PARTEDEMENU or ENOFERTA, are bound unchecked.
constexpr Ancho kAnchos[] = {
    {"VENDEDOR_", TVendedor::kAnchoCodigo},
    {"ARTICULO_", TArticulo::kLongitudCodigo},
    {"MAGNITUD_", 2},
    {"SUBFAMILIA_", 4},
    {"FAMILIA_", TLineaVenta::kAnchoFamilia},
    {"PROVEEDOR_", 10},
    {"COMENTARIO", 100},
    {"GRUPO", 60},
    {"CODIGOMENU", TArticulo::kLongitudCodigo},
    {"CONCEPTO", 100},
    {"CONCEPTOMENU", 100},
    {"CODBARRAS", 30},
    {"COMBINADO_", TArticulo::kLongitudCodigo},
    {"ID_TERMINAL_LIN", 40},
    {"GRUPOEXTRA_", 8},
    {"PROPIEDAD_", 8},
    {"VALOR_", 40},
    {"VALOR_LIN", 100},
    {"CODMON_", 8},
};

// Binds values to the parameters of the statement's text; a column the
// table's statement does not name is passed over. A parameter nothing binds
// stops the statement: NULL is bound as such.
class Fila {
public:
  // Holds a reference to the statement, whose current text decides which parameters exist. A Fila
  // is therefore made right after each SetSQL and used only for that text.
  explicit Fila(db::Statement& sql) : sql_(sql) {}

  void Texto(const char* nombre, const std::string& valor) {
    // A missing parameter returns before the width check, so an oversized value for a column this
    // table lacks goes unnoticed.
    db::Param* p = sql_.FindParam(nombre);
    if (!p) return;
    for (const Ancho& a : kAnchos)
      if (std::string_view(a.columna) == nombre) columnwidth::Check(valor, a.ancho, nombre);
    p->SetString(valor);
  }
  // NULL for an empty text.
  void TextoONulo(const char* nombre, const std::string& valor) {
    if (valor.empty())
      Nulo(nombre);
    else
      Texto(nombre, valor);
  }
  void Entero(const char* nombre, int64_t valor) {
    if (db::Param* p = sql_.FindParam(nombre)) p->SetInteger(valor);
  }
  void Doble(const char* nombre, double valor) {
    if (db::Param* p = sql_.FindParam(nombre)) p->SetDouble(valor);
  }
  void FechaHora(const char* nombre, TDateTime valor) {
    if (db::Param* p = sql_.FindParam(nombre)) p->SetDateTime(valor);
  }
  void Nulo(const char* nombre) {
    if (db::Param* p = sql_.FindParam(nombre)) p->SetNull();
  }
  // Flags go to text columns as "S" or "N", through Texto, so PARTEDEMENU and similar columns pass
  // the width check too.
  void SiNo(const char* nombre, bool valor) { Texto(nombre, valor ? "S" : "N"); }
  // Flags go to integer columns as 1 or 0.
  void UnoCero(const char* nombre, bool valor) { Entero(nombre, valor ? 1 : 0); }
  template <class T>
  void EnteroONulo(const char* nombre, const std::optional<T>& valor) {
    if (valor)
      Entero(nombre, *valor);
    else
      Nulo(nombre);
  }
  bool Tiene(const char* nombre) { return sql_.FindParam(nombre) != nullptr; }

private:
  db::Statement& sql_;
};

// The codes of an article's companions, empty where it has none.
std::string CodigoMagnitud(const TArticulo& a) {
  // Each helper returns an empty code, or 0 for VAT, when the article lacks that companion, and
  // the empty text is then bound as it is, not as NULL.
  return a.GetMagnitud() ? a.GetMagnitud()->GetMagnitud() : std::string();
}
std::string CodigoSubFamilia(const TArticulo& a) {
  return a.GetSubFamilia() ? a.GetSubFamilia()->GetSubFamilia() : std::string();
}
std::string CodigoFamilia(const TArticulo& a) {
  return a.GetFamilia() ? a.GetFamilia()->GetFamilia() : std::string();
}
int CodigoIva(const TArticulo& a) { return a.GetIva() ? a.GetIva()->GetCodigoIva() : 0; }
std::string CodigoProveedor(const TArticulo& a) {
  // The supplier's presence is tested on the object, but the code is taken from the article's own
  // getter.
  return a.GetProveedor() ? a.GetCodigoProveedor() : std::string();
}

// What every row of a line takes from its document: the number, the till
// and the till's series.
struct Documento {
  // Not owned; it points to the line's owning document, which must outlive the rows being written.
  TDocumento* documento = nullptr;
  int32_t numero = 0;
  int32_t caja = 0;
  int32_t serie = 0;
};

Documento DocumentoDe(const TLineaVenta& linea) {
  // Only lines owned by a sale document can be stored; any other owner, null included, throws.
  auto* venta = dynamic_cast<TDocumentoVenta*>(linea.Owner);
  if (!venta)
    throw Exception("Error de programación: la línea de venta no pertenece a ningún documento.");
  const TCaja& caja = venta->GetTurno().GetCaja();
  // The till and series come from the document's shift's till, not from the document itself.
  return {venta, venta->GetNumero(), caja.GetCaja(), caja.GetSerie().GetSerie()};
}

// A terminal id of blanks only is no id.
std::optional<std::string> IdTerminal(const std::string& id) {
  // A string of blanks gives nullopt, and so does the empty string, since find_first_not_of finds
  // nothing in it. Any other id is returned with its blanks intact.
  if (id.find_first_not_of(' ') == std::string::npos) return std::nullopt;
  return id;
}

std::optional<int32_t> CodigoOferta(const TLineaVenta& linea) {
  if (!linea.Oferta) return std::nullopt;
  return linea.Oferta->GetOferta();
}

std::string CodigoCombinado(const TLineaVenta& linea) {
  // Only combination kits have a code here. Vouchers, packs and lines without a kit give an empty
  // string, which TextoONulo stores as NULL.
  if (const auto* combinado = dynamic_cast<const TCombinado*>(linea.Kit.get()))
    return combinado->GetCodigoKit();
  return {};
}

double FactorVenta(const TArticulo& articulo) {
  // A selected variant's factor takes precedence over the article's.
  if (const TDesglose* desglose = articulo.GetDesgloses().GetDesgloseSeleccionado())
    return desglose->GetFactor();
  return articulo.GetFactor();
}

// One row of property values per value of the variant, for the row just
// written (one below the counter).
void InsertValores(db::Statement& sql, const std::string& texto, const Documento& doc,
                   const TDesglose& desglose, const std::string& articulo) {
  // Fixed variants are stored with their number; any other variant stores 0 in DESGLOSE_. For
  // example, fixed variant 3 writes 3, and a non-fixed variant writes 0 whatever its number.
  const bool fijo = desglose.IsDesgloseFijo();
  for (int i = 0; i < desglose.GetValoresCount(); ++i) {
    const TValorPropiedad* valor = desglose.GetValor(i);
    // The text is set again for each value so that every row starts from fresh parameters.
    sql.SetSQL(texto);
    Fila fila(sql);
    fila.Entero("TICKET_", doc.numero);
    fila.Entero("CAJA_", doc.caja);
    fila.Entero("SERIE_", doc.serie);
    // This relies on the row just written having taken the highest number, so the values have to
    // be inserted before any further row is numbered.
    fila.Entero("NUM_LIN", doc.documento->GetContadorLineas() - 1);
    // A value without a property stores an empty property code.
    fila.Texto("PROPIEDAD_",
               valor->GetPropiedad() ? valor->GetPropiedad()->GetPropiedad() : std::string());
    fila.Entero("DESGLOSE_", fijo ? desglose.GetDesglose() : 0);
    fila.Texto("ARTICULO_", articulo);
    fila.Texto("VALOR_", valor->GetValor());
    fila.Texto("VALOR_LIN", valor->GetDescripcion());
    sql.ExecQuery();
  }
}

// What the line, its dishes and its extras share in every row.
void BindDocumento(Fila& fila, const TLineaVenta& linea, const Documento& doc) {
  // NDOC reaches TICKET_ or FACTURA_ through the table's expressions. SERIE_ is passed over in the
  // reserved tables, which have no such column.
  fila.Entero("NDOC", doc.numero);
  fila.Entero("CAJA_", doc.caja);
  fila.Entero("SERIE_", doc.serie);
  fila.Texto("VENDEDOR_", linea.Vendedor.Vendedor);
}

// The parked ticket the kitchen rows are filed under, and what every row of
// a send shares.
void BindComanda(Fila& fila, const TLineaVenta& linea, const TTicket& ticket,
                 const std::string& monitor, int32_t idEnvio) {
  // The parked ticket's number serves as both the order id and its ticket reference.
  fila.Entero("IDCOMANDA", ticket.TicketAparcado);
  fila.Entero("TICKET_APARCADO", ticket.TicketAparcado);
  fila.Entero("IDENVIO_COMANDA", idEnvio);
  fila.Entero("CAJA_APARCADO", ticket.CajaAparcado);
  fila.Entero("SERIE_APARCADO", ticket.SerieAparcado);
  fila.FechaHora("HORA", linea.HORA);
  fila.Texto("VENDEDOR_", linea.Vendedor.Vendedor);
  fila.Texto("CODMON_", monitor);
  fila.EnteroONulo("OFERTA_", CodigoOferta(linea));
}

const TTicket& TicketDe(const TLineaVenta& linea) {
  // Kitchen rows need the ticket's parked-ticket fields, so any other owner throws here, before
  // anything is written.
  const auto* ticket = dynamic_cast<const TTicket*>(linea.Owner);
  if (!ticket)
    throw Exception("Error de programación: solo las líneas de un ticket se envían a cocina.");
  return *ticket;
}

// The id the database gave the row just inserted.
int32_t IdDevuelto(db::Statement& sql) {
  // The RETURNING row is read from the open statement, so this has to run before Close.
  return static_cast<int32_t>(sql.FieldByName("IDLIN_COMANDA").AsInt64());
}

// The dishes of a menu line sent to a monitor, with their extras; the rows
// affected by the last dish, and the id of the last row written.
int InsertComandaPlatos(TLineaVenta& linea, db::Statement& sql, const std::string& monitor,
                        int32_t idEnvio, std::optional<int32_t>& ultimoId) {
  // A line without a menu writes nothing, returns 0 and leaves ultimoId as it was.
  if (!linea.Menu) return 0;
  const TTicket& ticket = TicketDe(linea);
  const Documento doc = DocumentoDe(linea);
  const TArticulo& articulo = linea.GetArticulo();
  int result = 0;
  for (int g = 0; g < linea.Menu->GetGruposCount(); ++g) {
    const TGrupo* grupo = linea.Menu->GetGrupo(g);
    for (int p = 0; p < grupo->GetArticulosCount(); ++p) {
      const TArticulo* plato = grupo->GetArticulo(p);
      // The monitor shows only its own dishes, each until its order is
      // printed.
      if (!plato->HasMonitor(monitor) || plato->GetComandaImpresa()) continue;
      sql.SetSQL(TextoComandaPlato());
      Fila fila(sql);
      BindComanda(fila, linea, ticket, monitor, idEnvio);
      // Kitchen rows use the line's own number, not the document's row counter, for both NUM_LIN
      // and NUM_LIN_ART.
      fila.Entero("NUM_LIN", linea.NUM_LIN);
      fila.Entero("NUM_LIN_ART", linea.NUM_LIN);
      fila.Texto("ARTICULO_", plato->GetArticulo());
      fila.Texto("MAGNITUD_", CodigoMagnitud(*plato));
      fila.Texto("SUBFAMILIA_", CodigoSubFamilia(*plato));
      fila.Texto("FAMILIA_", CodigoFamilia(*plato));
      fila.Texto("COMENTARIO", linea.COMENTARIO);
      fila.Texto("PARTEDEMENU", "S");
      fila.Texto("CONCEPTOMENU", linea.CONCEPTO);
      // The menu's concept and quantity ride along on each dish row, so the kitchen can tell which
      // menu the dish came from.
      fila.Doble("CANTIDADMENU", linea.CANTIDAD);
      // The VAT class comes from the menu article, not the dish.
      fila.Entero("IVA_", CodigoIva(articulo));
      fila.Texto("CONCEPTO", plato->GetNombre());
      // Only the sign of the quantity is kept: -2 gives -1, while 3 and 0 give 1.
      fila.Doble("CANTIDAD", linea.CANTIDAD < 0 ? -1 : 1);
      // The kitchen rows of a dish have never carried its VAT rate.
      fila.Nulo("IVA");
      fila.Texto("GRUPO", grupo->GetDescripcion());
      fila.Texto("CODIGOMENU", articulo.GetArticulo());
      fila.Nulo("COMBINADO_");
      fila.Nulo("INVITACION");
      fila.Nulo("CODBARRAS");
      for (const char* cero : {"DTO", "PRECIO", "RECARGO", "CUANTIADTO", "BASE", "CUANTIAIVA",
                               "COMISION", "PORCOMISION"})
        fila.Doble(cero, 0);
      fila.Doble("PRECIOCOSTE", plato->GetPrecioCoste());
      fila.Texto("ENOFERTA", "0");
      fila.Doble("CAJAS", linea.CAJAS);
      fila.Entero("LORDART", plato->GetOrdArt());
      fila.Doble("INCEXTRA", plato->GetIncPrecio());
      fila.Doble("FACTORV", plato->GetFactor());
      const auto id = IdTerminal(linea.ID_TERMINAL_LIN);
      if (id)
        fila.Texto("ID_TERMINAL_LIN", *id);
      else
        fila.Nulo("ID_TERMINAL_LIN");
      sql.ExecQuery();
      // Each dish overwrites the count, so the result is the count of the last dish written, or 0
      // if the monitor had none.
      result = sql.RowsAffected();
      // Updated after every dish, so each dish's extras, and later the line's extras in
      // InsertComanda, file under the last row written.
      ultimoId = IdDevuelto(sql);
      sql.Close();

      if (const TDesglose* desglose = plato->GetDesgloses().GetDesgloseSeleccionado())
        InsertValores(sql, TextoValoresComanda(), doc, *desglose, plato->GetArticulo());
      // The dish's extras take its menu group as their GRUPO.
      if (plato->GetExtrasCount() > 0)
        linea.InsertComandaExtras(sql, monitor, idEnvio, *plato, linea.NUM_LIN,
                                  grupo->GetDescripcion(), ultimoId);
    }
  }
  return result;
}

}  // namespace

// The line's own row is written first, then its variant values, dishes, extras and vouchers, all
// through the same statement. Each step sets its own text, and the result is the affected-row
// count of the line's own row.
int TLineaVenta::Save(db::Statement& sql, const std::string& tabla) {
  // An unknown table name throws here, before any row is written.
  const TablaLineas& t = Tabla(tabla);
  const Textos& textos = TextosDe(t);
  const Documento doc = DocumentoDe(*this);
  const TArticulo& articulo = GetArticulo();

  // The text is set before the Fila is made, because Fila finds parameters in whatever text is
  // current.
  sql.SetSQL(textos.linea);
  Fila fila(sql);
  BindDocumento(fila, *this, doc);
  fila.Texto("ARTICULO_", articulo.GetArticulo());
  fila.Texto("MAGNITUD_", CodigoMagnitud(articulo));
  fila.Entero("IVA_", CodigoIva(articulo));
  fila.Texto("SUBFAMILIA_", CodigoSubFamilia(articulo));
  fila.Texto("FAMILIA_", CodigoFamilia(articulo));
  fila.Texto("PROVEEDOR_", CodigoProveedor(articulo));
  fila.Texto("COMENTARIO", COMENTARIO);
  fila.SiNo("PARTEDEMENU", PARTEDEMENU);
  // A menu line stores its own article as the menu code; any other line stores the literal "0".
  fila.Texto("CODIGOMENU", Menu ? articulo.GetArticulo() : std::string("0"));
  fila.Texto("CONCEPTO", CONCEPTO);
  fila.Doble("DTO", DTO);
  fila.Doble("CANTIDAD", CANTIDAD);
  fila.SiNo("INVITACION", INVITACION);
  fila.Doble("PRECIO", PRECIO);
  fila.Doble("BASE", BASE);
  fila.Doble("PRECIOCOSTE", articulo.GetPrecioCoste());
  fila.Doble("IVA", IVA);
  fila.Doble("CUANTIAIVA", IMPORTEIVA);
  fila.FechaHora("HORA", HORA);
  // The tickets keep the surcharge's amount, not its percentage.
  fila.Doble("RECARGO", IMPORTERECARGO);
  fila.SiNo("ENOFERTA", ENOFERTA);
  fila.Doble("CUANTIADTO", IMPORTEDTO);
  fila.Entero("TFIDE_PUNTOS_CANJEADOS", TFIDE_PUNTOS_CANJEADOS);
  fila.Doble("FACTORV", FactorVenta(articulo));
  fila.Doble("PORCOMISION", PORCOMI);
  // GetImpComi also stores the commission in IMPCOMI, so saving refreshes that member from the
  // current BASE.
  fila.Doble("COMISION", GetImpComi());
  // Each row, including each dish and each extra, takes the next number from the document. The
  // number it hands out is one below the counter afterwards, which InsertValores and the extras'
  // NUM_LIN_REF rely on.
  fila.Entero("NUM_LIN", doc.documento->SiguienteFila());
  // NUM_LIN_ART carries the line's own number, which ties all of the line's rows together.
  fila.Entero("NUM_LIN_ART", NUM_LIN);
  fila.SiNo("COMANDAIMPRESA", COMANDAIMPRESA);
  // The in-progress ticket finds its lines' articles by this column.
  if (t.temporal)
    fila.Texto("CODBARRAS", articulo.GetArticulo());
  else
    fila.TextoONulo("CODBARRAS", CODBARRAS);
  fila.Doble("CAJAS", CAJAS);
  fila.Entero("LORDART", articulo.GetOrdArt());
  fila.UnoCero("ORDENVIADO", ORDENVIADO);
  // Only LINEAFACTURA has these parameters; the other tables pass them over.
  if (ConTicket) {
    fila.Entero("SERIE_TICKET", SERIE_TICKET);
    fila.Entero("NUM_TICKET", NUM_TICKET);
  } else {
    fila.Nulo("SERIE_TICKET");
    fila.Nulo("NUM_TICKET");
  }
  // Only appointment numbers of 1 or more are stored: 0 or -1 becomes NULL, and 7 stays 7.
  fila.EnteroONulo("CITA_", CITA_ >= 1 ? std::optional<int32_t>(CITA_) : std::nullopt);
  fila.UnoCero("LIN_ANULADA", LIN_ANULADA);
  // The cancelled line is referred to by its own line number, not by its row number.
  fila.EnteroONulo("NUM_LIN_ANULADA",
                   LineaAnulada ? std::optional<int32_t>(LineaAnulada->NUM_LIN) : std::nullopt);
  fila.TextoONulo("COMBINADO_", CodigoCombinado(*this));
  fila.Doble("UDS_COMANDA", UDS_COMANDA);
  const auto id = IdTerminal(ID_TERMINAL_LIN);
  if (id)
    fila.Texto("ID_TERMINAL_LIN", *id);
  else
    fila.Nulo("ID_TERMINAL_LIN");
  fila.EnteroONulo("OFERTA_", CodigoOferta(*this));
  sql.ExecQuery();
  const int result = sql.RowsAffected();
  sql.Close();

  // Stored right after the line's row, while the counter still points one above it, and before any
  // dish or extra takes a number.
  if (TDesglose* desglose = articulo.GetDesgloses().GetDesgloseSeleccionado()) {
    // The values refer to the variant by its number: a new one is stored
    // first.
    if (desglose->GetNuevo()) desglose->Insert(sql);
    InsertValores(sql, textos.valores, doc, *desglose, articulo.GetArticulo());
  }
  if (Menu) InsertMenu(sql, tabla);
  // The extras' reference row is the counter's value less one at the time of this call.
  if (articulo.GetExtrasCount() > 0)
    InsertExtras(sql, tabla, articulo, doc.documento->GetContadorLineas() - 1, "");

  auto* bono = dynamic_cast<TBono*>(Kit.get());
  // One voucher is recorded per unit sold, and only for ticket and invoice tables, documents not
  // yet stored, and positive quantities: a quantity of 3 writes three. A fractional quantity
  // rounds up, so 2.5 writes three.
  if (bono && t.conBonos && doc.documento->GetNuevo() && CANTIDAD > 0)
    for (int n = 0; n < CANTIDAD; ++n) InsertCliBonos(sql);
  sql.Close();
  return result;
}

int TLineaVenta::InsertMenu(db::Statement& sql, const std::string& tabla) {
  // The table is resolved before the menu test, so an unknown table name throws even for a line
  // without a menu.
  const TablaLineas& t = Tabla(tabla);
  if (!Menu) return 0;
  const Textos& textos = TextosDe(t);
  const Documento doc = DocumentoDe(*this);
  const TArticulo& articulo = GetArticulo();
  int result = 0;
  // Counts dishes across every group. With two dishes in the first group and one in the second,
  // the dishes get 0, 1 and 2, which the in-progress table stores in CAJAS.
  int parte = 0;
  for (int g = 0; g < Menu->GetGruposCount(); ++g) {
    const TGrupo* grupo = Menu->GetGrupo(g);
    for (int p = 0; p < grupo->GetArticulosCount(); ++p, ++parte) {
      const TArticulo* plato = grupo->GetArticulo(p);
      sql.SetSQL(textos.menu);
      Fila fila(sql);
      BindDocumento(fila, *this, doc);
      fila.Texto("ARTICULO_", plato->GetArticulo());
      fila.Texto("MAGNITUD_", CodigoMagnitud(*plato));
      fila.Texto("SUBFAMILIA_", CodigoSubFamilia(*plato));
      fila.Texto("FAMILIA_", CodigoFamilia(*plato));
      fila.Texto("PROVEEDOR_", CodigoProveedor(*plato));
      fila.Texto("COMENTARIO", plato->GetComentario());
      fila.Texto("PARTEDEMENU", "S");
      fila.Texto("GRUPO", grupo->GetDescripcion());
      fila.Texto("CODIGOMENU", articulo.GetArticulo());
      fila.Texto("CONCEPTO", plato->GetNombre());
      for (const char* cero : {"DTO", "PRECIO", "IVA", "RECARGO", "CUANTIADTO", "COMISION"})
        fila.Doble(cero, 0);
      // As in the kitchen rows, a dish carries only the sign of the line's quantity.
      fila.Doble("CANTIDAD", CANTIDAD < 0 ? -1 : 1);
      fila.Nulo("INVITACION");
      // In every table except the parked one, IVA_ is the literal 0, so only BASE and CUANTIAIVA
      // take this NULL there.
      for (const char* nulo : {"IVA_", "BASE", "CUANTIAIVA"}) fila.Nulo(nulo);
      fila.Doble("PRECIOCOSTE", plato->GetPrecioCoste());
      fila.FechaHora("HORA", HORA);
      fila.Texto("ENOFERTA", "0");
      fila.Entero("NUM_LIN", doc.documento->SiguienteFila());
      fila.Entero("NUM_LIN_ART", NUM_LIN);
      if (t.temporal) {
        fila.Texto("CODBARRAS", plato->GetArticulo());
        fila.Doble("CAJAS", parte);
      }
      fila.SiNo("COMANDAIMPRESA", plato->GetComandaImpresa());
      fila.Entero("LORDART", plato->GetOrdArt());
      fila.UnoCero("ORDENVIADO", plato->GetOrdEnviado());
      fila.Doble("INCEXTRA", plato->GetIncPrecio());
      fila.Doble("FACTORV", plato->GetFactor());
      // A dish reports the line's sent units only once its own order is printed; otherwise it
      // reports 0.
      fila.Doble("UDS_COMANDA", plato->GetComandaImpresa() ? UDS_COMANDA : 0);
      fila.EnteroONulo("OFERTA_", CodigoOferta(*this));
      fila.Entero("TFIDE_PUNTOS_CANJEADOS", TFIDE_PUNTOS_CANJEADOS);
      sql.ExecQuery();
      // As with the kitchen dishes, the result is the count of the last dish written.
      result = sql.RowsAffected();
      sql.Close();

      // The values come right after the dish row, so their NUM_LIN still names that dish.
      if (const TDesglose* desglose = plato->GetDesgloses().GetDesgloseSeleccionado())
        InsertValores(sql, textos.valores, doc, *desglose, plato->GetArticulo());
      // Inserting values does not take a row number, so the counter less one still names this
      // dish's row, which its extras refer to.
      if (plato->GetExtrasCount() > 0)
        InsertExtras(sql, tabla, *plato, doc.documento->GetContadorLineas() - 1,
                     grupo->GetDescripcion());
    }
  }
  return result;
}

int TLineaVenta::InsertExtras(db::Statement& sql, const std::string& tabla,
                              const TArticulo& articulo, int32_t numLinRef,
                              const std::string& grupo) {
  // Used both for the line's own extras and for a dish's extras; articulo is whichever one carries
  // them.
  const TablaLineas& t = Tabla(tabla);
  const Textos& textos = TextosDe(t);
  const Documento doc = DocumentoDe(*this);
  const std::string& codigoLinea = GetArticulo().GetArticulo();
  int result = 0;
  for (int i = 0; i < articulo.GetExtrasCount(); ++i) {
    const TExtraArticulo* extra = articulo.GetExtra(i);
    sql.SetSQL(textos.extras);
    Fila fila(sql);
    BindDocumento(fila, *this, doc);
    // An extra with its own article stores that article's codes and cost. A comment-only extra
    // stores NULL in those columns and keeps its text in CONCEPTO.
    if (const TArticulo* propio = extra->GetArticulo()) {
      fila.Texto("ARTICULO_", propio->GetArticulo());
      fila.Texto("MAGNITUD_", CodigoMagnitud(*propio));
      fila.Texto("SUBFAMILIA_", CodigoSubFamilia(*propio));
      fila.Texto("FAMILIA_", CodigoFamilia(*propio));
      fila.Texto("PROVEEDOR_", CodigoProveedor(*propio));
      fila.Doble("PRECIOCOSTE", propio->GetPrecioCoste());
    } else {
      for (const char* nulo :
           {"ARTICULO_", "MAGNITUD_", "SUBFAMILIA_", "FAMILIA_", "PROVEEDOR_", "PRECIOCOSTE"})
        fila.Nulo(nulo);
    }
    // The in-progress ticket files an extra under the article it goes with.
    if (t.temporal) {
      // These override the extra's own subfamily and family bound above, and CAJAS takes the
      // extra's position among the article's extras.
      fila.Texto("SUBFAMILIA_", CodigoSubFamilia(articulo));
      fila.Texto("FAMILIA_", CodigoFamilia(articulo));
      fila.Texto("CODBARRAS", articulo.GetArticulo());
      fila.Doble("CAJAS", i);
    }
    fila.Texto("GRUPOEXTRA_", extra->GetGrupoExtra());
    fila.Nulo("COMENTARIO");
    fila.Nulo("INVITACION");
    for (const char* nulo : {"IVA_", "BASE", "CUANTIAIVA"}) fila.Nulo(nulo);
    fila.Texto("PARTEDEMENU", "N");
    // The menu code is set only for the extras of a menu line, and then it is the line's own
    // article.
    fila.Texto("CODIGOMENU", Menu ? codigoLinea : std::string());
    fila.Texto("GRUPO", grupo);
    fila.Texto("CONCEPTO", extra->GetDescripcion());
    for (const char* cero : {"DTO", "PRECIO", "IVA", "RECARGO", "CUANTIADTO", "COMISION"})
      fila.Doble(cero, 0);
    // Unlike dishes, an extra takes the line's full quantity.
    fila.Doble("CANTIDAD", CANTIDAD);
    fila.FechaHora("HORA", HORA);
    fila.Texto("ENOFERTA", "0");
    fila.Entero("NUM_LIN", doc.documento->SiguienteFila());
    fila.Entero("NUM_LIN_ART", NUM_LIN);
    // For a menu line, an extra follows its dish's printed state; otherwise it follows the line's.
    fila.SiNo("COMANDAIMPRESA", Menu ? articulo.GetComandaImpresa() : COMANDAIMPRESA);
    fila.Entero("LORDART", articulo.GetOrdArt());
    fila.UnoCero("ORDENVIADO", articulo.GetOrdEnviado());
    fila.Entero("ESEXTRA", 1);
    // Points to the row that carries the extras: the line's row or a dish's row.
    fila.Entero("NUM_LIN_REF", numLinRef);
    fila.Doble("INCEXTRA", extra->GetIncremento());
    fila.Doble("FACTORV", extra->GetFactor());
    // As for dishes, a menu extra reports sent units only once its dish's order is printed; the
    // extras of a plain line take the line's count.
    fila.Doble("UDS_COMANDA",
               Menu ? (articulo.GetComandaImpresa() ? UDS_COMANDA : 0) : UDS_COMANDA);
    fila.EnteroONulo("OFERTA_", CodigoOferta(*this));
    sql.ExecQuery();
    result = sql.RowsAffected();
    sql.Close();
  }
  return result;
}

int TLineaVenta::InsertCliBonos(db::Statement& sql) {
  // A line whose kit is not a voucher records nothing and returns 0.
  auto* bono = dynamic_cast<TBono*>(Kit.get());
  if (!bono) return 0;
  const Documento doc = DocumentoDe(*this);

  TDateTime caducidad = 0;
  // DateOf drops the time part: 30 days of validity sold at any hour today expire 30 days after
  // today's date. Zero days leaves the expiry at 0.
  if (bono->GetDiasCaducidad() > 0) caducidad = DateOf(Now()) + bono->GetDiasCaducidad();

  std::string campo;
  int rango = 0;
  int delegacion = -1;
  std::string observaciones;
  // Series then number: series 2, ticket 15 gives "2/15".
  const std::string numero = std::to_string(doc.serie) + "/" + std::to_string(doc.numero);
  const std::string& clase = doc.documento->GetNombreClase();
  // Only tickets and point-of-sale invoices fill these in. Any other document class leaves the
  // field empty, the range 0, the delegation -1 and the remark empty.
  if (clase == "TTicket") {
    const auto& ticket = dynamic_cast<const TTicket&>(*doc.documento);
    campo = "ticket_";
    rango = ticket.RangoIdCliBono;
    delegacion = ticket.Delegacion;
    observaciones = "Ticket " + numero;
  } else if (clase == "TFacturaTPV") {
    const auto& factura = dynamic_cast<const TFacturaTPV&>(*doc.documento);
    campo = "factura_";
    rango = factura.RangoIdCliBono;
    delegacion = factura.Delegacion;
    observaciones = "Factura " + numero;
  }

  // The voucher's id range and delegation select the next id, which is read through the same
  // statement.
  const int id = bono->GetSiguienteIdCliBono(sql, rango, delegacion);
  bono->SetIdCliBono(id);
  bono->SetDocField(campo);
  bono->SetFechaCaducidad(caducidad);
  bono->SetSerie(doc.serie);
  bono->SetNDoc(doc.numero);
  bono->SetDelegacion(delegacion);
  bono->SetObservaciones(observaciones);
  const TCliente* cliente = doc.documento->GetClienteDocumento();
  // A document without a customer records the voucher under customer 0.
  return bono->InsertCliBono(sql, cliente ? cliente->GetCliente() : 0);
}

int TLineaVenta::UpdateRapel(db::Statement& sql) {
  // The row is found by the line's ticket series and number, not by its owning document. Here
  // ParamByName is used rather than Fila, so all five parameters are bound.
  sql.SetSQL(kUpdateRapel);
  sql.ParamByName("TICKET_").SetInteger(NUM_TICKET);
  sql.ParamByName("SERIE_").SetInteger(SERIE_TICKET);
  sql.ParamByName("NUM_LIN").SetInteger(NUM_LIN);
  sql.ParamByName("RAPEL_GENERADO").SetDouble(RAPEL_GENERADO);
  sql.ParamByName("RAPEL_CODIGO").SetInteger(RAPEL_CODIGO);
  return sql.Execute();
}

// ---------------------------------------------------------------------------
// Kitchen orders

int TLineaVenta::InsertComanda(db::Statement& sql, const std::string& monitor, int32_t idEnvio) {
  // Both lookups run before anything is written, so a line owned by anything but a ticket throws
  // without writing a row.
  const TTicket& ticket = TicketDe(*this);
  const Documento doc = DocumentoDe(*this);
  const TArticulo& articulo = GetArticulo();
  int result = 0;
  // The id of the row the line's own extras go with, once this call has
  // written one.
  std::optional<int32_t> ultimoId;
  // A plain line writes one row for itself; a menu line writes only its dishes.
  if (!Menu) {
    sql.SetSQL(TextoComandaLinea());
    Fila fila(sql);
    BindComanda(fila, *this, ticket, monitor, idEnvio);
    fila.Entero("NUM_LIN", NUM_LIN);
    fila.Texto("ARTICULO_", articulo.GetArticulo());
    fila.Texto("MAGNITUD_", CodigoMagnitud(articulo));
    fila.Texto("SUBFAMILIA_", CodigoSubFamilia(articulo));
    fila.Texto("FAMILIA_", CodigoFamilia(articulo));
    fila.Entero("IVA_", CodigoIva(articulo));
    fila.Texto("CONCEPTO", CONCEPTO);
    // Only what the kitchen has not had yet.
    fila.Doble("CANTIDAD", CANTIDAD - UDS_COMANDA);
    fila.Doble("FACTORV", FactorVenta(articulo));
    fila.SiNo("PARTEDEMENU", PARTEDEMENU);
    // Kitchen line rows store "0" as the menu code even for a part-of-menu line.
    fila.Texto("CODIGOMENU", "0");
    fila.TextoONulo("COMBINADO_", CodigoCombinado(*this));
    fila.Texto("COMENTARIO", COMENTARIO);
    fila.SiNo("INVITACION", INVITACION);
    fila.SiNo("ENOFERTA", ENOFERTA);
    fila.Doble("DTO", DTO);
    fila.Doble("CUANTIADTO", IMPORTEDTO);
    fila.Doble("PRECIO", PRECIO);
    fila.Doble("PRECIOCOSTE", articulo.GetPrecioCoste());
    fila.Doble("BASE", BASE);
    fila.Doble("IVA", IVA);
    fila.Doble("CUANTIAIVA", IMPORTEIVA);
    fila.Doble("RECARGO", IMPORTERECARGO);
    fila.Doble("COMISION", GetImpComi());
    fila.Doble("PORCOMISION", PORCOMI);
    fila.TextoONulo("CODBARRAS", CODBARRAS);
    fila.Doble("CAJAS", CAJAS);
    fila.Entero("LORDART", articulo.GetOrdArt());
    fila.UnoCero("LIN_ANULADA", LIN_ANULADA);
    fila.EnteroONulo("NUM_LIN_ANULADA",
                     LineaAnulada ? std::optional<int32_t>(LineaAnulada->NUM_LIN) : std::nullopt);
    fila.Entero("NUM_LIN_ART", NUM_LIN);
    const auto id = IdTerminal(ID_TERMINAL_LIN);
    if (id)
      fila.Texto("ID_TERMINAL_LIN", *id);
    else
      fila.Nulo("ID_TERMINAL_LIN");
    sql.ExecQuery();
    result = sql.RowsAffected();
    // The id the row just got is kept so the line's extras file under it.
    ultimoId = IdDevuelto(sql);
    sql.Close();

    if (TDesglose* desglose = articulo.GetDesgloses().GetDesgloseSeleccionado()) {
      // A new variant is stored first, as in Save, so its values can refer to it.
      if (desglose->GetNuevo()) desglose->Insert(sql);
      InsertValores(sql, TextoValoresComanda(), doc, *desglose, articulo.GetArticulo());
    }
  } else {
    result = InsertComandaPlatos(*this, sql, monitor, idEnvio, ultimoId);
  }
  // For a menu line, the line's extras follow the last dish written. If no dish was written, the
  // id is read from the generator.
  if (articulo.GetExtrasCount() > 0)
    InsertComandaExtras(sql, monitor, idEnvio, articulo, NUM_LIN, "", ultimoId);
  sql.Close();
  return result;
}

int TLineaVenta::InsertComandaMenu(db::Statement& sql, const std::string& monitor,
                                   int32_t idEnvio) {
  // This writes the dishes and their extras only, not the line's own extras, and starts with no
  // previous row.
  std::optional<int32_t> ultimoId;
  return InsertComandaPlatos(*this, sql, monitor, idEnvio, ultimoId);
}

int TLineaVenta::InsertComandaExtras(db::Statement& sql, const std::string& monitor,
                                     int32_t idEnvio, const TArticulo& articulo, int32_t numLin,
                                     const std::string& grupo,
                                     std::optional<int32_t> idLinComanda) {
  // Returning before TicketDe lets an article without extras pass even when its line is not on a
  // ticket.
  if (articulo.GetExtrasCount() == 0) return 0;
  const TTicket& ticket = TicketDe(*this);
  // Nothing written before them in this call: the generator's current value
  // is the id of the row last given one.
  if (!idLinComanda) {
    sql.SetSQL(kGeneradorComanda);
    sql.ExecQuery();
    // The id is taken from the generator; it is not the result of a row written in this call.
    idLinComanda = static_cast<int32_t>(sql.FieldByName("ID").AsInt64());
    sql.Close();
  }
  int result = 0;
  for (int i = 0; i < articulo.GetExtrasCount(); ++i) {
    const TExtraArticulo* extra = articulo.GetExtra(i);
    sql.SetSQL(TextoComandaExtra());
    Fila fila(sql);
    BindComanda(fila, *this, ticket, monitor, idEnvio);
    // Every extra of the article shares this one id, which ties them to their row.
    fila.Entero("IDLIN_COMANDA", *idLinComanda);
    if (const TArticulo* propio = extra->GetArticulo()) {
      fila.Texto("ARTICULO_", propio->GetArticulo());
      fila.Texto("MAGNITUD_", CodigoMagnitud(*propio));
      fila.Texto("SUBFAMILIA_", CodigoSubFamilia(*propio));
      fila.Texto("FAMILIA_", CodigoFamilia(*propio));
      fila.Doble("PRECIOCOSTE", propio->GetPrecioCoste());
    } else {
      for (const char* nulo : {"ARTICULO_", "MAGNITUD_", "SUBFAMILIA_", "FAMILIA_", "PRECIOCOSTE"})
        fila.Nulo(nulo);
    }
    fila.Texto("GRUPOEXTRA_", extra->GetGrupoExtra());
    fila.Nulo("COMENTARIO");
    fila.Nulo("INVITACION");
    // The kitchen rows of an extra have never carried these.
    for (const char* nulo :
         {"IVA_", "BASE", "CUANTIAIVA", "PORCOMISION", "CODBARRAS", "CAJAS", "ID_TERMINAL_LIN"})
      fila.Nulo(nulo);
    fila.Texto("PARTEDEMENU", "N");
    fila.Texto("CODIGOMENU", Menu ? GetArticulo().GetArticulo() : std::string());
    fila.Texto("GRUPO", grupo);
    fila.Texto("CONCEPTO", extra->GetDescripcion());
    for (const char* cero : {"DTO", "PRECIO", "IVA", "RECARGO", "CUANTIADTO", "COMISION"})
      fila.Doble(cero, 0);
    fila.Doble("CANTIDAD", CANTIDAD);
    fila.Texto("ENOFERTA", "0");
    // The caller's line number serves as both the line and the article line number.
    fila.Entero("NUM_LIN", numLin);
    fila.Entero("NUM_LIN_ART", numLin);
    fila.Entero("LORDART", articulo.GetOrdArt());
    fila.Entero("ESEXTRA", 1);
    fila.Doble("INCEXTRA", extra->GetIncremento());
    fila.Doble("FACTORV", extra->GetFactor());
    sql.ExecQuery();
    result = sql.RowsAffected();
    sql.Close();
  }
  return result;
}

// ---------------------------------------------------------------------------
// Amounts. Products and quotients run left to right as written and nothing is
// rounded: the tickets already stored were computed this way, to the last bit.

void TLineaVenta::Recalcular() {
  const TArticulo& articulo = GetArticulo();
  // An empty line keeps whatever it holds.
  if (articulo.GetArticulo().empty()) return;
  // This needs the article to have a VAT class, and the next steps need a magnitude. Both rates
  // are reloaded from the article each time, before a customer exemption can zero them.
  IVA = articulo.GetIva()->GetIva();
  RECARGO = articulo.GetIva()->GetRec();

  const TDesglose* desglose = articulo.GetDesgloses().GetDesgloseSeleccionado();
  double factorDesglose = 1;
  // The variant's stock factor, 1 without a variant, multiplies the base but not the discount.
  if (desglose) factorDesglose = desglose->GetFactorStock();

  // A unit counted in boxes sells FACTOR units per box: the selected
  // variant's, else the article's.
  double u = CANTIDAD;
  // With boxes, an article factor of 12 and 2 boxes give 24 units; a selected variant with factor
  // 6 gives 12 instead.
  if (articulo.GetMagnitud()->GetPorCajas())
    u = desglose ? desglose->GetFactor() * CANTIDAD : CANTIDAD * articulo.GetFactor();

  // Worked: factor 1, 24 units at 0.5 make 12. A unit discount of 0.1 gives 2.4, so BASE is 9.6.
  // At 21% VAT the VAT amount is 2.016, and a 5.2% surcharge adds 0.4992.
  BASE = factorDesglose * u * PRECIO;
  // The discount is the unit discount; DTO (the percentage) plays no part.
  IMPORTEDTO = u * IMPDTO;
  BASE = BASE - IMPORTEDTO;
  IMPORTEIVA = 0;
  IMPORTERECARGO = 0;
  // Not yet in a document: no customer to ask, and no total.
  if (!Owner) return;

  const TCliente* cliente = Owner->GetClienteDocumento();
  // A document without a customer is neither exempt nor subject to the surcharge.
  const bool exento = cliente && cliente->GetDatos().exentoiva;
  const bool conRecargo = cliente && cliente->GetDatos().conrecargo;
  if (exento) {
    // An exempt customer zeroes the rates themselves, so the stored line shows 0% as well as a
    // zero amount.
    IVA = 0;
    RECARGO = 0;
  } else {
    IMPORTEIVA = BASE * IVA / 100;
    if (conRecargo)
      IMPORTERECARGO = BASE * RECARGO / 100;
    else
      RECARGO = 0;
  }
  // The total is the net base; VAT and surcharge stay in their own members.
  IMPORTETOTAL = BASE;
}

double TLineaVenta::GetImpComi() {
  // With a base of 9.6 and 5% commission, IMPCOMI becomes 0.48. Each call overwrites the member
  // from the current BASE.
  IMPCOMI = BASE * PORCOMI / 100;
  return IMPCOMI;
}

// ---------------------------------------------------------------------------
// Extras

int TLineaVenta::LoadExtra(db::Command& row, TArticulo& articulo) {
  // The line tables do not all carry every extras column: a missing one
  // reads as NULL and leaves the extra's default.
  const db::Field* codigo = rowfields::Find(row, "ARTICULO_");
  const db::Field* concepto = rowfields::Find(row, "CONCEPTO");
  // A non-null article code makes an article extra; failing that, a non-null concept makes a
  // comment extra. A row with neither adds nothing but still counts as read.
  const bool conArticulo = codigo && !codigo->IsNull();
  TExtraArticulo* extra = nullptr;
  if (conArticulo)
    extra = articulo.NewExtraArticulo();
  else if (concepto && !concepto->IsNull())
    extra = articulo.NewExtraComentario();
  else
    return 1;

  // Each read starts from the new extra's default, which stays in place when the column is missing
  // or NULL.
  double factor = extra->GetFactor();
  if (rowfields::ReadDouble(row, "FACTORV", factor)) extra->SetFactor(factor);
  double incremento = extra->GetIncremento();
  if (rowfields::ReadDouble(row, "INCEXTRA", incremento)) extra->SetIncremento(incremento);
  std::string grupo;
  if (rowfields::ReadText(row, "GRUPOEXTRA_", grupo)) extra->SetGrupoExtra(std::move(grupo));

  if (!conArticulo) {
    // The concept is known to be non-null here, since a comment extra is made only when it is.
    extra->GetComentario()->texto = concepto->AsString();
    return 1;
  }
  try {
    extra->GetArticulo()->SetDatos(row);
  } catch (const Exception&) {
    // A line row carries only some of the article's columns; what was read
    // before the missing one is enough to show and price the extra.
  }
  // Every outcome returns 1.
  return 1;
}

// ---------------------------------------------------------------------------
// Accessors

void TLineaVenta::SetComandaImpresa(bool value) {
  COMANDAIMPRESA = value;
  // Printing marks every unit as sent: with 4 ordered, UDS_COMANDA becomes 4 and InsertComanda's
  // next row carries 4 - 4 = 0. Clearing the flag resets the count to 0.
  UDS_COMANDA = value ? CANTIDAD : 0;
}
