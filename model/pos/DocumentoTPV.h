#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "model/core/DocumentoVenta.h"

class TCaja;
class TConjuntoImportesFP;
class TTicketBai;
class TVencimientoTPV;
class Variant;

// What the ticket and the point-of-sale invoice share: their own line list
// and payment split in the base's slots, the loyalty rule's answer that they
// earn points over those lines, and the machinery that sits beside their
// header and lines: the payment split stored per document, the single
// receivable due an amount on account raises with the customer's running
// balance, the stock movement of the lines in the till's warehouse and the
// marking of each line with the customer's rebate in force.
//
// The machinery runs the same steps for both documents; only the tables, the
// key column, the due's concept and the rebate's date differ, and those come
// from the kind the document is built with. Every operation runs on the
// caller's query or statement and transaction, never commits and catches
// nothing: the caller rolls back a save that fails.
class TDocumentoTPV : public TDocumentoVenta {
public:
  // What tells the two documents apart in the shared statements. Only
  // constants of the code: they are pasted into the statements' text.
  struct TTablas {
    const char* tablaFP;              // the payment split's table, "TICKET_FP"
    const char* aliasFP;              // its alias in the load, "TFP"
    const char* columnaDocumento;     // the number's column, also in VENCIMIENTOTPV
    const char* conceptoVencimiento;  // what the due's concept starts with
  };
  static constexpr TTablas kTablasTicket{"TICKET_FP", "TFP", "TICKET_", "Vto. Ticket: "};
  static constexpr TTablas kTablasFacturaTPV{"FACTURA_FP", "FFP", "FACTURA_", "Vto. Fac TPV: "};

  ~TDocumentoTPV() override;

  bool GetEsDocumentoTPV() const override { return true; }

  int Delete(db::Statement&) override { return 0; }
  int Update(db::Statement&) override { return 0; }
  int Insert(db::Statement&) override { return 0; }
  int Select(db::Query&) override { return 0; }
  void ClearLineas() override;
  void EmptyHook13() override {}
  std::string GetDescripcion() const override { return {}; }
  void SetDatos(db::Command&) override {}
  bool ReloadCabecera(db::Query&) override { return false; }
  int LoadLineas(db::Query&) override { return 0; }
  int DeleteLineas(db::Statement&) override { return 0; }

  // Moves every line's stock out of the till's warehouse (main article,
  // variant, extras, kit components, menu dishes), then marks the rebates and
  // tells of the change. Runs only after the document's successful Insert or
  // Update, in the same transaction. The lines moved.
  int ApplyStock(db::Statement& sql) override;
  // The same movement back, then the rebates unmarked.
  int RevertStock(db::Statement& sql) override;

  // ---- payment split
  // Empties the split and reloads it from the stored rows, each method with
  // the description and account it was sold with; the rows read.
  int LoadFormasPago(db::Query& query);
  // One row per item, NUMERO 0, 1, …; the items written.
  int InsertFormasPago(db::Statement& sql);
  // The stored rows of the document; rows deleted.
  int DeleteFormasPago(db::Statement& sql);

  // ---- the receivable due
  // Builds the due of the amount in memory, dated at the closing and linked
  // to this document, replacing the one held. The query is not used.
  int BuildVencimiento(db::Query& query, double importe);
  // Stores the due held (if any) and adds its amount to the customer's DEBE;
  // the rows of the due's insert, 0 without a due.
  int InsertVencimiento(db::Statement& sql);
  // Removes the stored dues with their movements and links and takes those
  // movements off the customer's balance; the dues deleted.
  int DeleteVencimientos(db::Statement& sql);
  // Loads the first stored due (lowest NUMERO); the rows read.
  int LoadVencimiento(db::Query& query);

  // ---- rebates, run from the stock operations
  // Each line matching a rebate of the customer in force takes its
  // recalculated amount and its code; the lines matched.
  int ApplyRapel(db::Statement& sql);
  // Each matching line's rebate amount and code back to 0; the lines matched.
  int RevertRapel(db::Statement& sql);

  TVencimientoTPV* GetVencimiento() const { return vencimiento_.get(); }
  void SetVencimiento(std::unique_ptr<TVencimientoTPV> vencimiento);

  const TTablas& GetTablas() const { return tablas_; }

  // The line at the position; raises outside the list.
  TLineaVenta* GetLinea(int index) const;
  // The lines the list holds (empty entries not counted).
  int GetNumLineas() const;

  // Binds the document's key as its header statements find it: the number
  // under the number's column of its tables, and the till's series.
  void BindNumeroSerie(db::Command& c) const;

  // The notifications the till's screens hang on: before the totals are
  // recomputed, and after the document changed. Called only when set.
  std::function<void()> OnAntesRecalcular;
  std::function<void()> OnCambio;

protected:
  TDocumentoTPV(std::string nombreClase, const TTablas& tablas);

  void Notificar(const std::function<void()>& aviso) const {
    if (aviso) aviso();
  }
  // The due refers to the document it belongs to.
  virtual void EnlazarVencimiento(TVencimientoTPV& vencimiento) = 0;
  // The date the rebates in force are looked up at: the closing, unless the
  // document says otherwise.
  virtual TDateTime GetFechaRapel() const { return FECHACIERRE; }
  // Whether a line's rebate mark is written to the stored ticket line it
  // names; a document whose line has no such ticket writes none.
  virtual bool EscribeRapel(const TLineaVenta&) const { return true; }
  // Reloads the customer's stored DEBE and HABER (and SALDO) into the
  // document's customer, on a query of the statement's transaction, so that
  // a balance written since the customer was loaded is not overwritten.
  void RecargarSaldoCliente(db::Statement& sql);

  // ---- the steps both documents take alike over their own statements
  // Loads the header the statement finds by number and series (SetDatos),
  // then reloads the payment split in every case; the header's row count.
  int SelectCabecera(db::Query& query, const char* texto);
  // True when the statement finds exactly one header by number and series.
  bool CabeceraUnica(db::Query& query, const char* texto);
  // The first number the statement's used numbers of the till's series leave
  // free (from 1); it becomes the document's number.
  Variant PrimerNumeroLibre(db::Query& query, const char* numerosUsados);
  // Every line numbered from 0 and written into the line table.
  void GuardarLineas(db::Statement& sql, const char* tablaLineas);
  // The payment split written back over the stored rows, which it replaces.
  void SincronizarFormasPago(db::Statement& sql);
  // What an insert writes after its header and lines: the due over the
  // customer's balance read again, and the payment split; then the flags
  // cleared and the change told.
  void InsertCobro(db::Statement& sql);
  // The stored dues replaced by the one the amount on account raises, if
  // any.
  void RehacerVencimiento(db::Statement& sql);
  // The customer's discount taken off the base and taxes summed from the
  // lines; no discount leaves them as they are.
  void AplicarDtoCliente();
  // Gives the till back the code it had when the scope ends, whatever
  // happens: for the steps that run under the till a document was stored at.
  class CajaRestaurada {
  public:
    explicit CajaRestaurada(TCaja& caja);
    ~CajaRestaurada();
    CajaRestaurada(const CajaRestaurada&) = delete;
    CajaRestaurada& operator=(const CajaRestaurada&) = delete;

  private:
    TCaja& caja_;
    int32_t codigo_;
  };

  // The TicketBAI record read with the header, held by the document.
  void CargarTicketBai(db::Command& row, db::Query& query);
  void LiberarTicketBai();

  std::unique_ptr<TVencimientoTPV> vencimiento_;
  std::unique_ptr<TTicketBai> ticketBaiPropio_;

private:
  int MoverStock(db::Statement& sql, double signo);
  int MarcarRapel(db::Statement& sql, bool aplicar);

  TTablas tablas_;
  std::unique_ptr<TListaLineas> lineasPropias_;
  std::unique_ptr<TConjuntoImportesFP> importesPropios_;
};
