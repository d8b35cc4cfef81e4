// How large the caption's title is drawn: in the desktop's title font where it fits, narrowed
// where it does not, and only then smaller, so that a count is never cut short.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace countdown::caption_fit {

// A face of the title font: its width in percent of its own (100, or narrowed), and its size in
// pixels (0: the title font's own size).
struct Face {
  int stretch = 100;
  int pixelSize = 0;

  friend bool operator==(const Face&, const Face&) = default;
};

// How far a font narrows before it is made smaller: a condensed face.
inline constexpr int kCondensed = 75;

// How wide `text` is drawn in `face`, in pixels.
using Measure = std::function<double(const Face& face, std::string_view text)>;

// `title` with every digit as 0: titles of the same shape take the same face, so a number keeps
// its size while it changes.
std::string ShapeOf(std::string_view title);

// How wide `shape` (a text whose digits are all 0) is drawn in `face` with each digit as the
// face's widest.
double WidestWidth(std::string_view shape, const Face& face, const Measure& measure);

// The face in which `shape` (a text whose digits are all 0) fits in `room` pixels with each digit
// drawn as the face's widest: the title font's own where it fits, then narrowed, then narrowed
// and smaller, down to 1 pixel. `ownPixelSize` gives the title font's own size, asked for only
// where the face is to be smaller.
Face Fit(std::string_view shape, double room, const std::function<int()>& ownPixelSize,
         const Measure& measure);

}  // namespace countdown::caption_fit
