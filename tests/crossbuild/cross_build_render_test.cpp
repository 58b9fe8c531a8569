// Kelvane.dll under Wine and Kelvane.so natively render the same chart with the same
// parameters and dither seed: within one code value at 8 and 16 bits, 1e-5 at 32 bits.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "tests/crossbuild/cross_render.h"

namespace kelvane::crossbuild {
namespace {

bool Exists(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0;
}

double Tolerance(int depth) { return depth == 32 ? 1e-5 : 1.0; }

TEST(CrossBuildRender, WindowsAndLinuxLibrariesAgree) {
  const std::string dumper = std::string(KELVANE_WINDOWS_BUILD_DIR) + "/cross_render_dump.exe";
  if (!Exists(dumper)) GTEST_SKIP() << "no Windows build: " << dumper << " is missing";
  if (std::system("command -v wine >/dev/null 2>&1") != 0) GTEST_SKIP() << "wine is missing";

  const std::string directory =
      ::testing::TempDir() + "kelvane_cross_render_" + std::to_string(getpid());
  ASSERT_EQ(mkdir(directory.c_str(), 0755) == 0 || Exists(directory), true) << directory;
  // Wine sees the Linux file system as drive Z:.
  const std::string command =
      "WINEDEBUG=-all wine '" + dumper + "' 'Z:" + directory + "' 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;

  host::HostSimulator simulator;
  host::RenderServices services(simulator);
  PrepareCrossRender(simulator);
  for (int depth : kDepths) {
    SCOPED_TRACE(depth);
    host::FrameImage native, windows;
    std::string error;
    ASSERT_TRUE(RenderCrossChart(simulator, services, depth, &native, &error)) << error;
    const std::string file = CrossRenderFile(directory, depth);
    ASSERT_TRUE(ReadFrame(file, &windows)) << "cannot read " << file;
    ASSERT_EQ(windows.width, native.width);
    ASSERT_EQ(windows.height, native.height);
    ASSERT_EQ(windows.depth, native.depth);
    ASSERT_NE(native, CrossChartInput(depth)) << "the chart must come out corrected";

    double worst = 0;
    int differing = 0, bitExact = 0;
    for (int y = 0; y < native.height; ++y) {
      for (int x = 0; x < native.width; ++x) {
        for (int c = 0; c < 4; ++c) {
          const double a = native.Channel(x, y, c), b = windows.Channel(x, y, c);
          const double d = (std::isnan(a) && std::isnan(b)) ? 0.0 : std::fabs(a - b);
          if (!(d <= Tolerance(depth))) ++differing;
          if (d == 0) ++bitExact;
          if (!(d <= worst)) worst = d;
        }
      }
    }
    EXPECT_EQ(differing, 0) << "largest difference " << worst;
    RecordProperty("depth" + std::to_string(depth) + "_largest_difference", std::to_string(worst));
    std::printf("%d bits: largest difference %g, %d of %d channels identical\n", depth, worst,
                bitExact, native.width * native.height * 4);
    std::remove(file.c_str());
  }
  rmdir(directory.c_str());
}

}  // namespace
}  // namespace kelvane::crossbuild
