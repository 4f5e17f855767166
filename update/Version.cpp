/*
 * Packs, prints and compares four-part versions. A copy takes the numbers only, never the updates.
 */
#include "update/Version.h"

#include <cstdio>
#include <limits>
#include <tuple>

#include "update/Actualizacion.h"

TVersion::TVersion(int32_t major, int32_t minor, int32_t release, int32_t build)
    : Major(major), Minor(minor), Release(release), Build(build) {}

TVersion::~TVersion() = default;

// The copy starts from the defaults, so its Programa stays null: Assign copies only the four
// numbers.
TVersion::TVersion(const TVersion& other) : TVersion() { Assign(other); }

TVersion& TVersion::operator=(const TVersion& other) {
  if (this != &other) Assign(other);
  return *this;
}

void TVersion::Assign(const TVersion& other) {
  ClearActualizaciones();
  Major = other.Major;
  Minor = other.Minor;
  Release = other.Release;
  Build = other.Build;
}

void TVersion::ClearActualizaciones() { Actualizaciones.clear(); }

int32_t TVersion::GetNumero(int n) const {
  char text[128];
  std::snprintf(text, sizeof text, "%02d%02d%02d%0*d", Major, Minor, Release, n < 0 ? 0 : n, Build);
  int64_t value = 0;
  bool negative = false;
  const char* p = text;
  if (*p == '-') {
    negative = true;
    ++p;
  }
  for (; *p; ++p) {
    if (*p < '0' || *p > '9') return -1;  // a negative part inside
    value = value * 10 + (*p - '0');
    // The check runs after every digit, so value never overflows its 64 bits on a long text.
    if (value > std::numeric_limits<int32_t>::max()) return -1;
  }
  return static_cast<int32_t>(negative ? -value : value);
}

std::string TVersion::GetTexto() const {
  return std::to_string(Major) + "." + std::to_string(Minor) + "." + std::to_string(Release) + "." +
         std::to_string(Build);
}

bool IsNewerVersion(const TVersion& a, const TVersion& b) {
  return std::tie(a.Major, a.Minor, a.Release, a.Build) >
         std::tie(b.Major, b.Minor, b.Release, b.Build);
}
