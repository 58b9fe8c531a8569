// The panel's grade: values and keyframes, undo and redo, and the preset it saves.
#include <gtest/gtest.h>

#include "tests/cli/catalog_fixture.h"
#include "tools/cli_error.h"
#include "tools/serve/grade.h"

namespace kelvane::cli::serve {
namespace {

// Exercises edits to a settings map and the history kept around it. SetValue, SetKey, MoveKey and
// DeleteKey change a plain GradeSettings, keyed by parameter index; Commit hands the whole map to
// a Grade, Undo and Redo step through what was committed, and PresetText writes text that
// ParsePreset reads back. The tests share one catalogue, built on first use and kept until the
// program ends. In it index 21 is MasterSaturation and 24 is MasterInputGray.
const ParamCatalog& Catalog() {
  static const ParamCatalog catalog = testing::FixtureCatalog();
  return catalog;
}
const ParamInfo& P(const char* name) { return Catalog().Resolve(name); }
ParamValue N(double v) { return {v, {}}; }

// Lists the frames in stored order, so comparisons also check the sorting. The at() call throws
// when the parameter has no entry.
std::vector<int> KeyFrames(const GradeSettings& s, const char* name) {
  std::vector<int> frames;
  for (const Keyframe& k : s.at(P(name).index).keys) frames.push_back(k.frame);
  return frames;
}

TEST(Grade, ValuesBecomeKeysOnceAParameterHasKeyframes) {
  GradeSettings s;
  // Frame 7 is given, but a parameter without keyframes keeps one constant for all frames, held as
  // its single key.
  SetValue(s, P("MasterSaturation"), N(150), 7);
  ASSERT_FALSE(s.at(21).animated);
  EXPECT_EQ(s.at(21).keys.front().value.number, 150);
  // The first real key replaces the constant: the list below is {2, 10}, with no extra key left
  // over from the earlier value.
  SetKey(s, P("MasterSaturation"), 10, N(150));
  SetValue(s, P("MasterSaturation"), N(60), 2);    // a new key
  SetValue(s, P("MasterSaturation"), N(170), 10);  // replaces the key at 10
  EXPECT_EQ(KeyFrames(s, "MasterSaturation"), (std::vector<int>{2, 10}));
  EXPECT_EQ(s.at(21).keys.back().value.number, 170);
  // The default as a constant leaves nothing to store.
  SetValue(s, P("MasterInputGray"), N(2), 0);
  // Setting 2 first makes an entry, so that going back to 1 has something to remove.
  SetValue(s, P("MasterInputGray"), N(1), 0);
  EXPECT_EQ(s.count(24), 0u);
}

TEST(Grade, KeyframeEditsThatCannotBeDoneChangeNothing) {
  GradeSettings s;
  SetKey(s, P("MasterSaturation"), 0, N(100));
  SetKey(s, P("MasterSaturation"), 24, N(200));
  const GradeSettings before = s;
  // The edits capture s by reference and run on the same settings, so damage done by one case also
  // shows in the cases after it.
  struct Case {
    const char* what;
    std::function<void()> edit;
  };
  const Case cases[] = {
      {"a key on a parameter that cannot vary", [&] { SetKey(s, P("Output"), 3, N(2)); }},
      {"a negative frame", [&] { SetKey(s, P("MasterSaturation"), -1, N(2)); }},
      {"moving a key that is not there", [&] { MoveKey(s, P("MasterSaturation"), 5, 6); }},
      {"moving onto another key", [&] { MoveKey(s, P("MasterSaturation"), 0, 24); }},
      {"moving before frame 0", [&] { MoveKey(s, P("MasterSaturation"), 24, -3); }},
      {"deleting a key that is not there", [&] { DeleteKey(s, P("MasterSaturation"), 5); }},
      {"keys of a constant", [&] { DeleteKey(s, P("MasterInputGray"), 0); }},
  };
  // Frames are checked as well as the exception: a move that removed its key before refusing the
  // target, as with 24 to -3, would leave {0}.
  for (const Case& c : cases) {
    EXPECT_THROW(c.edit(), CliError) << c.what;
    EXPECT_EQ(s.size(), before.size()) << c.what;
    EXPECT_EQ(KeyFrames(s, "MasterSaturation"), (std::vector<int>{0, 24})) << c.what;
  }
}

TEST(Grade, MovingAndDeletingKeys) {
  GradeSettings s;
  SetKey(s, P("MasterSaturation"), 0, N(100));
  SetKey(s, P("MasterSaturation"), 24, N(200));
  // The key passes the one at 24, so the list has to be put in order again: {0, 24} becomes {24,
  // 30}, and the value 100 travels with its key.
  MoveKey(s, P("MasterSaturation"), 0, 30);
  EXPECT_EQ(KeyFrames(s, "MasterSaturation"), (std::vector<int>{24, 30}));
  EXPECT_EQ(s.at(21).keys.back().value.number, 100);
  // This leaves one key, 30 with the value 100. Deleting it too turns 100 into the constant, which
  // is the default and so is not stored.
  DeleteKey(s, P("MasterSaturation"), 24);
  DeleteKey(s, P("MasterSaturation"), 30);
  // The last key's value (the default here) stays as the constant.
  EXPECT_EQ(s.count(21), 0u);
}

TEST(Grade, UndoAndRedoStepByGesture) {
  Grade grade(Catalog());
  GradeSettings s;
  // Three commits under one gesture name make one step, which holds the last value, 130.
  for (double v : {110.0, 120.0, 130.0}) {  // one drag
    SetValue(s, P("MasterSaturation"), N(v), 0);
    grade.Commit(s, "drag-1");
  }
  SetValue(s, P("MasterInputGray"), N(2), 0);
  grade.Commit(s, "");
  // The first undo takes back the gray alone; saturation stays at 130, the end of the drag. The
  // second goes past the whole drag to the empty grade, and a third has nothing left.
  ASSERT_TRUE(grade.Undo());
  EXPECT_EQ(grade.Settings().count(24), 0u);
  EXPECT_EQ(grade.Settings().at(21).keys.front().value.number, 130);
  ASSERT_TRUE(grade.Undo());
  EXPECT_TRUE(grade.Settings().empty());
  EXPECT_FALSE(grade.Undo());
  ASSERT_TRUE(grade.Redo());
  ASSERT_TRUE(grade.Redo());
  EXPECT_EQ(grade.Settings().at(24).keys.front().value.number, 2);
  EXPECT_FALSE(grade.Redo());
  // A new change after an undo drops what could be redone.
  grade.Undo();
  // The settings committed are the current ones, unchanged, and the redo step is dropped all the
  // same.
  grade.Commit(grade.Settings(), "");
  EXPECT_FALSE(grade.CanRedo());
}

TEST(Grade, SavesThePresetRenderReads) {
  Grade grade(Catalog());
  GradeSettings s;
  SetValue(s, P("Output"), N(3), 0);
  SetValue(s, P("BlackBalance"), {0, {10, 20, 30}}, 0);
  SetKey(s, P("MasterSaturation"), 0, N(100));
  SetKey(s, P("MasterSaturation"), 12, N(150.25));
  // A value with sixteen decimals, which a shorter printed form would alter.
  SetValue(s, P("MasterInputGray"), N(0.8244283319354961), 0);
  grade.Commit(s);
  const std::string text = grade.PresetText();
  // A choice is written by its name: the stored 3 becomes "Mask".
  EXPECT_NE(text.find("\"Output\": \"Mask\""), std::string::npos) << text;
  EXPECT_LT(text.find("\"picks\""), text.find("BlackBalance"))
      << "colours are picks, saved as what they set and recorded apart: " << text;
  const std::vector<ParamSetting> back = ParsePreset(text, "saved", Catalog());
  // Four parameters were set and three come back, because BlackBalance stands under "picks" and is
  // not read as a setting.
  ASSERT_EQ(back.size(), 3u);
  for (const ParamSetting& read : back) {
    const ParamSetting& saved = s.at(read.index);
    EXPECT_EQ(read.animated, saved.animated);
    ASSERT_EQ(read.keys.size(), saved.keys.size());
    for (std::size_t k = 0; k < read.keys.size(); ++k) {
      EXPECT_EQ(read.keys[k].frame, saved.keys[k].frame);
      EXPECT_EQ(read.keys[k].value, saved.keys[k].value) << "exact doubles survive the text";
    }
  }
}

TEST(Grade, SavesWhatAPickSetBeyondASlidersRange) {
  Grade grade(Catalog());
  GradeSettings s;
  SetValue(s, P("BlackBalance"), {0, {5, 5, 5}}, 0);
  SetValue(s, P("MasterInputGray"), N(12.5), 0);
  grade.Commit(s);
  // The argument maps a pick to the parameters it set. With gray listed under BlackBalance, 12.5
  // is saved and read back; the next test saves the same value without that link and is refused.
  const std::string text =
      grade.PresetText({{P("BlackBalance").index, {P("MasterInputGray").index}}});
  const std::vector<ParamSetting> back = ParsePreset(text, "saved", Catalog());
  ASSERT_EQ(back.size(), 1u) << text;
  EXPECT_EQ(back[0].keys.front().value.number, 12.5);
}

TEST(Grade, RefusesToSaveWhatRenderCouldNotReadBack) {
  // A pick may derive a gamma outside the slider's range; a preset render refuses must not
  // be written as if it were fine.
  Grade grade(Catalog());
  GradeSettings s;
  SetValue(s, P("MasterInputGray"), N(12.5), 0);
  grade.Commit(s);
  // Caught by hand, since the message matters too: it has to name the parameter at fault.
  try {
    grade.PresetText();
    FAIL() << "saved a value outside the range";
  } catch (const CliError& e) {
    EXPECT_NE(std::string(e.what()).find("MasterInputGray"), std::string::npos) << e.what();
  }
}

}  // namespace
}  // namespace kelvane::cli::serve
