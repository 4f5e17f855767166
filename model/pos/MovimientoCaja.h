#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "model/core/ListaPropia.h"
#include "model/core/ObjetoGestion.h"
#include "platform/core/DateTime.h"

class TCaja;
class TCliente;
class TConceptoMovimientoCaja;
class TConjuntoImportesFP;
class TConjuntoMovimientosCaja;
class TMovimientoCartera;
class TRecuentoSaldoFinal;
class TTurno;
class TVencimiento;

// Money put into or taken out of the till during a shift outside the sale
// documents (table MOVIMIENTOCAJA, keyed by SERIE_ and MOVIMIENTO_): its
// concept, the amount with its cash, card and other-payment parts, a cash
// count, an optional customer, the split of the other payment methods (rows
// of MOVIMIENTOCAJA_FP) and the portfolio movements it settles, which point
// back to it.
//
// A movement reaches its shift, and through it the till and its series, by
// the set it belongs to: every statement takes the till's series from that
// chain, so one without it is refused before anything runs. Numbers are the
// first gap in the till's series, not the counter; the counter SIGMOVIMIENTOCAJA
// follows as number + 1.
class TMovimientoCaja : public TObjetoGestion {
public:
  // The concept, count, portfolio list and split created, the fields as
  // Clear leaves them; no set yet.
  explicit TMovimientoCaja(TConjuntoMovimientosCaja* conjunto = nullptr);
  ~TMovimientoCaja() override;
  TMovimientoCaja(const TMovimientoCaja&) = delete;
  TMovimientoCaja& operator=(const TMovimientoCaja&) = delete;

  // Navigation on the browse data set's "movimiento_"; the number is taken
  // straight from it.
  bool Locate() override;
  bool FindFirst() override;
  bool Next() override;
  bool Prior() override;
  bool First() override;
  bool Last() override;

  // Number -1, now, concept cleared, texts empty, amount 0, not posted,
  // count 0, portfolio movements and split emptied. The cash and card parts,
  // the customer, the set and the state flags stay as they are.
  void Clear() override;
  // The first free number of the till's series.
  Variant GetSiguienteCodigo(db::Query& query) override;
  // From a row of the movement joined with its concept and customer: where
  // the joined tables share a name, the movement's column (the first) is the
  // one read. A NULL customer keeps the one held; a row without
  // TPVPC_CECABANK keeps the card-payment data. No flag changes.
  void SetDatos(db::Command& row) override;
  // Numbers the movement in the caller's transaction (the series row locked
  // first, then the first free number, then SIGMOVIMIENTOCAJA moved on to it
  // + 1) and writes it with its portfolio movements and payment rows. Every
  // width is checked first; a failure part-way leaves nothing of the call.
  // Returns the rows of the movement's own insert.
  int Insert(db::Statement& sql) override;
  // 1 when the number is stored in the till's series, else 0; either way the
  // portfolio movements and payment rows of the number are loaded again.
  int Select(db::Query& query) override;
  // By the six columns of the row; the payment rows are written again, the
  // portfolio movements are not.
  int Update(db::Statement& sql) override;

  // ---- the chain to the shift and till
  TConjuntoMovimientosCaja* GetConjunto() const { return conjunto_; }
  void SetConjunto(TConjuntoMovimientosCaja* conjunto) { conjunto_ = conjunto; }
  // The shift of the movement's set; raises when the movement has no set or
  // the set no shift.
  TTurno& GetTurno() const;
  TCaja& GetCaja() const;

  // ---- portfolio movements and payment rows
  void ClearMovimientosCartera();
  int LoadMovimientosCartera(db::Query& query, int32_t serie);
  int InsertMovimientosCartera(db::Statement& sql);
  int LoadFormasPago(db::Query& query);
  int InsertFormasPago(db::Statement& sql);
  void DeleteFormasPago(db::Statement& sql);
  // The other payment methods' total (OTRASFP).
  void SetOtrasFP(double importe);
  // Appends a portfolio movement the movement takes over and points it back
  // at this movement. Its due must be set before the insert.
  TMovimientoCartera* AddMovimientoCartera(std::unique_ptr<TMovimientoCartera> movimiento);
  TListaPropia<TMovimientoCartera>& GetMovimientosCartera() { return movimientosCartera_; }
  TConjuntoImportesFP& GetOtrasFP() { return *otrasFP_; }

  // ---- fields
  int32_t GetMovimientoCaja() const { return d_.movimiento; }
  void SetMovimientoCaja(int32_t value) { d_.movimiento = value; }
  TDateTime GetFechaHora() const { return d_.fechaHora; }
  void SetFechaHora(TDateTime value) { d_.fechaHora = value; }
  TConceptoMovimientoCaja& GetConcepto() { return *concepto_; }
  const TConceptoMovimientoCaja& GetConcepto() const { return *concepto_; }
  const std::string& GetDescripcion() const { return d_.descripcion; }
  void SetDescripcion(std::string value) { d_.descripcion = std::move(value); }
  const std::string& GetReferencia() const { return d_.referencia; }
  void SetReferencia(std::string value) { d_.referencia = std::move(value); }
  double GetImporte() const { return d_.importe; }
  void SetImporte(double value) { d_.importe = value; }
  int32_t GetTipoMovimiento() const { return d_.tipoMovimiento; }
  double GetContado() const { return contado_; }
  void SetContado(double value) { contado_ = value; }
  double GetTarjeta() const { return tarjeta_; }
  void SetTarjeta(double value) { tarjeta_ = value; }
  const std::string& GetCtaContable() const { return d_.ctaContable; }
  void SetCtaContable(std::string value) { d_.ctaContable = std::move(value); }
  bool GetContabilizado() const { return d_.contabilizado; }
  void SetContabilizado(bool value) { d_.contabilizado = value; }
  const std::string& GetTpvpcCecabank() const { return d_.tpvpcCecabank; }
  void SetTpvpcCecabank(std::string value) { d_.tpvpcCecabank = std::move(value); }
  TRecuentoSaldoFinal& GetRecuento() { return *recuento_; }
  const TRecuentoSaldoFinal& GetRecuento() const { return *recuento_; }
  // The customer, or null for none (CLIENTE_ NULL).
  TCliente* GetCliente() const { return cliente_.get(); }
  void SetCliente(std::unique_ptr<TCliente> cliente);

private:
  struct Columnas;  // the column table, in the source

  struct Datos {
    int32_t movimiento = -1;
    TDateTime fechaHora = 0;
    std::string descripcion;
    std::string referencia;
    double importe = 0;
    int32_t tipoMovimiento = 0;
    std::string ctaContable;
    bool contabilizado = false;
    std::string tpvpcCecabank;
  };

  void BrowseLeido();
  // Raises naming the first text longer than its column: the movement's own,
  // then those of its payment rows.
  void CheckAnchos() const;
  // The number and the counter; raises when the till's series has no row.
  int32_t Numerar(db::Statement& sql);

  Datos d_;
  double contado_ = 0;  // Clear leaves both parts
  double tarjeta_ = 0;
  std::unique_ptr<TConceptoMovimientoCaja> concepto_;
  std::unique_ptr<TCliente> cliente_;
  std::unique_ptr<TRecuentoSaldoFinal> recuento_;
  TListaPropia<TMovimientoCartera> movimientosCartera_;
  // The dues of the loaded portfolio movements, which only refer to them.
  std::vector<std::unique_ptr<TVencimiento>> vencimientos_;
  std::unique_ptr<TConjuntoImportesFP> otrasFP_;
  TConjuntoMovimientosCaja* conjunto_ = nullptr;  // the set's, which may own this movement
};
