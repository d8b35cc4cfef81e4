/*
 * Builds Twips from a screen's logical resolution, or from its device resolution scaled by a
 * ratio.
 */
#include "screen_twips.h"

#include <QScreen>

namespace countdown {

double DeviceDpi(const QScreen* screen, double ratio) {
  // Without a screen, 96 dots per inch is used; a ratio of 2 gives 192.
  return (screen != nullptr ? screen->logicalDotsPerInch() : 96.0) * ratio;
}

Twips ScreenTwips(const QScreen* screen) { return Twips(DeviceDpi(screen, 1)); }

Twips DeviceTwips(const QScreen* screen, double ratio) { return Twips(DeviceDpi(screen, ratio)); }

}  // namespace countdown
