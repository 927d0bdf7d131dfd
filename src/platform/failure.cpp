/*
 * Defines Failure's context overloads, which insert a message at the front of the chain, and the
 * internal failure raised when a Result's absent side is read.
 */
#include "platform/failure.h"

#include "platform/console.h"

namespace plx {

Failure Failure::context(std::string message) && {
  messages_.insert(messages_.begin(), std::move(message));
  return std::move(*this);
}

Failure Failure::context(std::string message) const& {
  Failure copy = *this;
  return std::move(copy).context(std::move(message));
}

}  // namespace plx

namespace plx::detail {

void bad_result_access() { platform::internal_failure("internal error: a result was read on the side it does not hold"); }

}  // namespace plx::detail
