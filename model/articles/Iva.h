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

  void SetCodigoIva(int codigo) { d_.codigo = codigo; }
  void SetIva(double iva) { d_.iva = iva; }
  void SetRec(double rec) { d_.rec = rec; }
  int GetCodigoIva() const { return d_.codigo; }
  double GetIva() const { return d_.iva; }
  double GetRec() const { return d_.rec; }

private:
  struct Columnas;  // the column table and its aliased copies, in the source

  struct Datos {
    int codigo = -1;
    double iva = 0;
    double rec = 0;
  };
  int Guardar(db::Statement& sql, const std::string& texto);
  void BrowseLeido();

  Datos d_;
};
