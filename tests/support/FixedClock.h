#pragma once
#include "platform/core/DateTime.h"

namespace testing_support {

// Pins Now() for the lifetime of the object.
class FixedClock {
public:
  explicit FixedClock(TDateTime now) { SetFixedNow(now); }
  ~FixedClock() { SetFixedNow(0); }
  FixedClock(const FixedClock&) = delete;
  FixedClock& operator=(const FixedClock&) = delete;
};

}  // namespace testing_support
