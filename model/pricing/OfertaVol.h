#pragma once
#include "model/pricing/Oferta.h"

// The offer of type 3: a fixed unit price or a percentage discount that holds
// while the quantity bought of its scope lies between VOLVENTAMIN and
// VOLVENTAMAX (0 or less: no maximum); the point of sale tests the range.
// Its row lives in OFERTA_VOL; its scope rows carry TIPO "VOL" and, as the
// discount offer's, no APLICADTO on insert.
class TOfertaVol : public TOferta {
public:
  TOfertaVol();
  ~TOfertaVol() override;

  // The four values 0, type 3, then the base's reset.
  void Clear() override;
  // As the discount offer's, with the volume values.
  void SetDatos(db::Command& row) override;
  int Insert(db::Statement& sql) override;
  int Select(db::Query& query) override;
  int Delete(db::Statement& sql) override;
  int Update(db::Statement& sql) override;
  // The offer's price (above 0, which wins) or discount on the document's
  // last line, through AplicarPrecio or AplicarDto; nothing without lines.
  // Never raises: a failure leaves the document as it was.
  void Aplicar(TDocumentoVenta& documento) override;
  // The offer's price on the last line; the base moves by the quantity times
  // the change of unit price; the line is not recomputed.
  void AplicarPrecio(TDocumentoVenta& documento);
  // The offer's discount on the last line, which recomputes itself; the base
  // falls by the discount amount.
  void AplicarDto(TDocumentoVenta& documento);

  void SetVolVentaMin(double value) { v_.volVentaMin = value; }
  void SetVolVentaMax(double value) { v_.volVentaMax = value; }
  void SetDto(double dto) { v_.dto = dto; }
  void SetPrecio(double precio) { v_.precio = precio; }
  double GetVolVentaMin() const { return v_.volVentaMin; }
  double GetVolVentaMax() const { return v_.volVentaMax; }
  double GetDto() const { return v_.dto; }
  double GetPrecio() const { return v_.precio; }

private:
  struct Columnas;  // the column table, in the source

  struct Valores {
    double volVentaMin = 0;
    double volVentaMax = 0;
    double dto = 0;
    double precio = 0;
  };
  Valores v_;
};
