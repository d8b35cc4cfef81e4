#include "caption_fit.h"

#include <algorithm>

namespace countdown::caption_fit {

std::string ShapeOf(std::string_view title) {
  std::string shape(title);
  std::replace_if(
      shape.begin(), shape.end(), [](char c) { return c >= '0' && c <= '9'; }, '0');
  return shape;
}

double WidestWidth(std::string_view shape, const Face& face, const Measure& measure) {
  char widest = '0';
  double widestWidth = measure(face, std::string_view(&widest, 1));
  for (char digit = '1'; digit <= '9'; ++digit) {
    if (const double w = measure(face, std::string_view(&digit, 1)); w > widestWidth) {
      widest = digit;
      widestWidth = w;
    }
  }
  std::string text(shape);
  std::replace(text.begin(), text.end(), '0', widest);
  return measure(face, text);
}

Face Fit(std::string_view shape, double room, const std::function<int()>& ownPixelSize,
         const Measure& measure) {
  // Each digit as the face's widest, so that no count of this shape is wider than what is fitted.
  const auto width = [&shape, &measure](const Face& face) {
    return WidestWidth(shape, face, measure);
  };
  Face face;
  for (const int stretch : {100, kCondensed}) {
    face.stretch = stretch;
    if (width(face) <= room) return face;
  }
  // Smaller at the narrowest width: the size in proportion to the room, then checked both ways,
  // as hinted glyphs do not grow in proportion to their size.
  const int own = std::max(1, ownPixelSize());
  face.pixelSize = own;
  face.pixelSize = std::clamp(static_cast<int>(own * room / width(face)), 1, own);
  for (Face larger = face; ++larger.pixelSize < own && width(larger) <= room;) face = larger;
  while (face.pixelSize > 1 && width(face) > room) --face.pixelSize;
  return face;
}

}  // namespace countdown::caption_fit
