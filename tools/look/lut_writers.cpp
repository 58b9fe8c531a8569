/*
 * Serialises a lattice, with an optional shaper in front of it, to the text of a chosen LUT
 * format. BakedLutText prints spi3d itself; for the rest it describes the grade to OpenColorIO as
 * colour spaces reached from one input space and lets the baker sample the conversions between
 * them. With a shaper, ShaperTransform is used twice, once inside the grade and once as a space of
 * its own, and the two uses have to match. OpenColorIO's errors are rethrown as CliError.
 */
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

// The shaper as OpenColorIO transforms: its input range onto 0..1, then its table.
OCIO::GroupTransformRcPtr ShaperTransform(const Lut3d& lut) {
  OCIO::GroupTransformRcPtr group = OCIO::GroupTransform::Create();
  OCIO::RangeTransformRcPtr range = OCIO::RangeTransform::Create();
  // Brings the input to 0..1, the domain the table is indexed by: with a range of -1 to 3, an
  // input of 1 becomes 0.5, the middle entry of a five-entry table.
  range->setMinInValue(lut.shaperMin);
  range->setMaxInValue(lut.shaperMax);
  range->setMinOutValue(0.0);
  range->setMaxOutValue(1.0);
  group->appendTransform(range);
  OCIO::Lut1DTransformRcPtr table =
      OCIO::Lut1DTransform::Create(static_cast<unsigned long>(lut.shaper.size()), false);
  for (std::size_t i = 0; i < lut.shaper.size(); ++i)
    table->setValue(static_cast<unsigned long>(i), lut.shaper[i][0], lut.shaper[i][1],
                    lut.shaper[i][2]);
  group->appendTransform(table);
  return group;
}

OCIO::ColorSpaceRcPtr Space(const char* name, const OCIO::ConstTransformRcPtr& fromInput) {
  OCIO::ColorSpaceRcPtr space = OCIO::ColorSpace::Create();
  space->setName(name);
  // With no transform the space equals the reference, which makes kelvane_input the point the
  // other spaces are measured from.
  if (fromInput) space->setTransform(fromInput, OCIO::COLORSPACE_DIR_FROM_REFERENCE);
  return space;
}

}  // namespace

std::string BakedLutText(const Lut3d& lut, const LutFormat& format) {
  if (format.name == "spi3d") return Spi3dText(lut);
  // Refused before baking because the lattice is laid out in shaped values; without the table, a
  // reader would look up the cube at the wrong points.
  if (!lut.shaper.empty() && !format.shaper)
    throw CliError(fmt::format("cannot write the LUT as {}: it holds no shaper", format.name));
  try {
    // A configuration of the lattice's domain (the input), the grade from it as a 3D LUT and,
    // with a shaper, the shaped input the lattice is laid out in, which the baker writes as
    // the format's 1D table before the cube.
    OCIO::ConfigRcPtr config = OCIO::Config::Create();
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
    OCIO::GroupTransformRcPtr graded = OCIO::GroupTransform::Create();
    // Input to graded is the shaper, then the cube. Seen from the shaped space, the shaper's
    // inverse and the shaper cancel, which leaves the cube alone for the baker to sample on its
    // own lattice.
    if (!lut.shaper.empty()) graded->appendTransform(ShaperTransform(lut));
    graded->appendTransform(cube);
    config->addColorSpace(Space("kelvane_input", nullptr));
    config->addColorSpace(Space("kelvane_graded", graded));
    if (!lut.shaper.empty()) config->addColorSpace(Space("kelvane_shaped", ShaperTransform(lut)));
    config->setRole(OCIO::ROLE_DEFAULT, "kelvane_input");
    config->setRole(OCIO::ROLE_SCENE_LINEAR, "kelvane_input");

    OCIO::BakerRcPtr baker = OCIO::Baker::Create();
    baker->setConfig(config);
    baker->setFormat(format.name.c_str());
    baker->setInputSpace("kelvane_input");
    baker->setTargetSpace("kelvane_graded");
    baker->setCubeSize(lut.size);
    if (!lut.shaper.empty()) {
      baker->setShaperSpace("kelvane_shaped");
      baker->setShaperSize(static_cast<int>(lut.shaper.size()));
    }
    std::ostringstream text;
    baker->bake(text);
    return text.str();
  } catch (const OCIO::Exception& e) {
    throw CliError(fmt::format("cannot write the LUT as {}: {}", format.name, e.what()));
  }
}

}  // namespace kelvane::cli
