#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "model/articles/ArticuloConCompanias.h"
#include "model/parties/Vendedor.h"
#include "platform/core/DateTime.h"

class TArticulo;
class TDocumento;
class TKit;
class TMenuTPV;
class TOferta;

namespace db {
class Command;
class Query;
class Statement;
}  // namespace db

// One line of a sales document as the point of sale keeps it: a line of a
// ticket or a POS invoice (parked, temporary and reserved tickets included),
// the source of the rows a ticket sends to the kitchen, and the base part of
// the stock documents' line. It has no table and no key of its own: the
// document creates it, fills it, gives it its owner and line number, saves it
// and destroys it.
//
// The fields are public and declared in the order the line has always kept
// them: the documents, their loaders and the promotion engine set the menu,
// kit, owners, offer and source ticket directly, and the stock-document line
// stores them under its own columns. Where a field has a setter it only
// stores (SetComandaImpresa excepted).
//
// Owned: the article, held with its five companions (subfamily, family, sale
// VAT type, unit and supplier, all the line's own), the salesperson, the menu,
// the kit and the offer copy. Not owned: the owner documents and the
// cancelled line.
//
// The destructor is virtual: line lists and the offer engine hold stock-
// document lines through a TLineaVenta*, and must destroy them whole.
class TLineaVenta {
public:
  // The X-for-Y marker the promotion engine puts on a line whose whole
  // quantity went into an X-for-Y set.
  static constexpr int32_t kMarcaXY = 101;
  // FAMILIA_ of the stored lines.
  static constexpr size_t kAnchoFamilia = 3;

  TLineaVenta();
  virtual ~TLineaVenta();
  TLineaVenta(const TLineaVenta&) = delete;
  TLineaVenta& operator=(const TLineaVenta&) = delete;

  // Copies the other line into this one, which the callers have just
  // constructed: the article, menu, kit, salesperson, amounts and flags, the
  // same cancelled line, and a bare copy of the offer (its kind, code and
  // promotion code). The rebate amount and code and the promotion-applied
  // mark stay this line's, and so does the X-for-Y marker.
  void Assign(const TLineaVenta& other);

  // ---- virtual operations, in the order the subclasses rely on
  // Fills the caller's query with the distinct comments already written on
  // stored ticket lines (those of the article's family when it has one) and
  // answers how many there are. The query stays open on the first one, for
  // the caller to offer as suggestions. Database errors reach the caller.
  virtual int GetComentarios(db::Query& query);
  // Writes the line into the named line table: its row, its variant's
  // values, its menu's dishes, its extras and, for a voucher sold on a new
  // ticket or POS invoice, one customer voucher per unit begun. The rows
  // affected by the line's own row.
  virtual int Save(db::Statement& sql, const std::string& tabla);
  // Base, discount, VAT and surcharge from quantity, price, unit discount,
  // the article and the owner's customer; nothing is rounded.
  virtual void Recalcular();
  // Appends to the article's extras the one stored on the current row (an
  // article, or else a comment; nothing when the row has neither). Always 1.
  virtual int LoadExtra(db::Command& row, TArticulo& articulo);
  // Writes the line's kitchen-order rows for a monitor and a send: the part
  // of the line not yet sent, or the menu's dishes shown there, then the
  // extras. The owner must be a ticket with its parked key set.
  virtual int InsertComanda(db::Statement& sql, const std::string& monitor, int32_t idEnvio);

  // The commission amount: base × commission percentage / 100, stored too.
  double GetImpComi();

  // ---- storing, on the caller's statement and transaction; nothing commits
  // and no step catches a database error. The table is one of LINEAVENTA,
  // LINEAFACTURA, LINEAVENTA_TEMP, LINEAVENTA_APARCADO and
  // LINEAVENTA_RESERVADO (compared exactly); any other name raises before a
  // row is written. Every row takes the owner's running counter as NUM_LIN.
  //
  // One row per dish of the menu, each with its variant's values and its
  // extras; the rows affected by the last dish (0 without a menu).
  int InsertMenu(db::Statement& sql, const std::string& tabla);
  // One row per extra of the article, referring to row numLinRef; the rows
  // affected by the last one (0 without extras).
  int InsertExtras(db::Statement& sql, const std::string& tabla, const TArticulo& articulo,
                   int32_t numLinRef, const std::string& grupo);
  // One customer voucher of the line's voucher for the owner's customer.
  int InsertCliBonos(db::Statement& sql);
  // Writes the rebate amount and code into the stored ticket line of the
  // source ticket's number and series and this line's number; rows affected.
  int UpdateRapel(db::Statement& sql);
  // The kitchen rows of the menu's dishes shown on the monitor whose order
  // is not printed yet; the rows affected by the last one (0 when none).
  int InsertComandaMenu(db::Statement& sql, const std::string& monitor, int32_t idEnvio);
  // One kitchen row per extra of the article. They take the IDLIN_COMANDA of
  // the row they go with; without one, the generator's current value.
  int InsertComandaExtras(db::Statement& sql, const std::string& monitor, int32_t idEnvio,
                          const TArticulo& articulo, int32_t numLin, const std::string& grupo,
                          std::optional<int32_t> idLinComanda = std::nullopt);

  // ---- the article and its companions
  TArticulo& GetArticulo() { return *Articulo; }
  const TArticulo& GetArticulo() const { return *Articulo; }

  // ---- accessors
  void SetConcepto(std::string value) { CONCEPTO = std::move(value); }
  void SetCantidad(double value) { CANTIDAD = value; }
  void SetPrecio(double value) { PRECIO = value; }
  void SetBase(double value) { BASE = value; }
  void SetComentario(std::string value) { COMENTARIO = std::move(value); }
  void SetImporteTotal(double value) { IMPORTETOTAL = value; }
  void SetDto(double value) { DTO = value; }
  void SetImpDto(double value) { IMPDTO = value; }
  void SetImporteDto(double value) { IMPORTEDTO = value; }
  void SetHora(TDateTime value) { HORA = value; }
  void SetIva(double value) { IVA = value; }
  void SetImporteIva(double value) { IMPORTEIVA = value; }
  void SetRecargo(double value) { RECARGO = value; }
  void SetImporteRecargo(double value) { IMPORTERECARGO = value; }
  void SetEnOferta(bool value) { ENOFERTA = value; }
  void SetInvitacion(bool value) { INVITACION = value; }
  void SetBultosLin(int32_t value) { BULTOSLIN = value; }
  // The kitchen has the whole quantity once the order is printed, and none
  // while it is not.
  void SetComandaImpresa(bool value);
  void SetUdsComanda(double value) { UDS_COMANDA = value; }
  void SetNumLin(int32_t value) { NUM_LIN = value; }
  void SetPorComi(double value) { PORCOMI = value; }
  void SetCodBarras(std::string value) { CODBARRAS = std::move(value); }
  void SetCajas(double value) { CAJAS = value; }
  void SetRapelGenerado(double value) { RAPEL_GENERADO = value; }
  void SetRapelCodigo(int32_t value) { RAPEL_CODIGO = value; }
  void SetOrdenEnviado(bool value) { ORDENVIADO = value; }
  void SetLinAnulada(bool value) { LIN_ANULADA = value; }
  std::string GetIdTerminalLin() const { return ID_TERMINAL_LIN; }
  void SetIdTerminalLin(std::string value) { ID_TERMINAL_LIN = std::move(value); }
  void SetTfidePuntosCanjeados(int32_t value) { TFIDE_PUNTOS_CANJEADOS = value; }

  const std::string& GetConcepto() const { return CONCEPTO; }
  double GetCantidad() const { return CANTIDAD; }
  double GetPrecio() const { return PRECIO; }
  double GetBase() const { return BASE; }
  const std::string& GetComentario() const { return COMENTARIO; }
  double GetImporteTotal() const { return IMPORTETOTAL; }
  double GetDto() const { return DTO; }
  double GetImpDto() const { return IMPDTO; }
  double GetImporteDto() const { return IMPORTEDTO; }
  TDateTime GetHora() const { return HORA; }
  double GetIva() const { return IVA; }
  double GetImporteIva() const { return IMPORTEIVA; }
  double GetRecargo() const { return RECARGO; }
  double GetImporteRecargo() const { return IMPORTERECARGO; }
  bool GetEnOferta() const { return ENOFERTA; }
  bool GetInvitacion() const { return INVITACION; }
  int32_t GetBultosLin() const { return BULTOSLIN; }
  bool GetComandaImpresa() const { return COMANDAIMPRESA; }
  double GetUdsComanda() const { return UDS_COMANDA; }
  int32_t GetNumLin() const { return NUM_LIN; }
  double GetPorComi() const { return PORCOMI; }
  const std::string& GetCodBarras() const { return CODBARRAS; }
  double GetCajas() const { return CAJAS; }
  double GetRapelGenerado() const { return RAPEL_GENERADO; }
  int32_t GetRapelCodigo() const { return RAPEL_CODIGO; }
  bool GetOrdenEnviado() const { return ORDENVIADO; }
  bool GetLinAnulada() const { return LIN_ANULADA; }
  int32_t GetTfidePuntosCanjeados() const { return TFIDE_PUNTOS_CANJEADOS; }

  // ---- fields, in their declaration order
  // The line's own copy of the article sold, with its companions.
  TArticuloConCompanias Articulo;
  // The set menu sold on the line, and whether the rows after it were read as
  // its parts.
  std::unique_ptr<TMenuTPV> Menu;
  bool LineaMenu = false;
  // The line is itself a dish of a menu (PARTEDEMENU).
  bool PARTEDEMENU = false;
  // The combination, pack or voucher sold on the line.
  std::unique_ptr<TKit> Kit;
  bool LineaKit = false;
  TVendedor Vendedor;
  std::string CONCEPTO;
  double CANTIDAD = 0;
  double PRECIO = 0;
  double BASE = 0;
  std::string COMENTARIO;
  double IMPORTETOTAL = 0;
  // The discount percentage; the amounts come from the unit discount.
  double DTO = 0;
  double IMPDTO = 0;
  double IMPORTEDTO = 0;
  TDateTime HORA = 0;
  double IVA = 0;
  double IMPORTEIVA = 0;
  // The surcharge percentage.
  double RECARGO = 0;
  double IMPORTERECARGO = 0;
  bool ENOFERTA = false;
  bool INVITACION = false;
  int32_t BULTOSLIN = 0;
  bool COMANDAIMPRESA = false;
  double UDS_COMANDA = 0;
  // The line's position in its document, -1 until the document's writers
  // number it.
  int32_t NUM_LIN = -1;
  double CAJAS = 0;
  // The ticket a POS invoice line was made from.
  int32_t SERIE_TICKET = 0;
  int32_t NUM_TICKET = 0;
  bool ConTicket = false;
  double RAPEL_GENERADO = 0;
  int32_t RAPEL_CODIGO = 0;
  bool ORDENVIADO = false;
  bool LIN_ANULADA = false;
  // The line of the same document that this one cancels; the document's.
  TLineaVenta* LineaAnulada = nullptr;
  std::string ID_TERMINAL_LIN;
  // Set and cleared by the promotion engine within one run.
  bool OfertaAplicada = false;
  int32_t TFIDE_PUNTOS_CANJEADOS = 0;
  int32_t CITA_ = 0;
  // The document the line belongs to: a ticket, a POS invoice or a sales
  // stock document; a purchase stock-document line has the purchase owner.
  // Neither is owned.
  TDocumento* Owner = nullptr;
  TDocumento* OwnerCompra = nullptr;
  // The copy of the offer the line was sold under.
  std::unique_ptr<TOferta> Oferta;
  double PORCOMI = 0;
  double IMPCOMI = 0;
  std::string CODBARRAS;
  // The line was written to or read from the parked tickets.
  bool Aparcada = false;
  // kMarcaXY once an X-for-Y set took the whole line; the promotion engine
  // never clears it.
  int32_t MarcaXY = 0;
};
