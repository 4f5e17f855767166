#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "model/core/DocumentoVenta.h"
#include "model/core/ListaPropia.h"
#include "platform/core/Variant.h"

class TBanco;
class TCuentaBancaria;
class TIva;
class TSalidaAlmacen;
class TTipoVenta;
class TVencimientoCobro;
class TVtoAnticipoCobro;

// A sales invoice (table FACTURA, key SERIE_ and FACTURA_, TIPO_FACTURA 2),
// with its electronic-invoice extras in FACE_AMP_CABE_FAC. It has no lines
// of its own: it gathers sales delivery notes of one customer (Albaranes,
// marked in SALIDAALMACEN while they belong to it) and owns its receivable
// dues (Vencimientos), which only its insert stores.
//
// Statements run on the caller's query or statement and never commit.
// Insert neither validates nor numbers: the caller takes the number with
// GetSiguienteNumero under the series' lock and moves SIGUIENTEFACTURA in
// the same transaction (or runs TNumeracion::Numerar with the invoice
// counter). Insert and Delete let database errors through for the caller to
// roll back; Update answers 0 with nothing of the call left when it fails.
class TFacturaSalidaAlmacen : public TDocumentoVenta {
public:
  using TListaAlbaranes = TListaPropia<TSalidaAlmacen>;
  using TListaVencimientos = TListaPropia<TVencimientoCobro>;
  using TListaAnticipos = TListaPropia<TVtoAnticipoCobro>;

  TFacturaSalidaAlmacen();
  // The partner imports give the terminal's till to their invoices.
  explicit TFacturaSalidaAlmacen(int32_t caja);
  ~TFacturaSalidaAlmacen() override;

  // ---- the stored invoice
  // Refuses an invoice with a collected or remitted due (a box, 0, nothing
  // changed). A rectifying or direct invoice also reverts the stock of its
  // notes and deletes them; a plain invoice's notes stay marked in
  // SALIDAALMACEN (callers run DeleteLineas). Then its dues, its advance
  // references and its row; the rows deleted from FACTURA.
  int Delete(db::Statement& sql) override;
  // Rewrites the header, releases every note of the invoice and marks those
  // in Albaranes, rewrites the FACE_AMP_CABE_FAC row; never the dues. COBRADO
  // only when the invoice has no dues and no advance. Rows updated; 0 when
  // anything failed, with the call's writes undone.
  int Update(db::Statement& sql) override;
  // The row (COBRADO "S" when every note is collected, also without notes),
  // the notes' marks, the dues with the advances they use and the customer's
  // balance, then the FACE_AMP_CABE_FAC row. Rows inserted into FACTURA.
  int Insert(db::Statement& sql) override;
  // SelectCabecera, the signature, the notes and the dues; the header rows.
  int Select(db::Query& query) override;
  void ClearLineas() override;
  // The totals from the notes and their lines; runs no statement.
  void CalculateTotales(db::Query& query) override;
  int UpdateValidado(db::Statement& sql) override;
  void EmptyHook13() override {}
  // "Factura de Venta : 0002/0000153"
  std::string GetDescripcion() const override;
  // The header from a FACTURA row (normally SelectCabecera's), selecting its
  // series, customer, carriage VAT and TicketBAI record and loading its
  // advances on a query of the row's own transaction.
  void SetDatos(db::Command& row) override;
  // Whether exactly one FACTURA row has the invoice's key; loads nothing.
  bool ReloadCabecera(db::Query& query) override;
  // Replaces Albaranes by the notes stored under the invoice; rows found.
  int LoadLineas(db::Query& query) override;
  // Releases every note of the invoice in SALIDAALMACEN; the list stays.
  int DeleteLineas(db::Statement& sql) override;

  // The header from a row of an invoice list; nothing is selected. 1.
  virtual int SetDatosLista(db::Command& row);
  // Each note of Albaranes selects itself again; the number of notes.
  virtual int ReloadAlbaranes(db::Query& query);
  // The header row with its FACE_AMP_CABE_FAC extras and collection account
  // and the rectified and rectifying flags; the rows found (the query stays
  // open). Without a row the invoice is left as it was.
  virtual int SelectCabecera(db::Query& query);
  virtual int UpdateEnviadoEmail(db::Statement& sql);
  // Marks each note of Albaranes invoiced by this invoice; the rows affected.
  virtual int MarkAlbaranesFacturados(db::Statement& sql);

  // ---- invoicing notes
  // Adds a copy of the note (memory only) and marks the caller's note
  // invoiced; 1, or 0 when refused: no note, a note already invoiced, or a
  // later note of another series (when none is given), customer, carriage
  // VAT type or sale type. The first note gives the invoice its series (the
  // one given, else the note's), customer, salesperson and sale type.
  int AddAlbaran(TSalidaAlmacen* albaran, db::Query* query, TSerie* serie);
  // The first number of the invoice's series, from the larger of
  // SIGUIENTEFACTURA and INIFACTURAVENTA, that no invoice holds, with the
  // series' row locked first in the query's transaction. Stored as the
  // invoice's number and returned; the counter is the caller's to move.
  Variant GetSiguienteNumero(db::Query& query);

  // ---- dues
  int ClearVencimientos();
  // Builds the dues in memory. Only with the grouping flag and an advance
  // does the invoice get any: the rest (number 2) and the advance (number 1),
  // adding up to the total. Always 0.
  int CreateVencimientos(db::Query& query, bool agrupar);
  // Inserts the dues, records the notes' advances the invoice uses and moves
  // the customer's balance from the stored DEBE and HABER.
  void SaveVencimientos(db::Statement& sql);
  // Gives back what the invoice's dues drew from advances and deletes the
  // dues; the VENCIMIENTO rows deleted.
  int DeleteVencimientos(db::Statement& sql);
  int LoadVencimientos(db::Query& query);
  // The advances applied to the invoice: those it references itself and
  // those of the orders behind its notes.
  void LoadAnticipos(db::Query& query);
  int ClearAnticipos();
  void DeleteReferenciasVto(db::Statement& sql);
  // One REFERENCIASVTO row per used advance with an amount; the rows written.
  int InsertReferenciasVto(db::Statement& sql);

  // ---- owned objects and lists
  TListaAlbaranes& GetAlbaranes() { return albaranes_; }
  const TListaAlbaranes& GetAlbaranes() const { return albaranes_; }
  TListaVencimientos& GetVencimientos() { return vencimientos_; }
  const TListaVencimientos& GetVencimientos() const { return vencimientos_; }
  TListaAnticipos& GetAnticipos() { return anticipos_; }
  // The advances the notes carried, gathered by the last insert; they belong
  // to the notes that insert loaded.
  const std::vector<TVtoAnticipoCobro*>& GetAnticiposUsados() const { return anticiposUsados_; }
  TIva& GetIvaPortes() { return *ivaPortes_; }
  const TIva& GetIvaPortes() const { return *ivaPortes_; }
  TTipoVenta& GetTipoVenta() { return *tipoVenta_; }
  const TTipoVenta& GetTipoVenta() const { return *tipoVenta_; }
  TCuentaBancaria& GetCuentaCobro() { return *cuentaCobro_; }
  const TCuentaBancaria& GetCuentaCobro() const { return *cuentaCobro_; }
  TBanco& GetBancoCobro() { return *bancoCobro_; }
  const TBanco& GetBancoCobro() const { return *bancoCobro_; }
  // The invoice that rectifies this one, set by the portfolio code.
  TFacturaSalidaAlmacen* GetFacturaRectificativa() const { return facturaRectificativa_.get(); }
  void SetFacturaRectificativa(std::unique_ptr<TFacturaSalidaAlmacen> factura) {
    facturaRectificativa_ = std::move(factura);
  }

  // ---- setters, memory only
  void SetReferencia(std::string value) { REFERENCIA = std::move(value); }
  void SetPortes(double value) { PORTES = value; }
  void SetPorRetencion(double value) { PORRETENCION = value; }
  void SetImpRetencion(double value) { IMPRETENCION = value; }
  void SetTotalTasas(double value) { TOTALTASAS = value; }
  void SetAnticipoTotal(double value) { ANTICIPOTOTAL = value; }
  void SetTotalIvaTasas(double value) { TOTALIVA_TASAS = value; }
  void SetTotalRecargoTasas(double value) { TOTALRECARGO_TASAS = value; }
  void SetFechaOperacion(TDateTime value) { FECHA_OPERACION = value; }
  void SetPeriodoFacIni(TDateTime value) { PERIODO_FAC_INI = value; }
  void SetPeriodoFacFin(TDateTime value) { PERIODO_FAC_FIN = value; }
  void SetLiteralLegal(std::string value) { LITERAL_LEGAL = std::move(value); }
  void SetFraRectificada(bool value) { FRARECTIFICADA = value; }
  void SetFraRectificativa(bool value) { FRARECTIFICATIVA = value; }

  // ---- header fields, read and written directly by callers
  std::string REFERENCIA;
  double SUBTOTAL = 0;
  double PORTES = 0;
  double PORRETENCION = 0;  // read from the row; always written as 0
  double IMPRETENCION = 0;
  double TOTALTASAS = 0;
  double ANTICIPOFAC = 0;  // written, never read back
  double ANTICIPOTOTAL = 0;
  int32_t CCARTANTICIPO = 0;  // written as its decimal text, never read back
  double TOTALIVA_TASAS = 0;
  double TOTALRECARGO_TASAS = 0;
  char CRITERIOCAJA = 'N';  // 0: no character
  TDateTime FECHA_OPERACION = 0;
  TDateTime PERIODO_FAC_INI = 0;
  TDateTime PERIODO_FAC_FIN = 0;
  std::string LITERAL_LEGAL;
  std::string NUM_REG_FACE;
  TDateTime FECHA_RECEP_FACE = 0;
  std::string ERROR_ENVIO_FACE;
  bool FRARECTIFICADA = false;    // another invoice rectifies this one
  bool FRARECTIFICATIVA = false;  // this invoice rectifies another

private:
  // The FACE_AMP_CABE_FAC row, deleted and written again when it has a value.
  void GuardarFace(db::Statement& sql);
  // Binds the statement's parameters from the table, the texts checked
  // against their columns first, and the signature's two.
  void Asignar(db::Command& sql) const;
  // Releases the advance notes of an earlier insert.
  void ClearAlbaranesAnticipos();

  TListaAlbaranes albaranes_;
  TListaVencimientos vencimientos_;
  TListaAnticipos anticipos_;
  std::vector<TVtoAnticipoCobro*> anticiposUsados_;
  // The notes SaveVencimientos loaded for their advances, which
  // anticiposUsados_ points into.
  std::vector<std::unique_ptr<TSalidaAlmacen>> albaranesAnticipos_;
  std::unique_ptr<TIva> ivaPortes_;
  std::unique_ptr<TTipoVenta> tipoVenta_;
  std::unique_ptr<TBanco> bancoCobro_;
  std::unique_ptr<TCuentaBancaria> cuentaCobro_;
  std::unique_ptr<TContacto> contactoPropio_;
  std::unique_ptr<TTicketBai> ticketBaiPropio_;
  std::unique_ptr<TFacturaSalidaAlmacen> facturaRectificativa_;
};
