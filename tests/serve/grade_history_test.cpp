// Undo kept as changes: every walk back and forth through a history gives exactly the grades
// that were committed, gestures merge into one step, and history costs what was changed, not a
// copy of the grade per step.
#include <gtest/gtest.h>

#include <random>

#include "tests/cli/catalog_fixture.h"
#include "tools/cli_error.h"
#include "tools/serve/grade.h"

namespace kelvane::cli::serve {
namespace {

const ParamCatalog& Catalog() {
  static const ParamCatalog catalog = testing::FixtureCatalog();
  return catalog;
}
const ParamInfo& P(const char* name) { return Catalog().Resolve(name); }

bool Same(const GradeSettings& a, const GradeSettings& b) {
  if (a.size() != b.size()) return false;
  for (auto x = a.begin(), y = b.begin(); x != a.end(); ++x, ++y) {
    if (x->first != y->first || x->second.animated != y->second.animated ||
        x->second.keys.size() != y->second.keys.size())
      return false;
    for (std::size_t k = 0; k < x->second.keys.size(); ++k)
      if (x->second.keys[k].frame != y->second.keys[k].frame ||
          !(x->second.keys[k].value == y->second.keys[k].value))
        return false;
  }
  return true;
}

// One random edit of the kinds the panel makes.
void RandomEdit(GradeSettings& s, std::mt19937& random) {
  const char* names[] = {"MasterSaturation", "MasterInputGray", "MasterHueAngle", "Output"};
  const ParamInfo& p = P(names[random() % 4]);
  const int frame = static_cast<int>(random() % 40);
  const ParamValue value{p.kind == ParamKindPopup
                             ? double(1 + random() % 4)
                             : p.validMin + (random() % 100) / 100.0 * (p.validMax - p.validMin),
                         {}};
  try {
    switch (random() % 5) {
      case 0: SetValue(s, p, value, frame); break;
      case 1: SetKey(s, p, frame, value); break;
      case 2: DeleteKey(s, p, s.count(p.index) ? s.at(p.index).keys.front().frame : frame); break;
      case 3:
        MoveKey(s, p, s.count(p.index) ? s.at(p.index).keys.back().frame : frame, frame);
        break;
      default: ResetValue(s, p); break;
    }
  } catch (const CliError&) {  // an edit that cannot be made changes nothing
  }
}

TEST(GradeHistory, UndoAndRedoWalkBackAndForthThroughExactlyTheCommittedGrades) {
  for (const unsigned seed : {1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u}) {
    std::mt19937 random(seed);
    Grade grade(Catalog());
    std::vector<GradeSettings> committed{grade.Settings()};  // the grade after each step
    GradeSettings s;
    bool dragStep = false;  // the newest step is the drag going on
    for (int edit = 0; edit < 200; ++edit) {
      RandomEdit(s, random);
      // Some edits continue a drag: one step for the whole drag, gone when it ends where it
      // began. A commit that changes nothing makes no step.
      const bool drag = edit > 0 && random() % 3 == 0;
      grade.Commit(s, drag ? "drag" : "");
      if (drag && dragStep) {
        committed.back() = s;
        if (Same(committed.back(), committed[committed.size() - 2])) {
          committed.pop_back();
          dragStep = false;
        }
      } else {
        dragStep = false;
        if (!Same(s, committed.back())) {
          committed.push_back(s);
          dragStep = drag;
        }
      }
      // Now and then a walk back and forth.
      if (random() % 10 == 0) {
        const std::size_t back = random() % committed.size();
        for (std::size_t i = 0; i < back; ++i) ASSERT_TRUE(grade.Undo());
        for (std::size_t i = 0; i < back; ++i) ASSERT_TRUE(grade.Redo());
        ASSERT_TRUE(Same(grade.Settings(), committed.back())) << "seed " << seed;
        dragStep = false;  // an undo ends a drag
      }
    }
    // All the way back, checking each grade on the way, and forward again.
    std::size_t steps = 0;
    for (std::size_t i = committed.size() - 1; i > 0 && grade.CanUndo(); --i, ++steps) {
      ASSERT_TRUE(Same(grade.Settings(), committed[i])) << "seed " << seed << ", step " << i;
      grade.Undo();
    }
    EXPECT_TRUE(Same(grade.Settings(), committed[committed.size() - 1 - steps])) << "seed " << seed;
    while (grade.Redo()) {
    }
    EXPECT_TRUE(Same(grade.Settings(), committed.back())) << "seed " << seed;
  }
}

TEST(GradeHistory, EditsOfALongKeyframedGradeCostWhatTheyChange) {
  Grade grade(Catalog());
  GradeSettings s;
  constexpr int kKeys = 95'000;
  for (int f = 0; f < kKeys; ++f) s[21].keys.push_back({f, {100.0 + f % 50, {}}});
  s[21].index = 21;
  s[21].animated = true;
  grade.Commit(s);
  const std::size_t loaded = grade.HistoryBytes();
  EXPECT_LT(loaded, 2 * kKeys * sizeof(Keyframe)) << "the load is one change of its keys";
  for (int edit = 0; edit < 400; ++edit) {
    SetValue(s, P("MasterSaturation"), {150.5 + edit / 1000.0, {}}, edit * 11);
    grade.Commit(s);
  }
  EXPECT_LT(grade.HistoryBytes() - loaded, 400u * 1024) << "each edit of one key costs little";
  for (int edit = 0; edit < 400; ++edit) ASSERT_TRUE(grade.Undo());
  EXPECT_EQ(grade.Settings().at(21).keys.size(), static_cast<std::size_t>(kKeys));
  EXPECT_EQ(grade.Settings().at(21).keys[11].value.number, 100.0 + 11);
}

TEST(GradeHistory, AGradeBeyondTheKeyframeBudgetIsRefusedAndNothingChanges) {
  Grade grade(Catalog());
  GradeSettings s;
  SetValue(s, P("MasterInputGray"), {2, {}}, 0);
  grade.Commit(s);
  GradeSettings big = s;
  for (const char* name : {"MasterSaturation", "MasterHueAngle"}) {
    ParamSetting& setting = big[P(name).index];
    setting.index = P(name).index;
    setting.animated = true;
    for (std::size_t f = 0; f <= kMaxGradeKeys / 2; ++f)
      setting.keys.push_back({static_cast<int>(f), {10, {}}});
  }
  try {
    grade.Commit(big);
    FAIL() << "a grade of more than " << kMaxGradeKeys << " keyframes was taken";
  } catch (const CliError& e) {
    EXPECT_STREQ(e.what(),
                 "the grade would hold 1000002 keyframes; a panel session holds at most 1000000");
  }
  EXPECT_TRUE(Same(grade.Settings(), s));
  ASSERT_TRUE(grade.Undo());
  EXPECT_TRUE(grade.Settings().empty());
}

}  // namespace
}  // namespace kelvane::cli::serve
