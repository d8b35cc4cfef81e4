#include "x11_window_state.h"

#include <algorithm>
#include <vector>

#include "x11_connection.h"

namespace countdown::frame::x11 {
namespace {

// The states the window manager says `window` is in (_NET_WM_STATE).
std::vector<xcb_atom_t> States(Connection& c, WId window) {
  const Owned<xcb_get_property_reply_t> state(
      xcb_get_property_reply(c.x,
                             xcb_get_property(c.x, 0, static_cast<xcb_window_t>(window),
                                              c.Names().netWmState, XCB_ATOM_ATOM, 0, 64),
                             nullptr),
      &std::free);
  if (!state || state->format != 32) return {};
  const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(state.get()));
  const auto count =
      static_cast<std::size_t>(xcb_get_property_value_length(state.get())) / sizeof(xcb_atom_t);
  return {atoms, atoms + count};
}

// fluxbox deletes a window's _NET_WM_STATE as the window leaves its last state (full screen,
// maximized), and the toolkit takes no notice of a deleted state: it would believe the window
// still full screen. It is told to read the state again, as it does when WM_STATE changes.
void Heard(Connection& c, const void* event) {
  if ((static_cast<const xcb_generic_event_t*>(event)->response_type & 0x7f) !=
      XCB_PROPERTY_NOTIFY) {
    return;
  }
  const auto& deleted = *static_cast<const xcb_property_notify_event_t*>(event);
  if (deleted.state != XCB_PROPERTY_DELETE || deleted.atom != c.Names().netWmState) return;
  c.TellToolkitChanged(deleted.window, c.Names().wmState);
  xcb_flush(c.x);
}
[[maybe_unused]] const bool kListening = ListenFromStart(Heard);

}  // namespace

std::optional<bool> KeptAbove(WId window) {
  Connection* const c = Connection::Get();
  if (c == nullptr || !c->Offers(c->Names().above)) return {};
  return std::ranges::count(States(*c, window), c->Names().above) > 0;
}

bool SizedByWindowManager(WId window) {
  Connection* const c = Connection::Get();
  if (c == nullptr) return false;
  return std::ranges::any_of(States(*c, window), [c](xcb_atom_t state) {
    return std::ranges::count(c->Names().sized, state) > 0;
  });
}

void KeepAbove(WId window, bool above) {
  Connection* const c = Connection::Get();
  if (c == nullptr) return;
  // _NET_WM_STATE: remove (0) or add (1) the state.
  c->AskWindowManager(static_cast<xcb_window_t>(window), c->Names().netWmState,
                      {above ? 1U : 0U, c->Names().above, 0, Connection::kFromApplication, 0});
}

}  // namespace countdown::frame::x11
