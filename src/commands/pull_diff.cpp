// pr diff: the changed files of a pull request, or one file's patch. While
// the service is still preparing the diff it answers 202; the command then
// waits a second and asks again, a bounded number of times.

#include <chrono>
#include <cstdint>

#include "api/request/operations.h"
#include "commands/handlers.h"
#include "commands/print.h"
#include "commands/sleeper.h"

namespace plx::commands {
namespace {

constexpr int kDiffAttempts = 30;
constexpr std::chrono::seconds kDiffPause{1};
constexpr uint16_t kStillPreparing = 202;

}  // namespace

Status<> run_pr_diff(cli::PullDiff& args, HandlerContext& context) {
  auto names = service::split_repository(args.repository);
  if (!names) return std::move(names).error();
  for (int attempt = 1;; ++attempt) {
    // Every attempt sends a request built afresh, on the command's one client.
    auto request = api::set_repository(api::pull_diff_new(context.client), names->owner, names->repo);
    request = api::pull_diff_number(std::move(request), args.number);
    if (args.offset) request = api::pull_diff_offset(std::move(request), *args.offset);
    if (args.path) request = api::pull_diff_path(std::move(request), *args.path);
    // Failures are never retried, not even after a 202.
    auto response = api::pull_diff_send(std::move(request));
    if (!response) return std::move(response).error();
    // The last attempt's answer is shown as it is, even a 202.
    if (response->status != kStillPreparing || attempt == kDiffAttempts) {
      return print_json(response->value, context.output);
    }
    context.sleeper.pause(kDiffPause);
  }
}

}  // namespace plx::commands
