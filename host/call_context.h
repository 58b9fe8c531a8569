// Everything one command owns: its own host records, and what its callbacks observed. The
// effect reference in `in` points at the context, so each callback knows its call. Host
// services added later keep their per-call state here, as further members.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "host_interface/host_records.h"

namespace kelvane::host {

class HostSimulator;
struct RenderCall;

struct CallContext {
  CallContext() = default;
  CallContext(const CallContext&) = delete;
  CallContext& operator=(const CallContext&) = delete;

  HostSimulator* host = nullptr;
  HostInput in{};
  HostOutput out{};
  HostUtilities utilities{};

  // Parameter checkouts of this call in order (failed ones too), and the entries that are
  // checked out and not yet checked in.
  std::vector<std::int32_t> checkoutLog;
  std::vector<const ParamEntry*> openCheckouts;
  int checkins = 0;
  int strayCheckins = 0;  // checkins of entries never checked out

  // The input layer's image handed out on a checkout of index 0 (zeros when null).
  const EffectWorld* inputLayer = nullptr;

  // Progress reports of this call: (count, total).
  std::vector<std::pair<std::int32_t, std::int32_t>> progressLog;

  // The render services' state of this call (host/render_call.h), when they take part.
  RenderCall* render = nullptr;
};

// The context of the command running on this thread, or null outside commands. Callbacks
// without an effect reference (handles, strings, printing) find their call through it.
CallContext* CurrentCall();

}  // namespace kelvane::host
