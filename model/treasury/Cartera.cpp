#include "model/treasury/Cartera.h"

void TCartera::Clear() {
  ClearMovimientos();
  SetFlags(false, false, false);
}
