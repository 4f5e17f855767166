#pragma once
#include <cstdint>
#include <string>
#include <vector>

class TLocalizador;

// A room of the floor plan (table SALON): its code, name and picture, and the
// locators drawn on it. The point of sale never creates one: a locator is
// handed the room it belongs to and reads and writes through it.
struct TSalon {
  int32_t salon = 0;  // SALON_
  std::string nombre;
  int32_t codImagen = 0;  // CODIMAGEN_ of IMAGENES_SALON
  // The room's locators, the holder's; the room only observes them.
  std::vector<const TLocalizador*> localizadores;
};
