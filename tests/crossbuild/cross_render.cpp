/*
 * Renders a fixed list of graded test frames through the effect and stores each as a small raw
 * file that can be read back for a byte comparison. DumpCrossRenders walks the cases and depths,
 * renders each one and writes it under the name from CrossRenderFile, which a reader uses to find
 * it again. Both sides must therefore agree on case names and file layout. The first failure ends
 * the dump, with its reason in the error string.
 */
#include "tests/crossbuild/cross_render.h"

#include <cstdint>
#include <cstring>
#include <fstream>

#include "host/effect_clock.h"
#include "tests/e2e/render_fixture.h"

namespace kelvane::crossbuild {
namespace {

constexpr std::int64_t kPinnedSeconds = 1700000000;
// Four bytes without a terminating zero, so sizeof gives exactly what is written and compared.
constexpr char kMagic[4] = {'K', 'V', 'F', 'R'};

// Every band and level, a hue window across the warm hues with soft edges, and saturation
// and luma windows that leave some pixels out.
void SetHeavyGrade(host::ParamStore& params) {
  testing::SetBandsActive(params, true);
  params.SetSlider(kParamShadowThreshold, 25.0);
  params.SetSlider(kParamHighlightThreshold, 70.0);
  params.SetSlider(kParamShadowSoftness, 15.0);
  params.SetSlider(kParamHighlightSoftness, 12.0);
  params.SetSlider(kParamKeyHueStartThreshold, 80.0);  // core start (turns x 100)
  params.SetSlider(kParamKeyHueStartSoftness, 10.0);
  // The end of the core is below its start at 80, so the window runs up through 100, which is hue
  // 0 again, and on to 35.
  params.SetSlider(kParamKeyHueEndSoftness, 35.0);   // core end
  params.SetSlider(kParamKeyHueEndThreshold, 15.0);  // end softness
  params.SetSlider(kParamKeySatStartThreshold, 5.0);
  params.SetSlider(kParamKeySatStartSoftness, 5.0);
  params.SetSlider(kParamKeySatEndSoftness, 85.0);
  params.SetSlider(kParamKeySatEndThreshold, 10.0);
  params.SetSlider(kParamKeyLumaStartThreshold, 8.0);
  params.SetSlider(kParamKeyLumaStartSoftness, 6.0);
  params.SetSlider(kParamKeyLumaEndSoftness, 90.0);
  params.SetSlider(kParamKeyLumaEndThreshold, 8.0);
}

}  // namespace

std::vector<CrossCase> CrossCases() {
  std::vector<CrossCase> cases = {{"chart", 1, false, false}};
  const char* modes[] = {"composite", "luma", "mask", "tonal"};
  // Popup items count from 1 and the array from 0, so mode 2 becomes "heavy_luma". Names must stay
  // unique because they become file names: heavy_split has the same output mode as
  // heavy_composite.
  for (int mode = 1; mode <= 4; ++mode) {
    cases.push_back({std::string("heavy_") + modes[mode - 1], mode, true, false});
  }
  cases.push_back({"heavy_split", 1, true, true});
  return cases;
}

host::FrameImage CrossInput(const CrossCase& c, int depth) {
  // The heavy frames are wide enough for every vector loop and its tail.
  return c.heavy ? testing::Chart(203, 29, depth) : testing::Chart(61, 37, depth);
}

bool RenderCrossCase(const CrossCase& c, int depth, host::FrameImage* out, std::string* error) {
  // A new simulator for each render keeps one case's sliders from carrying over into the next.
  host::HostSimulator simulator;
  host::RenderServices services(simulator);
  simulator.Start();
  host::ParamStore& params = simulator.Params();
  if (c.heavy) {
    SetHeavyGrade(params);
  } else {
    testing::SetBandsActive(params, true);  // levels on: the dither is drawn from the clock
    params.SetSlider(kParamShadowThreshold, 25.0);
    params.SetSlider(kParamHighlightThreshold, 70.0);
    params.SetSlider(kParamShadowSoftness, 15.0);
  }
  params.SetPopup(kParamOutput, c.outputMode);
  if (c.split) testing::SetSplit(params, 2, 45.0);
  // The pin is scoped, so it must be made before Render and stay alive through it.
  host::ScopedEffectClock clock(*simulator.Library(), kPinnedSeconds);
  const host::RenderOutcome outcome = services.Render(CrossInput(c, depth));
  if (outcome.status != 0) {
    *error = c.name + " at " + std::to_string(depth) + " bits failed with " +
             std::to_string(outcome.status) + " " + outcome.message;
    return false;
  }
  *out = outcome.output;
  return true;
}

std::string CrossRenderFile(const std::string& directory, const CrossCase& c, int depth) {
  return directory + "/" + c.name + "_" + std::to_string(depth) + ".kvfr";
}

bool DumpCrossRenders(const std::string& directory, std::string* error) {
  for (const CrossCase& c : CrossCases()) {
    for (int depth : kDepths) {
      host::FrameImage image;
      // RenderCrossCase has already filled in the reason; a failed write below has to supply its
      // own.
      if (!RenderCrossCase(c, depth, &image, error)) return false;
      const std::string path = CrossRenderFile(directory, c, depth);
      if (!WriteFrame(path, image)) {
        *error = "cannot write " + path;
        return false;
      }
    }
  }
  return true;
}

bool WriteFrame(const std::string& path, const host::FrameImage& image) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  // The header is written in the machine's own byte order, and the reader takes it back the same
  // way.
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
  // A short read is caught before the header is used. The limit of 16384 a side, itself allowed,
  // is checked before Blank makes the image, so a damaged header cannot ask for a huge one.
  if (!file || std::memcmp(magic, kMagic, sizeof magic) != 0 || header[0] <= 0 || header[1] <= 0 ||
      header[0] > 1 << 14 || header[1] > 1 << 14 ||
      (header[2] != 8 && header[2] != 16 && header[2] != 32)) {
    return false;
  }
  *image = host::FrameImage::Blank(header[0], header[1], header[2]);
  // The header alone decides how many bytes are expected, so a file cut short gives false, with
  // the image already replaced.
  file.read(reinterpret_cast<char*>(image->pixels.data()), std::streamsize(image->pixels.size()));
  return bool(file);
}

}  // namespace kelvane::crossbuild
