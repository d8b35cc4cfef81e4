/*
 * Works out where a window is centred and which height the size rules allow, in twips. RuledHeight
 * snaps a height to a limit when both round to the same pixels.
 */
#include "geometry.h"

#include <cmath>
#include <limits>
#include <stdexcept>

namespace countdown::geometry {

std::int32_t CentredEdge(float screen, float window) {
  // nearbyint rounds in the current rounding mode, which is to nearest with ties to even.
  const double difference = std::nearbyint(double{screen} - double{window});
  if (!(difference >= std::numeric_limits<std::int32_t>::min() &&
        difference <= std::numeric_limits<std::int32_t>::max())) {
    throw std::overflow_error("Overflow: a window position is out of range");
  }
  // Integer division truncates toward zero, so a difference of -3 gives -1.
  return static_cast<std::int32_t>(difference) / 2;
}

Size RuledSize(Size outer) {
  Size ruled{kWidth, outer.height};
  if (ruled.height > kMaxHeight) ruled.height = kMaxHeight;
  if (ruled.height < kMinHeight) ruled.height = kMinHeight;
  return ruled;
}

float RuledHeight(Size outer, const Twips& twips) {
  const float height = RuledSize(outer).height;
  for (const float limit : {kMinHeight, kMaxHeight}) {
    // At 96 dpi, 410 twips rounds to 27 pixels, as kMinHeight's 405 does, so 405 is returned.
    if (twips.ToPixels(height) == twips.ToPixels(limit)) return limit;
  }
  return height;
}

}  // namespace countdown::geometry
