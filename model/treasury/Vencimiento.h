#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "model/core/ListaPropia.h"
#include "model/core/ObjetoGestion.h"
#include "model/treasury/MovimientoCartera.h"
#include "platform/core/DateTime.h"

class TVendedor;

namespace db {
class Field;
}  // namespace db

// One instalment a customer owes or a supplier is owed: a VENCIMIENTO row, the
// row of its kind's table and the portfolio movements that record how it was
// raised and settled. The base of the five kinds, never made by itself:
//   'C' sales invoice, 'P' purchase invoice, 'T' point of sale,
//   'A' customer advance, 'B' supplier advance.
//
// Statements run on the caller's query or statement and never commit. A due's
// statements are written in the order VENCIMIENTO row, opening movement, the
// kind's row; deleting removes only the VENCIMIENTO row and the schema's
// cascades take the rest.
class TVencimiento : public TObjetoGestion, public TVencimientoDeMovimientos {
public:
  using TListaMovimientos = TListaPropia<TMovimientoCartera>;

  ~TVencimiento() override;
  TVencimiento(const TVencimiento&) = delete;
  TVencimiento& operator=(const TVencimiento&) = delete;

  // A due has no browse data set.
  bool Locate() override { return false; }
  bool FindFirst() override { return false; }
  bool Next() override { return false; }
  bool Prior() override { return false; }
  bool First() override { return false; }
  bool Last() override { return false; }
  void Clear() override {}

  // The kind letter, decided by the class.
  char GetTipo() const override = 0;

  // The lowest due number no row holds (1 for none), as an integer.
  Variant GetSiguienteCodigo(db::Query& query) override;
  // Whether a VENCIMIENTO row with the due number exists. Database errors
  // reach the caller.
  bool Exists(db::Query& query) override;
  void SetDatos(db::Command& row) override;
  // The VENCIMIENTO row under the due number (a free one when it is 0 or
  // taken), the opening movement, then the kind's row; returns the rows of
  // the kind's insert (the VENCIMIENTO row for a kind without one). A number
  // another workstation took meanwhile is tried again a few times and then
  // reported in Spanish; a failed try leaves nothing.
  int Insert(db::Statement& sql) override;
  // Guarded delete of the VENCIMIENTO row: a remitted or posted due is
  // refused with a box captioned "Eliminar vencimiento" and 0.
  int Delete(db::Statement& sql) override;
  // Rewrites the VENCIMIENTO row (not the remitted flag); movements stay.
  int Update(db::Statement& sql) override;

  Variant GetCodigo() const override { return Variant(VENCIMIENTO_); }
  void SetCodigo(const Variant& codigo) override {
    VENCIMIENTO_ = static_cast<int32_t>(codigo.AsInteger());
  }

  // The next free instalment number within the due's document.
  virtual int32_t GetNumerosVencimiento(db::Query& query) = 0;
  // The opening movement (NUMERO 1) of the kind's side, with the due's date,
  // concept and amount on the side's own column (debit receivable, credit
  // payable); the caller owns it.
  virtual std::unique_ptr<TMovimientoCartera> CreateMovimientoInicial();
  // The outstanding balance from the movements' sums.
  virtual double GetSumasDebeHaber(db::Query& query) = 0;
  // Deletes the movements after the opening one; rows deleted.
  virtual int DeleteMovimientosPosteriores(db::Statement& sql) = 0;

  // A movement of this due's side, not yet in any list.
  std::unique_ptr<TMovimientoCartera> NuevoMovimiento() const;
  // The receivable side (a customer owes): every kind but the supplier's
  // invoice dues and advances.
  bool EsDeudor() const;
  // Frees every movement; how many there were.
  int ClearMovimientos() { return movimientos_.Clear(); }
  // Loads the due's movements in NUMERO order, with their concepts' side and
  // description; rows read.
  int LoadMovimientos(db::Query& query);
  // Applies an amount of another due's movement to this due (an advance used
  // by an invoice): a movement of this side with the source's date, concept
  // and counter-account, SUBTIPO 'F' and the source as reference. Does
  // nothing on a due whose movements are not loaded. An invoice due that is
  // settled then is marked collected or paid.
  void AddMovimiento(db::Query& query, const TMovimientoCartera& origen, double importe);
  // Debits and credits equal to the cent; false for a due without movements.
  bool IsSaldado(db::Query& query);
  // The part of this advance one document or invoice used (REFERENCIASVTO);
  // by the document when its number is above 0, else by the invoice. One of
  // the two must be above 0.
  double GetSumaUsado(db::Query& query, int32_t tipoDoc, int32_t serieDoc, int32_t numDoc,
                      int32_t factura, char es);

  // ---- fields, memory only
  int32_t GetVencimiento() const override { return VENCIMIENTO_; }
  void SetVencimiento(int32_t value) { VENCIMIENTO_ = value; }
  TDateTime GetFecha() const { return FECHA; }
  void SetFecha(TDateTime value) { FECHA = value; }
  int16_t GetNumero() const { return NUMERO; }
  void SetNumero(int32_t value) { NUMERO = static_cast<int16_t>(value); }
  const std::string& GetReferencia() const { return REFERENCIA; }
  void SetReferencia(std::string value) { REFERENCIA = std::move(value); }
  const std::string& GetConcepto() const { return CONCEPTO; }
  void SetConcepto(std::string value) { CONCEPTO = std::move(value); }
  double GetImporte() const { return IMPORTE; }
  void SetImporte(double value) { IMPORTE = value; }
  const std::string& GetTipoPago() const { return TIPOPAGO; }
  void SetTipoPago(std::string value) { TIPOPAGO = std::move(value); }
  char GetEstado() const { return ESTADO; }
  void SetEstado(char value) { ESTADO = value; }
  bool GetRemesado() const override { return REMESADO; }
  void SetRemesado(bool value) { REMESADO = value; }
  bool GetContabilizado() const { return CONTABILIZADO; }
  void SetContabilizado(bool value) { CONTABILIZADO = value; }
  bool GetDevuelto() const { return DEVUELTO; }
  void SetDevuelto(bool value) { DEVUELTO = value; }
  TVendedor& GetVendedor() { return *vendedor_; }
  const TVendedor& GetVendedor() const { return *vendedor_; }
  TListaMovimientos& GetMovimientos() { return movimientos_; }
  const TListaMovimientos& GetMovimientos() const { return movimientos_; }
  bool GetEsAlbaran() const { return esAlbaran_; }
  bool GetEsPedido() const { return esPedido_; }

  // The collected ('C', 'T') or paid ('P') letter of the kinds that keep one;
  // 0 for the advances. A movement's delete reads it.
  char GetFlagCobro() const override { return 0; }
  const std::string& GetCodigoVendedor() const override;
  TVencimiento* ComoVencimiento() override { return this; }

  // The row fields of VENCIMIENTO, read and written directly by the kinds.
  int32_t VENCIMIENTO_ = 0;
  TDateTime FECHA = 0;
  int16_t NUMERO = 0;
  std::string REFERENCIA;
  std::string CONCEPTO;
  double IMPORTE = 0;
  std::string TIPOPAGO;
  char ESTADO = 'N';
  bool REMESADO = false;
  bool CONTABILIZADO = false;
  bool DEVUELTO = false;

protected:
  TVencimiento();

  // An invoice due settled by AddMovimiento writes its collected or paid
  // flag 'S'; the other kinds record nothing.
  virtual void MarcarSaldado(db::Statement&) {}
  // Raises, before anything is written, when the due cannot be inserted.
  virtual void CheckInsert() const {}
  // The kind's own row, after the VENCIMIENTO row and the opening movement,
  // on the same statement; -1 for a kind without one.
  virtual int InsertFila(db::Statement&) { return -1; }
  // What Insert's retries report the number under.
  std::string TituloNumeracion() const;
  // Runs a SUM over the due's movements and reads two columns of its row,
  // NULL as 0; false when no row comes back.
  bool Sumas(db::Query& query, const char* texto, const char* primera, const char* segunda,
             double& a, double& b) const;
  // The walk of the lowest free number over a SELECT of used numbers.
  static int32_t PrimerLibre(db::Query& query, const std::string& texto,
                             const std::function<void(db::Command&)>& parametros);
  // Runs a delete with the due number bound; rows deleted.
  int BorrarConVencimiento(db::Statement& sql, const char* texto) const;
  // A refusal of a delete: the box, and 0.
  static int Rehusar(const std::string& titulo, const std::string& texto);

  // The first letter of a text field, 0 for NULL or empty.
  static char Letra(const db::Field& field);
  // A one-letter parameter, NULL for 0.
  static void AsignarLetra(db::Command& sql, const char* nombre, char letra);
  // An integer parameter when it is above 0, else NULL.
  static void AsignarPositivo(db::Command& sql, const char* nombre, int64_t valor);
  // The SUM(DEBE) and SUM(HABER) of the text, each brought to the cent (NULL
  // as 0): debits less credits, or credits less debits for the payable side;
  // 0 when no row comes back.
  double Saldo(db::Query& query, const char* texto, bool deudor) const;
  // The lowest free instalment number of a document.
  static int32_t NumeroLibre(db::Query& query, const char* texto,
                             const std::function<void(db::Command&)>& parametros);

  // Set by the kinds that create their own document while loading.
  bool esAlbaran_ = false;
  bool esPedido_ = false;

private:
  struct Columnas;  // the column table, in the source

  int InsertVencimiento(db::Statement& sql, db::Query& query);

  std::unique_ptr<TVendedor> vendedor_;
  TListaMovimientos movimientos_;
};
