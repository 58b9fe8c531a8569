/*
 * Converts images between the colour space of a file, the working space and a display, using
 * OpenImageIO's colour configuration. The constructor loads the configuration and resolves the
 * requested names to its own spelling; the conversion methods rely on those resolved names. Each
 * conversion makes a 32-bit float copy, fetches a cached processor from the shared State, applies
 * it in place and reduces the depth last if asked. The processor caches are what changes after
 * construction, and a mutex guards them so that several threads can convert at once.
 */
#include "tools/colour_management.h"

#include <OpenImageIO/color.h>
#include <OpenImageIO/imageio.h>
#include <OpenImageIO/strutil.h>

#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <utility>

#include <fmt/format.h>

#include "tools/cli_error.h"
#include "tools/host_layout.h"

namespace kelvane::cli {

struct ColourManagement::State {
  // An empty path leaves the choice to OpenImageIO, which looks at the OCIO variable and then
  // falls back to its built-in spaces.
  explicit State(const std::string& path) : config(path) {}
  OIIO::ColorConfig config;
  std::string workingSpace;
  std::string inputSpace;
  std::string outputSpace;
  std::string source;  // what the configuration is, for messages
  // Each conversion's processor, made once and handed to every frame's thread under a lock of
  // ours: the library's own cache locks with what the thread checker cannot see.
  std::mutex processorsLock;
  std::map<std::pair<std::string, std::string>, OIIO::ColorProcessorHandle> processors;
  std::map<std::pair<std::string, std::string>, OIIO::ColorProcessorHandle> displayProcessors;

  // Returns null both when the spaces are equal and when the library cannot make the conversion,
  // so a caller has to compare the names to tell these apart, as Convert does. A failure leaves a
  // null entry in the map, and the next call tries again.
  OIIO::ColorProcessorHandle Processor(const std::string& from, const std::string& to) {
    if (from == to) return nullptr;
    const std::lock_guard<std::mutex> hold(processorsLock);
    OIIO::ColorProcessorHandle& processor = processors[{from, to}];
    if (!processor) processor = config.createColorProcessor(from, to);
    return processor;
  }

  // The key needs no source space, because the working space is fixed once the constructor ends.
  // Null here always means failure.
  OIIO::ColorProcessorHandle DisplayProcessor(const DisplayView& shown) {
    const std::lock_guard<std::mutex> hold(processorsLock);
    OIIO::ColorProcessorHandle& processor = displayProcessors[{shown.display, shown.view}];
    // OpenColorIO's display/view transform applies the view's own looks.
    if (!processor)
      processor = config.createDisplayTransform(shown.display, shown.view, workingSpace);
    return processor;
  }
};

namespace {

// The configuration's own spelling of a colour space, role or alias; names are matched
// regardless of case, as files write them ("Linear", "sRGB").
std::optional<std::string> CanonicalSpace(const OIIO::ColorConfig& config,
                                          const std::string& name) {
  // Roles are tried first, so a name that is both a role and a space resolves to the space the
  // role points at.
  if (const char* byRole = config.getColorSpaceNameByRole(name);
      byRole != nullptr && *byRole != '\0')
    return std::string(byRole);
  // A match on an alias still returns the space's main name. Later code compares spaces as plain
  // strings, so two names for one space must end up the same.
  for (const std::string& space : config.getColorSpaceNames()) {
    if (OIIO::Strutil::iequals(space, name)) return space;
    for (const std::string& alias : config.getAliases(space))
      if (OIIO::Strutil::iequals(alias, name)) return space;
  }
  return std::nullopt;
}

// Works in place and needs four interleaved float channels with no padding between rows, so
// callers convert to 32-bit first. At a width of 1920 the strides are 4 bytes per channel, 16 per
// pixel and 30720 per row.
void Apply(const OIIO::ColorProcessorHandle& processor, RgbaImage& image) {
  constexpr OIIO::stride_t kChannel = sizeof(float);
  processor->apply(image.As<float>(), image.width, image.height, 4, kChannel, 4 * kChannel,
                   4 * kChannel * static_cast<OIIO::stride_t>(image.width));
}

// The equality test must come before the null test, since equal spaces have no processor and need
// none.
void Convert(const OIIO::ColorProcessorHandle& processor, const std::string& source,
             RgbaImage& image, const std::string& from, const std::string& to) {
  if (from == to) return;
  if (!processor)
    throw CliError(
        fmt::format("cannot convert from colour space {} to {} with {}", from, to, source));
  Apply(processor, image);
}

// The configuration's spelling of a name among `known`: exactly, else regardless of case; an
// empty name is `fallback` (the configuration's default, when it has one). Throws CliError
// naming the name, where it came from (`word`), what it is (`what`) and the known ones.
std::string Spelled(const std::vector<std::string>& known, const std::string& name,
                    const char* fallback, std::string_view word, const std::string& what) {
  if (name.empty() && fallback != nullptr && *fallback != '\0') return fallback;
  // The exact pass runs over the whole list first, so two names that differ only in case can both
  // be reached.
  for (const std::string& k : known)
    if (k == name) return k;
  for (const std::string& k : known)
    if (OIIO::Strutil::iequals(k, name)) return k;
  throw CliError(fmt::format("{} {}: no such {}; {}", word, name.empty() ? "(default)" : name, what,
                             known.empty() ? std::string("it has none")
                                           : fmt::format("known: {}", fmt::join(known, ", "))));
}

// Linear spaces and those a configuration files under a linear, log or scene family.
bool IsSceneReferred(const OIIO::ColorConfig& config, const std::string& space) {
  // Linearity is asked of the configuration first. The family is then searched in lower case for
  // parts of words, so a family "Input/Log" counts; a space without a family does not.
  if (config.isColorSpaceLinear(space)) return true;
  const char* family = config.getColorSpaceFamilyByName(space);
  const std::string text = family != nullptr ? OIIO::Strutil::lower(family) : "";
  return OIIO::Strutil::contains(text, "scene") || OIIO::Strutil::contains(text, "log") ||
         OIIO::Strutil::contains(text, "linear");
}

}  // namespace

// Goes by the extension alone, in any case, and does not open the file. A float TIFF is therefore
// not a display file, while a name ending in .PNG is one.
bool IsDisplayFile(const std::string& path, bool integerSamples) {
  const std::string ext = OIIO::Strutil::lower(std::filesystem::path(path).extension().string());
  if (ext == ".png" || ext == ".jpg" || ext == ".jpeg") return true;
  return integerSamples && (ext == ".tif" || ext == ".tiff");
}

// Metadata is tested before the sample type, so an integer file tagged as linear gets a hint too.
// The configuration is static because loading one for each file would be wasteful.
std::string LinearHint(const OIIO::ImageSpec& layout) {
  const std::string stored = layout.get_string_attribute("oiio:ColorSpace");
  static const OIIO::ColorConfig builtIn("");
  if (!stored.empty() && builtIn.isColorSpaceLinear(stored))
    return fmt::format("says its colour space is {}", stored);
  if (layout.format.is_floating_point()) return "holds floating-point (scene-linear) values";
  return "";
}

ColourManagement::ColourManagement(const ColourOptions& options) {
  std::error_code ec;
  // Checked before loading, so that a mistyped path gets a plain message of its own.
  if (!options.ocioConfig.empty() && !std::filesystem::is_regular_file(options.ocioConfig, ec))
    throw CliError("OpenColorIO configuration not found: " + options.ocioConfig);
  state_ = std::make_unique<State>(options.ocioConfig);
  const char* fromEnvironment = std::getenv("OCIO");
  const bool named =
      !options.ocioConfig.empty() || (fromEnvironment != nullptr && *fromEnvironment != '\0');
  // Set before any name is resolved, because the messages below quote it.
  state_->source =
      !options.ocioConfig.empty() ? "the OpenColorIO configuration " + options.ocioConfig
      : named ? fmt::format("the OpenColorIO configuration {} (from OCIO)", fromEnvironment)
              : std::string("the built-in colour spaces");
  // Without a configuration OpenImageIO notes that none was found and uses its built-in one.
  const std::string error = state_->config.geterror();
  // An error counts only when the user named a configuration, by option or by variable. Without
  // one, the library's note that none was found is expected and ignored.
  if (named && !error.empty())
    throw CliError(fmt::format("cannot load {}: {}", state_->source, error));
  auto resolve = [this](const std::string& name, const char* option) {
    const std::optional<std::string> space = CanonicalSpace(state_->config, name);
    if (!space)
      throw CliError(fmt::format("{} {}: no such colour space in {}; known: {}", option, name,
                                 state_->source, fmt::join(KnownSpaces(), ", ")));
    return *space;
  };
  // An unknown name fails here, before any image is read. The two optional spaces stay empty when
  // not given, and FileSpace and OutputSpace read that as "work it out per file".
  state_->workingSpace = resolve(options.workingSpace, "--working-space");
  if (!options.inputSpace.empty())
    state_->inputSpace = resolve(options.inputSpace, "--input-space");
  if (!options.outputSpace.empty())
    state_->outputSpace = resolve(options.outputSpace, "--output-space");
}

bool ColourManagement::SceneReferred(const std::string& space) const {
  return IsSceneReferred(state_->config, space);
}

bool ColourManagement::OutputSpaceGiven() const { return !state_->outputSpace.empty(); }

// An explicit output space wins over everything. Otherwise a linear EXR written as EXR keeps its
// space, the same input written as PNG goes to sRGB, and a PNG already in a display space keeps
// it. The sRGB lookup can fail with a custom configuration, hence the error.
std::string ColourManagement::OutputSpace(const std::string& fileSpace, bool displayFile) const {
  if (!state_->outputSpace.empty()) return state_->outputSpace;
  if (!displayFile || !IsSceneReferred(state_->config, fileSpace)) return fileSpace;
  const std::optional<std::string> srgb = CanonicalSpace(state_->config, "sRGB");
  if (!srgb)
    throw CliError(fmt::format(
        "the output needs display values but {} has no colour space sRGB: give --output-space",
        state_->source));
  return *srgb;
}

// Defined here because State is complete only in this file, and unique_ptr needs the full type to
// delete it.
ColourManagement::~ColourManagement() = default;

std::vector<std::string> ColourManagement::KnownSpaces() const {
  return state_->config.getColorSpaceNames();
}

std::vector<DisplayViews> ColourManagement::Displays() const {
  std::vector<DisplayViews> displays;
  for (const std::string& display : state_->config.getDisplayNames())
    displays.push_back({display, state_->config.getViewNames(display)});
  return displays;
}

// The display is settled first, since both the list of views and the default view depend on it.
DisplayView ColourManagement::FindDisplayView(const std::string& display, const std::string& view,
                                              std::string_view displayWord,
                                              std::string_view viewWord) const {
  const OIIO::ColorConfig& config = state_->config;
  const std::string shown =
      Spelled(config.getDisplayNames(), display, config.getDefaultDisplayName(), displayWord,
              fmt::format("display in {}", state_->source));
  const std::string through =
      Spelled(config.getViewNames(shown), view, config.getDefaultViewName(shown), viewWord,
              fmt::format("view of display {} in {}", shown, state_->source));
  return {shown, through};
}

// The transform starts from the working space, so `working` must already be in it. Conversion to
// the requested depth comes after the transform, which keeps rounding out of the colour maths.
RgbaImage ColourManagement::ToDisplay(const RgbaImage& working, const DisplayView& shown,
                                      SampleDepth depth) const {
  RgbaImage out = ConvertDepth(working, SampleDepth::k32);
  const OIIO::ColorProcessorHandle processor = state_->DisplayProcessor(shown);
  if (!processor)
    throw CliError(fmt::format("cannot show colour space {} through display {}, view {} of {}",
                               state_->workingSpace, shown.display, shown.view, state_->source));
  Apply(processor, out);
  return depth == SampleDepth::k32 ? out : ConvertDepth(out, depth);
}

// With an input space given, the file is not opened at all. Otherwise its header is read on each
// call, and the stored name is resolved to the configuration's spelling so that it can be compared
// with the working space.
std::string ColourManagement::FileSpace(const std::string& path) const {
  if (!state_->inputSpace.empty()) return state_->inputSpace;
  auto in = OIIO::ImageInput::open(path);
  if (!in) throw CliError("cannot read image " + path + ": " + OIIO::geterror());
  const std::string stored = in->spec().get_string_attribute("oiio:ColorSpace");
  if (stored.empty())
    throw CliError(
        fmt::format("{} does not say which colour space it is in: give --input-space", path));
  const std::optional<std::string> space = CanonicalSpace(state_->config, stored);
  if (!space)
    throw CliError(
        fmt::format("{} is in colour space {}, which {} does not know: give --input-space", path,
                    stored, state_->source));
  return *space;
}

// The argument is left untouched. When the file is already in the working space, the result is
// just its float copy.
RgbaImage ColourManagement::ToWorking(const RgbaImage& file, const std::string& fileSpace) const {
  RgbaImage working = ConvertDepth(file, SampleDepth::k32);
  Convert(state_->Processor(fileSpace, state_->workingSpace), state_->source, working, fileSpace,
          state_->workingSpace);
  return working;
}

// Runs the opposite conversion to ToWorking, under its own cache key because the pair is ordered.
// `fileSpace` is the target, so a caller can pass the result of OutputSpace here.
RgbaImage ColourManagement::FromWorking(const RgbaImage& graded, const std::string& fileSpace,
                                        SampleDepth depth) const {
  RgbaImage out = ConvertDepth(graded, SampleDepth::k32);
  Convert(state_->Processor(state_->workingSpace, fileSpace), state_->source, out,
          state_->workingSpace, fileSpace);
  return depth == SampleDepth::k32 ? out : ConvertDepth(out, depth);
}

// A null result means pixels are to be graded as they are stored. Any other colour option without
// a working space is an error, so that it is not silently ignored.
std::unique_ptr<ColourManagement> MakeColourManagement(const ColourOptions& options) {
  if (options.workingSpace.empty()) {
    if (!options.inputSpace.empty() || !options.ocioConfig.empty())
      throw CliError("--input-space and --ocio need --working-space: the space to grade in");
    if (!options.outputSpace.empty())
      throw CliError("--output-space needs --working-space: the space to grade in");
    return nullptr;
  }
  return std::make_unique<ColourManagement>(options);
}

}  // namespace kelvane::cli
