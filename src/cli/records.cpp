#include "cli/cli.h"

#include <array>

namespace plx::cli {

std::string_view to_string(ListState value) { return value == ListState::Open ? "open" : "all"; }

std::string_view to_string(Visibility value) { return value == Visibility::Private ? "private" : "public"; }

std::string_view to_string(MergeStrategy value) { return value == MergeStrategy::Merge ? "merge" : "squash"; }

namespace {

constexpr std::array<std::string_view, 7> kCommandNames = {"membership", "auth", "repo", "issue",
                                                           "pr",         "run",  "import"};
constexpr std::array<std::string_view, 1> kAuthNames = {"status"};
constexpr std::array<std::string_view, 2> kRepoNames = {"list", "create"};
constexpr std::array<std::string_view, 10> kIssueNames = {"labels", "create-label", "edit",    "edit-comment",
                                                          "list",   "view",         "create",  "comment",
                                                          "close",  "reopen"};
constexpr std::array<std::string_view, 15> kPullNames = {
    "diff", "transition", "edit-comment", "review",  "merge",          "edit",   "list",  "view",
    "reviews", "reply",   "resolve",      "unresolve", "request-review", "create", "checks"};
constexpr std::array<std::string_view, 3> kRunNames = {"list", "view", "logs"};
constexpr std::array<std::string_view, 2> kImportNames = {"list", "start"};

template <class Variant, size_t N>
std::string with_sub(std::string_view group, const Variant& v, const std::array<std::string_view, N>& names) {
  static_assert(std::variant_size_v<Variant> == N);
  std::string out(group);
  out += ' ';
  out += names[v.index()];
  return out;
}

}  // namespace

std::string command_path(const Commands& command) {
  std::string_view top = kCommandNames[command.index()];
  if (auto* a = std::get_if<AuthArgs>(&command)) return with_sub(top, a->command, kAuthNames);
  if (auto* a = std::get_if<RepoArgs>(&command)) return with_sub(top, a->command, kRepoNames);
  if (auto* a = std::get_if<IssueArgs>(&command)) return with_sub(top, a->command, kIssueNames);
  if (auto* a = std::get_if<PullArgs>(&command)) return with_sub(top, a->command, kPullNames);
  if (auto* a = std::get_if<RunArgs>(&command)) return with_sub(top, a->command, kRunNames);
  if (auto* a = std::get_if<ImportArgs>(&command)) return with_sub(top, a->command, kImportNames);
  return std::string(top);
}

}  // namespace plx::cli
