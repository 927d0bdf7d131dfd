// Run commands: run list, view and logs. Each makes one request on its
// repository and prints the answer (run logs only the run's steps).

#include "api/request/operations.h"
#include "commands/handlers.h"
#include "commands/print.h"

namespace plx::commands {

Status<> run_run_list(cli::RunList& args, HandlerContext& context) {
  auto request = repository_request<api::ops::RunList>(context, args.repository);
  if (!request) return std::move(request).error();
  // The filters go to the service as typed; the service decides what they mean.
  if (args.state) *request = api::run_list_state(std::move(*request), std::move(*args.state));
  if (args.event_type) *request = api::run_list_event_type(std::move(*request), std::move(*args.event_type));
  if (args.pr) *request = api::run_list_pull_request(std::move(*request), *args.pr);
  return send_and_print(std::move(*request), api::run_list_send, context.output);
}

namespace {

// The one run named by `run_id`, with its steps.
Result<api::RunDetail> view_run(HandlerContext& context, const std::string& repository, std::string run_id) {
  auto request = repository_request<api::ops::RunView>(context, repository);
  if (!request) return std::move(request).error();
  auto response = api::run_view_send(api::run_view_run_id(std::move(*request), std::move(run_id)));
  if (!response) return std::move(response).error();
  return std::move(response->value);
}

}  // namespace

Status<> run_run_view(cli::RunView& args, HandlerContext& context) {
  auto run = view_run(context, args.repository, std::move(args.run_id));
  if (!run) return std::move(run).error();
  return print_json(*run, context.output);
}

Status<> run_run_logs(cli::RunLogs& args, HandlerContext& context) {
  auto run = view_run(context, args.repository, std::move(args.run_id));
  if (!run) return std::move(run).error();
  return print_json(run->steps, context.output);
}

}  // namespace plx::commands
