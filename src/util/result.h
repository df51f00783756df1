// SPDX-FileCopyrightText: Copyright 2026 Kalvento contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cerrno>
#include <system_error>
#include <utility>
#include <variant>

namespace kalvento {

// A value or the reason there is none, for calls that can fail: the caller reads why from the
// result, never from errno. The shape of std::expected (C++23), which C++20 lacks: the names are
// the same, so that the type can give way to it.
template <typename T>
class Result {
 public:
  Result(T value) : state_(std::in_place_index<0>, std::move(value)) {}     // NOLINT: implicit
  Result(std::error_code error) : state_(std::in_place_index<1>, error) {}  // NOLINT: implicit

  bool has_value() const { return state_.index() == 0; }
  explicit operator bool() const { return has_value(); }
  T& value() & { return std::get<0>(state_); }
  const T& value() const& { return std::get<0>(state_); }
  T&& value() && { return std::get<0>(std::move(state_)); }
  T& operator*() & { return value(); }
  const T& operator*() const& { return value(); }
  T&& operator*() && { return std::move(*this).value(); }
  template <typename U>
  T value_or(U&& other) && {
    return has_value() ? std::move(*this).value() : static_cast<T>(std::forward<U>(other));
  }
  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }
  // The reason; empty while there is a value.
  std::error_code error() const { return has_value() ? std::error_code() : std::get<1>(state_); }

 private:
  std::variant<T, std::error_code> state_;
};

// Done, or the reason it was not.
template <>
class Result<void> {
 public:
  Result() = default;
  Result(std::error_code error) : error_(error) {}  // NOLINT: implicit

  bool has_value() const { return !error_; }
  explicit operator bool() const { return has_value(); }
  std::error_code error() const { return error_; }

 private:
  std::error_code error_;
};

// The error a failed system call left in errno (for the platform layer, which reads it once).
inline std::error_code LastSystemError() {
  return {errno != 0 ? errno : EIO, std::generic_category()};
}

}  // namespace kalvento
