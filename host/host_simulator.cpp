/*
 * Runs effect commands: each one gets a fresh CallContext, filled from the simulator's state, and
 * goes through the effect's entry point. Command builds the context, lets the caller adjust it,
 * invokes the effect and takes over the global data that a successful global set-up left. While
 * the effect runs, a per-thread pointer names the current context, so code called back on that
 * thread can find it through CurrentCall. Global set-up has to come before parameter set-up, as
 * Start does it, for later contexts to carry the handle.
 */
#include "host/host_simulator.h"

#include <stdexcept>

namespace kelvane::host {
namespace {

thread_local CallContext* tCurrentCall = nullptr;

// Makes `call` the current call of this thread for the length of one command.
class CurrentCallScope {
 public:
  // Keeps the outer call, so a command issued from inside another on the same thread gives it back
  // at the end, also when an exception unwinds.
  explicit CurrentCallScope(CallContext* call) : previous_(tCurrentCall) { tCurrentCall = call; }
  ~CurrentCallScope() { tCurrentCall = previous_; }
  CurrentCallScope(const CurrentCallScope&) = delete;
  CurrentCallScope& operator=(const CurrentCallScope&) = delete;

 private:
  CallContext* previous_;
};

}  // namespace

CallContext* CurrentCall() { return tCurrentCall; }

// The library must load before its entry point is read; this holds because library_ is declared
// ahead of entryPoint_.
HostSimulator::HostSimulator(const std::string& effectPath)
    : library_(std::make_unique<EffectLibrary>(effectPath)), entryPoint_(library_->EntryPoint()) {}

// The entry point stays null, so contexts can be made but Invoke throws std::logic_error.
HostSimulator::HostSimulator(WithoutEffect) {}

HostSimulator::HostSimulator(LinkedEffect effect) : entryPoint_(effect.entryPoint) {}

HostSimulator::~HostSimulator() = default;

std::unique_ptr<CallContext> HostSimulator::NewCall() {
  auto call = std::make_unique<CallContext>();
  call->host = this;
  InstallCoreCallbacks(*call);
  std::vector<std::function<void(CallContext&)>> setups;
  {
    std::lock_guard lock(mutex_);
    call->in.time = time_;
    call->in.timeStep = timeStep_;
    call->in.timeScale = timeScale_;
    call->in.globalData = globalData_;
    // Copied so that the set-ups run after the lock is released: mutex_ is not recursive, and a
    // set-up that calls SetTime or GlobalData would otherwise lock it twice.
    setups = callSetups_;
  }
  for (const auto& setup : setups) setup(*call);
  return call;
}

HostErrorCode HostSimulator::Invoke(CallContext& call, std::int32_t selector, ParamEntry** params,
                                    EffectWorld* output, void* extra) {
  if (entryPoint_ == nullptr) throw std::logic_error("this host simulator has no effect loaded");
  CurrentCallScope scope(&call);
  return entryPoint_(selector, &call.in, &call.out, params, output, extra);
}

CommandResult HostSimulator::Command(std::int32_t selector, ParamEntry** params,
                                     EffectWorld* output, void* extra, const CallAdjust& adjust) {
  CommandResult result;
  result.call = NewCall();
  // Cleared before the effect runs, so its first add-parameter call gets index 1 again; a set-up
  // that fails does not bring the old parameters back.
  if (selector == CmdParamSetup) ClearRegistrations();
  if (adjust) adjust(*result.call);
  result.code = Invoke(*result.call, selector, params, output, extra);
  if (selector == CmdGlobalSetup && result.code == kNoError) {
    SetGlobalData(result.call->out.globalData);
  }
  return result;
}

CommandResult HostSimulator::GlobalSetup(const CallAdjust& adjust) {
  return Command(CmdGlobalSetup, nullptr, nullptr, nullptr, adjust);
}

CommandResult HostSimulator::ParamSetup(const CallAdjust& adjust) {
  return Command(CmdParamSetup, nullptr, nullptr, nullptr, adjust);
}

CommandResult HostSimulator::GlobalTeardown(const CallAdjust& adjust) {
  return Command(CmdGlobalTeardown, nullptr, nullptr, nullptr, adjust);
}

std::string HostSimulator::About() {
  CommandResult result = Command(CmdAbout);
  const char* message = result.out().returnMessage;
  // The scan stops at the buffer's size, since a message that fills it may have no terminator.
  std::size_t length = 0;
  while (length < kReturnMessageSize && message[length] != '\0') ++length;
  return ExpandLineBreaks(std::string(message, length));
}

void HostSimulator::Start() {
  if (HostErrorCode code = GlobalSetup().code; code != kNoError) {
    throw std::runtime_error("global set-up failed with code " + std::to_string(code));
  }
  if (HostErrorCode code = ParamSetup().code; code != kNoError) {
    throw std::runtime_error("parameter set-up failed with code " + std::to_string(code));
  }
}

void HostSimulator::AddCallSetup(std::function<void(CallContext&)> setup) {
  std::lock_guard lock(mutex_);
  callSetups_.push_back(std::move(setup));
}

void HostSimulator::SetTime(std::int32_t time, std::int32_t timeStep, std::uint32_t timeScale) {
  std::lock_guard lock(mutex_);
  time_ = time;
  timeStep_ = timeStep;
  timeScale_ = timeScale;
}

HostHandle HostSimulator::GlobalData() const {
  std::lock_guard lock(mutex_);
  return globalData_;
}

void HostSimulator::SetGlobalData(HostHandle handle) {
  std::lock_guard lock(mutex_);
  globalData_ = handle;
}

std::vector<Registration> HostSimulator::Registrations() const {
  std::lock_guard lock(mutex_);
  return registrations_;
}

HostErrorCode HostSimulator::Register(std::int32_t position, const ParamEntry& entry) {
  std::int32_t index;
  {
    std::lock_guard lock(mutex_);
    registrations_.push_back({position, entry});
    // Taken under the lock so that no two calls share an index. Entry 0 is the input layer, so the
    // size after the push is the index: the third registration gets 3.
    index = static_cast<std::int32_t>(registrations_.size());
  }
  params_.Define(index, entry);
  return kNoError;
}

void HostSimulator::ClearRegistrations() {
  std::lock_guard lock(mutex_);
  registrations_.clear();
  params_.Clear();
}

}  // namespace kelvane::host
