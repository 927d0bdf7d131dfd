#pragma once

#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace plx {

// A typed value carried inside a Failure so that callers can recover it under
// any number of added contexts (the API layer's ApiError derives from this).
struct FailureDetail {
  virtual ~FailureDetail() = default;
};

// The program's error value: a chain of messages, the outermost first.
// Each layer either adds a context (a new outermost message) or passes the
// failure on unchanged. Nothing is thrown across subsystems.
class Failure {
 public:
  explicit Failure(std::string message) { messages_.push_back(std::move(message)); }

  // A failure whose messages are `chain` (outermost first), carrying `detail`.
  Failure(std::vector<std::string> chain, std::shared_ptr<const FailureDetail> detail)
      : messages_(std::move(chain)), detail_(std::move(detail)) {
    if (messages_.empty()) messages_.emplace_back();
  }

  // Adds `message` as the new outermost layer. Defined out of line: inlined
  // into its callers, GCC 12 at -O2 warns falsely (-Warray-bounds) about the
  // moved string inserted at the front of the vector.
  Failure context(std::string message) &&;
  Failure context(std::string message) const&;

  const std::vector<std::string>& messages() const { return messages_; }
  const std::string& outermost() const { return messages_.front(); }

  // All messages joined by ": ", the outermost first.
  std::string joined() const {
    std::string out;
    for (size_t i = 0; i < messages_.size(); ++i) {
      if (i) out += ": ";
      out += messages_[i];
    }
    return out;
  }

  // The carried detail of type D, or nullptr.
  template <class D>
  const D* detail() const {
    return dynamic_cast<const D*>(detail_.get());
  }

 private:
  std::vector<std::string> messages_;
  std::shared_ptr<const FailureDetail> detail_;
};

namespace detail {
// Reading the side a Result does not hold: a programming error, reported and
// ended like any other internal failure.
[[noreturn]] void bad_result_access();
}  // namespace detail

// A value or an error. Small on purpose: construct from either side, test with
// ok() / operator bool, read with value() / error(). A plain tagged union
// rather than std::variant: it is in nearly every signature of the program,
// and this form costs the compiler a fraction of the work.
template <class T, class E = Failure>
class [[nodiscard]] Result {
 public:
  Result(T value) : ok_(true) { std::construct_at(&value_, std::move(value)); }
  Result(E error) : ok_(false) { std::construct_at(&error_, std::move(error)); }

  Result(const Result& other)
    requires(std::is_copy_constructible_v<T> && std::is_copy_constructible_v<E>)
      : ok_(other.ok_) {
    if (ok_) std::construct_at(&value_, other.value_);
    else std::construct_at(&error_, other.error_);
  }
  Result(Result&& other) noexcept(std::is_nothrow_move_constructible_v<T> && std::is_nothrow_move_constructible_v<E>)
      : ok_(other.ok_) {
    if (ok_) std::construct_at(&value_, std::move(other.value_));
    else std::construct_at(&error_, std::move(other.error_));
  }
  Result& operator=(const Result& other)
    requires(std::is_copy_constructible_v<T> && std::is_copy_constructible_v<E>)
  {
    if (this != &other) {
      Result copy(other);
      *this = std::move(copy);
    }
    return *this;
  }
  Result& operator=(Result&& other) noexcept(std::is_nothrow_move_constructible_v<T> &&
                                             std::is_nothrow_move_constructible_v<E>) {
    if (this != &other) {
      destroy();
      ok_ = other.ok_;
      if (ok_) std::construct_at(&value_, std::move(other.value_));
      else std::construct_at(&error_, std::move(other.error_));
    }
    return *this;
  }
  ~Result() { destroy(); }

  bool ok() const { return ok_; }
  explicit operator bool() const { return ok(); }

  T& value() & { return checked_value(); }
  const T& value() const& { return const_cast<Result*>(this)->checked_value(); }
  T&& value() && { return std::move(checked_value()); }
  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }
  T& operator*() & { return value(); }
  const T& operator*() const& { return value(); }

  E& error() & { return checked_error(); }
  const E& error() const& { return const_cast<Result*>(this)->checked_error(); }
  E&& error() && { return std::move(checked_error()); }

 private:
  T& checked_value() {
    if (!ok_) [[unlikely]] detail::bad_result_access();
    return value_;
  }
  E& checked_error() {
    if (ok_) [[unlikely]] detail::bad_result_access();
    return error_;
  }
  void destroy() {
    if (ok_) std::destroy_at(&value_);
    else std::destroy_at(&error_);
  }

  bool ok_;
  union {
    T value_;
    E error_;
  };
};

// Result of an operation with no value.
struct Ok {};
template <class E = Failure>
using Status = Result<Ok, E>;

// The failure text of a rule that refused a value.
struct RuleFailure {
  std::string text;
};

// A value, or the failure text of the rule that refused it: held where a
// value is checked when it is given but its failure is reported later (the
// parameters, body fields and body of a request being built).
template <class T>
using Checked = Result<T, RuleFailure>;

}  // namespace plx
