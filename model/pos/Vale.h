#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "model/core/ObjetoGestion.h"
#include "platform/core/DateTime.h"

class TCaja;

// A voucher (table VALE): an amount issued to a customer at a till, with its
// issue, expiry and cancellation dates. No form of this program creates one:
// the statements serve the ERP's other programs that share the table.
//
// This class never sets the expiry or the cancellation date in the database:
// an insert stores both NULL and an update leaves them as stored. Whoever
// expires or cancels a voucher writes those columns itself.
class TVale : public TObjetoGestion {
public:
  // Vouchers are numbered from 1 up to this.
  static constexpr int32_t kUltimoNumero = 9999;

  TVale();
  ~TVale() override;
  TVale(const TVale&) = delete;
  TVale& operator=(const TVale&) = delete;

  // Not synchronised, the time of last change now; number, customer, amount
  // and the three dates 0, the till cleared, no remarks; new. The branch
  // keeps its value.
  void Clear() override;
  // The smallest positive number no voucher holds. Raises "No quedan números
  // de vale libres." when every number up to kUltimoNumero is taken: the
  // ERP handed out 9999 even when it was taken. The voucher is not changed.
  Variant GetSiguienteCodigo(db::Query& query) override;
  // Every column of VALE is required; the till takes CAJA_ as its code only.
  // Loaded.
  void SetDatos(db::Command& row) override;
  // A text longer than its column is refused naming it, before anything is
  // written. The three flags cleared.
  int Insert(db::Statement& sql) override;
  // The row of the number; the row count. Without a row nothing changes.
  int Select(db::Query& query) override;
  // The fields stay; loaded, neither new nor modified.
  int Delete(db::Statement& sql) override;
  // Loaded afterwards, whether or not a row had the number.
  int Update(db::Statement& sql) override;
  Variant GetCodigo() const override;  // always an integer
  void SetCodigo(const Variant& codigo) override;

  int32_t GetVale() const { return d_.vale; }
  void SetVale(int32_t value) { d_.vale = value; }
  int32_t GetCliente() const { return d_.cliente; }
  void SetCliente(int32_t value) { d_.cliente = value; }
  double GetImporte() const { return d_.importe; }
  void SetImporte(double value) { d_.importe = value; }
  TDateTime GetFechaExped() const { return d_.fechaExped; }
  void SetFechaExped(TDateTime value) { d_.fechaExped = value; }
  TDateTime GetCaducidad() const { return d_.caducidad; }
  void SetCaducidad(TDateTime value) { d_.caducidad = value; }
  TDateTime GetFechaCancelacion() const { return d_.fechaCancelacion; }
  void SetFechaCancelacion(TDateTime value) { d_.fechaCancelacion = value; }
  TCaja& GetCaja() { return *caja_; }
  const TCaja& GetCaja() const { return *caja_; }
  bool GetSincronizado() const { return d_.sincronizado; }
  void SetSincronizado(bool value) { d_.sincronizado = value; }
  TDateTime GetTimeUpdate() const { return d_.timeUpdate; }
  void SetTimeUpdate(TDateTime value) { d_.timeUpdate = value; }
  int32_t GetDelegacion() const { return d_.delegacion; }
  void SetDelegacion(int32_t value) { d_.delegacion = value; }
  const std::string& GetObservaciones() const { return d_.observaciones; }
  void SetObservaciones(std::string value) { d_.observaciones = std::move(value); }

private:
  struct Columnas;  // the column table, in the source

  struct Datos {
    int32_t vale = 0;
    int32_t cliente = 0;
    double importe = 0;
    TDateTime fechaExped = 0;
    TDateTime caducidad = 0;
    TDateTime fechaCancelacion = 0;
    bool sincronizado = false;
    TDateTime timeUpdate = 0;
    int32_t delegacion = 0;
    std::string observaciones;
  };

  Datos d_;
  std::unique_ptr<TCaja> caja_;
};
