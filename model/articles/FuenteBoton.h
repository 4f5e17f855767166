#pragma once
#include <cstdint>
#include <string>

// A colour as the ERP stores it: 0x00BBGGRR, or a negative system colour.
using TColor = int32_t;

// The font of an article's button on the touch screens: what the ERP keeps of
// a font in the article's row.
struct TFuenteBoton {
  enum Estilo : uint8_t {
    fsBold = 1,
    fsItalic = 2,
    fsUnderline = 4,
    fsStrikeOut = 8,
  };

  std::string nombre;
  TColor color = 0;
  int16_t size = 0;
  uint8_t estilo = 0;  // a set of Estilo

  bool Has(Estilo e) const { return (estilo & e) != 0; }
  bool operator==(const TFuenteBoton&) const = default;

  // The font a new article's button gets: the desktop's usual font, in the
  // system's window-text colour.
  static TFuenteBoton PorDefecto() { return {"Tahoma", kColorTextoVentana, 8, 0}; }
  static constexpr TColor kColorTextoVentana = -16777208;
};
