/*
 * Reads the desktop's non-client metrics at the given resolution and returns its caption or
 * message font. Each call reads the metrics afresh.
 */
#include "system_fonts.h"

#include <system_error>

namespace countdown::win32 {
namespace {
NONCLIENTMETRICSW NonClientMetrics(UINT dpi) {
  NONCLIENTMETRICSW metrics{};
  // The size must be set before the call so Windows knows the structure's layout.
  metrics.cbSize = sizeof metrics;
  if (!SystemParametersInfoForDpi(SPI_GETNONCLIENTMETRICS, metrics.cbSize, &metrics, 0, dpi)) {
    // A failure throws, carrying GetLastError's code.
    throw std::system_error(static_cast<int>(GetLastError()), std::system_category(),
                            "The desktop's fonts cannot be read");
  }
  return metrics;
}
}  // namespace

LOGFONTW CaptionFont(UINT dpi) { return NonClientMetrics(dpi).lfCaptionFont; }

LOGFONTW MessageFont(UINT dpi) { return NonClientMetrics(dpi).lfMessageFont; }

}  // namespace countdown::win32
