#pragma once
#include <cstdint>
#include <string>

#include "model/core/ObjetoGestion.h"

// What kind of money a cash movement moves (table CONCEPTOMOVIMIENTOCAJA):
// a kind of movement, a description and an accounting account. Every cash
// movement owns one.
class TConceptoMovimientoCaja : public TObjetoGestion {
public:
  // The largest code handed out; the ERP's forms show six digits.
  static constexpr int32_t kUltimoCodigo = 999999;

  TConceptoMovimientoCaja();
  TConceptoMovimientoCaja(const TConceptoMovimientoCaja&) = delete;
  TConceptoMovimientoCaja& operator=(const TConceptoMovimientoCaja&) = delete;

  // Navigation on the browse data set's "Concepto_": the code is read
  // straight from it, as SetCodigo takes nothing.
  bool Locate() override;
  bool Next() override;
  bool Prior() override;
  bool First() override;
  bool Last() override;

  void Clear() override;
  // The first free code from 1; raises when every code up to 999999 is
  // taken rather than hand out one in use.
  Variant GetSiguienteCodigo(db::Query& query) override;
  void SetDatos(db::Command& row) override;
  int Insert(db::Statement& sql) override;
  int Select(db::Query& query) override;
  int Delete(db::Statement& sql) override;
  int Update(db::Statement& sql) override;
  Variant GetCodigo() const override { return Variant(d_.concepto); }
  // The base's SetCodigo, which does nothing: a concept's code is set by
  // loading it or with SetConcepto.
  std::string GetNombre() const override { return d_.descripcionConcepto; }

  int32_t GetConcepto() const { return d_.concepto; }
  void SetConcepto(int32_t value) { d_.concepto = value; }
  int32_t GetTipoMovimiento() const { return d_.tipoMovimiento; }
  void SetTipoMovimiento(int32_t value) { d_.tipoMovimiento = value; }
  const std::string& GetDescripcionConcepto() const { return d_.descripcionConcepto; }
  void SetDescripcionConcepto(std::string value) { d_.descripcionConcepto = std::move(value); }
  const std::string& GetCtaContable() const { return d_.ctaContable; }
  void SetCtaContable(std::string value) { d_.ctaContable = std::move(value); }

private:
  struct Columnas;  // the column table, in the source

  struct Datos {
    int32_t concepto = 0;
    int32_t tipoMovimiento = 0;
    std::string descripcionConcepto;
    std::string ctaContable;
  };

  void BrowseLeido();
  int Escribir(db::Statement& sql, const char* texto);

  Datos d_;
};
