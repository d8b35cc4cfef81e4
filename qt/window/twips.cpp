/*
 * Converts a Qt screen's logical DPI into twips for its logical or device pixels, assuming 96 DPI
 * when there is no screen.
 */
#include "twips.h"

#include <QScreen>

namespace countdown {
namespace {
double LogicalDpi(const QScreen* screen) {
  return screen != nullptr ? screen->logicalDotsPerInch() : 96.0;
}
}  // namespace

Twips ScreenTwips(const QScreen* screen) { return Twips(LogicalDpi(screen)); }

Twips DeviceTwips(const QScreen* screen, double ratio) { return Twips(LogicalDpi(screen) * ratio); }

}  // namespace countdown
