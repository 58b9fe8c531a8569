// The frei0r entry points. Nothing thrown inside may reach the host: every function that can
// fail catches here.
#include "frei0r/frei0r_api.h"

#include <new>

#include "frei0r/frei0r_controls.h"
#include "frei0r/plugin_instance.h"
#include "version/kelvane_version.h"

#define KELVANE_F0R extern "C" __attribute__((visibility("default")))

using kelvane::frei0r::PluginInstance;

KELVANE_F0R int f0r_init() {
  try {
    for (int i = 0; i < int(kelvane::frei0r::Controls().size()); ++i)
      kelvane::frei0r::ControlExplanation(i);  // built once, before threads ask for them
    return 1;
  } catch (const std::exception& e) {
    kelvane::frei0r::ReportOnce(e.what());
    return 0;
  }
}

KELVANE_F0R void f0r_deinit() {}

KELVANE_F0R void f0r_get_plugin_info(f0r_plugin_info_t* info) {
  info->name = "kelvane";
  info->author = "The Kelvane developers";
  info->plugin_type = F0R_PLUGIN_TYPE_FILTER;
  info->color_model = F0R_COLOR_MODEL_RGBA8888;
  info->frei0r_version = FREI0R_MAJOR_VERSION;
  info->major_version = int(kelvane::kVersionMajor);
  info->minor_version = int(kelvane::kVersionMinor);
  info->num_params = int(kelvane::frei0r::Controls().size());
  info->explanation =
      "Three-band colour corrector: levels, balance wheels, hue and saturation for shadows, "
      "midtones and highlights, as kelvane render grades, from a preset file and controls";
}

KELVANE_F0R void f0r_get_param_info(f0r_param_info_t* info, int index) {
  using kelvane::frei0r::ControlKind;
  const auto controls = kelvane::frei0r::Controls();
  if (index < 0 || std::size_t(index) >= controls.size()) return;
  const kelvane::frei0r::Control& control = controls[std::size_t(index)];
  info->name = control.name;
  switch (control.kind) {
    case ControlKind::PresetPath: info->type = F0R_PARAM_STRING; break;
    case ControlKind::Milliseconds:
    case ControlKind::Switch: info->type = F0R_PARAM_BOOL; break;
    case ControlKind::Colour: info->type = F0R_PARAM_COLOR; break;
    default: info->type = F0R_PARAM_DOUBLE; break;
  }
  info->explanation = kelvane::frei0r::ControlExplanation(index);
}

KELVANE_F0R f0r_instance_t f0r_construct(unsigned int width, unsigned int height) {
  try {
    return new PluginInstance(width, height);
  } catch (const std::exception& e) {
    kelvane::frei0r::ReportOnce(std::string("cannot make an instance: ") + e.what());
    return nullptr;
  }
}

KELVANE_F0R void f0r_destruct(f0r_instance_t instance) {
  delete static_cast<PluginInstance*>(instance);
}

KELVANE_F0R void f0r_set_param_value(f0r_instance_t instance, f0r_param_t param, int index) {
  try {
    if (instance != nullptr) static_cast<PluginInstance*>(instance)->Set(index, param);
  } catch (const std::exception& e) {
    kelvane::frei0r::ReportOnce(std::string("cannot set a parameter: ") + e.what());
  }
}

KELVANE_F0R void f0r_get_param_value(f0r_instance_t instance, f0r_param_t param, int index) {
  if (instance != nullptr) static_cast<PluginInstance*>(instance)->Get(index, param);
}

KELVANE_F0R void f0r_update(f0r_instance_t instance, double time, const uint32_t* inframe,
                            uint32_t* outframe) {
  if (instance != nullptr) static_cast<PluginInstance*>(instance)->Update(time, inframe, outframe);
}

KELVANE_F0R void f0r_update2(f0r_instance_t instance, double time, const uint32_t* inframe1,
                             const uint32_t*, const uint32_t*, uint32_t* outframe) {
  f0r_update(instance, time, inframe1, outframe);
}
