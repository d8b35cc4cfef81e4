/*
 * Derives the caption bar's colours from a palette: a Highlight background while active, a
 * darkened Button one otherwise, and text that contrast::ReadableText picks from the preferred
 * role and the group's five text roles. Both functions compare colours as 8-bit RGB through ToRgb.
 */
#include "caption_colours.h"

#include <QPalette>
#include <array>
#include <cstdint>

#include "core/contrast.h"

namespace countdown::frame {
namespace {
// Converts first, so colours held as HSV or other specs yield their RGB channels; alpha is
// dropped.
contrast::Rgb ToRgb(const QColor& colour) {
  const QColor rgb = colour.toRgb();
  return {static_cast<std::uint8_t>(rgb.red()), static_cast<std::uint8_t>(rgb.green()),
          static_cast<std::uint8_t>(rgb.blue())};
}
}  // namespace

double ContrastRatio(const QColor& one, const QColor& other) {
  return contrast::Ratio(ToRgb(one), ToRgb(other));
}

CaptionColours CaptionColoursOf(const QPalette& palette, bool active) {
  const QPalette::ColorGroup group = active ? QPalette::Active : QPalette::Inactive;
  const QColor background = active ? palette.color(group, QPalette::Highlight)
                                   : palette.color(group, QPalette::Button).darker(115);
  const QColor preferred =
      palette.color(group, active ? QPalette::HighlightedText : QPalette::WindowText);
  std::array<contrast::Rgb, 5> others{};
  std::size_t i = 0;
  for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText,
                                         QPalette::HighlightedText, QPalette::BrightText}) {
    others.at(i++) = ToRgb(palette.color(group, role));
  }
  const contrast::Rgb text = contrast::ReadableText(ToRgb(background), ToRgb(preferred), others);
  // When the preferred colour wins it is returned as is, keeping its alpha and spec, which a
  // rebuilt QColor would lose.
  return {.background = background,
          .text = text == ToRgb(preferred) ? preferred : QColor(text.red, text.green, text.blue)};
}

}  // namespace countdown::frame
