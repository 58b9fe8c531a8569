// Colour-managed files: an image is converted from the colour space of its file into the
// space the grade is made in before the effect sees it, and back afterwards. The
// conversions are OpenImageIO's: an OpenColorIO configuration when one is named (--ocio, or
// the OCIO environment variable), its built-in linear, sRGB and Rec709 otherwise. A viewer
// shows working-space pixels through one of the configuration's displays and views.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "tools/image_buffer.h"

#include <OpenImageIO/imageio.h>

namespace kelvane::cli {

struct ColourOptions {
  std::string workingSpace;  // empty: no colour management
  std::string inputSpace;    // empty: from each file's metadata
  std::string ocioConfig;    // empty: $OCIO, else the built-in spaces
  std::string outputSpace;   // empty: the input's, or sRGB where the output file needs it
};

// A display of the configuration and one of its views, in the configuration's spelling.
struct DisplayView {
  std::string display;
  std::string view;
  bool operator==(const DisplayView&) const = default;
};

// A display and its views, in the configuration's order.
struct DisplayViews {
  std::string display;
  std::vector<std::string> views;
};

class ColourManagement {
 public:
  // Loads the configuration and checks that the named spaces exist. Throws CliError.
  explicit ColourManagement(const ColourOptions& options);
  ~ColourManagement();
  ColourManagement(const ColourManagement&) = delete;
  ColourManagement& operator=(const ColourManagement&) = delete;

  // The space a file's pixels are in: --input-space, else the file's metadata. Throws
  // CliError naming the file when neither says.
  std::string FileSpace(const std::string& path) const;

  // File pixels (any depth) to the working space, in float so that nothing is clipped or
  // quantised on the way. Alpha is carried over unchanged.
  RgbaImage ToWorking(const RgbaImage& file, const std::string& fileSpace) const;
  // Graded pixels back to the file's space, at `depth` (floats keep values above 1).
  RgbaImage FromWorking(const RgbaImage& graded, const std::string& fileSpace,
                        SampleDepth depth) const;

  // The space an output is written in: --output-space, else the input's, except that an
  // integer file meant for display (`displayFile`: 8 or 16-bit PNG, JPEG, TIFF) written from
  // a linear or scene-referred input goes to sRGB.
  std::string OutputSpace(const std::string& fileSpace, bool displayFile) const;
  bool OutputSpaceGiven() const;
  // Linear, or filed by the configuration under a linear, log or scene family.
  bool SceneReferred(const std::string& space) const;

  std::vector<std::string> KnownSpaces() const;

  // The configuration's displays with their views; empty for the built-in spaces.
  std::vector<DisplayViews> Displays() const;
  // A display and view as the configuration spells them: an empty display is the
  // configuration's default, an empty view the display's. Throws CliError naming the unknown
  // one and the known ones; `displayWord` and `viewWord` say where the names came from
  // ("--display", "display").
  DisplayView FindDisplayView(const std::string& display, const std::string& view,
                              std::string_view displayWord = "display",
                              std::string_view viewWord = "view") const;
  // Working-space pixels through the display and view's transform (one found above), at
  // `depth`. Alpha is carried over unchanged.
  RgbaImage ToDisplay(const RgbaImage& working, const DisplayView& shown, SampleDepth depth) const;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

// Whether a file's pixels are display-encoded integers: PNG and JPEG always, other formats
// (TIFF) when their samples are 8 or 16-bit integers.
bool IsDisplayFile(const std::string& path, bool integerSamples);

// Why a file looks linear (float samples, or metadata naming a linear space), from its
// header, for the warning when it is graded with no working space; empty when nothing says so.
std::string LinearHint(const OIIO::ImageSpec& layout);

// Null when no working space is asked for. Throws CliError for --input-space or --ocio
// without a working space, and for what the constructor refuses.
std::unique_ptr<ColourManagement> MakeColourManagement(const ColourOptions& options);

}  // namespace kelvane::cli
