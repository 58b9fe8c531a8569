// The renderer as the host's renderer interface defines it: the base class, its virtual slots
// and the derived class's names are fixed by that interface. Its settings are the engine's
// GradeSettings (fields and setters named as the interface names them); Render hands them to
// the engine whole, with the host's progress callback as the engine's progress report.
#pragma once

#include <cstdint>

#include "engine/grade_settings.h"
#include "engine/image_desc.h"
#include "host_interface/host_records.h"

// The platform's renderer base class as the host knows it: the namespace, the class name
// and the order of its virtual slots are fixed.
namespace LMFilter {

class FilterRenderer {
 public:
  explicit FilterRenderer(kelvane::HostInput* host);
  virtual ~FilterRenderer();                                           // slot 0
  virtual void ResetSettings();                                        // slot 1
  virtual void EmptyHook();                                            // slot 2
  virtual int GetPixelFormats(const kelvane::PixelFormatCode** list);  // slot 3
  virtual int GetCapabilityFlag();                                     // slot 4

  kelvane::PixelFormatCode formats[1];
  kelvane::HostInput* host;
};

}  // namespace LMFilter

namespace kelvane {

// The setters (SetShadowThreshold ... SetOutputMode) and the setting fields come from
// GradeSettings.
class KelvaneFilterRenderer : public LMFilter::FilterRenderer, public GradeSettings {
 public:
  explicit KelvaneFilterRenderer(HostInput* host);
  ~KelvaneFilterRenderer() override;
  void ResetSettings() override;                               // slot 1
  int GetPixelFormats(const PixelFormatCode** list) override;  // slot 3
  int GetCapabilityFlag() override;                            // slot 4
  virtual void RestoreDefaults();                              // slot 5
  // Throws KelvaneFault with the progress callback's answer when it stops the pass early.
  virtual void Render(const ImageDesc& source, const ImageDesc& destination);  // slot 6

  void SetWorkingRange();

  PixelFormatCode pixelFormats[2];
  // The working layout's range (engine/working_range.h), which the engine always uses.
  float fullScale;
  float halfScale;
  float chromaScaleU;
  float chromaScaleV;
  float wheelRadiusBase;
  float neutralU;
  float neutralV;
  float maskScale;
};

}  // namespace kelvane
