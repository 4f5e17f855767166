#include "util/uVorteqAppColors.h"

int GetAppColor() {
  return 6266376;  // $5F9E08: red 8, green 158, blue 95
}
