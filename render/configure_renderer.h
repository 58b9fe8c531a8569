// Turns the host's parameter values at the current time into the renderer's settings.
#pragma once

#include <cstdint>

#include "host_interface/host_records.h"
#include "render/kelvane_renderer.h"
#include "render/unit_conversions.h"

namespace kelvane {

// Reads every setting of the correction, one checkout and checkin each, and hands it to the
// renderer. Throws KelvaneFault with the first failed read's code; nothing is read after it.
void ConfigureRenderer(const HostInput* in, KelvaneFilterRenderer& renderer);

}  // namespace kelvane
