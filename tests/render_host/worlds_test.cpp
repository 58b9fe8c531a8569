// The host simulator's worlds and image copy, which the render tests and the CLI rely on.
#include "host/worlds.h"

#include <gtest/gtest.h>

#include <cstring>

#include "platform/pixel_format.h"

namespace kelvane::host {
namespace {

TEST(WorldRegistry, CountsCreationsAndDisposalsAndKnowsFormats) {
  WorldRegistry registry;
  EffectWorld a{}, b{};
  ASSERT_EQ(registry.Create(4, 3, FourCC("lm16"), &a), 0);
  ASSERT_EQ(registry.Create(0, 0, FourCC("lm32"), &b), 0);
  EXPECT_NE(b.data, nullptr);  // even an empty world has its own pixel pointer
  EXPECT_NE(a.data, b.data);
  EXPECT_EQ(a.width, 4);
  EXPECT_EQ(a.height, 3);
  // An lm16 pixel takes 8 bytes, so four need 32; a row may be longer because of padding.
  EXPECT_GE(a.rowBytes, 4 * 8);
  EXPECT_EQ(registry.FormatOf(a), FourCC("lm16"));
  EXPECT_EQ(registry.Live(), 2);
  EXPECT_EQ(registry.Dispose(&a), 0);
  EXPECT_EQ(registry.Dispose(&a), kHostErrorUnknownWorld);  // once only
  EXPECT_FALSE(registry.FormatOf(a).has_value());
  EXPECT_EQ(registry.Dispose(&b), 0);
  // The refused second disposal of a must not be counted, so three calls to Dispose give two
  // disposals.
  EXPECT_EQ(registry.Created(), 2);
  EXPECT_EQ(registry.Disposed(), 2);
  EXPECT_EQ(registry.Live(), 0);
}

TEST(WorldRegistry, RejectsFormatsThatAreNoWorldFormat) {
  WorldRegistry registry;
  EffectWorld w{};
  // "ARgb" differs from the valid "argb" only in case and is still refused.
  for (PixelFormatCode code : {FourCC("ARgb"), FourCC("bgra"), PixelFormatCode{0}}) {
    EXPECT_EQ(registry.Create(2, 2, code, &w), kHostErrorBadWorldFormat);
  }
  EXPECT_EQ(registry.Created(), 0);
}

TEST(WorldRegistry, ReusedWorldsComeBackCleared) {
  WorldRegistry registry;
  EffectWorld w{};
  ASSERT_EQ(registry.Create(8, 2, FourCC("argb"), &w), 0);
  // Fills the pixels with a nonzero pattern so that leftovers would show if the next world of the
  // same size and format gets this memory again. The check below runs over whole rows, padding
  // included.
  std::memset(w.data, 0x7f, std::size_t(w.rowBytes) * 2);
  ASSERT_EQ(registry.Dispose(&w), 0);
  EffectWorld again{};
  ASSERT_EQ(registry.Create(8, 2, FourCC("argb"), &again), 0);
  const auto* bytes = static_cast<const std::uint8_t*>(again.data);
  for (int i = 0; i < again.rowBytes * 2; ++i) ASSERT_EQ(bytes[i], 0) << i;
}

// Where a flag is false, a null pointer is passed in place of the rectangle, which stands for the
// whole world, and the matching from or to is ignored. Right and bottom edges are exclusive.
struct CopyCase {
  const char* what;
  bool sourceRect, destinationRect;
  HostRect from, to;
  HostErrorCode expected;
};

TEST(CopyWorld, ChecksRectanglesAndCopiesOnlyThem) {
  // The worlds are 4 by 3. The empty rectangle at x = 4 touches the edge and is accepted, while a
  // right edge of 5 or a bottom edge of 4 lies outside. In the inverted case left is 2 and right
  // is 1.
  const CopyCase cases[] = {
      {"whole to whole", false, false, {}, {}, 0},
      {"part to same place", true, true, {1, 1, 3, 2}, {1, 1, 3, 2}, 0},
      {"part to elsewhere", true, true, {0, 0, 2, 2}, {2, 1, 4, 3}, 0},
      {"empty", true, true, {4, 0, 4, 3}, {4, 0, 4, 3}, 0},
      {"source outside", true, true, {3, 0, 5, 1}, {0, 0, 2, 1}, kHostErrorBadRect},
      {"destination outside", true, true, {0, 0, 2, 2}, {3, 2, 5, 4}, kHostErrorBadRect},
      {"sizes differ", true, true, {0, 0, 2, 2}, {0, 0, 3, 2}, kHostErrorBadRect},
      {"inverted", true, true, {2, 0, 1, 1}, {2, 0, 1, 1}, kHostErrorBadRect},
      {"whole into part of same size", false, true, {}, {0, 0, 4, 3}, 0},
  };
  for (const CopyCase& c : cases) {
    SCOPED_TRACE(c.what);
    WorldRegistry registry;
    HostWorld source(4, 3, 8), destination(4, 3, 8);
    // CopyWorld takes the formats from the registry and refuses a world it does not know, so both
    // have to be registered first.
    registry.Register(*source.Record(), 8);
    registry.Register(*destination.Record(), 8);
    for (int y = 0; y < 3; ++y) {
      // The 48 bytes get the values 1 to 48. None is 0 and none repeats, so an unwritten pixel and
      // a misplaced one can both be told from a correct copy.
      for (int i = 0; i < 16; ++i) source.Row(y)[i] = static_cast<std::uint8_t>(1 + y * 16 + i);
    }
    EXPECT_EQ(CopyWorld(registry, source.Record(), destination.Record(),
                        c.sourceRect ? &c.from : nullptr, c.destinationRect ? &c.to : nullptr),
              c.expected);
    const HostRect from = c.sourceRect ? c.from : HostRect{0, 0, 4, 3};
    const HostRect to = c.destinationRect ? c.to : HostRect{0, 0, 4, 3};
    for (int y = 0; y < 3; ++y) {
      for (int x = 0; x < 4; ++x) {
        // After an expected error nothing counts as written, so a refused copy must leave the
        // whole destination at 0.
        const bool written =
            c.expected == 0 && x >= to.left && x < to.right && y >= to.top && y < to.bottom;
        // Maps a destination pixel back to its source. In "part to elsewhere", destination (3, 2)
        // comes from source (1, 1), whose first byte is 1 + 16 + 4 = 21.
        const std::uint8_t want =
            written ? source.Row(y - to.top + from.top)[(x - to.left + from.left) * 4] : 0;
        EXPECT_EQ(destination.Row(y)[x * 4], want) << x << "," << y;
      }
    }
  }
}

TEST(CopyWorld, RefusesWorldsOfDifferentOrUnknownFormats) {
  WorldRegistry registry;
  // The stranger has the same depth as eight and is never registered, so the missing registration
  // is the only reason to refuse it.
  HostWorld eight(2, 2, 8), sixteen(2, 2, 16), stranger(2, 2, 8);
  registry.Register(*eight.Record(), 8);
  registry.Register(*sixteen.Record(), 16);
  EXPECT_EQ(CopyWorld(registry, eight.Record(), sixteen.Record(), nullptr, nullptr),
            kHostErrorFormatMismatch);
  EXPECT_EQ(CopyWorld(registry, stranger.Record(), eight.Record(), nullptr, nullptr),
            kHostErrorUnknownWorld);
}

}  // namespace
}  // namespace kelvane::host
