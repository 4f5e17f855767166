#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class TPrograma;
class TActualizacion;

// A four-part program version (major.minor.release.build), as the update
// service and the version resources give it.
class TVersion {
public:
  // The constructors and the destructor are out of line: TActualizacion is
  // incomplete here.
  explicit TVersion(int32_t major = 0, int32_t minor = 0, int32_t release = 0, int32_t build = 0);
  ~TVersion();
  // A copy carries the four parts only: the updates stay with their owner.
  TVersion(const TVersion& other);
  TVersion& operator=(const TVersion& other);

  // Copies the other version's four numbers; this version's updates go first.
  void Assign(const TVersion& other);

  // Major, minor and release with at least two digits each and the build
  // with at least n, read as one decimal number; -1 when that does not fit
  // in 32 bits. Parts of 100 or more break its order, so comparisons use
  // IsNewerVersion.
  int32_t GetNumero(int n) const;
  // "4.6.1.123".
  std::string GetTexto() const;
  void ClearActualizaciones();

  int32_t Major;
  int32_t Minor;
  int32_t Release;
  int32_t Build;
  TPrograma* Programa = nullptr;  // not owned
  std::vector<std::unique_ptr<TActualizacion>> Actualizaciones;
};

// Whether a is a later version than b, part by part from the major.
bool IsNewerVersion(const TVersion& a, const TVersion& b);
