// Our stand-in for the editing host: loads an effect library, gives every command its own
// records and callbacks (CallContext), keeps the global data, the string caches, the
// registered parameters and their values. Commands may run on several threads at once, one
// command per thread.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "host/call_context.h"
#include "host/callback_faults.h"
#include "host/effect_library.h"
#include "host/effect_path.h"
#include "host/handle_store.h"
#include "host/param_store.h"
#include "host/string_cache.h"
#include "host_interface/host_records.h"

namespace kelvane::host {

// Runs on a command's context after the simulator filled it, just before the effect is called.
using CallAdjust = std::function<void(CallContext&)>;

struct CommandResult {
  HostErrorCode code = 0;
  std::unique_ptr<CallContext> call;  // the records as the command left them

  const HostOutput& out() const { return call->out; }
  const HostInput& in() const { return call->in; }
};

// One add-parameter call as the host received it.
struct Registration {
  std::int32_t position;
  ParamEntry entry;  // the whole 176-byte record
};

class HostSimulator {
 public:
  struct WithoutEffect {};
  // An effect linked into the program itself (the frei0r plugin carries its own copy).
  struct LinkedEffect {
    EffectMainFn entryPoint;
  };

  // Loads the effect at `effectPath`; throws EffectLoadError naming the path.
  explicit HostSimulator(const std::string& effectPath = DefaultEffectPath());
  // No library: contexts and callbacks only, for code linked into the test itself.
  explicit HostSimulator(WithoutEffect);
  explicit HostSimulator(LinkedEffect effect);
  ~HostSimulator();
  HostSimulator(const HostSimulator&) = delete;
  HostSimulator& operator=(const HostSimulator&) = delete;

  // Any command. After a successful global set-up the returned handle becomes the global
  // data of later commands; parameter set-up starts from no registered parameters.
  CommandResult Command(std::int32_t selector, ParamEntry** params = nullptr,
                        EffectWorld* output = nullptr, void* extra = nullptr,
                        const CallAdjust& adjust = {});
  CommandResult GlobalSetup(const CallAdjust& adjust = {});
  CommandResult ParamSetup(const CallAdjust& adjust = {});
  CommandResult GlobalTeardown(const CallAdjust& adjust = {});
  // The return message of CmdAbout as the host shows it ("#{cr}" becomes a line break).
  std::string About();
  // Global set-up, then parameter set-up; throws std::runtime_error when either fails.
  void Start();

  // A context filled with the records, callbacks, time and global data of this simulator,
  // then every call set-up. Invoke() runs the effect on it.
  std::unique_ptr<CallContext> NewCall();
  HostErrorCode Invoke(CallContext& call, std::int32_t selector, ParamEntry** params,
                       EffectWorld* output, void* extra);

  // Set-up run on every new context, in the order added (later services install their
  // records and callbacks this way).
  void AddCallSetup(std::function<void(CallContext&)> setup);
  // Time of new contexts (default 0, step 1, scale 1).
  void SetTime(std::int32_t time, std::int32_t timeStep, std::uint32_t timeScale);

  EffectLibrary* Library() { return library_.get(); }  // null for a linked effect
  ParamStore& Params() { return params_; }
  CallbackFaults& Faults() { return faults_; }
  StringCaches& Strings() { return strings_; }
  HandleStore& Handles() { return handles_; }

  HostHandle GlobalData() const;
  void SetGlobalData(HostHandle handle);

  // Every add-parameter call since the last parameter set-up began.
  std::vector<Registration> Registrations() const;
  // Called by the add-parameter callback; the entry becomes parameter count + 1.
  HostErrorCode Register(std::int32_t position, const ParamEntry& entry);
  void ClearRegistrations();

 private:
  std::unique_ptr<EffectLibrary> library_;
  EffectMainFn entryPoint_ = nullptr;
  ParamStore params_;
  CallbackFaults faults_;
  StringCaches strings_;
  HandleStore handles_;

  mutable std::mutex mutex_;
  HostHandle globalData_ = nullptr;
  std::vector<Registration> registrations_;
  std::vector<std::function<void(CallContext&)>> callSetups_;
  std::int32_t time_ = 0;
  std::int32_t timeStep_ = 1;
  std::uint32_t timeScale_ = 1;
};

// Fills a context's records with the callbacks of host_callbacks.cpp.
void InstallCoreCallbacks(CallContext& call);

}  // namespace kelvane::host
