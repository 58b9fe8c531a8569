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
bool IsThreeD(const std::string& name) { return name != "spi1d" && name != "spimtx"; }

// The formats whose 1D table before the cube takes inputs over any range, as linear and log
// footage needs: Resolve's .cube, Cinespace's prelut, Houdini's "3D+1D" and the process lists.
// Iridas .cube and .itx, .3dl, .spi3d and Truelight's .cub (whose input table spans 0..1 only)
// have none.
bool HoldsShaper(const std::string& name) {
  return name == kOwnCube || name == "resolve_cube" || name == "cinespace" || name == "houdini" ||
         name == "Academy/ASC Common LUT Format" || name == "Color Transform Format";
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
  std::vector<LutFormat> formats = {{kOwnCube, "cube", HoldsShaper(kOwnCube)},
                                    {kOwnSpi3d, "spi3d", HoldsShaper(kOwnSpi3d)}};
  for (int i = 0; i < OCIO::Baker::getNumFormats(); ++i) {
    const std::string name = OCIO::Baker::getFormatNameByIndex(i);
    if (IsThreeD(name) && name != kOwnSpi3d)
      formats.push_back({name, OCIO::Baker::getFormatExtensionByIndex(i), HoldsShaper(name)});
  }
  return formats;
}

std::string ShaperFormats() {
  const std::vector<LutFormat> formats = LutFormats();
  std::vector<std::string> extensions;
  std::vector<std::string> parts;
  for (const LutFormat& f : formats) {
    if (!f.shaper ||
        std::find(extensions.begin(), extensions.end(), f.extension) != extensions.end())
      continue;
    extensions.push_back(f.extension);
    // An extension that also names a format without one says which dialect (our .cube is
    // Resolve's).
    const bool shared = std::any_of(formats.begin(), formats.end(), [&](const LutFormat& other) {
      return other.extension == f.extension && !other.shaper;
    });
    parts.push_back(
        shared ? fmt::format(".{} ({})", f.extension, f.name == kOwnCube ? "resolve_cube" : f.name)
               : "." + f.extension);
  }
  return fmt::format("{}", fmt::join(parts, ", "));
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
