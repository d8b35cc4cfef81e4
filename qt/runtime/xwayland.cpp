#include "xwayland.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string_view>

namespace countdown::runtime {
namespace {

// The number of a local display (":1", ":1.0", "unix:1"); nullopt for a display over the network
// or one that is not written as a display.
std::optional<int> LocalDisplayNumber(std::string_view display) {
  const std::size_t colon = display.rfind(':');
  if (colon == std::string_view::npos) return std::nullopt;
  const std::string_view host = display.substr(0, colon);
  if (!host.empty() && host != "unix") return std::nullopt;
  std::string_view number = display.substr(colon + 1);
  number = number.substr(0, number.find('.'));
  int value = -1;
  const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
  if (error != std::errc{} || end != number.data() + number.size() || value < 0) {
    return std::nullopt;
  }
  return value;
}

// The start of a small file (a lock, or a /proc entry); empty where it cannot be read.
std::string Head(const std::filesystem::path& path) {
  std::string text(4096, '\0');
  const int file = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (file < 0) return {};
  const ssize_t length = ::read(file, text.data(), text.size());
  ::close(file);
  text.resize(length > 0 ? static_cast<std::size_t>(length) : 0);
  return text;
}

// An Xwayland process serving `name` (":1"): started by the compositor with the display's name
// among its arguments.
bool XwaylandServes(const std::string& name) {
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
    const std::string pid = entry.path().filename().string();
    if (pid.empty() || pid.find_first_not_of("0123456789") != std::string::npos) continue;
    if (Head(entry.path() / "comm") != "Xwayland\n") continue;
    const std::string arguments = Head(entry.path() / "cmdline");
    for (std::size_t start = 0; start < arguments.size();) {
      const std::size_t end = std::min(arguments.find('\0', start), arguments.size());
      if (std::string_view(arguments).substr(start, end - start) == name) return true;
      start = end + 1;
    }
  }
  return false;
}

}  // namespace

bool XServerRuns(const std::string& display, pid_t compositor) {
  const std::optional<int> number = LocalDisplayNumber(display);
  if (!number || compositor <= 0) return true;
  // The lock file holds the pid of whoever keeps the display, right-aligned in 10 characters.
  const std::string lock = Head("/tmp/.X" + std::to_string(*number) + "-lock");
  const std::size_t digits = lock.find_first_not_of(' ');
  if (digits == std::string::npos) return true;
  pid_t holder = 0;
  const auto [end, error] =
      std::from_chars(lock.data() + digits, lock.data() + lock.size(), holder);
  if (error != std::errc{} || holder != compositor) return true;
  return XwaylandServes(":" + std::to_string(*number));
}

}  // namespace countdown::runtime
