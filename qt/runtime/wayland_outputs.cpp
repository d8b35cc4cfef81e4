/*
 * Opens a short Wayland connection of its own and reads the compositor's pid from the socket's
 * peer credentials. It then binds each wl_output of version 2 or later, and the xdg-output
 * manager, through registry callbacks that fill a Registry. Each Output collects its current mode
 * area and its scale, and later its logical area. The roundtrips must run in order: the globals
 * first, then the outputs' events, then the logical sizes, which can be asked for only once the
 * outputs are bound. Every proxy is destroyed and the connection closed on every path; a failed
 * roundtrip yields nullopt.
 */
#include "wayland_outputs.h"

#include <sys/socket.h>
#include <wayland-client.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "xdg-output-unstable-v1-client-protocol.h"

namespace countdown::runtime {
namespace {

// Owned through unique_ptr, so the address given to both listeners as their data stays put while
// the vector grows.
struct Output {
  wl_output* output = nullptr;
  zxdg_output_v1* logical = nullptr;
  std::int64_t modeArea = 0;     // the current mode's pixels
  std::int64_t logicalArea = 0;  // what the compositor lays out in, where it says
  // Stays 1 unless a scale event arrives, so an output that sends none counts as unscaled.
  std::int32_t scale = 1;
};

struct Registry {
  std::vector<std::unique_ptr<Output>> outputs;
  // Null where the compositor offers no xdg-output manager; then only the scale events decide.
  zxdg_output_manager_v1* logicalOutputs = nullptr;
};

void Geometry(void*, wl_output*, std::int32_t, std::int32_t, std::int32_t, std::int32_t,
              std::int32_t, const char*, const char*, std::int32_t) {}
void Mode(void* data, wl_output*, std::uint32_t flags, std::int32_t width, std::int32_t height,
          std::int32_t) {
  if ((flags & WL_OUTPUT_MODE_CURRENT) != 0) {
    // Only the current mode counts, and it is widened before multiplying so that two int32 values
    // cannot overflow.
    static_cast<Output*>(data)->modeArea = std::int64_t{width} * height;
  }
}
void Done(void*, wl_output*) {}
void Scale(void* data, wl_output*, std::int32_t factor) {
  static_cast<Output*>(data)->scale = factor;
}
const wl_output_listener kOutputListener = {.geometry = Geometry,
                                            .mode = Mode,
                                            .done = Done,
                                            .scale = Scale,
                                            .name = {},
                                            .description = {}};

void LogicalPosition(void*, zxdg_output_v1*, std::int32_t, std::int32_t) {}
void LogicalSize(void* data, zxdg_output_v1*, std::int32_t width, std::int32_t height) {
  // The size turned with the output (rotated outputs swap width and height) has the same area.
  static_cast<Output*>(data)->logicalArea = std::int64_t{width} * height;
}
void LogicalDone(void*, zxdg_output_v1*) {}
const zxdg_output_v1_listener kLogicalListener = {.logical_position = LogicalPosition,
                                                  .logical_size = LogicalSize,
                                                  .done = LogicalDone,
                                                  .name = {},
                                                  .description = {}};

void Global(void* data, wl_registry* registry, std::uint32_t name, const char* interface,
            std::uint32_t version) {
  auto& found = *static_cast<Registry*>(data);
  // Version 2 is the first with the scale event, and binding at exactly 2 means the later name and
  // description events, left null in the listener, are never sent.
  if (std::strcmp(interface, wl_output_interface.name) == 0 && version >= 2) {
    auto output = std::make_unique<Output>();
    output->output =
        static_cast<wl_output*>(wl_registry_bind(registry, name, &wl_output_interface, 2));
    wl_output_add_listener(output->output, &kOutputListener, output.get());
    found.outputs.push_back(std::move(output));
  } else if (std::strcmp(interface, zxdg_output_manager_v1_interface.name) == 0) {
    // Bound at version 1 for the same reason: the listener's null name and description handlers
    // are then never called.
    found.logicalOutputs = static_cast<zxdg_output_manager_v1*>(
        wl_registry_bind(registry, name, &zxdg_output_manager_v1_interface, 1));
  }
}
void GlobalRemoved(void*, wl_registry*, std::uint32_t) {}
const wl_registry_listener kRegistryListener = {.global = Global, .global_remove = GlobalRemoved};

// Logical sizes win where both areas are known: a 3840x2160 mode laid out at 1920x1080 compares
// 2,073,600 with 8,294,400, so it counts as scaled even if its scale event said 1.
bool Scaled(const Output& output, bool logicalSizesKnown) {
  if (logicalSizesKnown && output.logicalArea > 0 && output.modeArea > 0) {
    return output.logicalArea != output.modeArea;
  }
  return output.scale != 1;
}

}  // namespace

std::optional<WaylandOutputs> AskWaylandOutputs() {
  wl_display* const display = wl_display_connect(nullptr);
  if (display == nullptr) return std::nullopt;
  WaylandOutputs said;
  ucred peer{};
  socklen_t length = sizeof(peer);
  // On failure the pid stays 0, which callers take as unknown.
  if (::getsockopt(wl_display_get_fd(display), SOL_SOCKET, SO_PEERCRED, &peer, &length) == 0) {
    said.compositor = peer.pid;
  }
  Registry found;
  wl_registry* const registry = wl_display_get_registry(display);
  wl_registry_add_listener(registry, &kRegistryListener, &found);
  // The globals; then each output's mode and scale; then, where the compositor has them, the
  // outputs' logical sizes.
  bool answered = wl_display_roundtrip(display) >= 0 && wl_display_roundtrip(display) >= 0;
  // Skipped after a failed roundtrip, since the outputs may not be bound and described yet.
  if (answered && found.logicalOutputs != nullptr) {
    for (const auto& output : found.outputs) {
      output->logical = zxdg_output_manager_v1_get_xdg_output(found.logicalOutputs, output->output);
      zxdg_output_v1_add_listener(output->logical, &kLogicalListener, output.get());
    }
    answered = wl_display_roundtrip(display) >= 0;
  }
  // Runs even when a roundtrip failed, so that no proxy outlives the connection; the verdict is
  // then dropped below.
  for (const auto& output : found.outputs) {
    said.scaled = said.scaled || Scaled(*output, found.logicalOutputs != nullptr);
    if (output->logical != nullptr) zxdg_output_v1_destroy(output->logical);
    wl_output_destroy(output->output);
  }
  if (found.logicalOutputs != nullptr) zxdg_output_manager_v1_destroy(found.logicalOutputs);
  wl_registry_destroy(registry);
  wl_display_disconnect(display);
  if (!answered) return std::nullopt;
  return said;
}

}  // namespace countdown::runtime
