#pragma once

#include <type_traits>
#include <utility>
#include <variant>

#include "status/status.h"

namespace qx {

// A value, or why there is none: the one shape of every outcome that can
// fail or be refused. `E` is a Status for a failure, or the refusal of a
// reader (loan/refusal.h); it is never a sentinel value of `T`.
//
//   Result<Cents> payment = levelPaymentOf(...);
//   if (!payment) return payment.error();
//   use(*payment);
//
// A Result is a plain value: copy or move it freely; it is not thread-safe
// to change one from two threads at once, like any other value.
template <class T, class E = Status>
class [[nodiscard]] Result {
 public:
  static_assert(!std::is_same_v<T, E>, "a value and its failure are told apart by type");

  // The value.
  Result(T value) : held_(std::in_place_index<0>, std::move(value)) {}  // NOLINT: implicit by design
  // No value, and why.
  Result(E error) : held_(std::in_place_index<1>, std::move(error)) {}  // NOLINT: implicit by design

  bool ok() const { return held_.index() == 0; }
  explicit operator bool() const { return ok(); }

  // Only when ok().
  T& value() & { return std::get<0>(held_); }
  const T& value() const& { return std::get<0>(held_); }
  T&& value() && { return std::get<0>(std::move(held_)); }
  T& operator*() & { return value(); }
  const T& operator*() const& { return value(); }
  T&& operator*() && { return std::move(*this).value(); }
  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }

  // Only when !ok().
  const E& error() const& { return std::get<1>(held_); }
  E&& error() && { return std::get<1>(std::move(held_)); }

 private:
  std::variant<T, E> held_;
};

}  // namespace qx
