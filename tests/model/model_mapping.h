// Literal model of the parameter mapping: the user's values, as the host holds them, into
// the renderer's settings.
#pragma once

#include <cstdint>
#include <map>

#include "tests/model/model_pipeline.h"

namespace kelvane::model {

struct ParamValues {
  std::map<std::int32_t, double> sliders;       // by parameter index, as the host stores them
  std::map<std::int32_t, std::int32_t> angles;  // 16.16 fixed-point degrees
  std::int32_t output = 1;
  std::int32_t invert = 0;  // the checkbox's integer
};

float DegreesFixedToRadians(std::int32_t fixed);
float HuePercentToTurns(float v);
Settings MapParams(const ParamValues& values);

}  // namespace kelvane::model
