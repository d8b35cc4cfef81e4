#include "x11_move_resize.h"

#include <QPointer>
#include <array>
#include <cstdint>
#include <map>
#include <utility>

#include "x11_connection.h"

namespace countdown::frame::x11 {
namespace {

// _NET_WM_MOVERESIZE's directions.
constexpr std::uint32_t kSizeBottom = 5, kMove = 8, kMoveKeyboard = 10;

// The sizes the server last reported for the windows asked about, and what to call (queued,
// with `context`) when one changes.
struct Reported {
  std::optional<QSize> size;
  QPointer<QObject> context;
  std::function<void()> resized;
};
std::map<xcb_window_t, Reported> reported;

// A keyboard move asked of the window manager: from the request on (its sequence number),
// whether the window manager has taken the keyboard for it, and what to call (queued, with
// `context`) when it gives the keyboard back.
struct KeyboardMove {
  std::uint32_t since;
  bool taken = false;
  QPointer<QObject> context;
  std::function<void()> ended;
};
std::map<xcb_window_t, KeyboardMove> keyboardMoves;

// Sends `window`'s window manager a _NET_WM_MOVERESIZE request; returns its sequence number.
std::uint32_t AskMoveResize(Connection& c, WId window, QPoint at, std::uint32_t direction,
                            std::uint32_t button) {
  return c.AskWindowManager(static_cast<xcb_window_t>(window), c.Names().moveResize,
                            {static_cast<std::uint32_t>(at.x()), static_cast<std::uint32_t>(at.y()),
                             direction, button, Connection::kFromApplication});
}

// A window manager that carries out a keyboard move takes the keyboard for it, and gives it back
// when the move ends: the window hears it lose the focus to a grab, then get it back from one.
// Grabs of the keyboard from before the request (the window's own menu, which asked for the move)
// are not the window manager's.
void KeyboardFocusMoved(const xcb_focus_in_event_t& focus, bool in, std::uint32_t sequence) {
  const auto found = keyboardMoves.find(focus.event);
  if (found == keyboardMoves.end()) return;
  KeyboardMove& move = found->second;
  if (static_cast<std::int32_t>(sequence - move.since) < 0) return;
  if (!in && focus.mode == XCB_NOTIFY_MODE_GRAB) {
    move.taken = true;
  } else if (in && focus.mode == XCB_NOTIFY_MODE_UNGRAB && move.taken) {
    const KeyboardMove ended = std::move(move);
    keyboardMoves.erase(found);
    if (ended.context) QMetaObject::invokeMethod(ended.context, ended.ended, Qt::QueuedConnection);
  }
}

void SizeReported(const xcb_configure_notify_event_t& configure) {
  const auto known = reported.find(configure.window);
  if (known == reported.end()) return;
  const QSize size(configure.width, configure.height);
  // Told once the toolkit has taken the event in: it may be of a size the toolkit's own logical
  // pixels do not tell from the last.
  if (known->second.size != size && known->second.context) {
    QMetaObject::invokeMethod(known->second.context, known->second.resized, Qt::QueuedConnection);
  }
  known->second.size = size;
}

void Heard(Connection&, const void* event) {
  const auto& generic = *static_cast<const xcb_generic_event_t*>(event);
  switch (generic.response_type & 0x7f) {
    case XCB_FOCUS_IN:
    case XCB_FOCUS_OUT:
      KeyboardFocusMoved(*static_cast<const xcb_focus_in_event_t*>(event),
                         (generic.response_type & 0x7f) == XCB_FOCUS_IN, generic.full_sequence);
      break;
    case XCB_CONFIGURE_NOTIFY:
      SizeReported(*static_cast<const xcb_configure_notify_event_t*>(event));
      break;
    default:
      break;
  }
}
[[maybe_unused]] const bool kListening = ListenFromStart(Heard);

}  // namespace

std::optional<bool> StartDrag(WId window, QPoint pressedAt, Drag drag) {
  Connection* const c = Connection::Get();
  if (c == nullptr) return {};
  if (!c->Offers(c->Names().moveResize)) return false;
  // The window manager takes the pointer over from the implicit grab of the press.
  xcb_ungrab_pointer(c->x, XCB_CURRENT_TIME);
  constexpr std::uint32_t kLeftButton = 1;
  AskMoveResize(*c, window, pressedAt, drag == Drag::Move ? kMove : kSizeBottom, kLeftButton);
  return true;
}

std::optional<bool> StartKeyboardMove(WId window, QObject* context, std::function<void()> ended) {
  Connection* const c = Connection::Get();
  if (c == nullptr) return {};
  if (!c->Offers(c->Names().moveResize)) return false;
  keyboardMoves[static_cast<xcb_window_t>(window)] =
      KeyboardMove{.since = AskMoveResize(*c, window, {}, kMoveKeyboard, 0),
                   .taken = false,
                   .context = context,
                   .ended = std::move(ended)};
  return true;
}

std::optional<QPoint> Position(WId window) {
  Connection* const c = Connection::Get();
  if (c == nullptr) return {};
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
  xcb_configure_window(c->x, static_cast<xcb_window_t>(window), mask, values.data());
  xcb_flush(c->x);
  return true;
}

std::optional<QSize> ReportedSize(WId window) {
  if (Connection::Get() == nullptr) return {};
  return reported[static_cast<xcb_window_t>(window)].size;
}

void WatchSize(WId window, QObject* context, std::function<void()> resized) {
  if (Connection::Get() == nullptr) return;
  Reported& entry = reported[static_cast<xcb_window_t>(window)];
  entry.context = context;
  entry.resized = std::move(resized);
}

void AnnounceGeometry(WId window) {
  Connection* const c = Connection::Get();
  if (c == nullptr) return;
  const auto id = static_cast<xcb_window_t>(window);
  xcb_configure_notify_event_t notify{};
  notify.response_type = XCB_CONFIGURE_NOTIFY;
  notify.event = id;
  notify.window = id;
  notify.above_sibling = Connection::kAnnounced;
  c->Send(id, XCB_EVENT_MASK_STRUCTURE_NOTIFY, notify);
  xcb_flush(c->x);
}

}  // namespace countdown::frame::x11
