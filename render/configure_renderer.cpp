/*
 * Walks the render read sequence once, converts each parameter to the renderer's units and routes
 * it to a plain setter, a tone band setter or a field of the secondary key. Key fields gather in a
 * KeyInProgress and reach the renderer together, because the hue coverage flag needs both hue ends
 * and their raw values. A failed read throws from Check and ends the walk, so settings applied
 * before it stay in the renderer.
 */
#include "render/configure_renderer.h"

#include "host_interface/error_codes.h"
#include "params/param_table.h"
#include "params/read_back.h"

namespace kelvane {
namespace {

using Special = RenderDestination::Special;

// Div100 and Times001 are kept apart because dividing by 100 and multiplying by 0.01f can differ
// in the last bit of a float.
float Convert(UnitConversion conversion, float value) {
  switch (conversion) {
    case UnitConversion::Div255: return value / 255.0f;
    case UnitConversion::Div100: return value / 100.0f;
    case UnitConversion::Times001: return value * 0.01f;
    case UnitConversion::HueTurns: return HuePercentToTurns(value, 100.0f, 0.5f);
    case UnitConversion::None:
    case UnitConversion::Radians: break;  // angles are converted as they are read
  }
  return value;
}

void Check(HostErrorCode result) {
  if (result != kNoError) throw KelvaneFault{result};
}

// The value of one read, in whichever form its kind gives.
struct ReadValue {
  // A read fills one of these fields; the others keep their zero.
  float number = 0.0f;
  std::int32_t integer = 0;
  std::uint8_t flag = 0;
};

// Only sliders go through Convert. An angle arrives as an integer and is turned into radians
// directly, whatever conversion its step names.
ReadValue Read(const HostInput* in, const ParamRow& row, UnitConversion conversion) {
  ReadValue v;
  switch (row.kind) {
    case ParamKindFloatSlider:
      Check(ReadFloat(in, row.index, &v.number));
      v.number = Convert(conversion, v.number);
      break;
    case ParamKindAngle: {
      std::int32_t fixed = 0;
      Check(ReadAngle(in, row.index, &fixed));
      v.number = DegreesToRadians(fixed);
      break;
    }
    case ParamKindCheckbox: Check(ReadCheckbox(in, row.index, &v.flag)); break;
    case ParamKindPopup: Check(ReadPopup(in, row.index, &v.integer)); break;
    case ParamKindColor:
    case ParamKindGroupStart:
    case ParamKindGroupEnd: break;  // never read for the render (the table asserts it)
  }
  return v;
}

// The secondary key, filled read by read and handed to the renderer whole.
struct KeyInProgress {
  KeySettings key{};
  float rawHueStart = 0.0f;
  float rawHueEnd = 0.0f;
  bool handedOver = false;

  void HandOver(KelvaneFilterRenderer& renderer) {
    // Must run after all four hue values are in, as the flag is derived from them just before the
    // key is passed on.
    key.hueAll = HueCoversCircle(key.hueStart, key.hueEnd, rawHueStart, rawHueEnd);
    renderer.SetKeySettings(key);
    handedOver = true;
  }
};

}  // namespace

void ConfigureRenderer(const HostInput* in, KelvaneFilterRenderer& renderer) {
  KeyInProgress key;
  for (const RenderReadStep& step : RenderReadSequence()) {
    // Tested before the read, so the renderer has its key before any later step is read or
    // applied. The hand-over happens once: a key field read after it would not reach the renderer.
    if (!key.handedOver && step.read->step > kKeyCompleteAfterStep) key.HandOver(renderer);
    const ReadValue v = Read(in, *step.row, step.read->conversion);
    const RenderDestination& to = step.read->to;
    // The first destination that is set wins, and special is looked at only when all four pointers
    // are null.
    if (to.tonal != nullptr) {
      (renderer.*to.tonal)(v.number);
    } else if (to.band != nullptr) {
      (renderer.*to.band)(static_cast<ToneBand>(step.row->band), v.number);
    } else if (to.keyValue != nullptr) {
      key.key.*to.keyValue = v.number;
    } else if (to.keyFlag != nullptr) {
      key.key.*to.keyFlag = v.flag;
    } else {
      switch (to.special) {
        case Special::RawHueStart: key.rawHueStart = v.number; break;
        case Special::RawHueEnd: key.rawHueEnd = v.number; break;
        case Special::OutputMode: renderer.SetOutputMode(v.integer); break;
        case Special::None: break;
      }
    }
  }
  // Covers a sequence that ends without passing kKeyCompleteAfterStep.
  if (!key.handedOver) key.HandOver(renderer);
}

}  // namespace kelvane
