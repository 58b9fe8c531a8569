/*
 * Offers the effect its suites by name and version and counts how they are acquired and released.
 * The constructor fills the function tables with static functions, which find their SuiteHost
 * through the render running on the current thread. Most of them first ask CallbackFaults whether
 * to fail and then pass the work to the world registry. The mutex guards the offered table and
 * both count maps, so renders on several threads can share one host.
 */
#include "host/suites.h"

#include "host/host_errors.h"
#include "host/render_call.h"

namespace kelvane::host {
namespace {

// Acquire and Release receive no host pointer, so the thread's current render supplies it. On a
// thread with no render in progress this is null, and the suite functions answer kHostErrorNoCall.
SuiteHost* CurrentSuites() {
  RenderCall* render = CurrentRender();
  return render != nullptr ? render->suites : nullptr;
}

constexpr const char* kDrawbotNames[4] = {"DRAWBOT Draw Suite", "DRAWBOT Supplier Suite",
                                          "DRAWBOT Surface Suite", "DRAWBOT Path Suite"};

}  // namespace

// Name and version together make the key, as in "PF World Suite/2". Asking for another version is
// asking for another suite, with no fallback.
std::string SuiteKey(std::string_view name, int version) {
  return std::string(name) + "/" + std::to_string(version);
}

SuiteHost::SuiteHost(CallbackFaults& faults, WorldRegistry& worlds)
    : faults_(faults), worlds_(worlds) {
  services_.acquire = &Acquire;
  services_.release = &Release;
  worldSuite_.newWorld = &NewWorld;
  worldSuite_.disposeWorld = &DisposeWorld;
  worldSuite_.getPixelFormat = &GetPixelFormat;
  transformSuite_.copy = &TransformCopy;
  // The table holds pointers to this object's own members, so it has to outlive any use the effect
  // makes of a suite.
  offered_[SuiteKey("PF World Suite", 2)] = &worldSuite_;
  offered_[SuiteKey("PF World Transform Suite", 1)] = &transformSuite_;
  for (int i = 0; i < 4; ++i) offered_[SuiteKey(kDrawbotNames[i], 1)] = drawbotTables_[i];
}

// The entry stays with a null pointer, which Acquire treats as absent. A suite the effect already
// holds goes on working, and an unknown name is ignored.
void SuiteHost::Withdraw(std::string_view name, int version) {
  std::lock_guard lock(mutex_);
  const auto found = offered_.find(SuiteKey(name, version));
  if (found != offered_.end()) found->second = nullptr;
}

// Repeats the names and versions of the constructor, so a suite added there needs a line here too.
// Other keys match nothing and change nothing.
void SuiteHost::Restore(std::string_view name, int version) {
  const std::string key = SuiteKey(name, version);
  std::lock_guard lock(mutex_);
  if (key == SuiteKey("PF World Suite", 2)) offered_[key] = &worldSuite_;
  if (key == SuiteKey("PF World Transform Suite", 1)) offered_[key] = &transformSuite_;
  for (int i = 0; i < 4; ++i) {
    if (key == SuiteKey(kDrawbotNames[i], 1)) offered_[key] = drawbotTables_[i];
  }
}

int SuiteHost::Acquisitions(std::string_view name, int version) const {
  std::lock_guard lock(mutex_);
  const auto found = acquisitions_.find(SuiteKey(name, version));
  return found == acquisitions_.end() ? 0 : found->second;
}

int SuiteHost::Releases(std::string_view name, int version) const {
  std::lock_guard lock(mutex_);
  const auto found = releases_.find(SuiteKey(name, version));
  return found == releases_.end() ? 0 : found->second;
}

// A net figure over all suites, so one can hide another: two acquisitions and one release of the
// first, plus a stray release of the second, give 2 - 2 = 0.
int SuiteHost::Outstanding() const {
  std::lock_guard lock(mutex_);
  int outstanding = 0;
  for (const auto& [key, count] : acquisitions_) outstanding += count;
  for (const auto& [key, count] : releases_) outstanding -= count;
  return outstanding;
}

// A suite still held at this point will later count as a release without an acquisition, taking
// Outstanding to -1.
void SuiteHost::ResetCounts() {
  std::lock_guard lock(mutex_);
  acquisitions_.clear();
  releases_.clear();
}

HostErrorCode SuiteHost::Acquire(const char* name, std::int32_t version, const void** suite) {
  SuiteHost* self = CurrentSuites();
  if (self == nullptr) return kHostErrorNoCall;
  if (const auto fault = self->faults_.OnCall(callback::kAcquireSuite)) return *fault;
  const std::string key = SuiteKey(name, version);
  std::lock_guard lock(self->mutex_);
  const auto found = self->offered_.find(key);
  // A suite that is not offered is no error here: the status is kNoError, nothing is counted and
  // *suite is left alone. The effect can tell only from a pointer it cleared beforehand.
  if (found == self->offered_.end() || found->second == nullptr) return kNoError;
  *suite = found->second;
  ++self->acquisitions_[key];
  return kNoError;
}

HostErrorCode SuiteHost::Release(const char* name, std::int32_t version) {
  SuiteHost* self = CurrentSuites();
  if (self == nullptr) return kHostErrorNoCall;
  {
    // A release counts even when it is made to fail: the effect has handed the suite back.
    std::lock_guard lock(self->mutex_);
    // The name is not checked against what was offered or acquired, so a release of an unknown
    // suite is counted as well.
    ++self->releases_[SuiteKey(name, version)];
  }
  if (const auto fault = self->faults_.OnCall(callback::kReleaseSuite)) return *fault;
  return kNoError;
}

HostErrorCode SuiteHost::NewWorld(void*, std::int32_t width, std::int32_t height, std::uint8_t,
                                  PixelFormatCode format, EffectWorld* world) {
  SuiteHost* self = CurrentSuites();
  if (self == nullptr) return kHostErrorNoCall;
  if (const auto fault = self->faults_.OnCall(callback::kNewWorld)) return *fault;
  return self->worlds_.Create(width, height, format, world);
}

HostErrorCode SuiteHost::DisposeWorld(void*, EffectWorld* world) {
  SuiteHost* self = CurrentSuites();
  if (self == nullptr) return kHostErrorNoCall;
  // A failed disposal still takes the world back, as a host freeing it would.
  const auto fault = self->faults_.OnCall(callback::kDisposeWorld);
  const HostErrorCode disposed = self->worlds_.Dispose(world);
  // An injected fault outranks the registry's own answer, though the disposal has been carried out
  // either way.
  return fault ? *fault : disposed;
}

HostErrorCode SuiteHost::GetPixelFormat(const EffectWorld* world, PixelFormatCode* format) {
  SuiteHost* self = CurrentSuites();
  if (self == nullptr) return kHostErrorNoCall;
  if (const auto fault = self->faults_.OnCall(callback::kGetPixelFormat)) return *fault;
  // Only worlds the registry knows have a format, which is why the render registers its input and
  // output before it invokes the effect.
  const auto known = self->worlds_.FormatOf(*world);
  if (!known) return kHostErrorUnknownWorld;
  *format = *known;
  return kNoError;
}

// Does the same copy as the host utilities' copyImage but under its own fault name, so a test can
// make either one fail alone.
HostErrorCode SuiteHost::TransformCopy(void*, EffectWorld* source, EffectWorld* destination,
                                       const HostRect* sourceRect,
                                       const HostRect* destinationRect) {
  SuiteHost* self = CurrentSuites();
  if (self == nullptr) return kHostErrorNoCall;
  if (const auto fault = self->faults_.OnCall(callback::kTransformCopy)) return *fault;
  return CopyWorld(self->worlds_, source, destination, sourceRect, destinationRect);
}

}  // namespace kelvane::host
