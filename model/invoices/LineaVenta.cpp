#include "model/invoices/LineaVenta.h"

#include <string>

#include "model/articles/Articulo.h"
#include "model/articles/Bono.h"
#include "model/articles/Combinado.h"
#include "model/articles/Comentario.h"
#include "model/articles/ConjuntoDesgloses.h"
#include "model/articles/Desglose.h"
#include "model/articles/ExtraArticulo.h"
#include "model/articles/Familia.h"
#include "model/articles/Iva.h"
#include "model/articles/Magnitud.h"
#include "model/articles/Pack.h"
#include "model/core/ColumnWidth.h"
#include "model/core/Documento.h"
#include "model/core/RowFields.h"
#include "model/parties/Cliente.h"
#include "model/pos/MenuTPV.h"
#include "model/pricing/Oferta.h"
#include "model/pricing/OfertaDto.h"
#include "model/pricing/OfertaVol.h"
#include "model/pricing/OfertaXY.h"
#include "platform/core/Exception.h"
#include "platform/db/Command.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"

namespace {

// A new kit of the other's kind, copied from it. Voucher before pack: a
// voucher is a pack too, and a pack's copy would lose its validity days.
std::unique_ptr<TKit> CopiaKit(const TKit& origen) {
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
  return nullptr;
}

// An empty offer of the other's kind holding only its code and promotion
// code: what the line stores and what the promotion engine matches it by.
std::unique_ptr<TOferta> CopiaOferta(const TOferta& origen) {
  std::unique_ptr<TOferta> oferta;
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

void TLineaVenta::Assign(const TLineaVenta& other) {
  if (&other == this) return;
  GetArticulo().Assign(other.GetArticulo());
  NUM_LIN = other.NUM_LIN;

  if (other.Menu) {
    auto menu = std::make_unique<TMenuTPV>();
    menu->Assign(*other.Menu);
    Menu = std::move(menu);
  }
  LineaMenu = other.Menu != nullptr;
  PARTEDEMENU = other.PARTEDEMENU;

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

  Oferta.reset();
  if (other.Oferta) Oferta = CopiaOferta(*other.Oferta);

  TFIDE_PUNTOS_CANJEADOS = other.TFIDE_PUNTOS_CANJEADOS;
  CITA_ = other.CITA_;
}

// ---------------------------------------------------------------------------
// Comments

int TLineaVenta::GetComentarios(db::Query& query) {
  query.Close();
  query.ClearSQL();
  const TFamilia* familia = GetArticulo().GetFamilia();
  const std::string codigo = familia ? familia->GetFamilia() : std::string();
  // No stored line has a family code longer than the column, and Firebird
  // would refuse to compare one.
  if (!columnwidth::Fits(codigo, kAnchoFamilia)) return 0;
  query.AddSQL("SELECT DISTINCT COMENTARIO");
  query.AddSQL("FROM LINEAVENTA");
  query.AddSQL("WHERE");
  if (!codigo.empty()) query.AddSQL("FAMILIA_=:FAMILIA_ AND");
  query.AddSQL("(COMENTARIO <> '') AND COMENTARIO IS NOT NULL");
  query.AddSQL("ORDER BY COMENTARIO ASC;");
  if (!codigo.empty()) query.ParamByName("FAMILIA_").SetString(codigo);
  query.Open();
  // The count is of every comment, so the rows are all fetched; the caller
  // reads them from the first.
  query.Last();
  const int count = query.RecordCount();
  query.First();
  return count;
}

// ---------------------------------------------------------------------------
// Storing

// Writing the line and its kitchen orders comes with the tickets; until then
// a call is a programming error, raised so that the caller's handler shows it.
int TLineaVenta::Save(db::Statement&, const std::string&) {
  throw Exception("Error de programación: TLineaVenta::Save no está disponible todavía.");
}

int TLineaVenta::InsertComanda(db::Statement&, const std::string&, int32_t) {
  throw Exception("Error de programación: TLineaVenta::InsertComanda no está disponible todavía.");
}

// ---------------------------------------------------------------------------
// Amounts. Products and quotients run left to right as written and nothing is
// rounded: the tickets already stored were computed this way, to the last bit.

void TLineaVenta::Recalcular() {
  const TArticulo& articulo = GetArticulo();
  // An empty line keeps whatever it holds.
  if (articulo.GetArticulo().empty()) return;
  IVA = articulo.GetIva()->GetIva();
  RECARGO = articulo.GetIva()->GetRec();

  const TDesglose* desglose = articulo.GetDesgloses().GetDesgloseSeleccionado();
  double factorDesglose = 1;
  if (desglose) factorDesglose = desglose->GetFactorStock();

  // A unit counted in boxes sells FACTOR units per box: the selected
  // variant's, else the article's.
  double u = CANTIDAD;
  if (articulo.GetMagnitud()->GetPorCajas())
    u = desglose ? desglose->GetFactor() * CANTIDAD : CANTIDAD * articulo.GetFactor();

  BASE = factorDesglose * u * PRECIO;
  // The discount is the unit discount; DTO (the percentage) plays no part.
  IMPORTEDTO = u * IMPDTO;
  BASE = BASE - IMPORTEDTO;
  IMPORTEIVA = 0;
  IMPORTERECARGO = 0;
  // Not yet in a document: no customer to ask, and no total.
  if (!Owner) return;

  const TCliente* cliente = Owner->GetClienteDocumento();
  const bool exento = cliente && cliente->GetDatos().exentoiva;
  const bool conRecargo = cliente && cliente->GetDatos().conrecargo;
  if (exento) {
    IVA = 0;
    RECARGO = 0;
  } else {
    IMPORTEIVA = BASE * IVA / 100;
    if (conRecargo)
      IMPORTERECARGO = BASE * RECARGO / 100;
    else
      RECARGO = 0;
  }
  IMPORTETOTAL = BASE;
}

double TLineaVenta::GetImpComi() {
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
  const bool conArticulo = codigo && !codigo->IsNull();
  TExtraArticulo* extra = nullptr;
  if (conArticulo)
    extra = articulo.NewExtraArticulo();
  else if (concepto && !concepto->IsNull())
    extra = articulo.NewExtraComentario();
  else
    return 1;

  double factor = extra->GetFactor();
  if (rowfields::ReadDouble(row, "FACTORV", factor)) extra->SetFactor(factor);
  double incremento = extra->GetIncremento();
  if (rowfields::ReadDouble(row, "INCEXTRA", incremento)) extra->SetIncremento(incremento);
  std::string grupo;
  if (rowfields::ReadText(row, "GRUPOEXTRA_", grupo)) extra->SetGrupoExtra(std::move(grupo));

  if (!conArticulo) {
    extra->GetComentario()->texto = concepto->AsString();
    return 1;
  }
  try {
    extra->GetArticulo()->SetDatos(row);
  } catch (const Exception&) {
    // A line row carries only some of the article's columns; what was read
    // before the missing one is enough to show and price the extra.
  }
  return 1;
}

// ---------------------------------------------------------------------------
// Accessors

void TLineaVenta::SetComandaImpresa(bool value) {
  COMANDAIMPRESA = value;
  UDS_COMANDA = value ? CANTIDAD : 0;
}
