// Kelvane.dll as the Windows loader sees it: the PIPL and version resources, the manifest,
// and the exported entry point, string-table reference and numeric functions.
#include <windows.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "entry/pipl.h"
#include "host/effect_path.h"

namespace {

// Loads the built library through the Windows loader and checks what can be seen from outside: its
// resources and its exports. The fixture loads the module before each test and frees it
// afterwards, so pointers into the module are valid only within a test. Most checks go through the
// module handle, while the version information is read from the file by path. The export list is
// assembled from an include and closed with a null, which the export test uses as its end marker.
const char* const kMathExports[] = {
#include "math_exports.inc"
    nullptr,
};

class LoadedDll : public ::testing::Test {
 protected:
  void SetUp() override {
    path_ = kelvane::host::DefaultEffectPath();
    module_ = LoadLibraryA(path_.c_str());
    ASSERT_NE(module_, nullptr) << "LoadLibrary(" << path_ << ") failed: " << GetLastError();
  }
  void TearDown() override {
    // TearDown also runs when SetUp has failed, and then there is no module to free.
    if (module_) FreeLibrary(module_);
  }
  // Returns a copy of the resource bytes, or an empty vector if that type, name and language are
  // not found. The type and name may be integers in pointer form, so they must not be read as
  // text.
  std::vector<std::uint8_t> Resource(const char* type, const char* name, WORD language) {
    HRSRC info = FindResourceExA(module_, type, name, language);
    if (!info) return {};
    HGLOBAL loaded = LoadResource(module_, info);
    const auto* bytes = static_cast<const std::uint8_t*>(LockResource(loaded));
    return std::vector<std::uint8_t>(bytes, bytes + SizeofResource(module_, info));
  }
  std::string path_;
  HMODULE module_ = nullptr;
};

TEST_F(LoadedDll, PiplResourceHoldsTheBuiltBytes) {
  const std::vector<std::uint8_t> bytes =
      Resource(kelvane::kPiplResourceType, MAKEINTRESOURCEA(kelvane::kPiplResourceId),
               MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US));
  // The language is part of the lookup: primary language 9 plus sublanguage 1 shifted left by 10
  // gives 1033.
  static_assert(MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US) == 1033);
  // Comparing with the builder alone would let both sides change together; the fixed size catches
  // a change in length.
  EXPECT_EQ(bytes.size(), 358u);
  EXPECT_EQ(bytes, kelvane::BuildPiplBytes());
}

TEST_F(LoadedDll, VersionResourceReads1002AndNamesTheProduct) {
  DWORD ignored = 0;
  const DWORD size = GetFileVersionInfoSizeA(path_.c_str(), &ignored);
  ASSERT_GT(size, 0u);
  // The version queries return pointers into this buffer, so it must outlive fixed and every
  // lookup below.
  std::vector<char> info(size);
  ASSERT_TRUE(GetFileVersionInfoA(path_.c_str(), 0, size, info.data()));

  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT length = 0;
  ASSERT_TRUE(VerQueryValueA(info.data(), "\\", reinterpret_cast<void**>(&fixed), &length));
  EXPECT_EQ(fixed->dwSignature, 0xfeef04bdu);
  // Each half packs two 16-bit numbers: 0x00010000 is 1.0 and 0x00000002 is 0.2, together 1.0.0.2.
  EXPECT_EQ(fixed->dwFileVersionMS, 0x00010000u);
  EXPECT_EQ(fixed->dwFileVersionLS, 0x00000002u);
  EXPECT_EQ(fixed->dwProductVersionMS, 0x00010000u);
  EXPECT_EQ(fixed->dwProductVersionLS, 0x00000002u);
  EXPECT_EQ(fixed->dwFileType, DWORD(VFT_DLL));

  auto text = [&](const char* key) {
    char* value = nullptr;
    UINT chars = 0;
    // The block name consists of language 0409, US English, and code page 04b0, which is 1200,
    // Unicode.
    const std::string query = std::string("\\StringFileInfo\\040904b0\\") + key;
    if (!VerQueryValueA(info.data(), query.c_str(), reinterpret_cast<void**>(&value), &chars))
      return std::string("<missing>");
    // A missing key gives a marker instead of an empty string, so the description checks can tell
    // an absent entry from an empty one.
    return std::string(value);
  };
  EXPECT_EQ(text("ProductName"), "Kelvane");
  EXPECT_EQ(text("FileVersion"), "1.0.0.2");
  EXPECT_EQ(text("ProductVersion"), "1.0.0.2");
  EXPECT_NE(text("FileDescription"), "<missing>");
  EXPECT_FALSE(text("FileDescription").empty());
}

TEST_F(LoadedDll, CarriesAnApplicationManifest) {
  // Type 24 is the manifest resource type, and id 2 is the one used for libraries, where
  // executables use 1.
  HRSRC info = FindResourceA(module_, MAKEINTRESOURCEA(2), MAKEINTRESOURCEA(24));
  ASSERT_NE(info, nullptr);
  const char* text = static_cast<const char*>(LockResource(LoadResource(module_, info)));
  // Resource data need not end in a zero, so the length comes from the resource itself.
  const std::string manifest(text, SizeofResource(module_, info));
  EXPECT_NE(manifest.find("<assemblyIdentity"), std::string::npos);
  EXPECT_NE(manifest.find("version=\"1.0.0.2\""), std::string::npos);
}

TEST_F(LoadedDll, ExportsTheEntryPointAndEveryNumericFunction) {
  EXPECT_NE(GetProcAddress(module_, "EffectMainExtra"), nullptr);
  for (const char* const* name = kMathExports; *name; ++name) {
    EXPECT_NE(GetProcAddress(module_, *name), nullptr) << *name;
  }
}

// The decorated data symbol is a pointer to the string-table descriptor: set name,
// entry count, entry table, 1.
TEST_F(LoadedDll, StringCacheReferencePointsToTheDescriptor) {
  // For exported data GetProcAddress gives the address of the variable, so one dereference is
  // needed to reach the descriptor. The export and the pointer it holds are checked for null
  // separately.
  auto* zref = reinterpret_cast<void* const*>(
      GetProcAddress(module_, "?Kelvane_G_zref@@3PEAUU_ZLStrCache_Opaque@@EA"));
  ASSERT_NE(zref, nullptr);
  const auto* descriptor = static_cast<const std::uint64_t*>(*zref);
  ASSERT_NE(descriptor, nullptr);
  // The descriptor is read as 64-bit words, so the first one is turned back into a pointer before
  // its text is compared.
  EXPECT_STREQ(reinterpret_cast<const char*>(descriptor[0]), "Kelvane");
  EXPECT_EQ(descriptor[1], 60u);
  EXPECT_NE(descriptor[2], 0u);
  EXPECT_EQ(descriptor[3], 1u);
}

}  // namespace
