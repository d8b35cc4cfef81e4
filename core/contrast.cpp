/*
 * Chooses a text colour for a background by WCAG 2 contrast. RelativeLuminance undoes the sRGB
 * curve on each channel and weights the three channels. Ratio compares two of these luminances.
 * ReadableText tries the preferred colour first, then the strongest of the others, then black or
 * white.
 */
#include "contrast.h"

#include <algorithm>
#include <cmath>

namespace countdown::contrast {
namespace {

double RelativeLuminance(Rgb colour) {
  const auto linear = [](std::uint8_t value) {
    const double channel = value / 255.0;
    // Channels at or below 0.04045 are already linear and are only scaled; above that, the power
    // curve is undone, so 255 gives 1.0.
    return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * linear(colour.red) + 0.7152 * linear(colour.green) + 0.0722 * linear(colour.blue);
}

}  // namespace

double Ratio(Rgb one, Rgb other) {
  const double first = RelativeLuminance(one);
  const double second = RelativeLuminance(other);
  return (std::max(first, second) + 0.05) / (std::min(first, second) + 0.05);
}

Rgb ReadableText(Rgb background, Rgb preferred, std::span<const Rgb> others) {
  const auto contrast = [background](Rgb text) { return Ratio(text, background); };
  if (contrast(preferred) >= kReadable) return preferred;
  Rgb best = preferred;
  for (const Rgb candidate : others) {
    // Strictly greater: on a tie, the colour found first stays, and `preferred` stays over any
    // other that only equals it.
    if (contrast(candidate) > contrast(best)) best = candidate;
  }
  if (contrast(best) >= kReadable) return best;
  // One of the two always reads: no colour stands less than 4.58 from both.
  return contrast(kBlack) >= contrast(kWhite) ? kBlack : kWhite;
}

}  // namespace countdown::contrast
