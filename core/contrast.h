// Colours that read: the count against its caption bar.
#pragma once

#include <cstdint>
#include <span>

namespace countdown::contrast {

struct Rgb {
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;

  friend bool operator==(const Rgb&, const Rgb&) = default;
};

inline constexpr Rgb kBlack{0, 0, 0};
inline constexpr Rgb kWhite{255, 255, 255};

// How far apart two colours stand for a reader: the ratio of their relative luminances, each plus
// 0.05, the lighter over the darker (WCAG 2). From 1 (the same) to 21 (black and white).
double Ratio(Rgb one, Rgb other);

// Text at least this far from its background reads comfortably at the caption's small size.
inline constexpr double kReadable = 4.5;

// The colour for text on `background`: `preferred` where it reads; otherwise whichever of
// `others` stands out most, where that reads; otherwise black or white.
Rgb ReadableText(Rgb background, Rgb preferred, std::span<const Rgb> others);

}  // namespace countdown::contrast
