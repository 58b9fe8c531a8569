// The host's suite services as a render uses them: "PF World Suite" 2, "PF World Transform
// Suite" 1 and the four drawing suites (empty tables). Counts every acquisition and release
// by suite, can withdraw a suite or the whole services table, and fails any call a test asks
// for through CallbackFaults. Its callbacks find it through the current call
// (CallContext::render).
#pragma once

#include <map>
#include <mutex>
#include <string>
#include <string_view>

#include "host/callback_faults.h"
#include "host/callback_names.h"
#include "host/worlds.h"
#include "host_interface/host_records.h"

namespace kelvane::host {

// "name/version", the key under which suites are offered and counted.
std::string SuiteKey(std::string_view name, int version);

class SuiteHost {
 public:
  SuiteHost(CallbackFaults& faults, WorldRegistry& worlds);
  SuiteHost(const SuiteHost&) = delete;
  SuiteHost& operator=(const SuiteHost&) = delete;

  // What goes into HostInput: null once a test has removed the services.
  SuiteServices* Services() { return servicesRemoved_ ? nullptr : &services_; }
  void RemoveServices(bool removed = true) { servicesRemoved_ = removed; }
  // An acquisition of a withdrawn suite succeeds but yields no table.
  void Withdraw(std::string_view name, int version);
  void Restore(std::string_view name, int version);

  int Acquisitions(std::string_view name, int version) const;
  int Releases(std::string_view name, int version) const;
  // Acquired and not released, summed over every suite; negative when over-released.
  int Outstanding() const;
  void ResetCounts();

 private:
  static HostErrorCode Acquire(const char* name, std::int32_t version, const void** suite);
  static HostErrorCode Release(const char* name, std::int32_t version);
  static HostErrorCode NewWorld(void* ref, std::int32_t width, std::int32_t height,
                                std::uint8_t clearFlag, PixelFormatCode format, EffectWorld* world);
  static HostErrorCode DisposeWorld(void* ref, EffectWorld* world);
  static HostErrorCode GetPixelFormat(const EffectWorld* world, PixelFormatCode* format);
  static HostErrorCode TransformCopy(void* ref, EffectWorld* source, EffectWorld* destination,
                                     const HostRect* sourceRect, const HostRect* destinationRect);

  CallbackFaults& faults_;
  WorldRegistry& worlds_;
  SuiteServices services_{};
  WorldSuite2 worldSuite_{};
  WorldTransformSuite1 transformSuite_{};
  void* drawbotTables_[4][8] = {};  // nothing in them is ever called
  std::map<std::string, const void*> offered_;
  bool servicesRemoved_ = false;

  mutable std::mutex mutex_;
  std::map<std::string, int> acquisitions_;
  std::map<std::string, int> releases_;
};

}  // namespace kelvane::host
