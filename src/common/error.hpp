#pragma once
// The one error value of the system: a message with an optional chain of causes.

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <variant>

namespace scrivlet {

class Error {
 public:
  explicit Error(std::string message) : message_(std::move(message)) {}

  // A new message (the context) around an existing failure, which keeps its chain.
  static Error wrap(std::string context, Error cause) {
    Error e(std::move(context));
    e.cause_ = std::make_shared<const Error>(std::move(cause));
    return e;
  }

  const std::string& message() const { return message_; }
  const Error* cause() const { return cause_.get(); }

  bool operator==(const Error& other) const {
    if (message_ != other.message_) return false;
    if (!cause_ || !other.cause_) return !cause_ && !other.cause_;
    return *cause_ == *other.cause_;
  }

 private:
  std::string message_;
  // Causes never change once made, so sharing them between copies is safe.
  std::shared_ptr<const Error> cause_;
};

// An operating-system failure: the platform's text for errnum plus " (os error N)".
Error os_error(int errnum);

// A value or the Error that prevented it.
template <class T>
class [[nodiscard]] Result {
 public:
  Result(T value) : v_(std::in_place_index<0>, std::move(value)) {}
  Result(Error error) : v_(std::in_place_index<1>, std::move(error)) {}

  bool ok() const { return v_.index() == 0; }
  explicit operator bool() const { return ok(); }

  T& value() & { return std::get<0>(v_); }
  const T& value() const& { return std::get<0>(v_); }
  T&& value() && { return std::get<0>(std::move(v_)); }
  T& operator*() & { return value(); }
  const T& operator*() const& { return value(); }
  T&& operator*() && { return std::move(*this).value(); }
  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }

  const Error& error() const& { return std::get<1>(v_); }
  Error&& error() && { return std::get<1>(std::move(v_)); }

 private:
  std::variant<T, Error> v_;
};

// Success or an Error.
template <>
class [[nodiscard]] Result<void> {
 public:
  Result() = default;
  Result(Error error) : error_(std::move(error)) {}

  bool ok() const { return !error_.has_value(); }
  explicit operator bool() const { return ok(); }
  const Error& error() const& { return *error_; }
  Error&& error() && { return std::move(*error_); }

 private:
  std::optional<Error> error_;
};

using Status = Result<void>;

}  // namespace scrivlet
