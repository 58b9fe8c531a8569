// A minimal host of the tests' own for the suite and world utilities: suite services with a
// log of every acquire and release, a world suite whose answers a test sets, and the
// formatted print. Suite services carry no effect reference, so one host is current at a time.
#pragma once

#include <cstdarg>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "host_interface/host_records.h"

namespace kelvane::testing {

class FakeSuiteHost {
 public:
  FakeSuiteHost() {
    current_ = this;
    in.utilities = &utilities;
    in.suiteServices = &services;
    in.effectRef = this;
    utilities.formattedPrint = &Print;
    services.acquire = &Acquire;
    services.release = &Release;
    worldSuite.newWorld = &NewWorld;
    worldSuite.disposeWorld = nullptr;
    worldSuite.getPixelFormat = &GetPixelFormat;
    suites["PF World Suite/2"] = &worldSuite;
  }
  ~FakeSuiteHost() { current_ = nullptr; }
  FakeSuiteHost(const FakeSuiteHost&) = delete;
  FakeSuiteHost& operator=(const FakeSuiteHost&) = delete;

  void RemoveSuiteServices() { in.suiteServices = nullptr; }
  void Offer(const std::string& name, int version, const void* suite) {
    suites[name + "/" + std::to_string(version)] = suite;
  }
  void Withdraw(const std::string& name, int version) {
    suites.erase(name + "/" + std::to_string(version));
  }
  std::string Message() const { return out.returnMessage; }
  bool MessageShown() const { return (out.outFlags & kOutFlagShowMessage) != 0; }

  HostInput in{};
  HostOutput out{};
  HostUtilities utilities{};
  SuiteServices services{};
  WorldSuite2 worldSuite{};
  std::map<std::string, const void*> suites;  // "name/version"
  std::vector<std::string> acquired;          // every acquire asked, "name/version"
  std::vector<std::string> released;
  HostErrorCode acquireResult = 0;
  HostErrorCode releaseResult = 0;

  // What the world suite answers and what it was given.
  HostErrorCode newWorldResult = 0;
  HostErrorCode pixelFormatResult = 0;
  PixelFormatCode worldFormat = 0;
  struct NewWorldCall {
    void* effectRef;
    std::int32_t width, height;
    std::uint8_t clearFlag;
    PixelFormatCode format;
    EffectWorld* world;
  };
  std::vector<NewWorldCall> newWorldCalls;

 private:
  static HostErrorCode Acquire(const char* name, std::int32_t version, const void** suite) {
    const std::string key = std::string(name) + "/" + std::to_string(version);
    current_->acquired.push_back(key);
    const auto found = current_->suites.find(key);
    if (found != current_->suites.end()) *suite = found->second;
    return current_->acquireResult;
  }
  static HostErrorCode Release(const char* name, std::int32_t version) {
    current_->released.push_back(std::string(name) + "/" + std::to_string(version));
    return current_->releaseResult;
  }
  static HostErrorCode NewWorld(void* ref, std::int32_t width, std::int32_t height,
                                std::uint8_t clearFlag, PixelFormatCode format,
                                EffectWorld* world) {
    current_->newWorldCalls.push_back({ref, width, height, clearFlag, format, world});
    return current_->newWorldResult;
  }
  static HostErrorCode GetPixelFormat(const EffectWorld*, PixelFormatCode* format) {
    *format = current_->worldFormat;
    return current_->pixelFormatResult;
  }
  static int Print(char* dst, const char* format, ...) {
    va_list args;
    va_start(args, format);
    const int written = std::vsnprintf(dst, kReturnMessageSize, format, args);
    va_end(args);
    return written;
  }

  static inline FakeSuiteHost* current_ = nullptr;
};

}  // namespace kelvane::testing
