#include "model/documents/AlbaranVenta.h"

TAlbaranVenta::TAlbaranVenta() {
  TIPO_ = 10;
  SetNombreClase("TAlbaranVenta");
}
