#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "model/core/ObjetoGestion.h"
#include "platform/core/DateTime.h"

class TConceptoCartera;
class TMovimientoCaja;
class TVencimiento;
class TVendedor;

// The due a movement belongs to, as the movement sees it. The due
// (TVencimiento) is one: it owns its movements and includes their header,
// and the movement never includes the due's.
class TVencimientoDeMovimientos {
public:
  virtual int32_t GetVencimiento() const = 0;
  // The kind letter: 'C', 'P', 'T', 'A' or 'B'.
  virtual char GetTipo() const = 0;
  // The collected or paid letter of the kinds that keep one; 0 otherwise.
  virtual char GetFlagCobro() const = 0;
  virtual bool GetRemesado() const = 0;
  // The code of the due's salesperson; empty for none.
  virtual const std::string& GetCodigoVendedor() const = 0;
  // The due itself, for the movement's users.
  virtual TVencimiento* ComoVencimiento() = 0;

protected:
  ~TVencimientoDeMovimientos() = default;
};

// "%0.7d": at least seven digits, leading zeros.
std::string NumeroVencimientoTexto(int32_t numero, int digitos = 7);

// One entry in the account of a due (table MOVIMIENTOCARTERA, keyed by the due
// and NUMERO within it): the due's opening amount, an advance's collection,
// the application of another due's movement, a collection or payment. The
// concept's side (PARTIDA) says whether the amount is a debit or a credit.
//
// The receivable and payable kinds own their concept object; a movement of
// neither kind (as a cash movement of the point of sale loads it) has none and
// keeps the bare concept code it was filled with, which it writes back.
class TMovimientoCartera : public TObjetoGestion {
public:
  TMovimientoCartera();
  ~TMovimientoCartera() override;
  TMovimientoCartera(const TMovimientoCartera&) = delete;
  TMovimientoCartera& operator=(const TMovimientoCartera&) = delete;

  // A movement has no browse data set.
  bool Locate() override { return false; }
  bool FindFirst() override { return false; }
  bool Next() override { return false; }
  bool Prior() override { return false; }
  bool First() override { return false; }
  bool Last() override { return false; }

  void Clear() override;
  void SetDatos(db::Command& row) override;
  // Writes the row under NUMERO. When another workstation took that number of
  // the due meanwhile, the next free one is taken and the insert tried again;
  // each try inside a savepoint, so a failed one leaves nothing.
  int Insert(db::Statement& sql) override;
  int Select(db::Query& query) override;
  // Guarded: refusals show a box captioned "Eliminar movimiento" and return 0.
  int Delete(db::Statement& sql) override;
  int Update(db::Statement& sql) override;

  // 'C' receivable, 'P' payable, 0 for a movement of neither kind.
  virtual char GetTipo() const { return 0; }

  // The lowest number of the due that no movement holds (1 for none).
  int32_t GetSiguienteNumero(db::Query& query);
  // Places the amount by the concept's side: 'D' debit, 'H' credit; any other
  // side changes nothing.
  void SetImporte(double importe);
  // Adds the amount to the used part of the due's advance collection, which is
  // always movement 2 with SUBTIPO 'A' of the due, whichever movement this is.
  int UpdateUsado(db::Statement& sql, double importe);

  // ---- the concept: the kind's object, or the bare code of a plain movement
  TConceptoCartera* GetConceptoCartera() const { return concepto_.get(); }
  int32_t GetConcepto() const;
  void SetConcepto(int32_t codigo);

  // ---- fields, memory only
  TDateTime GetFecha() const { return d_.fecha; }
  void SetFecha(TDateTime value) { d_.fecha = value; }
  const std::string& GetTextoConcepto() const { return d_.concepto; }
  void SetTextoConcepto(std::string value) { d_.concepto = std::move(value); }
  int16_t GetNumero() const { return d_.numero; }
  void SetNumero(int32_t value) { d_.numero = static_cast<int16_t>(value); }
  double GetDebe() const { return d_.debe; }
  void SetDebe(double value) { d_.debe = value; }
  double GetHaber() const { return d_.haber; }
  void SetHaber(double value) { d_.haber = value; }
  const std::string& GetContrapartida() const { return d_.contrapartida; }
  void SetContrapartida(std::string value) { d_.contrapartida = std::move(value); }
  bool GetContabilizado() const { return d_.contabilizado; }
  void SetContabilizado(bool value) { d_.contabilizado = value; }
  char GetSubtipo() const { return subtipo_; }
  void SetSubtipo(char value) { subtipo_ = value; }
  double GetUsado() const { return d_.usado; }
  void SetUsado(double value) { d_.usado = value; }
  int32_t GetVtoRef() const { return vtoRef_; }
  void SetVtoRef(int32_t value) { vtoRef_ = value; }
  int32_t GetNumRef() const { return numRef_; }
  void SetNumRef(int32_t value) { numRef_ = value; }
  int32_t GetRemesa() const { return remesa_; }
  void SetRemesa(int32_t value) { remesa_ = value; }
  TVendedor& GetVendedor() { return *vendedor_; }
  const TVendedor& GetVendedor() const { return *vendedor_; }

  // The due and the cash movement are only referred to, never owned.
  TVencimiento* GetVencimiento() const {
    return vencimiento_ ? vencimiento_->ComoVencimiento() : nullptr;
  }
  void SetVencimiento(TVencimientoDeMovimientos* value) { vencimiento_ = value; }
  TMovimientoCaja* GetMovimientoCaja() const { return movimientoCaja_; }
  void SetMovimientoCaja(TMovimientoCaja* value) { movimientoCaja_ = value; }

protected:
  // The kinds hand in their concept object.
  explicit TMovimientoCartera(std::unique_ptr<TConceptoCartera> concepto);

private:
  struct Columnas;  // the column table, in the source

  struct Datos {
    TDateTime fecha = 0;
    std::string concepto;
    int16_t numero = 0;
    double debe = 0;
    double haber = 0;
    std::string contrapartida;
    bool contabilizado = false;
    double usado = 0;
  };
  Datos d_;
  char subtipo_ = 0;
  int32_t vtoRef_ = 0;
  int32_t numRef_ = 0;
  int32_t remesa_ = 0;
  int32_t conceptoSuelto_ = 0;  // the code of a movement without concept object
  std::unique_ptr<TConceptoCartera> concepto_;
  std::unique_ptr<TVendedor> vendedor_;
  TVencimientoDeMovimientos* vencimiento_ = nullptr;  // not owned
  TMovimientoCaja* movimientoCaja_ = nullptr;         // not owned

  int32_t NumeroVencimiento() const;
  // What SUBTIPO and VENDEDOR_ are written as (0 and empty for NULL), and
  // the cash movement's series and number.
  char SubtipoEscrito() const;
  std::string VendedorEscrito() const;
  int32_t SerieMovimientoCaja() const;
  int32_t NumeroMovimientoCaja() const;
  int InsertarFila(db::Statement& sql);
};
