#include "x11_size_hints.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
#include <utility>

#include "x11_connection.h"

namespace countdown::frame::x11 {
namespace {

// The limits held for each window.
std::map<xcb_window_t, std::pair<QSize, QSize>> held;

// Writes `window`'s size hints with the limits held for it, and no size steps, where the
// toolkit's differ.
void WriteSizeHints(Connection& c, xcb_window_t window) {
  const auto found = held.find(window);
  if (found == held.end()) return;
  const auto [minimum, maximum] = found->second;
  // The hints are 18 32-bit fields; the first says which of the others are set. The toolkit's own
  // are kept but for the limits and the size steps: it asks for sizes in steps of whole logical
  // pixels, which at a fractional ratio of device pixels reach only some sizes.
  constexpr std::size_t kFields = 18;
  constexpr std::uint32_t kMinSize = 1U << 4, kMaxSize = 1U << 5, kResizeIncrement = 1U << 6,
                          kBaseSize = 1U << 8;
  std::array<std::uint32_t, kFields> fields{};
  const Owned<xcb_get_property_reply_t> hints(
      xcb_get_property_reply(c.x,
                             xcb_get_property(c.x, 0, window, XCB_ATOM_WM_NORMAL_HINTS,
                                              XCB_ATOM_WM_SIZE_HINTS, 0, kFields),
                             nullptr),
      &std::free);
  if (hints && hints->format == 32) {
    const auto bytes = std::min<std::size_t>(
        sizeof fields, static_cast<std::size_t>(xcb_get_property_value_length(hints.get())));
    std::memcpy(fields.data(), xcb_get_property_value(hints.get()), bytes);
  }
  const std::array<std::uint32_t, kFields> toolkits = fields;
  fields[0] = (fields[0] & ~(kResizeIncrement | kBaseSize)) | kMinSize | kMaxSize;
  fields[5] = static_cast<std::uint32_t>(minimum.width());
  fields[6] = static_cast<std::uint32_t>(minimum.height());
  fields[7] = static_cast<std::uint32_t>(maximum.width());
  fields[8] = static_cast<std::uint32_t>(maximum.height());
  if (fields == toolkits) return;
  xcb_change_property(c.x, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_NORMAL_HINTS,
                      XCB_ATOM_WM_SIZE_HINTS, 32, kFields, fields.data());
  xcb_flush(c.x);
}

// The toolkit writes its own size hints as it maps the window, and whenever the ratio of device
// pixels changes: the window's limits are put back at once.
void Heard(Connection& c, const void* event) {
  if ((static_cast<const xcb_generic_event_t*>(event)->response_type & 0x7f) !=
      XCB_PROPERTY_NOTIFY) {
    return;
  }
  const auto& change = *static_cast<const xcb_property_notify_event_t*>(event);
  if (change.atom == XCB_ATOM_WM_NORMAL_HINTS) WriteSizeHints(c, change.window);
}
[[maybe_unused]] const bool kListening = ListenFromStart(Heard);

}  // namespace

bool HoldSizeHints(WId window, QSize minimum, QSize maximum) {
  Connection* const c = Connection::Get();
  if (c == nullptr) return false;
  const auto id = static_cast<xcb_window_t>(window);
  held[id] = std::pair{minimum, maximum};
  WriteSizeHints(*c, id);
  return true;
}

}  // namespace countdown::frame::x11
