// Result<T>: what an operation that can fail gives, a value or the message
// that says why there is none; [[nodiscard]], so that no caller overlooks a
// failure. Result<void> is success or a message. A message names what was
// tried and the system's reason, ready for the user. The routines whose
// results the design fixes (the class library's 1 and 0, the file
// routines' 0 and -1, objects given or none) keep those.
#pragma once

#include <cassert>
#include <optional>
#include <string>
#include <utility>

namespace qv {

// The message of a failed operation, made by failure().
struct Failure {
    std::string message;
};

inline Failure failure(std::string message) {
    return Failure{std::move(message)};
}

template <class T>
class [[nodiscard]] Result {
  public:
    Result(T value) : value_(std::move(value)) {}
    Result(Failure failure) : error_(std::move(failure.message)) {}

    bool ok() const { return value_.has_value(); }
    explicit operator bool() const { return ok(); }

    // The value; only of a result that is ok().
    T& operator*() & {
        assert(ok());
        return *value_;
    }
    const T& operator*() const& {
        assert(ok());
        return *value_;
    }
    T&& operator*() && {
        assert(ok());
        return std::move(*value_);
    }
    T* operator->() { return &**this; }
    const T* operator->() const { return &**this; }

    // Why there is no value; empty for a result that is ok().
    const std::string& error() const { return error_; }

  private:
    std::optional<T> value_;
    std::string error_;
};

template <>
class [[nodiscard]] Result<void> {
  public:
    Result() = default;
    Result(Failure failure) : failed_(true), error_(std::move(failure.message)) {}

    bool ok() const { return !failed_; }
    explicit operator bool() const { return ok(); }
    const std::string& error() const { return error_; }

  private:
    bool failed_ = false;
    std::string error_;
};

}  // namespace qv
