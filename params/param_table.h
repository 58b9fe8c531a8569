// The effect's 104 parameters as data: registration, tests, the host simulator's tools and
// the command line all read this one table. Rows are in index order; row i has index i + 1.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "host_interface/param_kinds.h"
#include "params/param_ids.h"

namespace kelvane {

// A string number that is not looked up (group ends have no name).
constexpr std::int32_t kNoString = -1;

constexpr std::int16_t kSliderPrecision = 2;
constexpr float kSliderCurveTolerance = 0.05f;

struct ParamRow {
  std::int32_t index;
  std::int32_t id;                // stable id stored in projects
  char identifier[32];            // kParam name without the prefix, e.g. "MasterSaturation"
  ParamKind kind;
  std::int32_t nameString;        // kNoString for group ends
  std::uint32_t flags;

  std::int32_t textString;        // popup items or checkbox label; kNoString otherwise
  std::int16_t itemCount;         // popup
  std::int32_t defaultInt;        // popup item (1-based), checkbox (0/1), angle (16.16 degrees)
  std::uint8_t defaultColor[4];   // alpha, red, green, blue

  float defaultValue;             // float slider
  float validMin;
  float validMax;
  float sliderMin;
  float sliderMax;
  std::int16_t precision;
  std::int16_t displayFlags;
  std::int32_t sliderFlags;
  float curveTolerance;

  constexpr std::string_view Identifier() const { return identifier; }
};

// All 104 registered parameters, index 1 first.
std::span<const ParamRow> ParamTable();

// The row of a registered index (1 to 104), or null.
const ParamRow* ParamRowAt(std::int32_t index);

// Looks a parameter up by its identifier, ignoring case; an optional "kParam" prefix is
// accepted too. Null when no parameter has that name.
const ParamRow* FindParam(std::string_view identifier);

std::string_view ParamKindName(ParamKind kind);

}  // namespace kelvane
