// The toolkit's own X connection, which the frame's X11 features talk through: the atoms they
// use, asked once; what the window manager offers; and the events the toolkit reads, handed to
// the features that listen for them before the toolkit sees them. Only for builds with xcb.
#pragma once

#include <xcb/xcb.h>

#include <QAbstractNativeEventFilter>
#include <QGuiApplication>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

namespace countdown::frame::x11 {

// Null where the toolkit does not run on X11.
inline xcb_connection_t* ToolkitConnection() {
  const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  if (QGuiApplication::platformName() != QLatin1String("xcb") || x11 == nullptr) return nullptr;
  return x11->connection();
}

// A reply from the server, freed with it.
template <typename Reply>
using Owned = std::unique_ptr<Reply, decltype(&std::free)>;

class Connection;
// What a feature does with each event the toolkit reads (an xcb_generic_event_t and what follows
// it), before the toolkit reads it.
using Listener = void (*)(Connection&, const void* event);
// Has `listener` hear the toolkit's events from the connection's start: each feature registers
// as the program starts (a namespace-scope constant of its own). Returns true.
bool ListenFromStart(Listener listener);

class Connection final : public QAbstractNativeEventFilter {
 public:
  // Null where the toolkit does not run on X11. The first call asks the server what the frame
  // needs to know of it, without waiting for the answers.
  static Connection* Get();

  xcb_connection_t* const x;
  const xcb_window_t root;

  // Whether the window manager lists `atom` in _NET_SUPPORTED.
  bool Offers(xcb_atom_t atom);

  // What the frame asks of the server once.
  struct Answers {
    xcb_atom_t moveResize, supported, check, wmState, frameExtents, netWmState, above;
    // The states in which the window manager sizes the window: full screen, maximized.
    std::array<xcb_atom_t, 3> sized;
    std::uint8_t input;  // the XInput extension's major opcode, 0 without it
  };
  const Answers& Names();

  // Sends the window manager a client message of `type` about `window`, as an application
  // (EWMH); returns the request's sequence number.
  std::uint32_t AskWindowManager(xcb_window_t window, xcb_atom_t type,
                                 std::array<std::uint32_t, 5> data);
  // The source indication of a request to the window manager that comes from an application.
  static constexpr std::uint32_t kFromApplication = 1;

  // Marks a ConfigureNotify of the frame's own that the connection fills in with the window's
  // place and size as it arrives (see AnnounceGeometry): an X server gives no window this number.
  static constexpr xcb_window_t kAnnounced = 0xffffffff;

  // Sends `event` to `window` as the server would send it: to the clients that selected `mask`
  // on the window, or with no mask to the client that made the window.
  template <typename Event>
  void Send(xcb_window_t window, std::uint32_t mask, const Event& event) {
    // The server copies a whole 32-byte event; most events are shorter.
    std::array<char, 32> bytes{};
    static_assert(sizeof event <= sizeof bytes);
    std::memcpy(bytes.data(), &event, sizeof event);
    xcb_send_event(x, 0, window, mask, bytes.data());
  }

  // Tells the toolkit alone that `window`'s property `atom` has a new value, so that it reads it
  // again (the toolkit reads the window's state on WM_STATE, and its frame on _NET_FRAME_EXTENTS).
  void TellToolkitChanged(xcb_window_t window, xcb_atom_t atom) {
    xcb_property_notify_event_t notify{};
    notify.response_type = XCB_PROPERTY_NOTIFY;
    notify.window = window;
    notify.atom = atom;
    notify.time = XCB_CURRENT_TIME;
    notify.state = XCB_PROPERTY_NEW_VALUE;
    Send(window, XCB_EVENT_MASK_NO_EVENT, notify);
  }

  bool nativeEventFilter(const QByteArray& type, void* message, qintptr* result) override;

 private:
  struct Questions {
    xcb_intern_atom_cookie_t moveResize, supported, check, wmState, frameExtents, netWmState, above;
    std::array<xcb_intern_atom_cookie_t, 3> sized;
    xcb_query_extension_cookie_t input;
  };
  // Fills in an announcement of a window's place and size with the server's.
  void FillIn(xcb_configure_notify_event_t& announcement);
  static Questions Ask(xcb_connection_t* x);
  explicit Connection(xcb_connection_t* connection);

  const Questions asked_;
  std::optional<Answers> answers_;
  std::optional<std::vector<xcb_atom_t>> supported_;  // _NET_SUPPORTED, once asked for
};

}  // namespace countdown::frame::x11
