/*
 * Turns the frame's twips constants into pixels, lays the frame's rectangles out for a window size
 * from those pixels, and finds which rectangle a point lies on. MetricsIn's result feeds PartsOf,
 * and HitTest reads the Parts that PartsOf builds.
 */
#include "frame_layout.h"

#include <algorithm>

#include "core/geometry.h"

namespace countdown::frame_layout {

Metrics MetricsIn(const Twips& twips) {
  return {.border = twips.ToPixels(geometry::kBorder),
          .caption = twips.ToPixels(geometry::kCaptionHeight),
          .icon = twips.ToPixels(geometry::kCaptionIcon),
          .buttonWidth = twips.ToPixels(geometry::kCloseButton.width),
          .buttonHeight = twips.ToPixels(geometry::kCloseButton.height),
          .gap = twips.ToPixels(geometry::kCaptionGap)};
}

Parts PartsOf(const Metrics& metrics, int width, int height) {
  Parts parts;
  parts.caption = {metrics.border, metrics.border, width - 2 * metrics.border, metrics.caption};
  const Rect& caption = parts.caption;
  // The icon sits one gap in from the caption's left edge and is centred vertically, with odd
  // leftovers rounding down. At 96 dpi the caption is 19 high and the icon 16, so the icon's top
  // is 4 + (19 - 16) / 2 = 5.
  parts.icon = {caption.left + metrics.gap, caption.top + (caption.height - metrics.icon) / 2,
                metrics.icon, metrics.icon};
  parts.closeButton = {caption.Right() - metrics.gap - metrics.buttonWidth,
                       caption.top + (caption.height - metrics.buttonHeight) / 2,
                       metrics.buttonWidth, metrics.buttonHeight};
  const int titleLeft = parts.icon.Right() + metrics.gap;
  // The title spans from one gap past the icon to one gap before the close button.
  parts.title = {titleLeft, caption.top, parts.closeButton.left - metrics.gap - titleLeft,
                 caption.height};
  parts.lowerEdge = {0, height - metrics.border, width, metrics.border};
  const int clientTop = metrics.border + metrics.caption;
  // Clamped at 0, so a collapsed window has an empty client area. At 96 dpi a height of 27 gives
  // 27 - 23 - 4 = 0.
  parts.client = {metrics.border, clientTop, std::max(0, width - 2 * metrics.border),
                  std::max(0, height - clientTop - metrics.border)};
  return parts;
}

Part HitTest(const Parts& parts, int x, int y) {
  // The lower edge spans the full width, corners included, so it is tested first. The button and
  // the icon lie inside the caption, so they are tested before it.
  if (parts.lowerEdge.Contains(x, y)) return Part::LowerEdge;
  if (parts.closeButton.Contains(x, y)) return Part::CloseButton;
  if (parts.icon.Contains(x, y)) return Part::Icon;
  if (parts.caption.Contains(x, y)) return Part::Caption;
  if (parts.client.Contains(x, y)) return Part::Client;
  return Part::None;
}

}  // namespace countdown::frame_layout
