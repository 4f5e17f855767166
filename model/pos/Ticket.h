#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "model/pos/DocumentoTPV.h"
#include "platform/core/Variant.h"

class TLineaVenta;
class TVencimientoTPV;

// A record another application files with a ticket (the restaurant-menu
// application's). Nothing in this program attaches one; when a caller does,
// the ticket's insert and delete take it along.
class TRegistroAdjunto {
public:
  virtual ~TRegistroAdjunto() = default;
  virtual int Insert(db::Statement& sql) = 0;
  virtual int Delete(db::Statement& sql) = 0;
  virtual int Update(db::Statement& sql) = 0;
  int32_t Serie = 0;
  int32_t Numero = 0;
  std::string Origen;
  uint8_t Flag = 0;
};

// A point-of-sale ticket: one TICKET row keyed by number, series and till,
// its lines in LINEAVENTA, its payment split in TICKET_FP, at most one
// receivable due and an optional TicketBAI record. The series and till are
// those of the shift's till; the number is the caller's: the ticket never
// takes one itself (GetPrimerNumeroLibre and GetUltimoNumero help).
//
// Every operation works on the query or statement handed in, in the caller's
// transaction, and never commits. Update, Delete and the line statements
// find the ticket by number and series; the flag updates by all three keys.
class TTicket : public TDocumentoTPV {
public:
  TTicket();
  ~TTicket() override;

  // ---- the virtual table, in its order
  // Lines, due, payment split, then the header; the header's rows deleted.
  int Delete(db::Statement& sql) override;
  // The header (ID_TERMINAL, ID and TICKETBAI_ID as stored), then lines,
  // payments and due; the header's rows updated.
  int Update(db::Statement& sql) override;
  // InsertTicket with the parked copy deleted first.
  int Insert(db::Statement& sql) override;
  // Loads the ticket of the number and series set; the header's row count.
  int Select(db::Query& query) override;
  // Totals from the lines; never runs the promotions.
  void CalculateTotales(db::Query& query) override;
  int UpdateValidado(db::Statement& sql) override;
  // Fills the header from the current row, then loads the customer, lines,
  // due and TicketBAI record on a query of the row's own.
  void SetDatos(db::Command& row) override;
  bool ReloadCabecera(db::Query& query) override;
  void Clear() override;
  int UpdateTicketBaiId(db::Statement& sql) override;
  // Appends the stored lines; the rows the line statement read.
  int LoadLineas(db::Query& query) override;
  int DeleteLineas(db::Statement& sql) override;
  // The first number no ticket of the series holds (every till counts); it
  // becomes the ticket's number.
  virtual Variant GetPrimerNumeroLibre(db::Query& query);
  // The highest number of the series and till; 0 without tickets.
  virtual int GetUltimoNumero(db::Query& query);
  virtual int UpdateImpreso(db::Statement& sql);
  // The parked and reserved tickets (TicketAparcado.cpp). The parked copy
  // lives under its own key (TicketAparcado, SerieAparcado, CajaAparcado);
  // the reserved one under the ticket's number alone.
  virtual int UpdateAparcado(db::Statement& sql);
  virtual int DeleteAparcado(db::Statement& sql, bool porClaveAparcado);
  virtual int SelectAparcado(db::Query& query);
  virtual int GetSiguienteIdAparcado(db::Query& query);
  virtual int GetPrimerReservadoLibre(db::Query& query);
  virtual int SelectReservado(db::Query& query);
  virtual int DeleteReservado(db::Statement& sql);
  virtual int UpdateReservado(db::Statement& sql);
  // Promotions (only for a new ticket or modified lines) and taxes
  // recomputed from the customer's VAT flags, then the totals. No callback.
  virtual void RecalculateTotales(bool preciosConIva, bool preciosConRecargo, bool aplicarOfertas,
                                  db::Query& query);
  // Zero amounts; APAGAR = -BONIFICACION.
  virtual void ClearTotales();
  virtual int UpdateContado(db::Statement& sql);
  virtual int UpdateCambioObservaciones(db::Statement& sql);
  virtual int UpdateComandaImpresa(db::Statement& sql);
  virtual int SelectAparcadoId(db::Query& query);

  // ---- non-virtual members
  // The header, an attached record, the lines, the due and the payments;
  // clears the new and modified flags. The rows inserted into TICKET.
  int InsertTicket(db::Statement& sql, bool borrarAparcado);
  // Every line numbered from 0 and written into LINEAVENTA.
  void SaveLineas(db::Statement& sql);
  // The parked and reserved rows' helpers.
  bool ExisteTicketDefinitivo(db::Statement& sql);
  int SaveLineasAparcado(db::Statement& sql);
  int DeleteLineasAparcado(db::Statement& sql, bool porClaveAparcado);
  int LoadLineasAparcado(db::Query& query);
  void SetDatosAparcado(db::Command& row);
  int SaveLineasReservado(db::Statement& sql);
  int DeleteLineasReservado(db::Statement& sql);
  int LoadLineasReservado(db::Query& query);
  void SetDatosReservado(db::Command& row);

  // The promotion engine (in memory only). ClearOfertas takes off what a
  // previous run applied and answers the lines reset; ApplyOfertas applies
  // the offers in force, the query serving their look-ups, and answers 0.
  // The payment split, the due, the stock and the rebates are the point-of-
  // sale document's (TDocumentoTPV).
  int ClearOfertas();
  int ApplyOfertas(db::Query& query);

  // ---- accessors of the ticket's own fields: each stores and nothing else
  void SetFechaApertura(TDateTime value) { FECHAAPERTURA = value; }
  TDateTime GetFechaApertura() const { return FECHAAPERTURA; }
  void SetMarfelo(float value) { MARFELO = value; }
  float GetMarfelo() const { return MARFELO; }
  void SetHabitacionMarfelo(std::string value) { HABITACION_MARFELO = std::move(value); }
  const std::string& GetHabitacionMarfelo() const { return HABITACION_MARFELO; }
  void SetImpreso(bool value) { IMPRESO = value; }
  bool GetImpreso() const { return IMPRESO; }
  void SetNumComanda(int32_t value) { NUMCOMANDA = value; }
  int32_t GetNumComanda() const { return NUMCOMANDA; }
  void SetReferencia(std::string value) { REFERENCIA = std::move(value); }
  const std::string& GetReferencia() const { return REFERENCIA; }
  void SetId(std::string value) { ID = std::move(value); }
  const std::string& GetId() const { return ID; }
  void SetHoraImpCuenta(TDateTime value) { HORAIMPCUENTA = value; }
  TDateTime GetHoraImpCuenta() const { return HORAIMPCUENTA; }
  void SetTpvpcCecabank(std::string value) { TPVPC_CECABANK = std::move(value); }
  const std::string& GetTpvpcCecabank() const { return TPVPC_CECABANK; }
  void SetAparcadoCargado(bool value) { AparcadoCargado = value; }
  void SetTicketDef(int32_t value) { TICKET_DEF = value; }
  void SetSerieDef(int32_t value) { SERIE_DEF = value; }
  void SetTicketAparcado(int32_t value) { TicketAparcado = value; }
  void SetSerieAparcado(int32_t value) { SerieAparcado = value; }
  void SetCajaAparcado(int32_t value) { CajaAparcado = value; }
  bool GetValidadoAparcado() const { return ValidadoAparcado; }
  void SetValidadoAparcado(bool value) { ValidadoAparcado = value; }

  // ---- the ticket's own fields
  TDateTime FECHAAPERTURA = 0;
  // The room charge is single precision, as it has always been stored from
  // the hotel link; it is widened only when written.
  float MARFELO = 0;
  std::string HABITACION_MARFELO;
  bool IMPRESO = true;
  bool IMPRESOBORRADOR = false;
  int32_t NUMCOMANDA = 0;
  std::string REFERENCIA;
  std::string ID;
  TDateTime HORAIMPCUENTA = 0;
  std::string TPVPC_CECABANK;
  std::string ESTADO_PREP = "0";
  // The parked-ticket state.
  bool AparcadoCargado = false;
  int32_t TICKET_DEF = 0;
  int32_t SERIE_DEF = 0;
  int32_t MAXORDENVIADO = 0;
  bool ValidadoAparcado = false;
  // When the order went to the kitchen; 0 while it has not.
  TDateTime HORAENVORDEN = 0;
  // The kitchen orders go with the parked copy only under this flag, which
  // nothing in this program sets.
  bool Comanda = false;
  // The key of the ticket's TICKET_APARCADO row while it is parked: its
  // kitchen orders are filed under it.
  int32_t TicketAparcado = 0;
  int32_t SerieAparcado = 0;
  int32_t CajaAparcado = 0;

  // The attached record, if a caller attached one.
  std::unique_ptr<TRegistroAdjunto> Adjunto;

protected:
  void EnlazarVencimiento(TVencimientoTPV& vencimiento) override;
  // The ticket's rebates are those in force when it was opened.
  TDateTime GetFechaRapel() const override { return FECHAAPERTURA; }

private:
  enum class TablaLineas { Ticket, Aparcado, Reservado };
  // The line loader of the three line tables.
  int CargarLineas(db::Query& query, TablaLineas tabla);
  // The parked load once its select is set and bound, by key or by GUID
  // alike: the header, the parked state and the lines; the lines read.
  int CargarAparcado(db::Query& query);
  // Steps 4 and 5 of the totals: the customer's discount, the roundings and
  // the base as the total less its taxes.
  void AplicarDtoYRedondear();
};
