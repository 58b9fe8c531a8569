// Loads the built effect library and resolves every numeric function by its exported name.
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "host/effect_path.h"
#include "mathlib/mathlib.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace {

// Generated from mathlib/exports.txt, the list the Windows export table is made from.
const std::vector<std::string> kExportedNames = {
#include "mathlib_export_names.inc"
};
// Generated from the KELVANE_EXPORT declarations of mathlib/mathlib.h.
const std::vector<std::string> kDeclaredNames = {
#include "mathlib_declared_names.inc"
};

// Owns one handle to the loaded library and closes it on destruction. Pointers obtained from Find
// or Function must not be used after that. A failed load does not throw; it leaves the handle
// null, for Loaded to report.
class EffectLibrary {
 public:
  explicit EffectLibrary(const std::string& path) {
#if defined(_WIN32)
    handle_ = LoadLibraryA(path.c_str());
#else
    // RTLD_NOW resolves undefined symbols during the load, so a missing dependency fails here and
    // not at a later call; RTLD_LOCAL keeps the library's names out of the lookups of other
    // modules.
    handle_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
#endif
  }
  ~EffectLibrary() {
#if defined(_WIN32)
    if (handle_) FreeLibrary(static_cast<HMODULE>(handle_));
#else
    if (handle_) dlclose(handle_);
#endif
  }
  // A copy would close the same handle a second time.
  EffectLibrary(const EffectLibrary&) = delete;
  EffectLibrary& operator=(const EffectLibrary&) = delete;

  bool Loaded() const { return handle_ != nullptr; }

  // Returns null for an unknown name. Check Loaded first: in glibc a null handle means
  // RTLD_DEFAULT, and dlsym would then search the whole process.
  void* Find(const std::string& name) const {
#if defined(_WIN32)
    return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(handle_), name.c_str()));
#else
    return dlsym(handle_, name.c_str());
#endif
  }

  // F is a function type, as decltype gives it. The cast is unchecked, so the type has to come
  // from the header's declaration.
  template <typename F>
  F* Function(const std::string& name) const {
    return reinterpret_cast<F*>(Find(name));
  }

 private:
  void* handle_ = nullptr;
};

class MathExports : public testing::Test {
 protected:
  EffectLibrary library_{kelvane::host::DefaultEffectPath()};
};

TEST_F(MathExports, EveryListedNameResolves) {
  ASSERT_TRUE(library_.Loaded()) << kelvane::host::DefaultEffectPath();
  // An empty list would let the loop pass without testing a name.
  ASSERT_FALSE(kExportedNames.empty());
  for (const std::string& name : kExportedNames) {
    EXPECT_NE(library_.Find(name), nullptr) << name;
  }
}

TEST(MathExportList, ListsEveryDeclaredFunction) {
  ASSERT_FALSE(kDeclaredNames.empty());
  const std::set<std::string> listed(kExportedNames.begin(), kExportedNames.end());
  const std::set<std::string> declared(kDeclaredNames.begin(), kDeclaredNames.end());
  EXPECT_EQ(listed, declared);
  // Sets drop duplicates, so a name listed twice shows only as a difference in size.
  EXPECT_EQ(listed.size(), kExportedNames.size()) << "a name is listed twice";
}

// The names lead to the functions themselves, with C linkage and the declared signatures.
TEST_F(MathExports, ResolvedFunctionsAreTheLibrarysOwn) {
  ASSERT_TRUE(library_.Loaded());
  // Inside decltype the name is not evaluated, so the calls below go through the loaded library's
  // pointers.
  auto fmod = library_.Function<decltype(M_fmod)>("M_fmod");
  auto add = library_.Function<decltype(M_AddRatio)>("M_AddRatio");
  auto convert = library_.Function<decltype(M_FpLong2Ratio)>("M_FpLong2Ratio");
  auto rotate = library_.Function<decltype(M_RotateMatrix)>("M_RotateMatrix");
  ASSERT_TRUE(fmod && add && convert && rotate);

  EXPECT_EQ(fmod(-5.5, 2), -1.5);
  const Ratio a{1, 6}, b{1, 4};
  Ratio sum{};
  // 1/6 + 1/4 = 2/12 + 3/12 = 5/12; the overflow output may be null here.
  EXPECT_EQ(add(&a, &b, &sum, nullptr), kMathOk);
  EXPECT_EQ(sum.numerator, 5);
  EXPECT_EQ(sum.denominator, 12u);
  Ratio half{};
  uint8_t overflow = 1;
  EXPECT_EQ(convert(0.5, &half, &overflow), kMathOk);
  EXPECT_EQ(half.numerator, 1);
  EXPECT_EQ(half.denominator, 2u);
  EXPECT_EQ(rotate(nullptr, 90, 0, 0), kMathNullArgument);
}

}  // namespace
