#include "x11_pointer.h"

#include <cstdint>

#include "x11_connection.h"

namespace countdown::frame::x11 {
namespace {

// Where the pointer's button last went down, and where the pointer last moved over the toolkit's
// windows.
std::optional<QPoint> lastPress;
std::optional<QPoint> lastPointer;

void Heard(Connection& connection, const void* event) {
  switch (static_cast<const xcb_generic_event_t*>(event)->response_type & 0x7f) {
    case XCB_BUTTON_PRESS: {
      const auto& press = *static_cast<const xcb_button_press_event_t*>(event);
      lastPress = lastPointer = QPoint(press.root_x, press.root_y);
      break;
    }
    case XCB_MOTION_NOTIFY: {
      const auto& motion = *static_cast<const xcb_motion_notify_event_t*>(event);
      lastPointer = QPoint(motion.root_x, motion.root_y);
      break;
    }
    case XCB_GE_GENERIC: {
      // An XInput 2 device event, as the toolkit selects them: root coordinates in 16.16 fixed
      // point, after the 32 bytes of every event and the sequence number xcb adds.
      struct DeviceEvent {
        std::uint8_t response_type, extension;
        std::uint16_t sequence;
        std::uint32_t length;
        std::uint16_t event_type, deviceid;
        std::uint32_t time, detail, root, event, child, full_sequence;
        std::int32_t root_x, root_y;
      };
      constexpr std::uint16_t kButtonPress = 4, kMotion = 6;
      const auto& device = *static_cast<const DeviceEvent*>(event);
      if (device.extension != connection.Names().input) break;
      if (device.event_type == kButtonPress || device.event_type == kMotion) {
        lastPointer = QPoint(device.root_x / 65536, device.root_y / 65536);
        if (device.event_type == kButtonPress) lastPress = lastPointer;
      }
      break;
    }
    default:
      break;
  }
}
[[maybe_unused]] const bool kListening = ListenFromStart(Heard);

}  // namespace

void AskAhead() { (void)Connection::Get(); }

std::optional<QPoint> LastPress() {
  return Connection::Get() != nullptr ? lastPress : std::nullopt;
}

std::optional<QPoint> LastPointer() {
  return Connection::Get() != nullptr ? lastPointer : std::nullopt;
}

std::optional<PointerState> Pointer() {
  Connection* const c = Connection::Get();
  if (c == nullptr) return {};
  const Owned<xcb_query_pointer_reply_t> pointer(
      xcb_query_pointer_reply(c->x, xcb_query_pointer(c->x, c->root), nullptr), &std::free);
  if (!pointer) return {};
  return PointerState{QPoint(pointer->root_x, pointer->root_y),
                      (pointer->mask & XCB_BUTTON_MASK_1) != 0};
}

}  // namespace countdown::frame::x11
