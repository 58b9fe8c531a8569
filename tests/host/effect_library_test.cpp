/*
 * Checks how an effect library is loaded and searched by name, using the default effect and a path
 * where no file exists. A failed load throws from the constructor, so an EffectLibrary that exists
 * is loaded. After that, an unknown symbol gives null from FindSymbol and an EffectLoadError from
 * RequireSymbol.
 */
#include <gtest/gtest.h>

#include <string>

#include "host/effect_library.h"
#include "host/effect_path.h"

namespace kelvane::host {
namespace {

TEST(EffectLibrary, FailedLoadNamesThePathAndTheLoadersReason) {
  const std::string missing = ExecutableDirectory() + "no-such-effect-library.bin";
  try {
    EffectLibrary library(missing);
    FAIL() << "loaded a library that does not exist";
  } catch (const EffectLoadError& error) {
    const std::string message = error.what();
    EXPECT_NE(message.find(missing), std::string::npos) << message;
    // Only the text behind the path is measured, since the path alone would not say why loading
    // failed.
    const std::string afterPath = message.substr(message.find(missing) + missing.size());
    EXPECT_GT(afterPath.size(), 3u) << "the loader's own message follows: " << message;
  }
}

TEST(EffectLibrary, ResolvesTheEntryPointAndTheCacheReferenceByName) {
  EffectLibrary library(DefaultEffectPath());
  EXPECT_NE(library.EntryPoint(), nullptr);
  // Has to stop the test on null, because the next line dereferences the pointer.
  ASSERT_NE(library.StringCacheRef(), nullptr);
  EXPECT_NE(*library.StringCacheRef(), nullptr);
  EXPECT_EQ(library.FindSymbol("NoSuchSymbolAnywhere"), nullptr);
}

TEST(EffectLibrary, MissingSymbolNamesTheSymbolAndTheLibrary) {
  EffectLibrary library(DefaultEffectPath());
  try {
    library.RequireSymbol("NoSuchSymbolAnywhere");
    FAIL();
  } catch (const EffectLoadError& error) {
    const std::string message = error.what();
    EXPECT_NE(message.find("NoSuchSymbolAnywhere"), std::string::npos) << message;
    EXPECT_NE(message.find(DefaultEffectPath()), std::string::npos) << message;
  }
}

}  // namespace
}  // namespace kelvane::host
