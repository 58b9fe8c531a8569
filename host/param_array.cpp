/*
 * Builds the parameter array a command receives: the input layer at index 0, then the stored
 * parameters evaluated at one time, with a pointer to each record.
 */
#include "host/param_array.h"

#include <cstring>

namespace kelvane::host {

ParamArray::ParamArray(const ParamStore& store, std::int32_t count, std::int32_t time,
                       std::int32_t timeStep, std::uint32_t timeScale,
                       const EffectWorld* inputLayer)
    : entries_(count > 0 ? count : 0) {
  for (ParamEntry& entry : entries_) std::memset(&entry, 0, sizeof entry);
  if (!entries_.empty() && inputLayer != nullptr) entries_[0].u.layer = *inputLayer;
  // A count of 3 evaluates indexes 1 and 2; a count of 0 or less gives an empty array.
  for (std::int32_t index = 1; index < count; ++index) {
    store.Evaluate(index, time, timeStep, timeScale, &entries_[index]);
  }
  // Taken once the records have their final number, since resizing the vector would leave these
  // pointers dangling.
  for (ParamEntry& entry : entries_) pointers_.push_back(&entry);
}

}  // namespace kelvane::host
