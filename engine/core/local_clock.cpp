/*
 * Supplies the local date and time from a replaceable source, falling back to the system clock
 * when none is set.
 */
#include "engine/core/local_clock.h"

#include <chrono>
#include <ctime>

namespace engine {

namespace {
LocalClock::Source& customSource() {
  // Built on first use, so it is ready even for a call made during static initialisation
  // elsewhere.
  static LocalClock::Source source;
  return source;
}
}  // namespace

LocalDateTime LocalClock::now() {
  const Source& s = customSource();
  return s ? s() : system();
}

void LocalClock::setSource(Source source) { customSource() = std::move(source); }

LocalDateTime LocalClock::system() {
  using namespace std::chrono;
  const auto at = system_clock::now();
  const std::time_t seconds = system_clock::to_time_t(at);
  const auto millis = duration_cast<milliseconds>(at.time_since_epoch()).count() % 1000;
  std::tm local{};
  localtime_r(&seconds, &local);
  // tm counts years from 1900 and months from 0. Times before 1970 can leave a negative remainder,
  // which is shifted into 0..999: -250 becomes 750.
  return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
          local.tm_sec,         static_cast<int>(millis < 0 ? millis + 1000 : millis)};
}

}  // namespace engine
