#pragma once
#include <cstdint>

// A four-part program version (major.minor.release.build), as the update
// service and the version resources give it.
class TVersion {
public:
  explicit TVersion(int32_t major = 0, int32_t minor = 0, int32_t release = 0, int32_t build = 0)
      : Major(major), Minor(minor), Release(release), Build(build) {}

  // Copies the other version's four numbers.
  void Assign(const TVersion& other);

  int32_t Major;
  int32_t Minor;
  int32_t Release;
  int32_t Build;
};
