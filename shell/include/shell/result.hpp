/*
 * Lets a function return either its value or an error text without exceptions: both convert
 * implicitly to the result, and the caller tests it before reading the side it holds.
 */
#pragma once

#include <string>
#include <utility>
#include <variant>

namespace shell {

// One human-readable failure text; nothing structured crosses to the page.
struct Error {
  std::string message;
};

inline Error err(std::string message) { return Error{std::move(message)}; }

// Either a value or one error text.
template <class T>
class [[nodiscard]] Result {
 public:
  Result(T value)
      : v_(std::in_place_index<0>, std::move(value)) {}  // NOLINT(google-explicit-constructor)
  Result(Error e)
      : v_(std::in_place_index<1>, std::move(e)) {}  // NOLINT(google-explicit-constructor)

  [[nodiscard]] bool ok() const { return v_.index() == 0; }
  // Tells success, not the value: a Result<bool> holding false still tests true.
  explicit operator bool() const { return ok(); }
  // Throws std::bad_variant_access when the result holds an error, as error() does when it holds a
  // value.
  T& value() & { return std::get<0>(v_); }
  const T& value() const& { return std::get<0>(v_); }
  T&& value() && { return std::get<0>(std::move(v_)); }
  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }
  T& operator*() & { return value(); }
  const T& operator*() const& { return value(); }
  [[nodiscard]] const std::string& error() const { return std::get<1>(v_).message; }

 private:
  std::variant<T, Error> v_;
};

// A variant cannot hold void, so a flag marks success; a default-constructed result is a success,
// and its error() is empty rather than throwing.
template <>
class [[nodiscard]] Result<void> {
 public:
  Result() = default;
  Result(Error e)
      : ok_(false), error_(std::move(e.message)) {}  // NOLINT(google-explicit-constructor)

  [[nodiscard]] bool ok() const { return ok_; }
  explicit operator bool() const { return ok_; }
  [[nodiscard]] const std::string& error() const { return error_; }

 private:
  bool ok_ = true;
  std::string error_;
};

}  // namespace shell
