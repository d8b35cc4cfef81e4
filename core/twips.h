// Screen lengths in twips: 1440 to the inch at the screen's resolution, so 15 twips to a pixel at
// 96 dpi. Every rule about the window's size and position measures through here, and every length
// rounds to the nearest pixel.
#pragma once

#include <cmath>

namespace countdown {

class Twips {
 public:
  // In the pixels of a screen of `dotsPerInch`.
  explicit Twips(double dotsPerInch) : perPixel_(1440.0 / dotsPerInch) {}

  float FromPixels(double pixels) const { return static_cast<float>(pixels * perPixel_); }
  int ToPixels(double twips) const { return static_cast<int>(std::lround(twips / perPixel_)); }

 private:
  double perPixel_;
};

}  // namespace countdown
