#include "platform/failure.h"

#include "platform/console.h"

namespace plx::detail {

void bad_result_access() { platform::internal_failure("internal error: a result was read on the side it does not hold"); }

}  // namespace plx::detail
