// Twips on Qt's screens: in a screen's logical pixels, which Qt's widgets measure in, or in its
// device pixels.
#pragma once

#include "core/twips.h"

class QScreen;

namespace countdown {

// The resolution of a screen's device pixels, whose logical pixels are `ratio` of them.
double DeviceDpi(const QScreen* screen, double ratio);

Twips ScreenTwips(const QScreen* screen);
Twips DeviceTwips(const QScreen* screen, double ratio);

}  // namespace countdown
