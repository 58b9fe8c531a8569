#include "tests/crossbuild/cross_render.h"

#include <cstdint>
#include <cstring>
#include <fstream>

#include "host/effect_clock.h"
#include "tests/e2e/render_fixture.h"

namespace kelvane::crossbuild {
namespace {

constexpr std::int64_t kPinnedSeconds = 1700000000;
constexpr char kMagic[4] = {'K', 'V', 'F', 'R'};

}  // namespace

void PrepareCrossRender(host::HostSimulator& simulator) {
  simulator.Start();
  host::ParamStore& params = simulator.Params();
  testing::SetBandsActive(params, true);  // levels on: the dither is drawn from the clock
  params.SetSlider(kParamShadowThreshold, 25.0);
  params.SetSlider(kParamHighlightThreshold, 70.0);
  params.SetSlider(kParamShadowSoftness, 15.0);
}

host::FrameImage CrossChartInput(int depth) { return testing::Chart(61, 37, depth); }

bool RenderCrossChart(host::HostSimulator& simulator, host::RenderServices& services, int depth,
                      host::FrameImage* out, std::string* error) {
  host::ScopedEffectClock clock(*simulator.Library(), kPinnedSeconds);
  const host::RenderOutcome outcome = services.Render(CrossChartInput(depth));
  if (outcome.status != 0) {
    *error = "render at " + std::to_string(depth) + " bits failed with " +
             std::to_string(outcome.status) + " " + outcome.message;
    return false;
  }
  *out = outcome.output;
  return true;
}

std::string CrossRenderFile(const std::string& directory, int depth) {
  return directory + "/chart" + std::to_string(depth) + ".kvfr";
}

bool WriteFrame(const std::string& path, const host::FrameImage& image) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  const std::int32_t header[3] = {image.width, image.height, image.depth};
  file.write(kMagic, sizeof kMagic);
  file.write(reinterpret_cast<const char*>(header), sizeof header);
  file.write(reinterpret_cast<const char*>(image.pixels.data()),
             std::streamsize(image.pixels.size()));
  return bool(file);
}

bool ReadFrame(const std::string& path, host::FrameImage* image) {
  std::ifstream file(path, std::ios::binary);
  char magic[4] = {};
  std::int32_t header[3] = {};
  file.read(magic, sizeof magic);
  file.read(reinterpret_cast<char*>(header), sizeof header);
  if (!file || std::memcmp(magic, kMagic, sizeof magic) != 0 || header[0] <= 0 ||
      header[1] <= 0 || header[0] > 1 << 14 || header[1] > 1 << 14 ||
      (header[2] != 8 && header[2] != 16 && header[2] != 32)) {
    return false;
  }
  *image = host::FrameImage::Blank(header[0], header[1], header[2]);
  file.read(reinterpret_cast<char*>(image->pixels.data()), std::streamsize(image->pixels.size()));
  return bool(file);
}

}  // namespace kelvane::crossbuild
