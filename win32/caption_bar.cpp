/*
 * Draws the window's own frame and caption bar and answers Windows' hit tests against them. Lay
 * rebuilds the metrics, the bold caption font, its pixel size and the icon when the dpi or the
 * fonts change. On every call it then recomputes the parts for the window size and calls Fit.
 * SetTitle also calls Fit, which picks a caption_fit face for the title's shape within the title
 * room and remembers the shape and room, so that unchanged input skips measuring. Press, Drag and
 * Release track the close button in closeHeld_ and closeDown_, and Paint reads these to draw it
 * pushed.
 */
#include "caption_bar.h"

#include <algorithm>
#include <array>
#include <optional>
#include <utility>

#include "core/contrast.h"
#include "core/twips.h"

namespace countdown::win32 {
namespace {

contrast::Rgb ToRgb(COLORREF colour) {
  return {GetRValue(colour), GetGValue(colour), GetBValue(colour)};
}

// frame_layout::Rect holds a left, top, width and height; RECT wants right and bottom edges.
RECT ToRect(const frame_layout::Rect& rect) {
  return {rect.left, rect.top, rect.Right(), rect.Bottom()};
}

// The screen's device context with `font` selected, for measuring.
class Measuring {
 public:
  // dc_ is declared before old_, so it is already set when SelectObject runs in the initializer
  // list.
  explicit Measuring(HFONT font) : dc_(GetDC(nullptr)), old_(SelectObject(dc_, font)) {}
  ~Measuring() {
    // The original object goes back into the screen DC before the DC is released.
    SelectObject(dc_, old_);
    ReleaseDC(nullptr, dc_);
  }
  // A copy would restore and release the same DC twice.
  Measuring(const Measuring&) = delete;
  Measuring& operator=(const Measuring&) = delete;

  TEXTMETRICW Metrics() const {
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc_, &metrics);
    return metrics;
  }
  double Width(std::string_view text) const {
    SIZE size{};
    // Width in pixels of narrow text; it stays 0 if the call fails, because size starts zeroed.
    GetTextExtentPoint32A(dc_, text.data(), static_cast<int>(text.size()), &size);
    return size.cx;
  }

 private:
  HDC dc_;
  HGDIOBJ old_;
};

}  // namespace

CaptionBar::~CaptionBar() {
  if (icon_ != nullptr) DestroyIcon(icon_);
}

void CaptionBar::Lay(UINT dpi, int width, int height, bool fontsChanged) {
  // dpi_ starts at 0, so the first call always enters this branch.
  if (dpi != dpi_ || fontsChanged) {
    dpi_ = dpi;
    metrics_ = frame_layout::MetricsIn(Twips(dpi));
    captionFont_ = CaptionFont(dpi);
    captionFont_.lfWeight = FW_BOLD;
    const Font own(captionFont_);
    const TEXTMETRICW metrics = Measuring(own.Handle()).Metrics();
    // Cell height minus internal leading: the font's character height in pixels, which the fit is
    // handed as the font's own size.
    ownPixelSize_ = metrics.tmHeight - metrics.tmInternalLeading;
    // The previous icon is destroyed before a new one is loaded at the new dpi's icon size.
    if (icon_ != nullptr) DestroyIcon(icon_);
    icon_ = static_cast<HICON>(LoadImageW(instance_, MAKEINTRESOURCEW(1), IMAGE_ICON, metrics_.icon,
                                          metrics_.icon, LR_DEFAULTCOLOR));
    // No room is ever -1 wide, so the next Fit cannot reuse the old face.
    fittedRoom_ = -1;
  }
  parts_ = frame_layout::PartsOf(metrics_, width, height);
  Fit();
}

bool CaptionBar::SetTitle(std::string_view title) {
  if (title == title_) return false;
  title_ = title;
  Fit();
  return true;
}

Font CaptionBar::FontOf(const caption_fit::Face& face) const {
  LOGFONTW description = captionFont_;
  // A negative lfHeight asks for character height rather than cell height; a pixelSize of 0 keeps
  // the caption font's height.
  if (face.pixelSize > 0) description.lfHeight = -face.pixelSize;
  if (face.stretch != 100) {
    // Narrowed: characters of that share of the font's own average width.
    const Font plain(description);
    const LONG average = Measuring(plain.Handle()).Metrics().tmAveCharWidth;
    // An average of 8 at stretch 75 gives 6; an average of 1 at stretch 50 would give 0, which
    // LOGFONT reads as the default width, hence the floor of 1.
    description.lfWidth = std::max(1L, average * face.stretch / 100);
  }
  return Font(description);
}

void CaptionBar::Fit() {
  // Fit needs captionFont_ and parts_, which only Lay sets.
  if (dpi_ == 0) return;  // not laid out yet
  std::string shape = caption_fit::ShapeOf(title_);
  if (shape == fittedShape_ && parts_.title.width == fittedRoom_) return;
  // The fit measures each face a dozen times in a row: its font is made once.
  std::optional<std::pair<caption_fit::Face, Font>> made;
  const auto measure = [&](const caption_fit::Face& face, std::string_view text) {
    // Only the most recent face's font is kept: a run of measurements with one face creates one
    // font, and a new face replaces it.
    if (!made || made->first != face) made.emplace(face, FontOf(face));
    return Measuring(made->second.Handle()).Width(text);
  };
  const caption_fit::Face face = caption_fit::Fit(
      shape, parts_.title.width, [this] { return ownPixelSize_; }, measure);
  // The chosen face gets a font of its own, apart from the one cached in `made`.
  font_ = FontOf(face);
  fittedShape_ = std::move(shape);
  fittedRoom_ = parts_.title.width;
}

LRESULT CaptionBar::HitTest(POINT point) const {
  switch (frame_layout::HitTest(parts_, point.x, point.y)) {
    case frame_layout::Part::LowerEdge:
      return HTBOTTOM;
    case frame_layout::Part::Caption:
      return HTCAPTION;
    case frame_layout::Part::Icon:
      return HTSYSMENU;
    case frame_layout::Part::CloseButton:  // pressed and let go in the window's own messages
    case frame_layout::Part::Client:
      return HTCLIENT;
    case frame_layout::Part::None:
      break;
  }
  return HTBORDER;  // the side and top borders do not size the window
}

bool CaptionBar::Press(POINT point) {
  // closeDown_ decides whether Paint draws the button pushed.
  closeHeld_ = closeDown_ = parts_.closeButton.Contains(point.x, point.y);
  return closeHeld_;
}

void CaptionBar::Drag(POINT point) {
  // While the press is held, the button pops up off it and is pushed again on it; without a press
  // it stays up.
  closeDown_ = closeHeld_ && parts_.closeButton.Contains(point.x, point.y);
}

bool CaptionBar::Release(POINT point) {
  // A click needs both the press and the release on the close button.
  const bool clicked = closeHeld_ && parts_.closeButton.Contains(point.x, point.y);
  closeHeld_ = closeDown_ = false;
  return clicked;
}

void CaptionBar::Paint(HDC dc) const {
  RECT whole{0, 0, parts_.lowerEdge.width, parts_.lowerEdge.Bottom()};
  FillRect(dc, &whole, GetSysColorBrush(COLOR_BTNFACE));
  DrawEdge(dc, &whole, EDGE_RAISED, BF_RECT);

  // Like Windows' own caption, and the count at least 4.5:1 against it.
  const COLORREF background = GetSysColor(active_ ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION);
  const COLORREF preferred = GetSysColor(active_ ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT);
  // The five fallbacks must match the list below: at() throws if the list outgrows the array.
  std::array<contrast::Rgb, 5> others{};
  std::size_t i = 0;
  for (const int index : {COLOR_WINDOWTEXT, COLOR_BTNTEXT, COLOR_HIGHLIGHTTEXT, COLOR_CAPTIONTEXT,
                          COLOR_INACTIVECAPTIONTEXT}) {
    others.at(i++) = ToRgb(GetSysColor(index));
  }
  const contrast::Rgb text = contrast::ReadableText(ToRgb(background), ToRgb(preferred), others);
  const RECT caption = ToRect(parts_.caption);
  // The stock DC brush paints in the colour just set, so no brush is created or deleted.
  SetDCBrushColor(dc, background);
  FillRect(dc, &caption, static_cast<HBRUSH>(GetStockObject(DC_BRUSH)));

  const frame_layout::Rect& icon = parts_.icon;
  if (icon_ != nullptr) {
    DrawIconEx(dc, icon.left, icon.top, icon_, icon.width, icon.height, 0, nullptr, DI_NORMAL);
  }
  RECT close = ToRect(parts_.closeButton);
  DrawFrameControl(dc, &close, DFC_CAPTION, DFCS_CAPTIONCLOSE | (closeDown_ ? DFCS_PUSHED : 0U));

  // The font fits the title: nothing is cut, the clip only keeps it off the buttons.
  const RECT room = ToRect(parts_.title);
  const HGDIOBJ old = SelectObject(dc, font_.Handle());
  TEXTMETRICW metrics{};
  GetTextMetricsW(dc, &metrics);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, RGB(text.red, text.green, text.blue));
  // Centres the text cell vertically: a title room 20 pixels high with a 16-pixel font puts the
  // text 2 pixels below the room's top.
  const int top = room.top + (parts_.title.height - metrics.tmHeight) / 2;
  ExtTextOutA(dc, room.left, top, ETO_CLIPPED, &room, title_.data(),
              static_cast<UINT>(title_.size()), nullptr);
  // The DC gets its own font back after drawing.
  SelectObject(dc, old);
}

}  // namespace countdown::win32
