// --compression is checked against the output's format: what each format takes, and the
// choices named when a text is not one of them.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tools/cli_error.h"
#include "tools/output_format.h"

namespace kelvane::cli {
namespace {

using ::testing::HasSubstr;

// PNG texts turn into a number and leave the compression string empty, while the other formats get
// their text passed on unchanged and no level.
TEST(OutputFormat, CompressionTextsBecomeWhatTheWriterSets) {
  // An unset level is distinct from 0: no text leaves the PNG level unset, whereas "none" and
  // "zip:0" both ask for level 0. A bare "zip" means 6.
  const struct {
    const char* format;
    const char* text;
    std::optional<int> pngLevel;
    const char* compression;
  } cases[] = {
      {"png", "", std::nullopt, ""},
      {"png", "none", 0, ""},
      {"png", "zip", 6, ""},
      {"png", "zip:0", 0, ""},
      {"png", "zip:9", 9, ""},
      {"openexr", "", std::nullopt, ""},
      {"openexr", "piz", std::nullopt, "piz"},
      {"openexr", "zip:3", std::nullopt, "zip:3"},
      {"openexr", "dwaa:45", std::nullopt, "dwaa:45"},
      {"tiff", "lzw", std::nullopt, "lzw"},
      {"tiff", "zip:1", std::nullopt, "zip:1"},
      {"jpeg", "jpeg:90", std::nullopt, "jpeg:90"},
      {"bmp", "", std::nullopt, ""},
  };
  for (const auto& c : cases) {
    const WriteSettings settings = ParseCompression(c.format, c.text);
    EXPECT_EQ(settings.pngLevel, c.pngLevel) << c.format << " " << c.text;
    EXPECT_EQ(settings.compression, c.compression) << c.format << " " << c.text;
  }
}

// Each message must repeat the text as the user typed it before naming what the format takes.
TEST(OutputFormat, OtherTextsAreRefusedNamingTheChoices) {
  // The cases sit just past the limits or are nearly right: 10 and -1 around PNG's 0 to 9, a
  // missing number, a trailing letter, capitals. The same text can differ by format, as "zip:0" is
  // a PNG level but no EXR choice, and JPEG needs its quality number.
  const struct {
    const char* format;
    const char* text;
    const char* message;
  } cases[] = {
      {"png", "piz", "--compression piz: PNG takes --compression zip:0 to zip:9 or none"},
      {"png", "zip:", "--compression zip:: PNG takes"},
      {"png", "zip:10", "--compression zip:10: PNG takes"},
      {"png", "zip:-1", "--compression zip:-1: PNG takes"},
      {"png", "zip:5x", "--compression zip:5x: PNG takes"},
      {"openexr", "zip:0", "--compression zip:0: EXR takes --compression none, rle, zips"},
      {"openexr", "PIZ", "--compression PIZ: EXR takes"},
      {"openexr", "dwaa:1001", "--compression dwaa:1001: EXR takes"},
      {"tiff", "piz", "--compression piz: TIFF takes --compression none, lzw, packbits, zip"},
      {"jpeg", "jpeg", "--compression jpeg: JPEG takes --compression jpeg:1 to jpeg:100"},
      {"bmp", "zip", "--compression zip: bmp files take no compression choice here"},
  };
  for (const auto& c : cases) {
    try {
      ParseCompression(c.format, c.text);
      // Reached only when nothing was thrown. The exception is caught by hand because its message
      // is checked as well as its type.
      ADD_FAILURE() << c.format << " took " << c.text;
    } catch (const CliError& e) {
      // A substring is enough, so most cases give just the start of the message and a few spell
      // out the choices.
      EXPECT_THAT(e.what(), HasSubstr(c.message)) << c.format << " " << c.text;
    }
  }
}

TEST(OutputFormat, TheFileNameSelectsTheFormat) {
  EXPECT_EQ(OutputFormat("out.png"), "png");
  // Only the part after the last dot counts, in either case, so a frame number before it does no
  // harm.
  EXPECT_EQ(OutputFormat("dir/out.0001.EXR"), "openexr");
  EXPECT_EQ(OutputFormat("out.tif"), "tiff");
  EXPECT_THROW(OutputFormat("out.nosuchformat"), CliError);
}

}  // namespace
}  // namespace kelvane::cli
