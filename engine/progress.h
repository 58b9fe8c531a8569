// The engine's progress report: told after each row, it can stop the pass. A non-owning
// reference to any callable, as cheap as a function pointer; it must outlive the call that it
// is handed to, and holds nothing afterwards.
#pragma once

#include <cstdint>
#include <memory>
#include <type_traits>

namespace kelvane {

class ProgressRef {
 public:
  // No report: the pass never stops early.
  ProgressRef() = default;

  // progress(rowJustFinished, rowCount) returns 0 to go on, anything else to stop with it.
  template <class F, class = std::enable_if_t<!std::is_same_v<std::remove_cvref_t<F>, ProgressRef>>>
  ProgressRef(F&& progress)  // NOLINT(google-explicit-constructor): a callable is a progress
      : object_(const_cast<void*>(static_cast<const void*>(std::addressof(progress)))),
        call_([](void* object, std::int32_t row, std::int32_t rows) -> std::int32_t {
          return (*static_cast<std::remove_reference_t<F>*>(object))(row, rows);
        }) {}

  explicit operator bool() const { return call_ != nullptr; }
  std::int32_t operator()(std::int32_t row, std::int32_t rows) const {
    return call_(object_, row, rows);
  }

 private:
  void* object_ = nullptr;
  std::int32_t (*call_)(void*, std::int32_t, std::int32_t) = nullptr;
};

}  // namespace kelvane
