/*
 * Lists the LUT formats that can be written, picks one for an output path, and turns a lattice
 * into that format's text. LutFormats puts the two built-in names ahead of what the OpenColorIO
 * baker offers, and LutFormatFor searches that list by name or by extension, so its order decides
 * ties. BakedLutText takes the chosen format: spi3d is printed directly, while other names go to a
 * baker fed with a small configuration built for the call. Failures in choosing or baking reach
 * the caller as CliError.
 */
#include "tools/lut_formats.h"

#include <OpenColorIO/OpenColorIO.h>

#include <algorithm>
#include <filesystem>
#include <sstream>

#include <fmt/format.h>

#include "tools/cli_error.h"

namespace OCIO = OCIO_NAMESPACE;

namespace kelvane::cli {
namespace {

constexpr const char* kOwnCube = "cube";
// The baker reads .spi3d but does not write it; the format is simple enough to write here.
constexpr const char* kOwnSpi3d = "spi3d";

std::string Spi3dText(const Lut3d& lut) {
  std::string text = fmt::format("SPILUT 1.0\n3 3\n{0} {0} {0}\n", lut.size);
  const int n = lut.size;
  for (int b = 0; b < n; ++b)
    for (int g = 0; g < n; ++g)
      for (int r = 0; r < n; ++r) {
        // Red varies fastest, then green, then blue: with 33 points a side, r=1, g=2, b=3 reads
        // entry (3*33+2)*33+1 = 3334. The cast comes first so that the whole product is computed
        // in size_t.
        const auto& v = lut.values[(static_cast<std::size_t>(b) * n + g) * n + r];
        text += fmt::format("{} {} {} {:.6f} {:.6f} {:.6f}\n", r, g, b, v[0], v[1], v[2]);
      }
  return text;
}

// The baker also writes 1D and matrix formats; a grade needs a cube.
bool IsThreeD(const std::string& name) {
  // Exclusion is by exact name, so a baker format not listed here counts as three-dimensional and
  // is offered to the user.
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
    parts.push_back(fmt::format("{} (.{})", f.name, f.extension));
  return fmt::format("{}", fmt::join(parts, ", "));
}

}  // namespace

std::vector<LutFormat> LutFormats() {
  std::vector<LutFormat> formats = {{kOwnCube, "cube"}, {kOwnSpi3d, "spi3d"}};
  for (int i = 0; i < OCIO::Baker::getNumFormats(); ++i) {
    const std::string name = OCIO::Baker::getFormatNameByIndex(i);
    // A baker entry called spi3d would duplicate the one already in the list, so it is dropped
    // along with the formats rejected above.
    if (IsThreeD(name) && name != kOwnSpi3d)
      formats.push_back({name, OCIO::Baker::getFormatExtensionByIndex(i)});
  }
  return formats;
}

LutFormat LutFormatFor(const std::string& path, const std::string& formatName) {
  const std::vector<LutFormat> formats = LutFormats();
  std::string extension = Lower(std::filesystem::path(path).extension().string());
  // extension() keeps its dot, as in ".CUBE"; lower-cased and without it, that becomes "cube", the
  // form the list uses. A path with no extension stays empty.
  if (!extension.empty()) extension.erase(0, 1);
  if (!formatName.empty()) {
    const auto named = std::find_if(formats.begin(), formats.end(),
                                    [&](const LutFormat& f) { return f.name == formatName; });
    if (named == formats.end())
      throw CliError(fmt::format("--format {}: unknown LUT format; the formats are {}", formatName,
                                 Choices()));
    // A named format does not override the path: the two have to agree, so --format spi3d with
    // look.cube is refused.
    if (named->extension != extension)
      throw CliError(
          fmt::format("--format {} writes .{} files, not {}", formatName, named->extension, path));
    return *named;
  }
  // The first of a shared extension is the common one (.3dl: flame), our writer for .cube.
  const auto byExtension = std::find_if(
      formats.begin(), formats.end(), [&](const LutFormat& f) { return f.extension == extension; });
  if (byExtension == formats.end())
    throw CliError(
        fmt::format("cannot write a LUT as {}: unknown extension '.{}'; the formats are {}", path,
                    extension, Choices()));
  return *byExtension;
}

std::string BakedLutText(const Lut3d& lut, const LutFormat& format) {
  if (format.name == kOwnSpi3d) return Spi3dText(lut);
  try {
    // A configuration of two spaces: the lattice's domain, and the grade as a 3D LUT from it.
    OCIO::ConfigRcPtr config = OCIO::Config::Create();
    OCIO::ColorSpaceRcPtr input = OCIO::ColorSpace::Create();
    input->setName("kelvane_input");
    config->addColorSpace(input);
    OCIO::Lut3DTransformRcPtr cube =
        OCIO::Lut3DTransform::Create(static_cast<unsigned long>(lut.size));
    cube->setInterpolation(OCIO::INTERP_TETRAHEDRAL);
    const auto n = static_cast<unsigned long>(lut.size);
    for (unsigned long b = 0; b < n; ++b)
      for (unsigned long g = 0; g < n; ++g)
        for (unsigned long r = 0; r < n; ++r) {
          const auto& v = lut.values[(b * n + g) * n + r];
          cube->setValue(r, g, b, v[0], v[1], v[2]);
        }
    OCIO::ColorSpaceRcPtr graded = OCIO::ColorSpace::Create();
    graded->setName("kelvane_graded");
    // The input space has no transform, so it is the reference itself, and converting from it to
    // this space applies just the cube.
    graded->setTransform(cube, OCIO::COLORSPACE_DIR_FROM_REFERENCE);
    config->addColorSpace(graded);
    config->setRole(OCIO::ROLE_DEFAULT, "kelvane_input");
    config->setRole(OCIO::ROLE_SCENE_LINEAR, "kelvane_input");

    OCIO::BakerRcPtr baker = OCIO::Baker::Create();
    baker->setConfig(config);
    baker->setFormat(format.name.c_str());
    baker->setInputSpace("kelvane_input");
    baker->setTargetSpace("kelvane_graded");
    // Asking for as many points as the lattice has lets the baker sample at the lattice's own
    // points instead of between them.
    baker->setCubeSize(lut.size);
    std::ostringstream text;
    baker->bake(text);
    return text.str();
  } catch (const OCIO::Exception& e) {
    throw CliError(fmt::format("cannot write the LUT as {}: {}", format.name, e.what()));
  }
}

}  // namespace kelvane::cli
