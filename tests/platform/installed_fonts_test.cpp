// The look at the system's fonts asked on a thread of its own gives the answer the caller's own
// look gives, and one never asked for ends with its owner.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/gfx/installed_fonts.h"

namespace platform {
namespace {

TEST(InstalledFonts, ALookOnItsOwnThreadAnswersAsTheCallersOwn) {
  // Families given as the skins give them (GBK; these are ASCII): one this system may have,
  // a generic name, and one nobody has.
  const std::vector<std::string> families = {"DejaVu Sans", "sans-serif", "No Such Family 7f3a9c",
                                             ""};
  for (const std::string& family : families) {
    SCOPED_TRACE(family);
    FontFamilyLook look(family);
    EXPECT_EQ(look.Installed(), FontFamilyInstalled(family));
  }
  FontFamilyLook nobody("No Such Family 7f3a9c");
  EXPECT_FALSE(nobody.Installed());
  // Never asked: its owner waits for the thread as it goes.
  { FontFamilyLook unasked("DejaVu Sans"); }
}

}  // namespace
}  // namespace platform
