// The counts the window must show, worked out here on their own from the definitions: calendar
// boundaries crossed from a local date-time to 1 January 3000, 00:00:00.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

namespace oracle {

struct Local {
  std::chrono::year_month_day date;
  std::int64_t secondOfDay;
};

// Local time `offsetMinutes` east of UTC, at `utcSeconds` since 1970.
inline Local At(std::int64_t utcSeconds, std::int64_t offsetMinutes) {
  const std::int64_t local = utcSeconds + offsetMinutes * 60;
  const std::int64_t day = local >= 0 ? local / 86400 : (local - 86399) / 86400;
  return {std::chrono::sys_days(std::chrono::days(day)), local - day * 86400};
}

// The count in the unit at `row` of the unit list (seconds, minutes, hours, weeks, days, months,
// years).
inline std::int64_t Count(int row, const Local& now) {
  using namespace std::chrono;
  const std::int64_t today = sys_days(now.date).time_since_epoch().count();
  const std::int64_t target = sys_days(year(3000) / January / 1).time_since_epoch().count();
  const std::int64_t days = target - today;
  const std::int64_t y = static_cast<int>(now.date.year());
  const std::int64_t m = static_cast<unsigned>(now.date.month());
  const auto weeks = [](std::int64_t day) {  // whole weeks since the Sunday 4 January 1970
    const std::int64_t sinceSunday = day - 3;
    return sinceSunday >= 0 ? sinceSunday / 7 : (sinceSunday - 6) / 7;
  };
  switch (row) {
    case 0:
      return 86400 * days - now.secondOfDay;
    case 1:
      return 1440 * days - now.secondOfDay / 60;
    case 2:
      return 24 * days - now.secondOfDay / 3600;
    case 3:
      return weeks(target) - weeks(today);
    case 4:
      return days;
    case 5:
      return 12 * (3000 - y) + 1 - m;
    default:
      return 3000 - y;
  }
}

}  // namespace oracle
