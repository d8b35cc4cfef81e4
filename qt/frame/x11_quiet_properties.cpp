#include "x11_quiet_properties.h"

#include <chrono>
#include <cstdint>
#include <map>

#include "x11_connection.h"

namespace countdown::frame::x11 {
namespace {

// The windows whose own property changes the toolkit hears only for a while after they are
// mapped, unmapped, reparented, moved or resized.
struct Quieted {
  std::uint32_t listening = 0;  // the toolkit's own event mask for the window
  bool quiet = false;
  std::chrono::steady_clock::time_point stirred = std::chrono::steady_clock::now();
};
std::map<xcb_window_t, Quieted> quieted;

// A window manager changes a window's state (minimized, maximized, full screen) and frame as it
// maps, unmaps, reparents, moves or resizes it, though not always before. So from each of these
// on, the toolkit hears the window's property changes again; and it is told that the state and
// the frame changed, so that it reads what was changed while it was not listening.
void Stirred(Connection& c, xcb_window_t window) {
  const auto found = quieted.find(window);
  if (found == quieted.end()) return;
  Quieted& entry = found->second;
  entry.stirred = std::chrono::steady_clock::now();
  if (!entry.quiet) return;
  entry.quiet = false;
  xcb_change_window_attributes(c.x, window, XCB_CW_EVENT_MASK, &entry.listening);
  for (const xcb_atom_t atom : {c.Names().wmState, c.Names().frameExtents}) {
    c.TellToolkitChanged(window, atom);
  }
  xcb_flush(c.x);
}

void Heard(Connection& c, const void* event) {
  switch (static_cast<const xcb_generic_event_t*>(event)->response_type & 0x7f) {
    case XCB_MAP_NOTIFY:
      Stirred(c, static_cast<const xcb_map_notify_event_t*>(event)->window);
      break;
    case XCB_UNMAP_NOTIFY:
      Stirred(c, static_cast<const xcb_unmap_notify_event_t*>(event)->window);
      break;
    case XCB_REPARENT_NOTIFY:
      Stirred(c, static_cast<const xcb_reparent_notify_event_t*>(event)->window);
      break;
    case XCB_CONFIGURE_NOTIFY:
      Stirred(c, static_cast<const xcb_configure_notify_event_t*>(event)->window);
      break;
    default:
      break;
  }
}
[[maybe_unused]] const bool kListening = ListenFromStart(Heard);

}  // namespace

bool QuietProperties(WId window) {
  Connection* const c = Connection::Get();
  if (c == nullptr) return false;
  const auto id = static_cast<xcb_window_t>(window);
  Quieted& entry = quieted[id];
  constexpr std::chrono::seconds kStill{2};
  if (entry.quiet || std::chrono::steady_clock::now() - entry.stirred < kStill) return true;
  const Owned<xcb_get_window_attributes_reply_t> attributes(
      xcb_get_window_attributes_reply(c->x, xcb_get_window_attributes(c->x, id), nullptr),
      &std::free);
  if (!attributes) return true;
  entry.listening = attributes->your_event_mask;
  const std::uint32_t quiet = entry.listening & ~std::uint32_t{XCB_EVENT_MASK_PROPERTY_CHANGE};
  xcb_change_window_attributes(c->x, id, XCB_CW_EVENT_MASK, &quiet);
  entry.quiet = true;
  return true;
}

}  // namespace countdown::frame::x11
