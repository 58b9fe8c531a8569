#include "tools/lut_writers.h"

#include <OpenColorIO/OpenColorIO.h>

#include <sstream>

#include <fmt/format.h>

#include "tools/cli_error.h"

namespace OCIO = OCIO_NAMESPACE;

namespace kelvane::cli {
namespace {

std::string Spi3dText(const Lut3d& lut) {
  std::string text = fmt::format("SPILUT 1.0\n3 3\n{0} {0} {0}\n", lut.size);
  const int n = lut.size;
  for (int b = 0; b < n; ++b)
    for (int g = 0; g < n; ++g)
      for (int r = 0; r < n; ++r) {
        const auto& v = lut.values[(static_cast<std::size_t>(b) * n + g) * n + r];
        text += fmt::format("{} {} {} {:.6f} {:.6f} {:.6f}\n", r, g, b, v[0], v[1], v[2]);
      }
  return text;
}

}  // namespace

std::string BakedLutText(const Lut3d& lut, const LutFormat& format) {
  if (format.name == "spi3d") return Spi3dText(lut);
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
    graded->setTransform(cube, OCIO::COLORSPACE_DIR_FROM_REFERENCE);
    config->addColorSpace(graded);
    config->setRole(OCIO::ROLE_DEFAULT, "kelvane_input");
    config->setRole(OCIO::ROLE_SCENE_LINEAR, "kelvane_input");

    OCIO::BakerRcPtr baker = OCIO::Baker::Create();
    baker->setConfig(config);
    baker->setFormat(format.name.c_str());
    baker->setInputSpace("kelvane_input");
    baker->setTargetSpace("kelvane_graded");
    baker->setCubeSize(lut.size);
    std::ostringstream text;
    baker->bake(text);
    return text.str();
  } catch (const OCIO::Exception& e) {
    throw CliError(fmt::format("cannot write the LUT as {}: {}", format.name, e.what()));
  }
}

}  // namespace kelvane::cli
