// kelvane.so as a frei0r host sees it: loaded by path, described by its info, driven through
// the f0r_* functions, from several threads at once.
#include <dlfcn.h>
#include <unistd.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "frei0r/frei0r_api.h"
#include "params/param_table.h"
#include "version/kelvane_version.h"

namespace {

// Tests the plugin purely through function pointers looked up in the shared library, so nothing
// here links against its code. One Plugin object, shared by the whole process, holds the library
// handle and those pointers, and SetUp has to find it loaded before a test body may call through
// them. The fixture writes a small preset to a scratch directory; Instance() builds an instance on
// a preset and Render() pushes one fixed frame through it. Most checks then compare whole output
// frames for exact equality, which works because the input is the same at each call.
constexpr unsigned kWidth = 16, kHeight = 8;
using Frame = std::vector<std::uint32_t>;

struct Plugin {
  Plugin() {
    // RTLD_NOW makes an unresolved function fail here rather than at its first call; RTLD_LOCAL
    // keeps the plugin's symbols from being used to resolve those of libraries loaded later.
    handle = dlopen(KELVANE_FREI0R_PLUGIN, RTLD_NOW | RTLD_LOCAL);
    // On failure the pointers stay null and f0r_init is not called; SetUp reports the error.
    if (handle == nullptr) return;
// Inside the constructor the bare name is the member, while ::name is the header's declaration. It
// stands only inside decltype, which is not evaluated, so no definition has to be linked.
#define KELVANE_LOOKUP(name) name = reinterpret_cast<decltype(&::name)>(dlsym(handle, #name))
    KELVANE_LOOKUP(f0r_init);
    KELVANE_LOOKUP(f0r_get_plugin_info);
    KELVANE_LOOKUP(f0r_get_param_info);
    KELVANE_LOOKUP(f0r_construct);
    KELVANE_LOOKUP(f0r_destruct);
    KELVANE_LOOKUP(f0r_set_param_value);
    KELVANE_LOOKUP(f0r_get_param_value);
    KELVANE_LOOKUP(f0r_update);
#undef KELVANE_LOOKUP
    // frei0r wants f0r_init called once before its other functions, so it belongs with the
    // loading.
    f0r_init();
  }
  void* handle = nullptr;
  decltype(&::f0r_init) f0r_init = nullptr;
  decltype(&::f0r_get_plugin_info) f0r_get_plugin_info = nullptr;
  decltype(&::f0r_get_param_info) f0r_get_param_info = nullptr;
  decltype(&::f0r_construct) f0r_construct = nullptr;
  decltype(&::f0r_destruct) f0r_destruct = nullptr;
  decltype(&::f0r_set_param_value) f0r_set_param_value = nullptr;
  decltype(&::f0r_get_param_value) f0r_get_param_value = nullptr;
  decltype(&::f0r_update) f0r_update = nullptr;
};

// The library is loaded at the first call and stays loaded until the process ends. SetUp makes
// that call on the main thread, before a test starts threads.
Plugin& Loaded() {
  static Plugin plugin;
  return plugin;
}

// A missing name is recorded as a non-fatal failure, so the test goes on with -1 as the index.
int ParamIndex(const char* name) {
  f0r_plugin_info_t info{};
  Loaded().f0r_get_plugin_info(&info);
  for (int i = 0; i < info.num_params; ++i) {
    f0r_param_info_t param{};
    Loaded().f0r_get_param_info(&param, i);
    if (std::string(param.name) == name) return i;
  }
  ADD_FAILURE() << "no frei0r parameter " << name;
  return -1;
}

// A ramp in every channel, so levels and the dither touch many values.
Frame TestFrame() {
  Frame frame(kWidth * kHeight);
  for (unsigned i = 0; i < frame.size(); ++i) {
    // The last index maps to 255. With 128 pixels, pixel 64 gives v = 16320 / 127 = 128, hence R
    // 128, G 127 and B 896 & 255 = 128.
    const std::uint32_t v = i * 255 / (frame.size() - 1);
    frame[i] = v | ((255 - v) << 8) | (((v * 7) & 255) << 16) | (255u << 24);  // R, G, B, A
  }
  return frame;
}

class Frei0rPlugin : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure in SetUp makes gtest skip the test body, which would otherwise call null
    // pointers.
    ASSERT_NE(Loaded().handle, nullptr) << dlerror();
    // The pid and test name keep tests running in parallel out of each other's directories.
    dir_ = std::filesystem::temp_directory_path() /
           ("kelvane_frei0r_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir_);
    // Levels that stretch the range: the dither shows, so frames differ by their seed.
    preset_ = (dir_ / "look.json").string();
    // The temporary stream closes at the end of this statement, so the file is complete before an
    // instance reads it.
    std::ofstream(preset_) << R"({ "MasterInputWhite": 200, "MasterOutputBlack": 30,
        "MasterHueAngle": [[0, 0], [8, 80]] })";
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  f0r_instance_t Instance(const std::string& preset) {
    f0r_instance_t instance = Loaded().f0r_construct(kWidth, kHeight);
    std::string copy = preset;  // the host's buffer; the plugin must keep its own copy
    // A frei0r string parameter is passed as a pointer to a char*, hence &text below.
    char* text = copy.data();
    Loaded().f0r_set_param_value(instance, &text, ParamIndex("preset"));
    // Overwriting at the same length keeps the buffer in place, so a plugin that had kept the
    // pointer would now see a path of x's.
    copy.assign(copy.size(), 'x');
    instances_.push_back(instance);
    return instance;
  }
  // Uses nothing but locals and the loaded pointers, so threads can call it together. The output
  // starts zeroed: an update that wrote nothing would not pass for an unchanged frame.
  static Frame Render(f0r_instance_t instance, double time) {
    const Frame in = TestFrame();
    Frame out(in.size());
    Loaded().f0r_update(instance, time, in.data(), out.data());
    return out;
  }
  // gtest runs TearDown before this destructor, so instances are destroyed after their preset file
  // is gone.
  ~Frei0rPlugin() override {
    for (f0r_instance_t instance : instances_) Loaded().f0r_destruct(instance);
  }

  std::filesystem::path dir_;
  std::string preset_;
  // Instance() appends here without a lock, so it must be called from one thread at a time.
  std::vector<f0r_instance_t> instances_;
};

TEST_F(Frei0rPlugin, InfoDescribesAFilterOnRgbaWithTheEffectsParameters) {
  f0r_plugin_info_t info{};
  Loaded().f0r_get_plugin_info(&info);
  EXPECT_STREQ(info.name, "kelvane");
  EXPECT_EQ(info.plugin_type, F0R_PLUGIN_TYPE_FILTER);
  EXPECT_EQ(info.color_model, F0R_COLOR_MODEL_RGBA8888);
  EXPECT_EQ(info.frei0r_version, FREI0R_MAJOR_VERSION);
  EXPECT_EQ(info.major_version, int(kelvane::kVersionMajor));
  EXPECT_EQ(info.minor_version, int(kelvane::kVersionMinor));
  ASSERT_NE(info.explanation, nullptr);

  std::set<std::string> names;
  for (int i = 0; i < info.num_params; ++i) {
    f0r_param_info_t param{};
    Loaded().f0r_get_param_info(&param, i);
    SCOPED_TRACE(param.name);
    EXPECT_TRUE(names.insert(param.name).second) << "duplicate name";
    ASSERT_NE(param.explanation, nullptr);
    EXPECT_GT(std::string(param.explanation).size(), 10u);
    const std::string name = param.name;
    if (i == 0) {
      EXPECT_EQ(name, "preset");  // ffmpeg's "frei0r=kelvane:FILE" sets the first
      EXPECT_EQ(param.type, F0R_PARAM_STRING);
      continue;
    }
    // These two steer how the host's time is read and have no row in the effect's table, so
    // FindParam is not asked.
    if (name == "ms" || name == "fps") continue;
    const kelvane::ParamRow* row = kelvane::FindParam(name);
    ASSERT_NE(row, nullptr) << "not an effect parameter";
    const int expected = row->kind == kelvane::ParamKindColor      ? F0R_PARAM_COLOR
                         : row->kind == kelvane::ParamKindCheckbox ? F0R_PARAM_BOOL
                                                                   : F0R_PARAM_DOUBLE;
    EXPECT_EQ(param.type, expected);
  }
  EXPECT_EQ(info.num_params, int(names.size()));
}

TEST_F(Frei0rPlugin, ControlsSetToTheirDefaultsRenderAsThePresetAlone) {
  f0r_instance_t plain = Instance(preset_);
  f0r_instance_t defaults = Instance(preset_);
  f0r_plugin_info_t info{};
  Loaded().f0r_get_plugin_info(&info);
  for (int i = 1; i < info.num_params; ++i) {
    f0r_param_info_t param{};
    Loaded().f0r_get_param_info(&param, i);
    // What the plugin says before the host sets anything, set back: a host that sets every
    // parameter it reads must not change the grade (but the preset's own controls it does:
    // the three in look.json are not among those set here).
    const std::string name = param.name;
    if (name == "MasterInputWhite" || name == "MasterOutputBlack" || name == "MasterHueAngle")
      continue;
    // One buffer for the numeric kinds: a double takes 8 bytes and a colour three floats, 12, both
    // within these 24.
    std::array<double, 3> value{};
    Loaded().f0r_get_param_value(defaults, value.data(), i);
    Loaded().f0r_set_param_value(defaults, value.data(), i);
  }
  for (double time : {0.0, 3 / 24.0}) EXPECT_EQ(Render(defaults, time), Render(plain, time));
}

TEST_F(Frei0rPlugin, ValuesReadBackAsSet) {
  f0r_instance_t instance = Instance(preset_);
  // The plugin points this at its own text; the test reads it and does not free it.
  char* text = nullptr;
  Loaded().f0r_get_param_value(instance, &text, 0);
  EXPECT_EQ(std::string(text), preset_);
  double saturation = 0.3;
  Loaded().f0r_set_param_value(instance, &saturation, ParamIndex("MasterSaturation"));
  double read = 0;
  Loaded().f0r_get_param_value(instance, &read, ParamIndex("MasterSaturation"));
  // Exact equality needs the value kept as a double: 0.3 passed through a float comes back as
  // about 0.30000001.
  EXPECT_EQ(read, 0.3);
  // Quarters are exact in binary floating point, so the reads below can be compared without a
  // tolerance.
  f0r_param_color_t colour{0.25f, 0.5f, 0.75f};
  Loaded().f0r_set_param_value(instance, &colour, ParamIndex("GrayBalance"));
  f0r_param_color_t back{};
  Loaded().f0r_get_param_value(instance, &back, ParamIndex("GrayBalance"));
  EXPECT_EQ(back.r, 0.25f);
  EXPECT_EQ(back.b, 0.75f);
}

TEST_F(Frei0rPlugin, FrameFromTimeAndUnit) {
  f0r_instance_t seconds = Instance(preset_);
  f0r_instance_t milliseconds = Instance(preset_);
  double on = 1;
  Loaded().f0r_set_param_value(milliseconds, &on, ParamIndex("ms"));
  const Frame frame3 = Render(seconds, 3 / 24.0);
  // Shows that neighbouring frames differ; without that, the equalities below would prove nothing.
  EXPECT_NE(frame3, Render(seconds, 2 / 24.0)) << "frames share one dither and keyframe";
  // A host's time rounded to its clock's tick still names the frame.
  EXPECT_EQ(Render(seconds, 0.125), frame3);
  // 0.1253 * 24 = 3.0072, which still has to count as frame 3.
  EXPECT_EQ(Render(seconds, 0.1253), frame3);
  EXPECT_EQ(Render(milliseconds, 125), frame3);
  // Twice the frame rate: the same time is frame 6.
  f0r_instance_t fast = Instance(preset_);
  // The control runs from 0 to 1 with 240 as its divisor, so 48 is sent as 0.2, and 0.125 * 48 =
  // 6.
  double fps48 = 48 / 240.0;
  Loaded().f0r_set_param_value(fast, &fps48, ParamIndex("fps"));
  EXPECT_EQ(Render(fast, 0.125), Render(seconds, 6 / 24.0));
}

TEST_F(Frei0rPlugin, FramesRenderedOnManyThreadsEqualThoseRenderedOneByOne) {
  constexpr int kFrames = 8, kThreads = 4;
  f0r_instance_t serial = Instance(preset_);
  std::vector<Frame> expected;
  for (int f = 0; f < kFrames; ++f) expected.push_back(Render(serial, f / 24.0));

  f0r_instance_t shared = Instance(preset_);  // one instance, frames in flight at once
  std::vector<f0r_instance_t> own;            // and an instance per thread
  for (int t = 0; t < kThreads; ++t) own.push_back(Instance(preset_));
  // Sized before the threads start: each thread writes to its own row, so no lock is needed and
  // nothing is reallocated under them.
  std::vector<std::vector<Frame>> got(2 * kThreads, std::vector<Frame>(kFrames));
  std::vector<std::thread> threads;
  for (int t = 0; t < 2 * kThreads; ++t) {
    // t is copied because the loop goes on changing it; the rest is captured by reference and
    // outlives the threads, which are joined below.
    threads.emplace_back([&, t] {
      f0r_instance_t instance = t < kThreads ? shared : own[std::size_t(t - kThreads)];
      for (int i = 0; i < kFrames; ++i) {
        // Thread t begins at frame t and wraps, so thread 3 renders 3 to 7 and then 0 to 2. The
        // shared instance thus gets different frames at once and out of order.
        const int f = (i + t) % kFrames;
        got[std::size_t(t)][std::size_t(f)] = Render(instance, f / 24.0);
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  for (int t = 0; t < 2 * kThreads; ++t)
    for (int f = 0; f < kFrames; ++f) EXPECT_EQ(got[t][f], expected[f]) << "thread " << t;
}

TEST_F(Frei0rPlugin, UnusableGradesPassFramesThroughAndNothingCrashes) {
  const std::string missing = (dir_ / "missing.json").string();
  const std::string unknown = (dir_ / "unknown.json").string();
  std::ofstream(unknown) << R"({ "NoSuchControl": 1 })";
  for (const std::string& preset : {missing, unknown}) {
    SCOPED_TRACE(preset);
    // An exact match with the input means that no part of a grade was applied, neither for a file
    // that is absent nor for one naming an unknown control.
    EXPECT_EQ(Render(Instance(preset), 0), TestFrame());
  }
  // Values outside frei0r's 0..1 are held at its ends, not refused.
  f0r_instance_t wild = Instance(preset_);
  double huge = 1e300, nan = std::nan("");
  Loaded().f0r_set_param_value(wild, &huge, ParamIndex("MasterSaturation"));
  Loaded().f0r_set_param_value(wild, &nan, ParamIndex("MasterInputBlack"));
  Loaded().f0r_set_param_value(wild, &huge, 10'000);  // no such parameter: ignored
  Loaded().f0r_set_param_value(wild, nullptr, 0);
  // A result unlike the input shows the instance still grades: neither the extreme values nor the
  // null preset pointer has turned it into a pass-through.
  EXPECT_NE(Render(wild, 0), TestFrame());
  // There is no result to compare here; the check is that the call returns.
  Loaded().f0r_update(nullptr, 0, nullptr, nullptr);
}

}  // namespace
