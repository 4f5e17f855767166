#include "update/Version.h"

void TVersion::Assign(const TVersion& other) {
  Major = other.Major;
  Minor = other.Minor;
  Release = other.Release;
  Build = other.Build;
}
