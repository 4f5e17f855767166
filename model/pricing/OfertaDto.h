#pragma once
#include "model/pricing/Oferta.h"

// The offer of type 1: for its scope either a fixed unit price (PRECIO above
// 0, which wins) or a percentage discount (DTO). Its row lives in OFERTA_DTO;
// its scope rows carry TIPO "DTO" and, as the ERP writes them, no APLICADTO
// unless the offer is updated while document lines carry it.
class TOfertaDto : public TOferta {
public:
  TOfertaDto();
  ~TOfertaDto() override;

  // Discount and price 0, type 1, then the base's reset.
  void Clear() override;
  // The OFERTA row joined with the kind's row: OFERTA_ always, everything
  // else when the row has it.
  void SetDatos(db::Command& row) override;
  // Conflict test, OFERTA row, windows, kind row, scope rows; rows affected
  // by the kind row's insert. Leaves the offer neither new, modified nor
  // loaded.
  int Insert(db::Statement& sql) override;
  // The offer by its code with its scope and windows. 0 without an OFERTA
  // row, the object untouched; else the scope rows read (the first query's
  // count when there are none).
  int Select(db::Query& query) override;
  int Delete(db::Statement& sql) override;
  // Written again when no document line carries the offer; else the rows
  // updated and the scope rewritten with its marks. Leaves it loaded.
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

  void SetDto(double dto) { v_.dto = dto; }
  void SetPrecio(double precio) { v_.precio = precio; }
  double GetDto() const { return v_.dto; }
  double GetPrecio() const { return v_.precio; }

private:
  struct Columnas;  // the column table, in the source

  struct Valores {
    double dto = 0;
    double precio = 0;
  };
  Valores v_;
};
