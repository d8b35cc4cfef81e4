/*
 * Keeps one Connection over the toolkit's X connection, made by the first Get on X11. Its
 * constructor sends the atom and XInput questions without waiting and installs itself as a native
 * event filter. Names waits for those replies the first time it is called and keeps them, and
 * Offers reads the root's _NET_SUPPORTED once and keeps the list until a root property change
 * drops it. Each event the toolkit reads first goes through the filter: announced ConfigureNotify
 * events are filled in, and other events go to the listeners that ListenFromStart registered.
 * AskWindowManager and the header's Send write requests through the same connection.
 */
#include "x11_connection.h"

#include <QByteArray>
#include <QPoint>
#include <algorithm>
#include <array>
#include <string_view>

namespace countdown::frame::x11 {
namespace {
// A function-local static is built on first use, so features that register from their own
// namespace-scope constants find it ready, whatever order the program's files start in.
std::vector<Listener>& Listeners() {
  static std::vector<Listener> listeners;
  return listeners;
}
}  // namespace

bool ListenFromStart(Listener listener) {
  Listeners().push_back(listener);
  return true;
}

Connection* Connection::Get() {
  xcb_connection_t* const x = ToolkitConnection();
  if (x == nullptr) return nullptr;
  // Built once, on the first call that finds an X connection; later calls return the same object.
  static Connection connection(x);
  return &connection;
}

// Asked as soon as the connection is first used and answered together when first needed: by
// then the answers are in, and nobody waits for them.
Connection::Questions Connection::Ask(xcb_connection_t* x) {
  const auto intern = [x](std::string_view name) {
    // only_if_exists is 0, so the server creates any atom it does not know yet.
    return xcb_intern_atom(x, 0, static_cast<std::uint16_t>(name.size()), name.data());
  };
  constexpr std::string_view kInput = "XInputExtension";
  Questions asked{intern("_NET_WM_MOVERESIZE"),
                  intern("_NET_SUPPORTED"),
                  intern("_NET_SUPPORTING_WM_CHECK"),
                  intern("WM_STATE"),
                  intern("_NET_FRAME_EXTENTS"),
                  intern("_NET_WM_STATE"),
                  intern("_NET_WM_STATE_ABOVE"),
                  {intern("_NET_WM_STATE_FULLSCREEN"), intern("_NET_WM_STATE_MAXIMIZED_VERT"),
                   intern("_NET_WM_STATE_MAXIMIZED_HORZ")},
                  xcb_query_extension(x, static_cast<std::uint16_t>(kInput.size()), kInput.data())};
  // Flushed so that the questions leave now and their replies arrive while nothing waits for them.
  xcb_flush(x);
  return asked;
}

Connection::Connection(xcb_connection_t* connection)
    : x(connection),
      root(xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root),
      asked_(Ask(connection)) {
  qGuiApp->installNativeEventFilter(this);
}

const Connection::Answers& Connection::Names() {
  // The first call waits for every reply at once; later calls return the kept answers.
  if (!answers_) {
    const auto atom = [this](xcb_intern_atom_cookie_t cookie) {
      const Owned<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(x, cookie, nullptr),
                                                 &std::free);
      // A failed question yields XCB_ATOM_NONE instead of an atom.
      return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    };
    Answers names{atom(asked_.moveResize),
                  atom(asked_.supported),
                  atom(asked_.check),
                  atom(asked_.wmState),
                  atom(asked_.frameExtents),
                  atom(asked_.netWmState),
                  atom(asked_.above),
                  {},
                  0};
    // The three state atoms keep the order of their questions: full screen, maximized vertically,
    // maximized horizontally.
    std::ranges::transform(asked_.sized, names.sized.begin(), atom);
    const Owned<xcb_query_extension_reply_t> extension(
        xcb_query_extension_reply(x, asked_.input, nullptr), &std::free);
    if (extension && extension->present) names.input = extension->major_opcode;
    answers_ = names;
  }
  return *answers_;
}

bool Connection::Offers(xcb_atom_t atom) {
  if (!supported_) {
    // The length is counted in 32-bit units, so at most 1024 atoms are read.
    const Owned<xcb_get_property_reply_t> supported(
        xcb_get_property_reply(
            x, xcb_get_property(x, 0, root, Names().supported, XCB_ATOM_ATOM, 0, 1024), nullptr),
        &std::free);
    // An empty list is kept even when the property is missing, so it is asked for again only after
    // a reset.
    supported_.emplace();
    if (supported && supported->format == 32) {
      const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(supported.get()));
      // The value length is in bytes: 40 bytes make 10 atoms of 4 bytes each.
      const auto count = static_cast<std::size_t>(xcb_get_property_value_length(supported.get())) /
                         sizeof(xcb_atom_t);
      supported_->assign(atoms, atoms + count);
    }
  }
  return std::find(supported_->begin(), supported_->end(), atom) != supported_->end();
}

// The toolkit listens to the root window's properties; a new window manager announces itself in
// _NET_SUPPORTING_WM_CHECK and what it offers in _NET_SUPPORTED.
bool Connection::nativeEventFilter(const QByteArray& type, void* message, qintptr*) {
  if (type != "xcb_generic_event_t") return false;
  auto* event = static_cast<xcb_generic_event_t*>(message);
  // The high bit marks an event that a client sent; only such a ConfigureNotify can carry the
  // kAnnounced marker.
  const std::uint8_t kind = event->response_type & 0x7f;
  if (kind == XCB_CONFIGURE_NOTIFY && (event->response_type & 0x80) != 0) {
    auto* configure = static_cast<xcb_configure_notify_event_t*>(message);
    if (configure->above_sibling == kAnnounced) {
      // The event is changed in place, so the toolkit reads the filled-in place and size; it
      // returns before the listeners hear it.
      FillIn(*configure);
      return false;
    }
  }
  if (kind == XCB_PROPERTY_NOTIFY) {
    const auto* change = static_cast<const xcb_property_notify_event_t*>(message);
    if (change->window == root &&
        (change->atom == Names().supported || change->atom == Names().check)) {
      // Dropped so that the next Offers reads the new window manager's list.
      supported_.reset();
    }
  }
  for (const Listener listener : Listeners()) listener(*this, message);
  // False lets the toolkit handle each event after the listeners.
  return false;
}

std::uint32_t Connection::AskWindowManager(xcb_window_t window, xcb_atom_t type,
                                           std::array<std::uint32_t, 5> data) {
  xcb_client_message_event_t message{};
  message.response_type = XCB_CLIENT_MESSAGE;
  message.format = 32;
  message.window = window;
  message.type = type;
  std::copy(data.begin(), data.end(), message.data.data32);
  // Sent to the root with the substructure masks, as EWMH has client messages reach the window
  // manager.
  const xcb_void_cookie_t sent = xcb_send_event(
      x, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
      reinterpret_cast<const char*>(&message));
  xcb_flush(x);
  // Callers compare this number with the sequence numbers of later events.
  return sent.sequence;
}

void Connection::FillIn(xcb_configure_notify_event_t& announcement) {
  const xcb_window_t window = announcement.window;
  const Owned<xcb_get_geometry_reply_t> geometry(
      xcb_get_geometry_reply(x, xcb_get_geometry(x, window), nullptr), &std::free);
  const Owned<xcb_translate_coordinates_reply_t> at(
      xcb_translate_coordinates_reply(x, xcb_translate_coordinates(x, window, root, 0, 0), nullptr),
      &std::free);
  // The marker is cleared even when a reply fails; the event then keeps the place and size it was
  // sent with.
  announcement.above_sibling = XCB_NONE;
  if (geometry && at) {
    // The offset of the window's corner on the root is its place on the screen.
    announcement.x = at->dst_x;
    announcement.y = at->dst_y;
    announcement.width = geometry->width;
    announcement.height = geometry->height;
  }
}

}  // namespace countdown::frame::x11
