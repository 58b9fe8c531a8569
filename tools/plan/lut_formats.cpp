#include "tools/lut_formats.h"

#include <OpenColorIO/OpenColorIO.h>

#include <algorithm>
#include <filesystem>

#include <fmt/format.h>

#include "tools/cli_error.h"

namespace OCIO = OCIO_NAMESPACE;

namespace kelvane::cli {
namespace {

constexpr const char* kOwnCube = "cube";
// The baker reads .spi3d but does not write it; we write it (lut_writers.cpp).
constexpr const char* kOwnSpi3d = "spi3d";

// The baker also writes 1D and matrix formats; a grade needs a cube.
bool IsThreeD(const std::string& name) {
  return name != "spi1d" && name != "spimtx" && name != "houdini";
}

std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

std::string Choices() {
  std::vector<std::string> parts;
  for (const LutFormat& f : LutFormats())
    parts.push_back(fmt::format(".{} ({})", f.extension, f.name));
  return fmt::format("{}", fmt::join(parts, ", "));
}

}  // namespace

std::vector<LutFormat> LutFormats() {
  std::vector<LutFormat> formats = {{kOwnCube, "cube"}, {kOwnSpi3d, "spi3d"}};
  for (int i = 0; i < OCIO::Baker::getNumFormats(); ++i) {
    const std::string name = OCIO::Baker::getFormatNameByIndex(i);
    if (IsThreeD(name) && name != kOwnSpi3d)
      formats.push_back({name, OCIO::Baker::getFormatExtensionByIndex(i)});
  }
  return formats;
}

LutFormat LutFormatFor(const std::string& path, const std::string& formatName) {
  const std::vector<LutFormat> formats = LutFormats();
  std::string extension = Lower(std::filesystem::path(path).extension().string());
  if (!extension.empty()) extension.erase(0, 1);
  if (!formatName.empty()) {
    const auto named = std::find_if(formats.begin(), formats.end(),
                                    [&](const LutFormat& f) { return f.name == formatName; });
    if (named == formats.end())
      throw CliError(fmt::format("--format {}: unknown LUT format; the formats are {}", formatName,
                                 Choices()));
    if (named->extension != extension)
      throw CliError(
          fmt::format("--format {} writes .{} files, not {}", formatName, named->extension, path));
    return *named;
  }
  // The first of a shared extension is the common one (.3dl: flame), our writer for .cube.
  const auto byExtension = std::find_if(
      formats.begin(), formats.end(), [&](const LutFormat& f) { return f.extension == extension; });
  if (byExtension == formats.end())
    throw CliError(fmt::format("-o {}: unknown LUT format '{}'; bake-lut writes {}",
                               Abbreviated(path), extension.empty() ? "" : "." + extension,
                               Choices()));
  return *byExtension;
}

}  // namespace kelvane::cli
