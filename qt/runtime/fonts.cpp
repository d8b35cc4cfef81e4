/*
 * Runs fontconfig's FcInit on a thread of its own where fontconfig is built in; otherwise returns
 * an unstarted thread.
 */
#include "fonts.h"

#ifdef COUNTDOWN_WITH_FONTCONFIG
#include <fontconfig/fontconfig.h>
#endif

namespace countdown::runtime {

std::jthread ReadFontConfigurationAhead() {
#ifdef COUNTDOWN_WITH_FONTCONFIG
  return std::jthread([] { FcInit(); });
#else
  return {};
#endif
}

}  // namespace countdown::runtime
