// The parameter array a command passes to the effect: entry 0 the input layer, then every
// registered parameter evaluated at one time, as the host fills it for render and
// parameter-changed commands.
#pragma once

#include <cstdint>
#include <vector>

#include "host/param_store.h"
#include "host_interface/host_records.h"

namespace kelvane::host {

class ParamArray {
 public:
  // Entries 1 to count - 1 from `store` at the time; an index the store lacks stays zero.
  ParamArray(const ParamStore& store, std::int32_t count, std::int32_t time, std::int32_t timeStep,
             std::uint32_t timeScale, const EffectWorld* inputLayer = nullptr);
  ParamArray(const ParamArray&) = delete;
  ParamArray& operator=(const ParamArray&) = delete;

  ParamEntry** data() { return pointers_.data(); }
  ParamEntry& operator[](std::int32_t index) { return entries_.at(index); }
  std::int32_t size() const { return static_cast<std::int32_t>(entries_.size()); }

 private:
  std::vector<ParamEntry> entries_;
  std::vector<ParamEntry*> pointers_;
};

}  // namespace kelvane::host
