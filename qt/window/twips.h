// Twips on Qt's screens: in a screen's logical pixels, which Qt's widgets measure in, or in its
// device pixels.
#pragma once

#include "core/twips.h"

class QScreen;

namespace countdown {

Twips ScreenTwips(const QScreen* screen);
// In the device pixels of a screen whose logical pixels are `ratio` of them.
Twips DeviceTwips(const QScreen* screen, double ratio);

}  // namespace countdown
