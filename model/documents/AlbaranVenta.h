#pragma once
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "model/core/SalidaAlmacen.h"

class TDireccionEnvio;
class TFormaEnvio;
class TLineaAlmacen;
class TPosibleCliente;
class TSubcuenta;
class TTipoVenta;
class TVendedor;

// The sales delivery note (TIPO_ 10) on the goods-out document: its totals,
// the discounts of a line and its stock movement. The customer order and
// the quote build on it.
class TAlbaranVenta : public TSalidaAlmacen {
public:
  TAlbaranVenta();
  ~TAlbaranVenta() override;

  // Validates, numbers (a note that comes numbered keeps its number and no
  // counter moves), inserts the header, the lines and, for a note, its
  // advance dues, all under a savepoint of its own. Lets no error out: a
  // failed check or statement is shown ("Save - Albarán de Venta: \n\n"
  // and the text; an advance's text alone under the application's title; a
  // line's error, which the line has shown, not again) and everything the
  // call wrote is undone, the number and the series' counters put back.
  // The header's rows affected (1), or 0 after a failure.
  int Insert(db::Statement& sql) override;
  // Loads the note of the key set (one statement joins the header with its
  // payment and shipping methods, sub-account, vehicle and Intrastat
  // declaration; the contact it names is taken from the customer's), then
  // the whole sub-account and the lines; the header rows found. The new and
  // modified flags are cleared even when nothing was found.
  int Select(db::Query& query) override;
  // The header from the current row; a failure to read it is shown
  // ("SetDatos - Albarán de Venta: \n\n") and the columns after it stay
  // unread.
  void SetDatos(db::Command& row) override;
  // Re-reads the stored header's totals, states and codes, loading none of
  // its objects; the rows found. The new and modified flags are cleared
  // even when nothing was found.
  int ReloadCabecera(db::Query& query) override;
  // Appends copies of the other note's lines (served and ordered states 0,
  // owned by this note) and takes its warehouse, carriage and its VAT type,
  // contact and sale type. This note.
  TAlbaranVenta& AssignLineas(const TAlbaranVenta& other);
  // Replaces the lines with the stored ones, read in one statement with
  // their articles, property values, variant factors, extension rows and
  // offer kinds (a line's rows together): the quantity of the note's kind
  // (a note its served quantity when above 0, an order its ordered one),
  // the ordered state 1 but for a quote, the note's warehouse and
  // salesperson, a pack's components, and the note's served state from
  // them. The statement's rows, one per stored property value (an order's
  // query is left open for it to count them).
  int LoadLineas(db::Query& query) override;

  // Asks before a note leaves the customer's card balance below 0 (any
  // answer but Yes reloads the note and shows "Edición cancelada"), checks
  // the advance, clears the new and modified flags, then, under a savepoint,
  // checks and updates the header, writes the lines and the advance dues
  // and refreshes the collected state of the invoice that holds the note.
  // Lets no error out, as Insert. A header that is not stored is a failure.
  // The header's rows affected (1), or 0 after a failure, with nothing of
  // the call left.
  int Update(db::Statement& sql) override;
  // Refuses a note that moved loyalty points; else removes its links in
  // both directions, lines, advance dues and due references, releases its
  // repair orders and deletes the header: the header's rows affected.
  // Errors reach the caller. The stock is not reverted here.
  int Delete(db::Statement& sql) override;
  // The links from and to the note, then its lines; the lines deleted.
  virtual int DeleteReferencias(db::Statement& sql);

  // ---- links, renumbering and prospects
  // Appends, unloaded, each customer order (TIPO_REF 9) the document's lines
  // are linked to, once: the rows the statement delivered. A database error
  // is shown ("Update - Albarán de Venta: \n\n") and the list keeps what it
  // got.
  int GetReferencias(db::Statement& sql, TListaDocumentos& documentos) override;
  // The same for the sales quotes (TIPO_REF 8) ("Presupuestos - Cargar: ").
  int GetReferenciasPresupuestos(db::Statement& sql, TListaDocumentos& documentos);
  // Loads each listed order (its lines give its served state) and stores
  // that state in its header; the rows of the last update, 0 for an empty
  // list or after an error, which is shown as GetReferencias shows it.
  int UpdateServido(db::Statement& sql, TListaDocumentos& documentos) override;
  // Serves `cantidad` of a customer-order line into this note: an empty note
  // first takes its header from the order (the order's prospect becoming a
  // customer when it has not yet) and stores it with a number that moves no
  // counter; a note with lines takes the line only when it is of the same
  // series and customer. The order line's served quantity and the two link
  // rows are stored; the new line is stored with the note's next save. 1
  // when a line was added, else 0 (also when the header could not be
  // stored). Starts the query's transaction when it is not active; database
  // errors reach the caller, who rolls back.
  virtual int TraspasarPosibleCliente(TLineaAlmacen* linea, db::Query& query, double cantidad);
  // Moves the stored document from the old series and number to the ones it
  // holds now: its header, lines, line texts, property values, Intrastat and
  // extension rows, the links from and to it, its advance dues and their
  // uses (and a note's repair orders). All or nothing, under a savepoint: an
  // error is shown ("UpdateNumeración - Albarán de Venta: \n\n") and 0 is
  // returned with every row back on the old key. The header's rows affected.
  virtual int UpdateNumeracion(db::Statement& sql, int32_t serieAnterior, int32_t numeroAnterior);
  virtual int EmptyHook28() { return 0; }

  // The prospective customer the document is for: none for a note; the
  // order and the quote hold one.
  virtual TPosibleCliente* GetPosibleCliente() { return nullptr; }
  virtual const TPosibleCliente* GetPosibleCliente() const { return nullptr; }

  // Renumbers the lines 0, 1, 2 ..., lets each recompute its amounts and
  // adds them up into the header's totals; OnBeforeCalculate at the start,
  // OnChange at the end. Runs no statement.
  void CalculateTotales(db::Query& query) override;
  // Only a stored note moves stock: the lines of articles that move it
  // (their kits' components and selected variants too) leave the line's
  // warehouse, or the note's where the line has none, and every stock row
  // moved is marked not synchronised; then the flag is set and stored.
  // 1 when it moved stock and stored the flag, 0 when it did nothing (the
  // flag already set, or the note not stored). Database errors are raised;
  // what moved before one stays for the caller to roll back.
  int ApplyStock(db::Statement& sql) override;
  // The same with the quantities added back, only while the flag is set;
  // the flag is cleared and stored.
  int RevertStock(db::Statement& sql) override;

  // Mark each line with the lowest-coded rebate of the note's customer in
  // force at the note's date for the line's article, family or subfamily
  // (its amount the line's share once the rebate is recomputed), or clear
  // the mark; lines without such a rebate stay as they are. Database errors
  // reach the caller.
  void ApplyRapel(db::Statement& sql);
  void RevertRapel(db::Statement& sql);

  // Whether exactly one row holds the note's key.
  bool ExisteNumero(db::Query& query);
  // Writes the held stock flag ("S"/"N") to the stored row; rows affected.
  int UpdateStockFlag(db::Statement& sql);

  // ---- owned objects
  TDireccionEnvio& GetDireccionEnvio() { return *direccionEnvio_; }
  TFormaEnvio& GetFormaEnvio() { return *formaEnvio_; }
  TSubcuenta& GetSubcuenta() { return *subcuenta_; }
  TTipoVenta& GetTipoVenta() { return *tipoVenta_; }
  TVendedor& GetRepartidor() { return *repartidor_; }
  void SetMatricula(std::string value) { MATRICULA = std::move(value); }

  std::string TRANSPORTISTA;
  std::string CONDUCTOR;
  std::string MATRICULA;

protected:
  // The party check of the save, told whether the note's customer is
  // stored: a note needs a stored customer (code 0 included). The order and
  // the quote accept a prospect instead.
  virtual void CheckTercero(db::Query& query, bool clienteGuardado);
  // The order's and the quote's party check: a stored customer, a stored
  // prospect, or both.
  void CheckClienteOPosible(db::Query& query, TPosibleCliente& posible, bool clienteGuardado);
  // The text of a failed save's box: "Save - Albarán de Venta: \n\n" and
  // the error's text.
  virtual std::string PrefijoErrorSave() const;
  // "Update - Albarán de Venta: \n\n" and the error's text.
  virtual std::string PrefijoErrorUpdate() const;

  // A sales delivery note earns over its lines, dated by its own date; a
  // line counts its total with every tax and levy on it.
  std::optional<TDatosPuntos> GetDatosPuntos() const override;

private:
  // Insert's steps after its checks of the advance; raises on a failure.
  int InsertarNota(db::Statement& sql);
  // Update's steps after its checks of the card and the advance.
  int ActualizarNota(db::Statement& sql);
  // The invoice that holds the note is collected when all its notes are.
  void UpdateCobradoFactura(db::Statement& sql);
  // The series, payment method, party and warehouse checks.
  void CheckCabecera(db::Query& query);
  // Binds every header parameter the statement holds.
  void BindCabecera(db::Command& sql) const;
  // An advance above the rounded total is refused; one that reaches it marks
  // the note collected.
  void CheckAnticipo();
  // Shows a save's error as the note shows it.
  void MostrarError(const std::string& prefijo, const std::string& texto) const;

  std::unique_ptr<TDireccionEnvio> direccionEnvio_;
  std::unique_ptr<TFormaEnvio> formaEnvio_;
  std::unique_ptr<TSubcuenta> subcuenta_;
  std::unique_ptr<TContacto> contactoPropio_;
  std::unique_ptr<TTipoVenta> tipoVenta_;
  std::unique_ptr<TVendedor> repartidor_;

  // ApplyStock's (aplicar) and RevertStock's step: the stock moved with the
  // rebate marks.
  int CambiarStock(db::Statement& sql, bool aplicar);
  // ApplyRapel's and RevertRapel's walk; `hayRapel` is whether the
  // customer has a rebate in force on the note's day, when the caller has
  // read it already.
  void MarcarRapel(db::Statement& sql, bool aplicar, std::optional<bool> hayRapel = {});
  // ExisteNumero and whether the customer has a rebate in force on the
  // note's day, in one read: the stock moves in between change neither.
  std::pair<bool, bool> ExisteNumeroYRapel(db::Query& query);
};
