#pragma once

#include <memory>
#include <string>
#include <utility>
#include <variant>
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

  // Adds `message` as the new outermost layer.
  Failure context(std::string message) && {
    messages_.insert(messages_.begin(), std::move(message));
    return std::move(*this);
  }
  Failure context(std::string message) const& {
    Failure copy = *this;
    return std::move(copy).context(std::move(message));
  }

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

// A value or an error. Small on purpose: construct from either side, test with
// ok() / operator bool, read with value() / error().
template <class T, class E = Failure>
class [[nodiscard]] Result {
 public:
  Result(T value) : v_(std::in_place_index<0>, std::move(value)) {}
  Result(E error) : v_(std::in_place_index<1>, std::move(error)) {}

  bool ok() const { return v_.index() == 0; }
  explicit operator bool() const { return ok(); }

  T& value() & { return std::get<0>(v_); }
  const T& value() const& { return std::get<0>(v_); }
  T&& value() && { return std::get<0>(std::move(v_)); }
  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }
  T& operator*() & { return value(); }
  const T& operator*() const& { return value(); }

  E& error() & { return std::get<1>(v_); }
  const E& error() const& { return std::get<1>(v_); }
  E&& error() && { return std::get<1>(std::move(v_)); }

 private:
  std::variant<T, E> v_;
};

// Result of an operation with no value.
struct Ok {};
template <class E = Failure>
using Status = Result<Ok, E>;

}  // namespace plx
