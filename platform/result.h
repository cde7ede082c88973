// The one error convention of the readers, the byte sources and the
// decoders: a call that can fail returns its value or a Failure with the
// reason in the reader's own words (possibly empty: the caller's message
// then stands alone). Nothing is returned through out-parameters, and no
// failure is told on a normal return.
#pragma once

#include <string>
#include <utility>
#include <variant>

namespace wavtwin {

struct Failure {
  std::string why;
};

template <typename T>
class [[nodiscard]] Result {
 public:
  Result(T value) : state_(std::move(value)) {}            // NOLINT: a value is a success
  Result(Failure failure) : state_(std::move(failure)) {}  // NOLINT: and a Failure a failure

  explicit operator bool() const { return std::holds_alternative<T>(state_); }
  T& operator*() { return std::get<T>(state_); }
  const T& operator*() const { return std::get<T>(state_); }
  T* operator->() { return &std::get<T>(state_); }
  const T* operator->() const { return &std::get<T>(state_); }
  const Failure& failure() const { return std::get<Failure>(state_); }
  const std::string& why() const { return failure().why; }

 private:
  std::variant<T, Failure> state_;
};

// For calls that give nothing back but may fail.
struct Done {};
using Status = Result<Done>;

}  // namespace wavtwin
