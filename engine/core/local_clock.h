#pragma once
// The local wall clock (date and time of day), for what the user sees named
// after the moment it happened, such as screenshot files. Tests set it.

#include <functional>

namespace engine {

/// A local date and time to the millisecond.
struct LocalDateTime {
  int year = 1970;
  int month = 1;   ///< 1..12
  int day = 1;     ///< 1..31
  int hour = 0;    ///< 0..23
  int minute = 0;  ///< 0..59
  int second = 0;  ///< 0..60 (a leap second)
  int millisecond = 0;
  bool operator==(const LocalDateTime&) const = default;
};

/// The application's local clock, read from the main thread.
class LocalClock {
 public:
  /// The clock's current reading: the system's local time unless a source is set.
  static LocalDateTime now();
  using Source = std::function<LocalDateTime()>;
  /// Replaces the clock (a test seam); an empty source restores the system's.
  static void setSource(Source source);
  /// The system's local time, whatever source is set.
  static LocalDateTime system();
};

}  // namespace engine
