/*
 * Carries the frame's X11 requests and queries over the connection that Connection::Get returns;
 * the functions answer empty or false, or do nothing, when that is null, and the #else branch
 * built without COUNTDOWN_WITH_XCB answers the same way. Window-manager requests go as 32-bit
 * client messages to the root window and are flushed at once, while queries wait on a reply that
 * Owned frees with std::free. Per-window state lives on the connection in kept and quieted, by
 * window id: some calls store callbacks, limits, a sequence number or the quiet state there, and
 * ReportedSize reads it back.
 */
#include "x11_window_manager.h"

#ifdef COUNTDOWN_WITH_XCB
#include <xcb/xcb.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <utility>
#include <vector>

#include "x11_connection.h"

namespace countdown::frame::x11 {

namespace {
// _NET_WM_MOVERESIZE's directions, and where the request comes from.
constexpr std::uint32_t kSizeBottom = 5, kMove = 8, kMoveKeyboard = 10, kFromApplication = 1;

// Sends `window`'s window manager a _NET_WM_MOVERESIZE request; returns its sequence number.
std::uint32_t AskMoveResize(Connection& c, WId window, QPoint at, std::uint32_t direction,
                            std::uint32_t button) {
  // Zeroing the whole event leaves its sequence field and any unused bytes at zero; xcb_send_event
  // sends its 32 bytes as they stand.
  xcb_client_message_event_t message{};
  message.response_type = XCB_CLIENT_MESSAGE;
  message.format = 32;
  message.window = static_cast<xcb_window_t>(window);
  message.type = c.Names().moveResize;
  // Root coordinates are cast bit for bit: x = -5 travels as 4294967291, which reads back as -5 as
  // a signed 32-bit value.
  message.data.data32[0] = static_cast<std::uint32_t>(at.x());
  message.data.data32[1] = static_cast<std::uint32_t>(at.y());
  message.data.data32[2] = direction;
  message.data.data32[3] = button;
  message.data.data32[4] = kFromApplication;
  // Sent to the root window without propagation and selected by SubstructureRedirect and
  // SubstructureNotify, so that a window manager redirecting the root's children receives it.
  const xcb_void_cookie_t sent = xcb_send_event(
      c.x, 0, c.root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
      reinterpret_cast<const char*>(&message));
  xcb_flush(c.x);
  return sent.sequence;
}
}  // namespace

std::optional<bool> StartDrag(WId window, QPoint pressedAt, Drag drag) {
  Connection* const c = Connection::Get();
  if (c == nullptr) return {};
  if (!c->Offers(c->Names().moveResize)) return false;
  // The window manager takes the pointer over from the implicit grab of the press.
  xcb_ungrab_pointer(c->x, XCB_CURRENT_TIME);
  // Button 1 is the left one; Drag::Move maps to direction 8, and the only other value,
  // ResizeLowerEdge, to 5.
  constexpr std::uint32_t kLeftButton = 1;
  AskMoveResize(*c, window, pressedAt, drag == Drag::Move ? kMove : kSizeBottom, kLeftButton);
  return true;
}

std::optional<bool> StartKeyboardMove(WId window, QObject* context, std::function<void()> ended) {
  Connection* const c = Connection::Get();
  if (c == nullptr) return {};
  if (!c->Offers(c->Names().moveResize)) return false;
  // The same entry WatchSize fills: its context field is shared, so whichever of the two calls
  // comes later replaces the other's context.
  Connection::Kept& kept = c->kept[static_cast<xcb_window_t>(window)];
  kept.context = context;
  kept.keyboardMoveEnded = std::move(ended);
  kept.keyboardTaken = false;
  // A keyboard move has no anchor or button, so the point is (0, 0) and the button 0; the
  // request's sequence number goes into keyboardMoveSince.
  kept.keyboardMoveSince = AskMoveResize(*c, window, {}, kMoveKeyboard, 0);
  return true;
}

namespace {

// The states the window manager says `window` is in (_NET_WM_STATE).
std::vector<xcb_atom_t> States(Connection& c, WId window) {
  // Offset 0 and length 64 count 32-bit units, so at most 64 states are read, and the property is
  // not deleted.
  const Owned<xcb_get_property_reply_t> state(
      xcb_get_property_reply(c.x,
                             xcb_get_property(c.x, 0, static_cast<xcb_window_t>(window),
                                              c.Names().netWmState, XCB_ATOM_ATOM, 0, 64),
                             nullptr),
      &std::free);
  // An absent property comes back with format 0 and a failed request with no reply: both give an
  // empty list.
  if (!state || state->format != 32) return {};
  const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(state.get()));
  // The value length is in bytes: 12 bytes hold 3 atoms of 4 bytes each.
  const auto count =
      static_cast<std::size_t>(xcb_get_property_value_length(state.get())) / sizeof(xcb_atom_t);
  return {atoms, atoms + count};
}

}  // namespace

std::optional<bool> KeptAbove(WId window) {
  Connection* const c = Connection::Get();
  // Empty, not false, where Offers says the window manager lacks the above state.
  if (c == nullptr || !c->Offers(c->Names().above)) return {};
  return std::ranges::count(States(*c, window), c->Names().above) > 0;
}

bool SizedByWindowManager(WId window) {
  Connection* const c = Connection::Get();
  if (c == nullptr) return false;
  // True as soon as any listed state is among Names().sized; an unreadable property gives false.
  return std::ranges::any_of(States(*c, window), [c](xcb_atom_t state) {
    return std::ranges::count(c->Names().sized, state) > 0;
  });
}

void KeepAbove(WId window, bool above) {
  Connection* const c = Connection::Get();
  if (c == nullptr) return;
  // _NET_WM_STATE: remove (0) or add (1) the state, asked by an application (1).
  xcb_client_message_event_t message{};
  message.response_type = XCB_CLIENT_MESSAGE;
  message.format = 32;
  message.window = static_cast<xcb_window_t>(window);
  message.type = c->Names().netWmState;
  message.data.data32[0] = above ? 1 : 0;
  message.data.data32[1] = c->Names().above;
  message.data.data32[3] = kFromApplication;
  xcb_send_event(c->x, 0, c->root,
                 XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                 reinterpret_cast<const char*>(&message));
  xcb_flush(c->x);
}

std::optional<QPoint> LastPress() {
  Connection* const c = Connection::Get();
  return c != nullptr ? c->lastPress : std::nullopt;
}

std::optional<QPoint> LastPointer() {
  Connection* const c = Connection::Get();
  return c != nullptr ? c->lastPointer : std::nullopt;
}

void AskAhead() { (void)Connection::Get(); }

bool HoldSizeHints(WId window, QSize minimum, QSize maximum) {
  Connection* const c = Connection::Get();
  if (c == nullptr) return false;
  const auto id = static_cast<xcb_window_t>(window);
  // The limits are stored first, so that WriteSizeHints finds them now and on any later run for
  // the window.
  c->kept[id].limits = std::pair{minimum, maximum};
  c->WriteSizeHints(id);
  return true;
}

void WatchSize(WId window, QObject* context, std::function<void()> resized) {
  Connection* const c = Connection::Get();
  if (c == nullptr) return;
  Connection::Kept& kept = c->kept[static_cast<xcb_window_t>(window)];
  kept.context = context;
  kept.resized = std::move(resized);
}

std::optional<PointerState> Pointer() {
  Connection* const c = Connection::Get();
  if (c == nullptr) return {};
  // A round trip: the reply's root_x and root_y place the pointer on the root window, and the
  // Button1 bit of mask says whether the left button is down.
  const Owned<xcb_query_pointer_reply_t> pointer(
      xcb_query_pointer_reply(c->x, xcb_query_pointer(c->x, c->root), nullptr), &std::free);
  if (!pointer) return {};
  return PointerState{QPoint(pointer->root_x, pointer->root_y),
                      (pointer->mask & XCB_BUTTON_MASK_1) != 0};
}

std::optional<QPoint> Position(WId window) {
  Connection* const c = Connection::Get();
  if (c == nullptr) return {};
  // Translating the window's own (0, 0) into root coordinates gives the corner of the window
  // itself, inside any frame the window manager adds.
  const Owned<xcb_translate_coordinates_reply_t> at(
      xcb_translate_coordinates_reply(
          c->x, xcb_translate_coordinates(c->x, static_cast<xcb_window_t>(window), c->root, 0, 0),
          nullptr),
      &std::free);
  if (!at) return {};
  return QPoint(at->dst_x, at->dst_y);
}

bool Configure(WId window, std::optional<QPoint> position, std::optional<QSize> size) {
  Connection* const c = Connection::Get();
  if (c == nullptr) return false;
  // X takes the values in the order of their mask bits, x, y, width, height, as they are appended:
  // a size alone gives mask WIDTH|HEIGHT and values {w, h}.
  std::uint16_t mask = 0;
  std::array<std::uint32_t, 4> values{};
  std::size_t count = 0;
  if (position) {
    mask |= XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y;
    values[count++] = static_cast<std::uint32_t>(position->x());
    values[count++] = static_cast<std::uint32_t>(position->y());
  }
  if (size) {
    mask |= XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT;
    values[count++] = static_cast<std::uint32_t>(size->width());
    values[count++] = static_cast<std::uint32_t>(size->height());
  }
  // With neither given, the mask is 0, an empty configure is still sent, and true is returned.
  xcb_configure_window(c->x, static_cast<xcb_window_t>(window), mask, values.data());
  xcb_flush(c->x);
  return true;
}

std::optional<QSize> ReportedSize(WId window) {
  Connection* const c = Connection::Get();
  if (c == nullptr) return {};
  return c->kept[static_cast<xcb_window_t>(window)].size;
}

void AnnounceGeometry(WId window) {
  Connection* const c = Connection::Get();
  if (c == nullptr) return;
  const auto id = static_cast<xcb_window_t>(window);
  // Position, size and border stay zero here; above_sibling carries Connection::kAnnounced,
  // marking the event as this announcement.
  xcb_configure_notify_event_t notify{};
  notify.response_type = XCB_CONFIGURE_NOTIFY;
  notify.event = id;
  notify.window = id;
  notify.above_sibling = Connection::kAnnounced;
  c->Send(id, XCB_EVENT_MASK_STRUCTURE_NOTIFY, notify);
  xcb_flush(c->x);
}

bool QuietProperties(WId window) {
  Connection* const c = Connection::Get();
  if (c == nullptr) return false;
  const auto id = static_cast<xcb_window_t>(window);
  Connection::Quieted& entry = c->quieted[id];
  constexpr std::chrono::seconds kStill{2};
  // Already quiet, or stirred less than two seconds ago, gives true with nothing sent: stirred at
  // 0 s, a call at 1.5 s does nothing, and one at 2.1 s goes on.
  if (entry.quiet || std::chrono::steady_clock::now() - entry.stirred < kStill) return true;
  const Owned<xcb_get_window_attributes_reply_t> attributes(
      xcb_get_window_attributes_reply(c->x, xcb_get_window_attributes(c->x, id), nullptr),
      &std::free);
  if (!attributes) return true;
  // your_event_mask is this connection's own selection; only PropertyChange is dropped from it,
  // and with no flush the change leaves with the connection's next write.
  entry.listening = attributes->your_event_mask;
  const std::uint32_t quiet = entry.listening & ~std::uint32_t{XCB_EVENT_MASK_PROPERTY_CHANGE};
  xcb_change_window_attributes(c->x, id, XCB_CW_EVENT_MASK, &quiet);
  entry.quiet = true;
  return true;
}

}  // namespace countdown::frame::x11

#else

namespace countdown::frame::x11 {
// Without xcb, each function answers as it does with no connection: empty, false or nothing.
std::optional<bool> StartDrag(WId, QPoint, Drag) { return {}; }
std::optional<bool> StartKeyboardMove(WId, QObject*, std::function<void()>) { return {}; }
std::optional<bool> KeptAbove(WId) { return {}; }
bool SizedByWindowManager(WId) { return false; }
void KeepAbove(WId, bool) {}
std::optional<PointerState> Pointer() { return {}; }
std::optional<QPoint> Position(WId) { return {}; }
std::optional<QPoint> LastPress() { return {}; }
std::optional<QPoint> LastPointer() { return {}; }
void AskAhead() {}
bool HoldSizeHints(WId, QSize, QSize) { return false; }
void WatchSize(WId, QObject*, std::function<void()>) {}
bool Configure(WId, std::optional<QPoint>, std::optional<QSize>) { return false; }
std::optional<QSize> ReportedSize(WId) { return {}; }
void AnnounceGeometry(WId) {}
bool QuietProperties(WId) { return false; }
}  // namespace countdown::frame::x11

#endif
