#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/DateTime.h"

namespace db {
class Command;
class Query;
class Statement;
}  // namespace db

class TSerie;
class TContacto;
class TTarjetaFidelizacion;
class TCliente;

class TDocumento;

// The owning lists of documents that the header operations of the delivery
// notes fill and read.
using TListaDocumentos = std::vector<std::unique_ptr<TDocumento>>;

// The root of every document: goods-out and goods-in documents (and through
// them delivery notes, orders, quotes and proposals), the sales and purchase
// document bases (invoices, point-of-sale tickets) and the direct invoices.
//
// It holds what every document shares: series and number, state and kind
// flags, the totals common to all kinds, the customer's signature and the
// loyalty-card data. Like the master-data objects a document never owns a
// connection: it works on the query or statement its caller hands in, in the
// caller's transaction, and never commits.
//
// Save answers with its result: above 0 everything of the call was written;
// 0 (or an exception) leaves nothing of the call in the transaction, with the
// document's number and its series' counters as they were on entry.
class TDocumento {
public:
  TDocumento();
  virtual ~TDocumento();
  TDocumento(const TDocumento&) = delete;
  TDocumento& operator=(const TDocumento&) = delete;

  // ---- operations every document fills in
  // Deletes the stored document (header, lines, links); rows affected.
  virtual int Delete(db::Statement& sql) = 0;
  // Validates and updates the stored header and lines; rows affected.
  virtual int Update(db::Statement& sql) = 0;
  // Validates, numbers, moves the series counter, inserts header and lines.
  virtual int Insert(db::Statement& sql) = 0;
  // Loads the document by its key; the row count.
  virtual int Select(db::Query& query) = 0;
  // Destroys the line objects and empties the line list.
  virtual void ClearLineas() = 0;
  // Documents with lines recompute their totals from them.
  virtual void CalculateTotales(db::Query& query);
  // Delivery notes apply and undo their stock movement; a count.
  virtual int ApplyStock(db::Statement& sql);
  virtual int RevertStock(db::Statement& sql);
  // Totals on a query of the statement's own database and transaction, then
  // Insert while the new flag is set, Update otherwise; their result.
  virtual int Save(db::Statement& sql);
  // Invoices write their VALIDADO column; rows affected.
  virtual int UpdateValidado(db::Statement& sql);
  virtual void EmptyHook11();
  virtual void EmptyHook12();
  virtual void EmptyHook13() = 0;
  virtual void EmptyHook14();
  // Drops the signature picture together with its date; a date without a
  // picture stays.
  virtual void ClearFirma();
  // Adds the points the document earns on the card to its loyalty points
  // moved, never replacing them: a caller that wants a fresh figure resets
  // them first. Sales delivery notes and point-of-sale documents earn; any
  // other document earns nothing. Always 0. Database errors of the rule
  // lookup reach the caller.
  virtual int32_t CalculatePuntosFidelizacion(db::Query& query, TTarjetaFidelizacion& tarjeta);
  // The customer the document bills, whose surcharge and VAT-exemption flags
  // its lines' amounts follow; null for a document without one (the default).
  virtual const TCliente* GetClienteDocumento() const;

  // A line as the loyalty points see it: what the card's rules match it by and
  // the amount it counts.
  struct TLineaPuntos {
    std::string articulo;
    std::string subFamilia;
    std::string marca;
    double importe = 0;
  };
  // What the loyalty points read of a document: its total (checked against
  // the card's minimum sale), the moment the rules are looked up for, and
  // the lines that count.
  struct TDatosPuntos {
    double total = 0;
    TDateTime fecha = 0;
    std::vector<TLineaPuntos> lineas;
  };
  // The kind's name followed by series and number, "0003/0000012".
  virtual std::string GetDescripcion() const = 0;
  // The signature and its date from the document's row, so that an update
  // writes back what is stored. Columns the row lacks leave the fields alone;
  // NULL reads as no picture and date 0.
  virtual void LoadFirma(db::Command& row, std::string_view campoFirma,
                         std::string_view campoFecha);
  // Binds the picture (NULL without one) and the date (NULL when its day is
  // below 1). Raises when the statement lacks either parameter.
  virtual void SetParamsFirma(db::Command& sql, std::string_view parametroFirma,
                              std::string_view parametroFecha) const;

  // ---- series and signature
  TSerie& GetSerie() { return *serie_; }
  const TSerie& GetSerie() const { return *serie_; }
  // The series key used in every key of the document.
  int32_t GetSerieCodigo() const;

  // The picture as the bytes of its graphic; empty is no picture.
  const std::vector<std::uint8_t>& GetFirma() const { return firma_; }
  void SetFirma(std::vector<std::uint8_t> bytes) { firma_ = std::move(bytes); }
  bool HasFirma() const { return !firma_.empty(); }
  TDateTime GetFechaFirma() const { return fechaFirma_; }
  void SetFechaFirma(TDateTime value) { fechaFirma_ = value; }

  // Notifications a form may hang on a document: OnBeforeCalculate when the
  // totals start, OnChange when they end and when the stock flag is set.
  // Unassigned after construction; called with no sender. Copies of a
  // goods document keep them.
  std::function<void()> OnChange;
  std::function<void()> OnBeforeCalculate;
  void NotificaCambio() const {
    if (OnChange) OnChange();
  }
  void NotificaAntesCalcular() const {
    if (OnBeforeCalculate) OnBeforeCalculate();
  }

  // Created and destroyed by the documents that have one (sales delivery
  // note, sales invoice); null in the others.
  TContacto* GetContacto() const { return contacto_; }

  const std::string& GetNombreClase() const { return nombreClase_; }
  const std::string& GetTitulo() const { return titulo_; }
  const std::string& GetCodigoObjeto() const { return codigoObjeto_; }

  // ---- accessors
  bool GetCobrado() const { return cobrado_; }
  void SetCobrado(bool value) { cobrado_ = value; }
  int32_t GetNumero() const { return numero_; }
  void SetNumero(int32_t value) { numero_ = value; }
  bool GetNuevo() const { return nuevo_; }
  void SetNuevo(bool value) { nuevo_ = value; }
  bool GetModificado() const { return modificado_; }
  void SetModificado(bool value) { modificado_ = value; }
  bool GetMueveStock() const { return mueveStock_; }
  void SetMueveStock(bool value) { mueveStock_ = value; }
  bool GetStock() const { return stock_; }
  void SetStock(bool value) { stock_ = value; }
  bool GetEsAlbaran() const { return esAlbaran_; }
  void SetEsAlbaran(bool value) { esAlbaran_ = value; }
  bool GetFacturado() const { return facturado_; }
  void SetFacturado(bool value) { facturado_ = value; }
  bool GetEfacturado() const { return efacturado_; }
  void SetEfacturado(bool value) { efacturado_ = value; }
  bool GetEsFacturaOTicket() const { return esFacturaOTicket_; }
  void SetEsFacturaOTicket(bool value) { esFacturaOTicket_ = value; }
  bool GetValidado() const { return validado_; }
  void SetValidado(bool value) { validado_ = value; }
  bool GetControlaServido() const { return controlaServido_; }
  void SetControlaServido(bool value) { controlaServido_ = value; }
  int32_t GetServido() const { return servido_; }
  void SetServido(int32_t value) { servido_ = value; }
  double GetPorRecFinanciero() const { return porRecFinanciero_; }
  void SetPorRecFinanciero(double value) { porRecFinanciero_ = value; }
  double GetImporteRecFinanciero() const { return importeRecFinanciero_; }
  void SetImporteRecFinanciero(double value) { importeRecFinanciero_ = value; }
  double GetTotal() const { return total_; }
  void SetTotal(double value) { total_ = value; }
  bool GetControlaPedido() const { return controlaPedido_; }
  void SetControlaPedido(bool value) { controlaPedido_ = value; }
  int32_t GetPedido() const { return pedido_; }
  void SetPedido(int32_t value) { pedido_ = value; }
  bool GetSincronizado() const { return sincronizado_; }
  void SetSincronizado(bool value) { sincronizado_ = value; }
  bool GetEfacEnviada() const { return efacEnviada_; }
  void SetEfacEnviada(bool value) { efacEnviada_ = value; }
  bool GetEnviadoEmail() const { return enviadoEmail_; }
  void SetEnviadoEmail(bool value) { enviadoEmail_ = value; }
  const std::string& GetIdTerminal() const { return idTerminal_; }
  void SetIdTerminal(std::string value) { idTerminal_ = std::move(value); }
  int32_t GetFDirecta() const { return fDirecta_; }
  void SetFDirecta(int32_t value) { fDirecta_ = value; }
  int32_t GetTfideMovPuntos() const { return tfideMovPuntos_; }
  void SetTfideMovPuntos(int32_t value) { tfideMovPuntos_ = value; }
  const std::string& GetTfideNumero() const { return tfideNumero_; }
  void SetTfideNumero(std::string value) { tfideNumero_ = std::move(value); }

  // The running row counter of the point-of-sale line tables. The document
  // sets it to 0 before it writes its lines; every row written (a line, a
  // dish of its menu, an extra) takes it as its NUM_LIN and moves it on, so
  // a line and its parts occupy consecutive rows.
  int32_t GetContadorLineas() const { return contadorLineas_; }
  void SetContadorLineas(int32_t value) { contadorLineas_ = value; }
  // The counter's value, after which it is moved on by one.
  int32_t SiguienteFila() { return contadorLineas_++; }

protected:
  // The documents that earn loyalty points answer what the rule reads of
  // them; the rule itself stays in CalculatePuntosFidelizacion. Nothing (the
  // default) earns nothing.
  virtual std::optional<TDatosPuntos> GetDatosPuntos() const;

  // "%.4d/%.7d" of the series key and the number after the kind's name.
  std::string FormatDescripcion(std::string_view nombre) const;

  void SetNombreClase(std::string value) { nombreClase_ = std::move(value); }
  void SetTitulo(std::string value) { titulo_ = std::move(value); }
  void SetCodigoObjeto(std::string value) { codigoObjeto_ = std::move(value); }

  TContacto* contacto_ = nullptr;

private:
  bool cobrado_ = true;
  std::unique_ptr<TSerie> serie_;
  int32_t numero_ = 0;
  bool stock_ = false;
  bool efacturado_ = false;
  double porRecFinanciero_ = 0;
  double importeRecFinanciero_ = 0;
  double total_ = 0;
  bool sincronizado_ = false;
  bool efacEnviada_ = false;
  std::string idTerminal_;
  int32_t fDirecta_ = 0;
  int32_t tfideMovPuntos_ = 0;
  std::string tfideNumero_;
  std::string nombreClase_ = "TDocumento";
  std::string titulo_;
  std::string codigoObjeto_;
  TDateTime fechaFirma_ = 0;
  std::vector<std::uint8_t> firma_;
  bool nuevo_ = true;
  bool modificado_ = false;
  bool mueveStock_ = false;
  bool esAlbaran_ = false;
  bool facturado_ = false;
  bool esFacturaOTicket_ = false;
  bool validado_ = false;
  bool controlaServido_ = false;
  int32_t servido_ = 0;
  bool controlaPedido_ = false;
  int32_t pedido_ = 0;
  bool enviadoEmail_ = false;
  int32_t contadorLineas_ = 0;
};
