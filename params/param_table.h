// The effect's 104 parameters as data, one row each: what registration hands the host, how
// the render reads the value into the renderer, what a pick writes and the help the tools
// show. Registration, the render's read sequence, the parameter-changed handling, the host
// simulator's tools, the command line and the tests all read this one table. Rows are in
// index order; row i has index i + 1. The rows are written in leading_rows.h, band_rows.h
// and secondary_rows.h, the order of the render's reads in read_order.h.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "engine/grade_settings.h"
#include "host_interface/param_kinds.h"
#include "params/param_ids.h"
#include "params/string_numbers.h"

namespace kelvane {

constexpr std::int16_t kSliderPrecision = 2;
constexpr float kSliderCurveTolerance = 0.05f;

// From the unit the user interface shows to the renderer's.
enum class UnitConversion : std::uint8_t {
  None,
  Div255,    // 8-bit code value to a fraction of full scale
  Div100,    // percent to a fraction
  Times001,  // percent to a factor, multiplied by the float nearest 0.01
  Radians,   // 16.16 fixed-point degrees to radians (angles only)
  HueTurns,  // percent of the hue axis to turns, shifted by half a turn
};

// Where a value read for the render goes; at most one member is set.
struct RenderDestination {
  enum class Special : std::uint8_t { None, RawHueStart, RawHueEnd, OutputMode };
  // The renderer's setters, which its settings (GradeSettings) carry.
  void (GradeSettings::*tonal)(float) = nullptr;
  void (GradeSettings::*band)(ToneBand, float) = nullptr;  // the row's band
  float KeySettings::*keyValue = nullptr;
  std::uint8_t KeySettings::*keyFlag = nullptr;
  Special special = Special::None;
};

// One read of a parameter while the render configures the renderer. The order of the reads
// is part of the contract with the host: the ordered list in params/read_order.h gives it,
// and the table numbers the steps from that list (the four bands of a per-band parameter
// share one step and go Master, Shadows, Midtones, Highlights). The reader follows from the
// kind.
struct RenderRead {
  std::int16_t step = 0;  // kNotRead: this read does not exist
  UnitConversion conversion = UnitConversion::None;
  RenderDestination to;
};
constexpr std::int16_t kNotRead = 0;
// A read as the row lists write it, before the table gives it its step.
constexpr std::int16_t kStepFromOrder = -1;
// The key record goes to the renderer, complete, after the reads of this step.
extern const std::int16_t kKeyCompleteAfterStep;

// What a change of a colour parameter writes. A balance colour writes one band's balance
// magnitude and angle; a picker writes one level of its own band, and a gray picker reads
// that band's black and white levels to find it.
enum class PickAction : std::uint8_t { None, BalanceColour, BlackPicker, GrayPicker, WhitePicker };
struct PickRule {
  PickAction action = PickAction::None;
  std::int32_t written = 0;     // balance magnitude, or the level a picker sets
  std::int32_t angle = 0;       // balance colours only
  std::int32_t blackLevel = 0;  // gray pickers only
  std::int32_t whiteLevel = 0;  // gray pickers only
};

// What the tools tell people about a parameter. In a per-band row "{band}" stands for the
// band's words (BandHelpWords); the note is a remark several rows share, added after the
// details.
struct ParamHelpText {
  std::string_view unit;  // e.g. "8-bit code 0..253", empty for groups
  std::string_view summary;
  std::string_view details;
  std::string_view note;
};

constexpr std::int8_t kNoBand = -1;

struct ParamRow {
  std::int32_t index;
  std::int32_t id;      // stable id stored in projects: fixed
  char identifier[32];  // kParam name without the prefix, e.g. "MasterSaturation"
  ParamKind kind;
  std::int32_t nameString;  // kNoString for group ends
  std::uint32_t flags;
  std::int8_t band;  // ToneBand of a per-band parameter, else kNoBand

  std::int32_t textString;       // popup items or checkbox label; kNoString otherwise
  std::int16_t itemCount;        // popup
  std::int32_t defaultInt;       // popup item (1-based), checkbox (0/1), angle (16.16 degrees)
  std::uint8_t defaultColor[4];  // alpha, red, green, blue

  float defaultValue;  // float slider
  float validMin;
  float validMax;
  float sliderMin;
  float sliderMax;
  std::int16_t precision;
  std::int16_t displayFlags;
  std::int32_t sliderFlags;
  float curveTolerance;

  // The hue ends are read twice: once converted, once as shown for the whole-circle test.
  RenderRead reads[2];
  PickRule pick;  // colours only
  ParamHelpText help;

  constexpr std::string_view Identifier() const { return identifier; }
};

// All 104 registered parameters, index 1 first.
std::span<const ParamRow> ParamTable();

// The row of a registered index (1 to 104), or null.
const ParamRow* ParamRowAt(std::int32_t index);

// Looks a parameter up by its identifier, ignoring case; an optional "kParam" prefix is
// accepted too. Null when no parameter has that name.
const ParamRow* FindParam(std::string_view identifier);

// How help texts name a band ("shadows"); empty for kNoBand.
std::string_view BandHelpWords(std::int8_t band);
// A help text with every "{band}" replaced by the band's words.
std::string WithBandWords(std::string_view text, std::int8_t band);

// What the command line calls a kind: "float", "angle", "group"...
std::string_view ParamKindName(ParamKind kind);

// The render's reads, in the order it makes them (the split view's three are the driver's
// own and not among them).
struct RenderReadStep {
  const ParamRow* row;
  const RenderRead* read;
};
std::span<const RenderReadStep> RenderReadSequence();

}  // namespace kelvane
