#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "model/articles/Iva.h"
#include "model/core/ObjetoGestion.h"

// A levy some articles carry besides VAT (table TASAS): a number, a name, a
// percentage and an amount, whether it is included in the price, a sales and
// a purchase account, and the VAT types that apply to the levy itself on
// sales and on purchases. Both VAT type objects belong to the levy and are
// never null; a VAT type numbered below 1 is stored as NULL.
class TTasa : public TObjetoGestion {
public:
  TTasa();
  ~TTasa() override;
  TTasa(const TTasa&) = delete;
  TTasa& operator=(const TTasa&) = delete;

  void Clear() override;
  // TASA_ is required; every other column is read only when the row has it.
  // The VAT types take their number from IVAVENTA_TASA_ / IVACOMPRA_TASA_ and
  // their percentages from IVA3, REC3 / IVA2, REC2 when the row carries them.
  void SetDatos(db::Command& row) override;
  int Insert(db::Statement& sql) override;
  // The levy's row carries no VAT percentages: the VAT types get their
  // numbers only. The flags are cleared even when filling fails; the error
  // still reaches the caller.
  int Select(db::Query& query) override;
  int Delete(db::Statement& sql) override;
  int Update(db::Statement& sql) override;
  Variant GetCodigo() const override;
  // Takes the number from the variant, also from its decimal text (the
  // browse operations pass the key column's text).
  void SetCodigo(const Variant& codigo) override;
  std::string GetNombre() const override;

  // Copies every field, the VAT types with their own Assign.
  void Assign(const TTasa& other);

  void SetTasa(int32_t numero) { d_.tasa = numero; }
  void SetNombre(std::string nombre) { d_.nombre = std::move(nombre); }
  void SetPorcentaje(double value) { d_.porcentaje = value; }
  void SetImporte(double value) { d_.importe = value; }
  void SetIncluida(bool value) { d_.incluida = value; }
  void SetCtaConVentas(std::string cuenta) { d_.ctaConVentas = std::move(cuenta); }
  void SetCtaConCompras(std::string cuenta) { d_.ctaConCompras = std::move(cuenta); }
  int32_t GetTasa() const { return d_.tasa; }
  double GetPorcentaje() const { return d_.porcentaje; }
  double GetImporte() const { return d_.importe; }
  bool GetIncluida() const { return d_.incluida; }
  const std::string& GetCtaConVentas() const { return d_.ctaConVentas; }
  const std::string& GetCtaConCompras() const { return d_.ctaConCompras; }
  TIva& GetIvaVenta() { return *ivaVenta_; }
  TIva& GetIvaCompra() { return *ivaCompra_; }
  const TIva& GetIvaVenta() const { return *ivaVenta_; }
  const TIva& GetIvaCompra() const { return *ivaCompra_; }

private:
  struct Columnas;  // the column table, in the source

  struct Datos {
    int32_t tasa = 0;
    std::string nombre;
    double porcentaje = 0;
    double importe = 0;
    bool incluida = false;
    std::string ctaConVentas;
    std::string ctaConCompras;
  };
  int Guardar(db::Statement& sql, const std::string& texto);

  Datos d_;
  std::unique_ptr<TIva> ivaVenta_;
  std::unique_ptr<TIva> ivaCompra_;
};
