// The POSIX backend's desktop with nothing on it, as every process that does not answer the
// observed module's desktop operations itself sees it: the fonts that the backend makes are told
// apart from the host's images that the module deletes through it.
#include <gtest/gtest.h>

#include "platform/posix/backend.h"

namespace durvex::platform::posix {
namespace {

TEST(FallbackDesktop, CountsFontsAndImagesApart) {
  const FallbackGdiCount before = FallbackGdi();
  const GdiHandle first = FallbackMakeFont();
  const GdiHandle second = FallbackMakeFont();
  EXPECT_NE(first, 0u);
  EXPECT_NE(second, 0u);
  EXPECT_NE(first, second);
  // The title image that the host's resource manager made, then no object at all.
  FallbackDeleteObject(0x1234);
  FallbackDeleteObject(0);
  const FallbackGdiCount imageGone = FallbackGdi();
  EXPECT_EQ(imageGone.liveFonts - before.liveFonts, 2u);
  EXPECT_EQ(imageGone.deletedFonts - before.deletedFonts, 0u);
  EXPECT_EQ(imageGone.deletedImages - before.deletedImages, 1u);

  FallbackDeleteObject(second);
  FallbackDeleteObject(first);
  const FallbackGdiCount after = FallbackGdi();
  EXPECT_EQ(after.liveFonts, before.liveFonts);
  EXPECT_EQ(after.deletedFonts - before.deletedFonts, 2u);
  EXPECT_EQ(after.deletedImages - before.deletedImages, 1u);
}

}  // namespace
}  // namespace durvex::platform::posix
