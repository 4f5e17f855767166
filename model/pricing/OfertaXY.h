#pragma once
#include <cstdint>
#include <memory>
#include <string_view>

#include "model/pricing/Oferta.h"

class TLineaVenta;

// The offer of type 2: of every X units bought of its scope the customer pays
// Y. Its row lives in OFERTA_XY; its scope rows carry TIPO "XY" and each
// entry's APLICADTO mark (1 for a positive mark, else 0), which the match
// operations can require. With TIPO2X1DTOARTCHECKED set the offer is a two
// for one whatever X and Y hold, given only on marked entries.
class TOfertaXY : public TOferta {
public:
  TOfertaXY();
  ~TOfertaXY() override;

  // X and Y 0, the flag off, type 2, then the base's reset.
  void Clear() override;
  // As the discount offer's with X and Y; then, with the flag set (read now
  // or kept), X 2 and Y 1.
  void SetDatos(db::Command& row) override;
  int Insert(db::Statement& sql) override;
  // As the discount offer's; each scope entry takes its mark.
  int Select(db::Query& query) override;
  int Delete(db::Statement& sql) override;
  int Update(db::Statement& sql) override;
  // With the target subfamily set, AplicarSubFamilia; else with the target
  // article set, AplicarArticulo; else nothing. Never raises: a failure
  // leaves the document as it was.
  void Aplicar(TDocumentoVenta& documento) override;
  // The lines of the target article become one paid line, a copy of the
  // last of them, for the units to pay and, when units are free, a copy at
  // price 0 for those, its text ending in " <X>x<Y>"; both go after the
  // other lines, and the merged lines leave the document. Without a line of
  // the article, or with X and Y that give nothing free whatever the
  // quantity (X below 1, Y below 0 or above X), nothing changes.
  void AplicarArticulo(TDocumentoVenta& documento);
  // The same per article of the target subfamily: each article's paid line
  // copies its first line, and the articles follow the other lines in the
  // order of their first lines.
  void AplicarSubFamilia(TDocumentoVenta& documento);

  // The first entry of the list with exactly that code decides: false
  // without one; else true, or with the mark required, whether its mark is
  // positive.
  bool MatchArticulo(std::string_view codigo, bool soloMarcadas) const;
  bool MatchSubFamilia(std::string_view codigo, bool soloMarcadas) const;
  bool MatchMarca(std::string_view codigo, bool soloMarcadas) const;
  // X - Y free units per whole group of X in the quantity. 0 where that
  // means nothing: X below 1, Y below 0 or above X.
  double GetUnidadesGratis(double cantidad) const;

  void SetX(int32_t x) { v_.x = x; }
  void SetY(int32_t y) { v_.y = y; }
  void SetTipo2x1DtoArtChecked(bool value) { v_.tipo2x1DtoArtChecked = value; }
  int32_t GetX() const { return v_.x; }
  int32_t GetY() const { return v_.y; }
  bool GetTipo2x1DtoArtChecked() const { return v_.tipo2x1DtoArtChecked; }

protected:
  // A new empty line, with its article's own companions, for a paid or free
  // line. Virtual so that a test can make the creation fail halfway.
  virtual std::unique_ptr<TLineaVenta> NuevaLinea() const;

private:
  struct Columnas;  // the column table, in the source
  struct Reparto;   // the document's lines as the application rewrites them

  struct Valores {
    int32_t x = 0;
    int32_t y = 0;
    bool tipo2x1DtoArtChecked = false;
  };
  Valores v_;
};
