#pragma once
#include <cstdint>

#include "model/core/ObjetoGestion.h"

class TRapel;

// One tier of a customer rebate (table RAPEL_TRAMO, keyed by RAPEL_ and
// TRAMO_): the band of the rebate's measure that runs above UDS_INICIAL up to
// UDS_FINAL included (UDS_FINAL 0: no upper end), and the rate CUANTIA that
// the whole period's total takes when it falls in the band.
//
// The bounds are doubles in memory and whole numbers in storage: the insert
// drops their fraction (toward zero) and the loads read them as integers.
//
// A tier is never updated in place: its rebate deletes its stored tiers and
// inserts its list again, numbered 1..n (TRapel). No table or key is set for
// the base, whose generic lookups serve no composite key. Nothing here
// touches the state flags but Select, which clears new and modified on a row.
class TRapelTramo : public TObjetoGestion {
public:
  TRapelTramo() = default;

  // The five fields to 0; the owner and the flags stay.
  void Clear() override;
  // rapel_, tramo_, uds_inicial, uds_final (read as integers) and cuantia, in
  // that order. A column the row lacks, or cannot give, ends the read
  // quietly: what was read before keeps its new value, the rest its old one.
  void SetDatos(db::Command& row) override;
  // The row, the bounds truncated toward zero; the rows affected.
  int Insert(db::Statement& sql) override;
  // The row of the rebate and tier numbers; 0 leaves the tier as it was.
  int Select(db::Query& query) override;
  // The row of the rebate and tier numbers; the rows affected.
  int Delete(db::Statement& sql) override;

  void SetRapel(int32_t value) { d_.RAPEL_ = value; }
  void SetTramo(int32_t value) { d_.TRAMO_ = value; }
  void SetUdsInicial(double value) { d_.UDS_INICIAL = value; }
  void SetUdsFinal(double value) { d_.UDS_FINAL = value; }
  void SetCuantia(double value) { d_.CUANTIA = value; }
  int32_t GetRapel() const { return d_.RAPEL_; }
  int32_t GetTramo() const { return d_.TRAMO_; }
  double GetUdsInicial() const { return d_.UDS_INICIAL; }
  double GetUdsFinal() const { return d_.UDS_FINAL; }
  double GetCuantia() const { return d_.CUANTIA; }

  // True when the total falls in the band.
  bool Contiene(double total) const;

  // The rebate the tier belongs to; not owned (the rebate owns the tier).
  void SetPropietario(TRapel* rapel) { propietario_ = rapel; }
  TRapel* GetPropietario() const { return propietario_; }

private:
  struct Columnas;  // the column table, in the source

  struct Datos {
    int32_t RAPEL_ = 0;
    int32_t TRAMO_ = 0;
    double UDS_INICIAL = 0;
    double UDS_FINAL = 0;
    double CUANTIA = 0;
  };
  Datos d_;
  TRapel* propietario_ = nullptr;
};
