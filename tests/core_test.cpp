// What both programs share: the frame in pixels at a resolution, the caption's fit over a
// measuring function, the readable colour, the count as text.
#include <gtest/gtest.h>

#include <cmath>

#include <array>
#include <cstdint>
#include <limits>
#include <string>

#include "core/caption_fit.h"
#include "core/contrast.h"
#include "core/count_text.h"
#include "core/frame_layout.h"
#include "core/geometry.h"

namespace countdown {
namespace {

TEST(FrameLayout, RoundsEachLengthToTheNearestPixelAndLaysThePartsOut) {
  using frame_layout::Metrics;
  const struct {
    double dpi;
    Metrics metrics;
    int width, collapsed, expanded;
  } cases[] = {
      {96, {4, 19, 16, 16, 14, 2}, 115, 27, 46},
      // 1725 twips are 143.75 pixels, 60 are 5, 285 are 23.75.
      {120, {5, 24, 20, 20, 18, 3}, 144, 34, 58},
      {144, {6, 29, 24, 24, 21, 3}, 173, 41, 69},
      {192, {8, 38, 32, 32, 28, 4}, 230, 54, 92},
  };
  for (const auto& c : cases) {
    const Twips twips(c.dpi);
    EXPECT_EQ(frame_layout::MetricsIn(twips), c.metrics) << c.dpi;
    EXPECT_EQ(twips.ToPixels(geometry::kWidth), c.width) << c.dpi;
    EXPECT_EQ(twips.ToPixels(geometry::kMinHeight), c.collapsed) << c.dpi;
    EXPECT_EQ(twips.ToPixels(geometry::kMaxHeight), c.expanded) << c.dpi;
  }
  // At 96 dpi, collapsed and expanded: icon, title and button side by side in the caption bar,
  // the client area under it, the lower edge the whole width.
  const Metrics metrics = frame_layout::MetricsIn(Twips(96));
  const frame_layout::Parts collapsed = frame_layout::PartsOf(metrics, 115, 27);
  EXPECT_EQ(collapsed.caption, (frame_layout::Rect{4, 4, 107, 19}));
  EXPECT_EQ(collapsed.icon, (frame_layout::Rect{6, 5, 16, 16}));
  EXPECT_EQ(collapsed.closeButton, (frame_layout::Rect{93, 6, 16, 14}));
  EXPECT_EQ(collapsed.title, (frame_layout::Rect{24, 4, 67, 19}));
  EXPECT_EQ(collapsed.lowerEdge, (frame_layout::Rect{0, 23, 115, 4}));
  EXPECT_EQ(collapsed.client, (frame_layout::Rect{4, 23, 107, 0}));
  EXPECT_EQ(frame_layout::PartsOf(metrics, 115, 46).client, (frame_layout::Rect{4, 23, 107, 19}));
  using frame_layout::Part;
  const struct {
    int x, y;
    Part part;
  } hits[] = {
      {0, 26, Part::LowerEdge},   {114, 23, Part::LowerEdge},   {6, 5, Part::Icon},
      {21, 20, Part::Icon},       {22, 5, Part::Caption},       {92, 10, Part::Caption},
      {93, 6, Part::CloseButton}, {108, 19, Part::CloseButton}, {109, 10, Part::Caption},
      {2, 10, Part::None},        {112, 10, Part::None},        {1, 1, Part::None},
  };
  for (const auto& h : hits) {
    EXPECT_EQ(frame_layout::HitTest(collapsed, h.x, h.y), h.part) << h.x << ", " << h.y;
  }
  EXPECT_EQ(frame_layout::HitTest(frame_layout::PartsOf(metrics, 115, 46), 50, 30), Part::Client);
}

// A font whose digits are `digitWidth` wide, a minus sign 4, in proportion to its stretch and
// size (its own size is 10 pixels); 8 is the widest digit.
double Measure(const caption_fit::Face& face, std::string_view text) {
  double width = 0;
  for (const char c : text) width += c == '-' ? 4 : (c == '8' ? 7 : 6);
  const int size = face.pixelSize == 0 ? 10 : face.pixelSize;
  return width * face.stretch / 100.0 * size / 10.0;
}

TEST(CaptionFit, TakesTheOwnFaceThenNarrowerThenSmallerAndNeverWiderThanTheRoom) {
  using caption_fit::Face;
  const auto own = [] { return 10; };
  EXPECT_EQ(caption_fit::ShapeOf("-30706972185"), "-00000000000");
  // 11 digits, each as wide as an 8: 77 pixels in the own face, 57.75 condensed.
  EXPECT_EQ(caption_fit::Fit("00000000000", 77, own, Measure), (Face{100, 0}));
  EXPECT_EQ(caption_fit::Fit("00000000000", 76, own, Measure), (Face{caption_fit::kCondensed, 0}));
  EXPECT_EQ(caption_fit::Fit("00000000000", 57.75, own, Measure),
            (Face{caption_fit::kCondensed, 0}));
  // Smaller, and as large as fits: 13 characters at 75 % are 64.5 pixels at size 10.
  for (const double room : {64.0, 58.0, 51.6, 40.0, 13.0}) {
    const Face face = caption_fit::Fit("-000000000000", room, own, Measure);
    EXPECT_EQ(face.stretch, caption_fit::kCondensed) << room;
    EXPECT_LE(Measure(face, "-888888888888"), room) << room;
    const Face larger{face.stretch, face.pixelSize + 1};
    EXPECT_GT(Measure(larger, "-888888888888"), room) << room;
  }
  // Hinted, glyphs grow by whole pixels, not in proportion: the size the room gives in proportion
  // may be a pixel or two short of what fits.
  const auto hinted = [](const Face& face, std::string_view text) {
    const int size = face.pixelSize == 0 ? 10 : face.pixelSize;
    return static_cast<double>(std::ssize(text)) * std::floor(0.6 * size * face.stretch / 100.0);
  };
  for (double room = 20; room <= 60; room += 1) {
    const Face face = caption_fit::Fit("0000000000", room, own, hinted);
    if (face.pixelSize == 0) continue;
    EXPECT_LE(hinted(face, "0000000000"), room) << room;
    EXPECT_GT(hinted(Face{face.stretch, face.pixelSize + 1}, "0000000000"), room) << room;
  }
  // Down to 1 pixel, and no further, however small the room.
  EXPECT_EQ(caption_fit::Fit("000", 0.5, own, Measure).pixelSize, 1);
}

TEST(Contrast, KeepsAReadablePreferenceElseTheBestOtherElseBlackOrWhite) {
  using contrast::Rgb;
  EXPECT_DOUBLE_EQ(contrast::Ratio(contrast::kBlack, contrast::kWhite), 21);
  EXPECT_DOUBLE_EQ(contrast::Ratio({0, 128, 128}, {0, 128, 128}), 1);
  EXPECT_NEAR(contrast::Ratio({255, 255, 255}, {48, 140, 198}), 3.69, 0.01);  // white on Qt's blue
  const Rgb blue{48, 140, 198};
  const std::array<Rgb, 3> others{Rgb{200, 200, 200}, Rgb{10, 10, 10}, Rgb{60, 60, 60}};
  EXPECT_EQ(contrast::ReadableText({0, 0, 128}, contrast::kWhite, others), contrast::kWhite);
  EXPECT_EQ(contrast::ReadableText(blue, contrast::kWhite, others), (Rgb{10, 10, 10}));
  const std::array<Rgb, 1> grey{Rgb{128, 128, 128}};
  EXPECT_EQ(contrast::ReadableText({90, 90, 90}, {100, 100, 100}, grey), contrast::kWhite);
  EXPECT_EQ(contrast::ReadableText({170, 170, 170}, {150, 150, 150}, grey), contrast::kBlack);
}

TEST(CountText, PlainDecimalDigitsWithALeadingMinus) {
  EXPECT_EQ(CountText(30706972185).View(), "30706972185");
  EXPECT_EQ(CountText(0).View(), "0");
  EXPECT_EQ(CountText(-1).View(), "-1");
  EXPECT_EQ(CountText(std::numeric_limits<std::int64_t>::min()).View(), "-9223372036854775808");
}

}  // namespace
}  // namespace countdown
