#pragma once
#include <memory>

#include "util/widgets/ImageList.h"

// The shared action pictures of the base forms, dialogs and export menus, in
// 22 and 32 pixels, each with its greyed twin for the disabled state. While
// the module lives the lists are registered under their names, which is how
// the forms link them.
class TFResources {
public:
  TFResources();
  ~TFResources();
  TFResources(const TFResources&) = delete;
  TFResources& operator=(const TFResources&) = delete;

  TImageList imlBaseActions22px{22, 22};
  TImageList imlBaseActions22px_disabled{22, 22};
  TImageList imlBaseActions32px{32, 32};
  TImageList imlBaseActions32px_disabled{32, 32};

  // Pictures the forms ask for by index.
  enum Picture {
    kCerrar = 0,
    kEliminar = 7,
    kExportar = 87,
    kBuscar = 97,
    kEditar = 131,
    kAceptar = 138,
    kNuevo = 141,
    kPorDefecto = 142,
    kPestanas = 171,
    kCount = 172,
  };
};

// The instance the program creates at start-up.
extern TFResources* FResources;
