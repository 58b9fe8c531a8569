// The key cache of eight-bit renders: keys taken from it for colours met before are the keys
// the windows give, whatever the order of hits, misses, colliding colours and alpha.
#include <cstdint>
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "engine/correct_image_paths.h"
#include "engine/key_cache.h"
#include "frames.h"
#include "pipeline_fixtures.h"
#include "platform/crt_random.h"
#include "tests/platform/cpu_paths.h"

namespace kelvane {
namespace {

using namespace kelvane::testing;

Frame Render(PipelinePath path, const GradeSettings& settings, const Frame& source) {
  Frame out = source;
  std::memset(out.bytes.data(), 0xab, out.bytes.size());
  platform::CrtSeed(7);
  EXPECT_EQ(StatusOf(CorrectImageOn(path, settings, source.Desc(), out.Desc())), 0);
  return out;
}

// Two colours (the alpha byte of the layout cleared) that share a slot of the cache.
struct Collision {
  std::uint32_t first, second;
};
Collision CollidingColours(std::uint32_t colourMask) {
  const std::uint32_t first = 0x00804020u & colourMask;
  for (std::uint32_t c = 1;; ++c) {
    const std::uint32_t second = (c * 2654435761u) & colourMask;
    if (second != first && KeyCache::SlotOf(second) == KeyCache::SlotOf(first)) {
      return {first, second};
    }
  }
}

// Bands of rows that favour the cache and bands where nothing repeats (which sends the
// renderer past it for a while), over widths around its runs of pixels: a few colours with
// every alpha, two colliding colours taking turns in one slot, all colours of a hash.
Frame CacheFrame(PixelFormatCode code, std::int32_t width, std::int32_t height) {
  Frame frame = MakeFrame(code, width, height);
  const int alphaByte = code == format::kArgb8 ? 0 : 3;
  const std::uint32_t alphaMask = 0xffu << (8 * alphaByte);
  const Collision collision = CollidingColours(~alphaMask);
  const std::uint32_t palette[] = {0x00000000u, 0x20c04080u,     0x3070f010u,
                                   0x90109020u, collision.first, collision.second};
  for (std::int32_t y = 0; y < height; ++y) {
    for (std::int32_t x = 0; x < width; ++x) {
      std::uint32_t pixel;
      std::uint8_t* at = frame.bytes.data() + static_cast<std::size_t>(y) * frame.rowBytes + 4 * x;
      std::memcpy(&pixel, at, 4);  // the hashed frame's own colour
      const std::uint32_t alpha = (static_cast<std::uint32_t>(x * 7 + y) & 0xffu)
                                  << (8 * alphaByte);
      switch (y / 3 % 4) {
        case 0: pixel = (palette[(x / 5 + y) % 4] & ~alphaMask) | alpha; break;
        case 1: pixel = (x % 2 == 0 ? collision.first : collision.second) | alpha; break;
        case 2: break;
        default: pixel = (palette[x % 6] & ~alphaMask) | alpha; break;
      }
      std::memcpy(at, &pixel, 4);
    }
  }
  return frame;
}

class KeyCachePaths : public ::testing::TestWithParam<cpu::Path> {
 protected:
  void SetUp() override { ASSERT_TRUE(scope_.ok()); }

 private:
  testing_paths::ScopedPath scope_{GetParam()};
};

TEST_P(KeyCachePaths, CachedKeysAreTheKeysOfTheWindows) {
  struct Variant {
    const char* name;
    std::uint8_t invert, hueAll;
  } variants[] = {{"heavy", 0, 0}, {"inverted", 1, 0}, {"hueAll", 0, 1}};
  for (PixelFormatCode code : {format::kArgb8, format::kBgra8}) {
    for (std::int32_t width : {61, 1100, 2100}) {
      const Frame source = CacheFrame(code, width, 48);
      for (const Variant& variant : variants) {
        for (std::int32_t mode : {1, 2, 3}) {
          GradeSettings settings = DefaultGrade();
          ApplyHeavySettings(settings);
          KeySettings key = settings.keySettings;
          key.invert = variant.invert;
          key.hueAll = variant.hueAll;
          settings.SetKeySettings(key);
          settings.SetOutputMode(mode);
          const Frame reference = Render(PipelinePath::Reference, settings, source);
          const Frame fast = Render(PipelinePath::Fast, settings, source);
          EXPECT_TRUE(reference.bytes == fast.bytes)
              << variant.name << " mode " << mode << " format " << code << " width " << width;
        }
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Cpu, KeyCachePaths, ::testing::ValuesIn(testing_paths::SupportedPaths()),
                         [](const auto& info) { return std::string(cpu::Name(info.param)); });

}  // namespace
}  // namespace kelvane
