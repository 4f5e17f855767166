#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "model/core/DocumentoCompra.h"
#include "model/core/ListaPropia.h"
#include "platform/core/DateTime.h"
#include "platform/core/Variant.h"

class TAlbaranCompra;
class TBanco;
class TCuentaBancaria;
class TEntradaAlmacen;
class TIva;
class TVencimientoPago;
class TVtoAnticipoPago;

// A purchase invoice (table FACTURACOMPRA, key SERIEFAC_ and FACTURA_). It has
// no lines of its own: it gathers purchase delivery notes of one supplier
// (Albaranes, marked in ENTRADAALMACEN while they belong to it) and keeps its
// payable dues (Vencimientos) and the supplier advances applied to it.
//
// Statements run on the caller's query or statement and never commit.
// Insert neither validates nor numbers: the caller takes the number with
// GetSiguienteNumero under the series' lock and moves SIGFACTURACOMPRA in the
// same transaction (TSerie::SetSigFacturaCompra, or TNumeracion::Numerar with
// the purchase-invoice counter). Insert and Delete let database errors
// through for the caller to roll back; Update answers 0 with nothing of the
// call left when it fails.
class TFacturaEntradaAlmacen : public TDocumentoCompra {
public:
  using TListaAlbaranes = TListaPropia<TEntradaAlmacen>;
  using TListaVencimientos = TListaPropia<TVencimientoPago>;
  using TListaAnticipos = TListaPropia<TVtoAnticipoPago>;

  TFacturaEntradaAlmacen();
  ~TFacturaEntradaAlmacen() override;

  // ---- the stored invoice
  // Refuses an invoice with a paid or remitted due (a box, 0, nothing
  // changed). A direct invoice then reverts the stock of its notes and
  // deletes them; a plain one releases them. Then its dues, its advance
  // references and its row; the rows deleted from FACTURACOMPRA.
  int Delete(db::Statement& sql) override;
  // Rewrites the header, releases every note of the invoice and marks those
  // in Albaranes; never the dues. PAGADO only when the invoice has no dues
  // and no advance. Rows updated; 0 when anything failed, with the call's
  // writes undone.
  int Update(db::Statement& sql) override;
  // The row (PAGADO "S" when every note is paid, also without notes), the
  // notes' marks, the dues with the advances the notes carried and the
  // supplier's balance. Rows inserted into FACTURACOMPRA. An advance total
  // without a due to apply it to is refused before anything is written.
  int Insert(db::Statement& sql) override;
  // SelectCabecera, the notes and the dues; the header rows (0 for a missing
  // invoice, whose notes and dues are looked for all the same).
  int Select(db::Query& query) override;
  void ClearLineas() override;
  // The totals from the notes and their lines; runs no statement.
  void CalculateTotales(db::Query& query) override;
  int UpdateValidado(db::Statement& sql) override;
  void EmptyHook13() override {}
  // "Factura de Compra : 0002/0000153"
  std::string GetDescripcion() const override;
  // The header from a FACTURACOMPRA row, selecting its series, supplier and
  // VAT types and loading its advances on a query of the row's transaction.
  void SetDatos(db::Command& row) override;
  // Replaces Albaranes by the notes stored under the invoice, each selected;
  // the notes found.
  int LoadLineas(db::Query& query) override;
  // Releases every note of the invoice in ENTRADAALMACEN; the list stays and
  // the notes' PAGADO is left as it is.
  int DeleteLineas(db::Statement& sql) override;

  // The header row; the rows found. Without a row the invoice is left as it
  // was.
  int SelectCabecera(db::Query& query);
  // Marks each note of Albaranes invoiced by this invoice; the rows affected.
  int MarkAlbaranesFacturados(db::Statement& sql);

  // ---- invoicing notes
  // Adds a copy of the note (memory only) and marks the caller's note
  // invoiced; false when refused: no note, a note already invoiced, or a
  // later note of another series, supplier (letter case counts) or carriage
  // VAT type. The first note gives the invoice its series, supplier and
  // salesperson.
  bool AddAlbaran(TAlbaranCompra* albaran, db::Query* query = nullptr);
  // The first number of the invoice's series, from the larger of
  // SIGFACTURACOMPRA and INIFACTURACOMPRA, that no invoice holds, with the
  // series' row locked first in the query's transaction. Stored as the
  // invoice's number and returned; the counter is the caller's to move.
  Variant GetSiguienteNumero(db::Query& query);

  // ---- dues and advances
  int ClearVencimientos();
  int ClearAnticipos();
  // Inserts the dues a caller added, applies the notes' advances when the
  // invoice has an advance total and rewrites the supplier's balance from
  // the stored DEBE and HABER; the rows the dues' inserts wrote.
  int SaveVencimientos(db::Statement& sql);
  // Gives back what the invoice's dues drew from advances and deletes the
  // dues; the VENCIMIENTO rows deleted.
  int DeleteVencimientos(db::Statement& sql);
  int LoadVencimientos(db::Query& query);
  // The advances the invoice's notes carried and those of the orders behind
  // them; the rows read.
  int LoadAnticipos(db::Query& query);
  void DeleteReferenciasVto(db::Statement& sql);
  // One REFERENCIASVTO row per applied advance with an amount; the rows
  // written.
  int InsertReferenciasVto(db::Statement& sql);

  // ---- owned objects and lists
  TListaAlbaranes& GetAlbaranes() { return albaranes_; }
  const TListaAlbaranes& GetAlbaranes() const { return albaranes_; }
  TListaVencimientos& GetVencimientos() { return vencimientos_; }
  const TListaVencimientos& GetVencimientos() const { return vencimientos_; }
  TListaAnticipos& GetAnticipos() { return anticipos_; }
  const TListaAnticipos& GetAnticipos() const { return anticipos_; }
  // The advances the notes carried, gathered by the last insert; they belong
  // to the notes that insert loaded.
  const std::vector<TVtoAnticipoPago*>& GetAnticiposAplicados() const {
    return anticiposAplicados_;
  }
  TIva& GetIvaPortes() { return *ivaPortes_; }
  const TIva& GetIvaPortes() const { return *ivaPortes_; }
  TIva& GetIvaImpEspecial() { return *ivaImpEspecial_; }
  const TIva& GetIvaImpEspecial() const { return *ivaImpEspecial_; }
  TCuentaBancaria& GetCuentaPago() { return *cuentaPago_; }
  const TCuentaBancaria& GetCuentaPago() const { return *cuentaPago_; }
  TBanco& GetBancoPago() { return *bancoPago_; }
  const TBanco& GetBancoPago() const { return *bancoPago_; }

  // ---- setters, memory only
  void SetFecha(TDateTime value) { FECHA = value; }
  TDateTime GetFecha() const { return FECHA; }
  void SetTotalBase(double value) { TOTALBASE = value; }
  void SetReferencia(std::string value) { REFERENCIA = std::move(value); }
  const std::string& GetReferencia() const { return REFERENCIA; }
  void SetPortes(double value) { PORTES = value; }
  void SetObservaciones(std::string value) { OBSERVACIONES = std::move(value); }
  void SetPorRetencion(double value) { PORRETENCION = value; }
  void SetImpRetencion(double value) { IMPRETENCION = value; }
  void SetTotalTasas(double value) { TOTALTASAS = value; }
  void SetTotalImpEspecial(double value) { TOTALIMPESPECIAL = value; }
  void SetImpIvaImpEspecial(double value) { IMPIVAIMPESPECIAL = value; }
  void SetRecImpEspecial(double value) { RECIMPESPECIAL = value; }
  void SetAnticipoTotal(double value) { ANTICIPOTOTAL = value; }
  void SetTotalIvaTasas(double value) { TOTALIVA_TASAS = value; }
  void SetTotalRecargoTasas(double value) { TOTALRECARGO_TASAS = value; }
  void SetFechaContable(TDateTime value) { FECHA_CONTABLE = value; }
  TDateTime GetFechaContable() const { return FECHA_CONTABLE; }

  // ---- header fields, read and written directly by callers
  TDateTime FECHA = 0;
  double TOTALBASE = 0;
  std::string REFERENCIA;
  double PORTES = 0;
  std::string OBSERVACIONES;
  double PORRETENCION = 0;  // read from the row; always written as 0
  double IMPRETENCION = 0;
  double TOTALTASAS = 0;
  double TOTALIMPESPECIAL = 0;
  double IMPIVAIMPESPECIAL = 0;
  double RECIMPESPECIAL = 0;
  double ANTICIPOFAC = 0;  // written, never read back
  double ANTICIPOTOTAL = 0;
  int32_t CCARTANTICIPO = 0;  // written as its decimal text, never read back
  double TOTALIVA_TASAS = 0;
  double TOTALRECARGO_TASAS = 0;
  char CRITERIOCAJA = 'N';  // 0: no character
  TDateTime FECHA_CONTABLE = 0;

private:
  // Binds the statement's parameters from the table, the texts checked
  // against their columns first, and the signature's two.
  void Asignar(db::Command& sql) const;
  // Releases the notes an earlier insert loaded for their advances.
  void ClearAlbaranesAnticipos();
  // The advances the notes carried, recorded against this invoice and
  // applied to its last due; what they paid of it.
  double AplicarAnticipos(db::Statement& sql);

  TListaAlbaranes albaranes_;
  std::unique_ptr<TIva> ivaPortes_;
  TListaVencimientos vencimientos_;
  std::unique_ptr<TBanco> bancoPago_;
  std::unique_ptr<TCuentaBancaria> cuentaPago_;
  std::unique_ptr<TIva> ivaImpEspecial_;
  std::vector<TVtoAnticipoPago*> anticiposAplicados_;
  // The notes SaveVencimientos loaded for their advances, which
  // anticiposAplicados_ points into.
  std::vector<std::unique_ptr<TAlbaranCompra>> albaranesAnticipos_;
  TListaAnticipos anticipos_;
};
