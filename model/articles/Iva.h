#pragma once
#include <string>

#include "model/core/ObjetoGestion.h"

// One VAT type of the company (table IVA): a number and the VAT and
// equivalence-surcharge percentages, as plain numbers (21 for 21 %).
//
// A number of 0 or less stands for "no VAT type". The number is set only with
// SetCodigoIva: SetCodigo is the base's and does nothing, so Exists keeps the
// number it was asked about.
class TIva : public TObjetoGestion {
public:
  TIva();

  // Browse operations on the integer key IVA_.
  bool Locate() override;
  bool Next() override;
  bool Prior() override;
  bool First() override;
  bool Last() override;

  void Clear() override;
  // The smallest number from 1 to 99 that no VAT type uses; raises when
  // all of them are taken.
  Variant GetSiguienteCodigo(db::Query& query) override;
  void SetDatos(db::Command& row) override;
  int Insert(db::Statement& sql) override;
  int Select(db::Query& query) override;
  int Delete(db::Statement& sql) override;
  int Update(db::Statement& sql) override;
  Variant GetCodigo() const override;
  // "21%", "10,5%": the percentage itself, with the decimal comma.
  std::string GetNombre() const override;
  std::string GetNombreSecundario() const override;

  // Rows that join IVA several times carry each VAT type under its own
  // columns: an article's purchase VAT type (IVACOMPRA_, IVA1, REC1), a
  // levy's purchase and sale VAT types (IVACOMPRA_TASA_, IVA2, REC2 and
  // IVAVENTA_TASA_, IVA3, REC3).
  void SetDatosIvaCompra(db::Command& row);
  void SetDatosIvaCompraTasa(db::Command& row);
  void SetDatosIvaVentaTasa(db::Command& row);

  void Assign(const TIva& other);

  void SetCodigoIva(int codigo) { codigo_ = codigo; }
  void SetIva(double iva) { iva_ = iva; }
  void SetRec(double rec) { rec_ = rec; }
  int GetCodigoIva() const { return codigo_; }
  double GetIva() const { return iva_; }
  double GetRec() const { return rec_; }

private:
  void Fill(db::Command& row, const char* numero, bool numeroRequired, const char* iva,
            const char* rec);

  int codigo_ = -1;
  double iva_ = 0;
  double rec_ = 0;
};
