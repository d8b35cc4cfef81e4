// Work done once in a program's life, however often the code that asks for it runs.
#pragma once

#include <utility>

namespace countdown {

// Runs `work` the first time this call site is reached, and never again: each lambda has a type
// of its own, and with it a flag of its own.
template <typename Work>
void Once(Work&& work) {
  static const bool done = (std::forward<Work>(work)(), true);
  (void)done;
}

}  // namespace countdown
