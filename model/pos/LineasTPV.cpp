#include "model/pos/LineasTPV.h"

#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "model/articles/Articulo.h"
#include "model/articles/Bono.h"
#include "model/articles/Combinado.h"
#include "model/articles/ConjuntoDesgloses.h"
#include "model/articles/ConjuntoPropiedades.h"
#include "model/articles/Desglose.h"
#include "model/articles/Familia.h"
#include "model/articles/Grupo.h"
#include "model/articles/Iva.h"
#include "model/articles/Magnitud.h"
#include "model/articles/Pack.h"
#include "model/articles/Propiedad.h"
#include "model/articles/SubFamilia.h"
#include "model/core/DocumentoVenta.h"
#include "model/core/Serie.h"
#include "model/invoices/LineaVenta.h"
#include "model/parties/Proveedor.h"
#include "model/parties/Vendedor.h"
#include "model/pos/Caja.h"
#include "model/pos/MenuTPV.h"
#include "model/pos/Turno.h"
#include "model/pricing/OfertaDto.h"
#include "model/pricing/OfertaVol.h"
#include "model/pricing/OfertaXY.h"
#include "platform/core/Exception.h"
#include "platform/core/TextUtils.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"

namespace {

constexpr const char* kSelectLineas[] = {
    "SELECT DISTINCT L.*, V.*, A.*, M.*, AGE.ARTICULO_ AS TIENEEXTRAS, EMP.NOMBRE AS NOMVENDEDOR, "
    "O.TIPO_ AS TIPO_OFERTA",
    "FROM LINEAVENTA L ",
    "LEFT OUTER JOIN ARTICULO A ON L.ARTICULO_=A.ARTICULO_ ",
    "LEFT OUTER JOIN MAGNITUD M ON M.MAGNITUD_=A.MAGNITUD_ ",
    "LEFT OUTER JOIN ARTGRUPOEXTRA AGE ON AGE.ARTICULO_=A.ARTICULO_ ",
    "LEFT OUTER JOIN VAL_PROP_LINEAVENTA V ON (L.CAJA_=V.CAJA_ AND L.SERIE_=V.SERIE_ AND "
    "L.TICKET_=V.TICKET_ AND L.NUM_LIN=V.NUM_LIN)",
    "LEFT OUTER JOIN VENDEDOR EMP ON L.VENDEDOR_=EMP.VENDEDOR_",
    "LEFT OUTER JOIN OFERTA O ON O.OFERTA_=L.OFERTA_",
    "WHERE L.TICKET_ = :TICKET_ AND L.SERIE_ = :SERIE_",
    "ORDER BY L.NUM_LIN ASC"};

constexpr const char* kSelectLineasAparcado[] = {
    "SELECT DISTINCT L.*, V.*, A.*, AGE.ARTICULO_ AS TIENEEXTRAS, EMP.NOMBRE AS NOMVENDEDORLIN, "
    "O.TIPO_ AS TIPO_OFERTA",
    "FROM LINEAVENTA_APARCADO L LEFT OUTER JOIN ARTICULO A ON L.ARTICULO_=A.ARTICULO_",
    "LEFT OUTER JOIN VENDEDOR EMP ON EMP.VENDEDOR_=L.VENDEDOR_",
    "LEFT OUTER JOIN ARTGRUPOEXTRA AGE ON AGE.ARTICULO_=A.ARTICULO_",
    "LEFT OUTER JOIN VAL_PROP_LINEAVENTA_APARCADO V ON (L.SERIE_=V.SERIE_ AND L.TICKET_=V.TICKET_ "
    "AND L.NUM_LIN=V.NUM_LIN)",
    "LEFT OUTER JOIN OFERTA O ON O.OFERTA_=L.OFERTA_",
    "WHERE L.TICKET_ = :TICKET_ AND L.SERIE_ = :SERIE_",
    "ORDER BY L.NUM_LIN ASC;"};

constexpr const char* kSelectLineasReservado[] = {
    "SELECT DISTINCT L.*, V.*, A.*, AGE.ARTICULO_ AS TIENEEXTRAS",
    "FROM LINEAVENTA_RESERVADO L LEFT OUTER JOIN ARTICULO A ON L.ARTICULO_=A.ARTICULO_ LEFT OUTER "
    "JOIN ARTGRUPOEXTRA AGE ON AGE.ARTICULO_=A.ARTICULO_ LEFT OUTER JOIN "
    "VAL_PROP_LINEAVENTA_RESERVADO V ON (L.TICKET_=V.TICKET_ AND L.NUM_LIN=V.NUM_LIN)",
    "WHERE L.TICKET_ = :TICKET_", "ORDER BY L.NUM_LIN ASC;"};

// The point-of-sale invoice's lines: the ticket's statement on its own
// tables, whose property values carry no till.
constexpr const char* kSelectLineasFactura[] = {
    "SELECT DISTINCT L.*, V.*, A.*, M.*, AGE.ARTICULO_ AS TIENEEXTRAS, EMP.NOMBRE AS NOMVENDEDOR, "
    "O.TIPO_ AS TIPO_OFERTA",
    "FROM LINEAFACTURA L ",
    "LEFT OUTER JOIN ARTICULO A ON L.ARTICULO_=A.ARTICULO_ ",
    "LEFT OUTER JOIN MAGNITUD M ON M.MAGNITUD_=A.MAGNITUD_ ",
    "LEFT OUTER JOIN ARTGRUPOEXTRA AGE ON AGE.ARTICULO_=A.ARTICULO_ ",
    "LEFT OUTER JOIN VAL_PROP_LINEAFACTURA V ON (L.SERIE_=V.SERIE_ AND L.FACTURA_=V.FACTURA_ AND "
    "L.NUM_LIN=V.NUM_LIN)",
    "LEFT OUTER JOIN VENDEDOR EMP ON L.VENDEDOR_=EMP.VENDEDOR_",
    "LEFT OUTER JOIN OFERTA O ON O.OFERTA_=L.OFERTA_",
    "WHERE L.FACTURA_ = :FACTURA_ AND L.SERIE_ = :SERIE_",
    "ORDER BY L.NUM_LIN ASC;"};

// ---------------------------------------------------------------------------
// Reading the lines

std::string Texto(db::Query& q, const char* campo) {
  const db::Field* f = q.FindField(campo);
  return f && !f->IsNull() ? f->AsString() : std::string();
}
double Doble(db::Query& q, const char* campo) {
  const db::Field* f = q.FindField(campo);
  return f && !f->IsNull() ? f->AsDouble() : 0.0;
}
int32_t EnteroDe(db::Query& q, const char* campo) {
  const db::Field* f = q.FindField(campo);
  return f && !f->IsNull() ? static_cast<int32_t>(f->AsInt64()) : 0;
}
bool EsNulo(db::Query& q, const char* campo) {
  const db::Field* f = q.FindField(campo);
  return !f || f->IsNull();
}
bool EsS(db::Query& q, const char* campo) { return Texto(q, campo) == "S"; }

// The article's variant equal to the one read: every value of the new one
// matches, trimmed, the existing one's value of the same property. The joined
// statement returns a line's values in no set order, so matching them by
// position would miss the equal variant and add a copy at every load; where
// the orders agree this is the same as comparing position by position.
std::string CodigoPropiedad(const TValorPropiedad& valor) {
  return valor.GetPropiedad() ? valor.GetPropiedad()->GetPropiedad() : std::string();
}

bool MismosValores(const TDesglose& existente, const TDesglose& nuevo) {
  if (existente.GetValoresCount() < nuevo.GetValoresCount()) return false;
  for (int i = 0; i < nuevo.GetValoresCount(); ++i) {
    const TValorPropiedad& valor = *nuevo.GetValor(i);
    const TValorPropiedad* igual = existente.GetValor(i);
    for (int j = 0; j < existente.GetValoresCount(); ++j)
      if (CodigoPropiedad(*existente.GetValor(j)) == CodigoPropiedad(valor)) {
        igual = existente.GetValor(j);
        break;
      }
    if (Trim(igual->GetValor()) != Trim(valor.GetValor())) return false;
  }
  return true;
}

// The rows of one stored line's (or dish's) variant, one per property value:
// they build the chosen variant, which selects the article's equal one or
// joins its variants. Ends on the variant's last row, so that the caller's
// step to the next row lands on what follows.
void LeerDesglose(db::Query& q, db::Query& aux, TArticulo& articulo, bool esLinea, bool porArticulo,
                  bool reservado = false) {
  auto nuevo = std::make_unique<TDesglose>();
  nuevo->SetDesglose(EnteroDe(q, "DESGLOSE_"));
  if (esLinea) nuevo->SetFactor(Doble(q, "FACTORV"));
  const int32_t numLin = EnteroDe(q, "NUM_LIN");
  const std::string codigo = Texto(q, "ARTICULO_");
  TConjuntoPropiedades& propiedades = articulo.GetPropiedades();
  auto mismaFila = [&] {
    return EnteroDe(q, "NUM_LIN") == numLin && (!porArticulo || Texto(q, "ARTICULO_") == codigo);
  };
  while (!q.Eof() && mismaFila()) {
    if (!EsNulo(q, "PROPIEDAD_")) {
      TValorPropiedad* valor = nuevo->AddValor();
      valor->SetValor(Texto(q, "VALOR_"));
      valor->SetDescripcion(Texto(q, "VALOR_LIN"));
      TPropiedad* propiedad = nuevo->NuevaPropiedadCopia(nuevo->GetValoresCount() - 1);
      propiedad->SetPropiedad(Texto(q, "PROPIEDAD_"));
      const int indice = propiedades.IndexOf(*propiedad);
      if (indice >= 0) {
        const TPropiedad* delArticulo = propiedades.GetPropiedad(indice);
        propiedad->SetNombre(delArticulo->GetNombrePropiedad());
        propiedad->SetDescripcion(delArticulo->GetDescripcion());
        propiedad->SetValoresVariables(delArticulo->GetValoresVariables());
      }
    }
    q.Next();
  }
  if (!q.Eof()) q.Prior();

  // A line sold without chosen values has no variant to select.
  if (nuevo->GetValoresCount() == 0) return;
  TConjuntoDesgloses& desgloses = articulo.GetDesgloses();
  // The article copy came from the line's row without its variants: the
  // stored ones are what the chosen values must be matched against, or every
  // load would add a duplicate of a variant the article already has.
  if (desgloses.Count() == 0 && !reservado) desgloses.Load(aux, true);
  for (int i = 0; i < desgloses.Count(); ++i) {
    TDesglose* existente = desgloses.GetDesglose(i);
    if (MismosValores(*existente, *nuevo)) {
      existente->SetSeleccionado(true);
      return;
    }
  }
  nuevo->SetSeleccionado(true);
  // A reserved line's variant only joins the article's list, as it always did.
  if (reservado) {
    desgloses.Add(std::move(nuevo));
    return;
  }
  nuevo->SetNuevo(false);
  nuevo->SetCargado(true);
  nuevo->SetOwner(&articulo);
  nuevo->LoadStock(aux);
  desgloses.Add(std::move(nuevo));
}

// The article of a row: the joined ARTICULO columns, with what the line row
// itself holds of it. A line of a comment has no article row at all.
void LeerArticulo(db::Query& q, TArticulo& articulo) {
  try {
    articulo.SetDatos(q);
  } catch (const Exception&) {
    // A row without an article (a comment line, or an article deleted since)
    // still loads as a line from its own columns.
    articulo.SetArticulo(Texto(q, "ARTICULO_"));
  }
}

// A run of extras rows sharing one NUM_LIN_REF, for the article they go with.
void LeerExtras(db::Query& q, TLineaVenta& linea, TArticulo* articulo) {
  const bool conReferencia = !EsNulo(q, "NUM_LIN_REF");
  const int32_t ref = EnteroDe(q, "NUM_LIN_REF");
  // The first row always goes: an extra without a reference must not stop
  // the reading on itself.
  do {
    if (articulo) linea.LoadExtra(q, *articulo);
    q.Next();
  } while (conReferencia && !q.Eof() && !EsNulo(q, "NUM_LIN_REF") &&
           EnteroDe(q, "NUM_LIN_REF") == ref);
}

using lineas_tpv::Tabla;

void LeerPlato(db::Query& q, db::Query& aux, TArticulo& plato, Tabla tabla) {
  plato.SetArticulo(Texto(q, "ARTICULO_"));
  plato.SetNombre(Texto(q, "CONCEPTO"));
  if (plato.GetMagnitud()) plato.GetMagnitud()->SetMagnitud(Texto(q, "MAGNITUD_"));
  if (plato.GetIva()) plato.GetIva()->SetCodigoIva(EnteroDe(q, "IVA_"));
  if (plato.GetSubFamilia()) plato.GetSubFamilia()->SetSubFamilia(Texto(q, "SUBFAMILIA_"));
  if (plato.GetFamilia()) plato.GetFamilia()->SetFamilia(Texto(q, "FAMILIA_"));
  if (plato.GetProveedor()) plato.GetProveedor()->SetProveedor(Texto(q, "PROVEEDOR_"));
  plato.SetPrecioCoste(Doble(q, "PRECIOCOSTE"));
  plato.SetComentario(Texto(q, "COMENTARIO"));
  if (tabla != Tabla::Reservado) plato.SetOrdArt(static_cast<int16_t>(EnteroDe(q, "LORDART")));
  if (tabla == Tabla::Aparcado) {
    plato.SetOrdEnviado(EnteroDe(q, "ORDENVIADO") != 0);
    plato.SetComandaImpresa(EsS(q, "COMANDAIMPRESA"));
  }
  plato.SetIncPrecio(Doble(q, "INCEXTRA"));
  plato.SetFactor(Doble(q, "FACTORV"));
  plato.SetAfectaStock(EsS(q, "AFECTA_STOCK"));
  plato.LoadPropiedades(aux);
  if (plato.GetPropiedades().GetCount() > 0) LeerDesglose(q, aux, plato, false, true);
}

// The groups of a set menu: the rows after the menu line that carry its code
// and a group, each group's rows its dishes and their extras.
void LeerGrupos(db::Query& q, db::Query& aux, TLineaVenta& linea, Tabla tabla) {
  TMenuTPV& menu = *linea.Menu;
  const std::string codigo = menu.GetCodigoKit();
  while (!q.Eof() && Texto(q, "CODIGOMENU") == codigo && !EsNulo(q, "GRUPO")) {
    TGrupo* grupo = menu.AddGrupo();
    grupo->SetOrdGrupo(menu.GetGruposCount() - 1);
    const std::string descripcion = Texto(q, "GRUPO");
    grupo->SetDescripcion(descripcion);
    TArticulo* plato = nullptr;
    while (!q.Eof() && Texto(q, "CODIGOMENU") == codigo && !EsNulo(q, "GRUPO") &&
           Texto(q, "GRUPO") == descripcion) {
      if (EnteroDe(q, "ESEXTRA") == 0) {
        plato = grupo->NewArticulo();
        LeerPlato(q, aux, *plato, tabla);
        q.Next();
      } else {
        LeerExtras(q, linea, plato);
      }
    }
  }
}

template <class K>
std::unique_ptr<TKit> Kit(db::Query& aux, const std::string& codigo) {
  if (codigo.empty()) return nullptr;
  auto kit = std::make_unique<K>();
  kit->SetCodigoKit(codigo);
  if (!kit->Exists(aux)) return nullptr;
  kit->Select(aux);
  return kit;
}

std::unique_ptr<TOferta> CopiaOferta(int32_t tipo) {
  switch (tipo) {
    case TOferta::kTipoDto:
      return std::make_unique<TOfertaDto>();
    case 2:
      return std::make_unique<TOfertaXY>();
    case 3:
      return std::make_unique<TOfertaVol>();
    default:
      return nullptr;
  }
}

}  // namespace

namespace lineas_tpv {

int Cargar(TDocumentoVenta& documento, db::Query& query, Tabla tabla) {
  TDocumentoVenta::TListaLineas& lineas = *documento.GetLineas();
  // The invoice reads its lines as the ticket does, but for what it says.
  const bool factura = tabla == Tabla::FacturaTPV;
  const bool ticket = tabla == Tabla::Ticket || factura;
  const bool aparcado = tabla == Tabla::Aparcado;
  const bool reservado = tabla == Tabla::Reservado;
  query.ClearSQL();
  if (factura)
    for (const char* linea : kSelectLineasFactura) query.AddSQL(linea);
  else if (ticket)
    for (const char* linea : kSelectLineas) query.AddSQL(linea);
  else if (aparcado)
    for (const char* linea : kSelectLineasAparcado) query.AddSQL(linea);
  else
    for (const char* linea : kSelectLineasReservado) query.AddSQL(linea);
  query.ParamByName(factura ? "FACTURA_" : "TICKET_").SetInteger(documento.GetNumero());
  if (!reservado)
    query.ParamByName("SERIE_").SetInteger(documento.GetTurno().GetCaja().GetSerie().GetSerie());
  query.Open();
  if (query.IsEmpty()) {
    query.Close();
    return 0;
  }
  db::Query aux(*query.GetDatabase(), *query.GetTransaction());
  const bool conTerminal = query.FindField("ID_TERMINAL_LIN") != nullptr;
  // The links to cancelled lines are set once every line is there: a link
  // may name a line read after its own.
  std::vector<std::pair<TLineaVenta*, int32_t>> anuladas;

  while (!query.Eof()) {
    lineas.push_back(std::make_unique<TLineaVenta>());
    TLineaVenta& l = *lineas.back();
    l.SetNumLin(static_cast<int32_t>(lineas.size()) - 1);
    l.Owner = &documento;
    if (aparcado) l.Aparcada = true;
    TArticulo& art = l.GetArticulo();
    LeerArticulo(query, art);
    const bool tieneExtras = !EsNulo(query, "TIENEEXTRAS");

    if (conTerminal) l.SetIdTerminalLin(Texto(query, "ID_TERMINAL_LIN"));
    l.SetConcepto(Texto(query, "CONCEPTO"));
    art.SetFactor(Doble(query, "FACTORV"));
    if (art.GetIva()) {
      art.GetIva()->SetCodigoIva(EnteroDe(query, "IVA_"));
      art.GetIva()->Select(aux);
    }
    l.Vendedor.Vendedor = Texto(query, "VENDEDOR_");
    if (ticket) l.Vendedor.SetNombre(Texto(query, "NOMVENDEDOR"));
    if (aparcado) l.Vendedor.SetNombre(Texto(query, "NOMVENDEDORLIN"));
    l.SetComentario(Texto(query, "COMENTARIO"));
    l.SetDto(Doble(query, "DTO"));
    l.SetImporteDto(Doble(query, "CUANTIADTO"));
    if (aparcado) {
      const double cantidad = Doble(query, "CANTIDAD");
      l.SetImpDto(cantidad != 0 ? Doble(query, "CUANTIADTO") / cantidad : 0.0);
    }
    l.SetCantidad(Doble(query, "CANTIDAD"));
    l.SetInvitacion(EsS(query, "INVITACION"));
    l.SetPrecio(Doble(query, "PRECIO"));
    l.SetEnOferta(EsS(query, "ENOFERTA"));
    art.SetPrecioCoste(Doble(query, "PRECIOCOSTE"));
    l.SetBase(Doble(query, "BASE"));
    l.SetIva(Doble(query, "IVA"));
    l.SetImporteIva(Doble(query, "CUANTIAIVA"));
    l.SetHora(EsNulo(query, "HORA") ? 0 : query.FieldByName("HORA").AsDateTime());
    // The column holds the surcharge amount; the percentage comes back from
    // it and the base.
    l.SetImporteRecargo(Doble(query, "RECARGO"));
    if (aparcado && EsS(query, "COMANDAIMPRESA")) l.SetComandaImpresa(true);
    // The parked and reserved copies keep the line total at the new line's
    // 0: the sale recomputes it when the ticket is taken up again.
    if (ticket && l.GetBase() != 0)
      l.SetRecargo(std::fabs(l.GetImporteRecargo() / l.GetBase() * 100));
    l.SetPorComi(Doble(query, "PORCOMISION"));
    if (ticket) {
      // An invoice's line keeps the new line's total of 0: its totals add
      // the lines as they are held.
      if (!factura) l.SetImporteTotal(l.GetCantidad() * l.GetPrecio() - l.GetImporteDto());
      if (!EsNulo(query, "CODBARRAS")) l.SetCodBarras(Texto(query, "CODBARRAS"));
    }
    if (!reservado) l.SetCajas(Doble(query, "CAJAS"));
    art.SetOrdArt(static_cast<int16_t>(EnteroDe(query, "LORDART")));
    if (aparcado) l.SetOrdenEnviado(EnteroDe(query, "ORDENVIADO") != 0);
    if (ticket) {
      l.SetRapelGenerado(Doble(query, "RAPEL_GENERADO"));
      l.SetRapelCodigo(EnteroDe(query, "RAPEL_CODIGO"));
    }
    l.SetLinAnulada(EnteroDe(query, "LIN_ANULADA") != 0);
    if (!EsNulo(query, "NUM_LIN_ANULADA"))
      anuladas.emplace_back(&l, EnteroDe(query, "NUM_LIN_ANULADA"));
    if (!reservado) l.SetUdsComanda(Doble(query, "UDS_COMANDA"));
    if (ticket) l.SetTfidePuntosCanjeados(EnteroDe(query, "TFIDE_PUNTOS_CANJEADOS"));
    if (factura) {
      // The ticket the line was invoiced from, whose line its rebate marks;
      // half a key is no ticket.
      l.ConTicket = !EsNulo(query, "SERIE_TICKET") && !EsNulo(query, "NUM_TICKET");
      l.SERIE_TICKET = l.ConTicket ? EnteroDe(query, "SERIE_TICKET") : 0;
      l.NUM_TICKET = l.ConTicket ? EnteroDe(query, "NUM_TICKET") : 0;
    }

    l.Oferta.reset();
    if (!reservado && !EsNulo(query, "OFERTA_") && !EsNulo(query, "TIPO_OFERTA")) {
      l.Oferta = CopiaOferta(EnteroDe(query, "TIPO_OFERTA"));
      if (l.Oferta) {
        l.Oferta->SetOferta(EnteroDe(query, "OFERTA_"));
        l.Oferta->Select(aux);
      }
    }

    const std::string codigoMenu = Texto(query, "CODIGOMENU");
    if (!codigoMenu.empty() && codigoMenu != "0") {
      l.Menu = std::make_unique<TMenuTPV>();
      l.Menu->SetCodigoKit(codigoMenu);
      l.Menu->SetNombre(l.GetConcepto());
      l.Menu->SetPrecio(l.GetPrecio());
      l.LineaMenu = true;
      query.Next();
      LeerGrupos(query, aux, l, tabla);
    } else {
      std::unique_ptr<TKit> kit = Kit<TCombinado>(aux, Texto(query, "COMBINADO_"));
      if (!kit) kit = Kit<TPack>(aux, Texto(query, "ARTICULO_"));
      if (!kit && !reservado) kit = Kit<TBono>(aux, Texto(query, "ARTICULO_"));
      if (kit) {
        l.Kit = std::move(kit);
        l.LineaKit = true;
      }
      // The menu's rows are behind us already; a plain line's variant rows
      // start here.
      art.LoadPropiedades(aux);
      if (art.GetPropiedades().GetCount() > 0) {
        // A reserved line matches its values against every stored variant of
        // the article, read before the rows.
        if (reservado) art.GetDesgloses().Load(aux, true);
        // The invoice's new variant keeps the default factor of 1: its
        // stored FACTORV is the article's, read above.
        LeerDesglose(query, aux, art, !factura, false, reservado);
      }
      query.Next();
    }

    if (tieneExtras) art.LoadGruposExtra(aux);
    if (!query.Eof() && EnteroDe(query, "ESEXTRA") != 0) {
      LeerExtras(query, l, &art);
      art.SetIncExtras(art.GetTotalIncExtras());
    }
  }

  for (auto [linea, posicion] : anuladas)
    if (posicion >= 0 && static_cast<size_t>(posicion) < lineas.size())
      linea->LineaAnulada = lineas[static_cast<size_t>(posicion)].get();

  const int count = query.RecordCount();
  query.Close();
  return count;
}

}  // namespace lineas_tpv
