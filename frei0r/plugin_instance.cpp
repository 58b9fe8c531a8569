#include "frei0r/plugin_instance.h"

#include <cstdio>
#include <cstring>
#include <exception>
#include <set>
#include <string>

namespace kelvane::frei0r {

void ReportOnce(const std::string& message) {
  static std::mutex mutex;
  static std::set<std::string> said;
  std::lock_guard lock(mutex);
  if (!said.insert(message).second) return;
  std::fprintf(stderr, "kelvane frei0r: %s\n", message.c_str());
}

PluginInstance::PluginInstance(unsigned width, unsigned height)
    : width_(width), height_(height), set_(Controls().size(), false) {
  for (const Control& control : Controls()) values_.push_back(DefaultValue(control));
}

void PluginInstance::Set(int index, const void* value) {
  if (index < 0 || std::size_t(index) >= values_.size() || value == nullptr) return;
  std::lock_guard lock(mutex_);
  ControlValue& slot = values_[std::size_t(index)];
  switch (Controls()[std::size_t(index)].kind) {
    case ControlKind::PresetPath: {
      const char* text = *static_cast<const char* const*>(value);
      slot = std::string(text != nullptr ? text : "");
      break;
    }
    case ControlKind::Colour: slot = *static_cast<const f0r_param_color_t*>(value); break;
    default: slot = *static_cast<const double*>(value); break;
  }
  set_[std::size_t(index)] = true;
}

void PluginInstance::Get(int index, void* value) {
  if (index < 0 || std::size_t(index) >= values_.size() || value == nullptr) return;
  std::lock_guard lock(mutex_);
  const ControlValue& slot = values_[std::size_t(index)];
  if (const auto* text = std::get_if<std::string>(&slot)) {
    *static_cast<const char**>(value) = text->c_str();  // valid until the next Set
  } else if (const auto* colour = std::get_if<f0r_param_color_t>(&slot)) {
    *static_cast<f0r_param_color_t*>(value) = *colour;
  } else {
    *static_cast<double*>(value) = std::get<double>(slot);
  }
}

GradeRequest PluginInstance::Request() const {
  GradeRequest request;
  for (std::size_t i = 0; i < values_.size(); ++i) {
    const Control& control = Controls()[i];
    const ControlValue& value = values_[i];
    switch (control.kind) {
      case ControlKind::PresetPath: request.preset = std::get<std::string>(value); break;
      case ControlKind::Milliseconds:
        request.secondsPerTimeUnit = std::get<double>(value) >= 0.5 ? 0.001 : 1;
        break;
      case ControlKind::FrameRate: request.fps = FrameRate(std::get<double>(value)); break;
      case ControlKind::Colour:
        if (set_[i])
          request.picks.emplace_back(control.name,
                                     PickedColour(std::get<f0r_param_color_t>(value)));
        break;
      default:
        if (set_[i]) request.sets.push_back(SetText(control, std::get<double>(value)));
        break;
    }
  }
  return request;
}

std::shared_ptr<FrameGrade> PluginInstance::Grade() {
  std::lock_guard lock(mutex_);
  GradeRequest request = Request();
  if (gradeTried_ && request == gradeRequest_) return grade_;
  gradeTried_ = true;
  gradeRequest_ = std::move(request);
  grade_.reset();
  try {
    grade_ = std::make_shared<FrameGrade>(gradeRequest_);
  } catch (const std::exception& e) {
    ReportOnce(std::string(e.what()) + "; frames pass through unchanged");
  }
  return grade_;
}

void PluginInstance::Update(double seconds, const std::uint32_t* in, std::uint32_t* out) {
  const std::size_t bytes = std::size_t(width_) * height_ * 4;
  try {
    if (const std::shared_ptr<FrameGrade> grade = Grade()) {
      grade->Render(seconds, in, out, width_, height_);
      return;
    }
  } catch (const std::exception& e) {
    ReportOnce(std::string(e.what()) + "; the frame passes through unchanged");
  } catch (...) {
    ReportOnce("unknown failure; the frame passes through unchanged");
  }
  if (in != nullptr && out != nullptr && in != out) std::memmove(out, in, bytes);
}

}  // namespace kelvane::frei0r
