// The command table against the parsed records.

#include <gtest/gtest.h>

#include <set>
#include <tuple>

#include "commands/table.h"

namespace plx::commands {
namespace {

template <class V, class T>
struct holds;
template <class T, class... Ts>
struct holds<std::variant<Ts...>, T> : std::bool_constant<(std::is_same_v<T, Ts> || ...)> {};

// A parsed command whose subcommand record is a default T.
template <class T>
cli::Commands command_of() {
  if constexpr (std::is_same_v<T, cli::Membership>) return T{};
  else if constexpr (holds<cli::AuthCommand, T>::value) return cli::AuthArgs{T{}};
  else if constexpr (holds<cli::RepoCommand, T>::value) return cli::RepoArgs{T{}};
  else if constexpr (holds<cli::IssueCommand, T>::value) return cli::IssueArgs{T{}};
  else if constexpr (holds<cli::PullCommand, T>::value) return cli::PullArgs{T{}};
  else if constexpr (holds<cli::RunCommand, T>::value) return cli::RunArgs{T{}};
  else return cli::ImportArgs{T{}};
}

using AllCommands =
    std::tuple<cli::Membership, cli::AuthStatus, cli::RepoList, cli::RepoCreate, cli::IssueLabels, cli::IssueCreateLabel,
               cli::IssueEdit, cli::IssueEditComment, cli::IssueList, cli::IssueView, cli::IssueCreate, cli::IssueComment,
               cli::IssueClose, cli::IssueReopen, cli::PullDiff, cli::PullTransition, cli::PullEditComment,
               cli::PullReview, cli::PullMerge, cli::PullEdit, cli::PullList, cli::PullView, cli::PullReviews,
               cli::PullReply, cli::PullResolve, cli::PullUnresolve, cli::PullRequestReview, cli::PullCreate,
               cli::PullChecks, cli::RunList, cli::RunView, cli::RunLogs, cli::ImportList, cli::ImportStart>;

// The row's body and attachment columns must match the fields the parser
// fills: the dispatcher reads the body and the paths through them.
template <class T>
void check_row(std::set<std::string_view>& seen) {
  cli::Commands command = command_of<T>();
  const CommandRow& row = find_command(command);
  SCOPED_TRACE(std::string(row.path));
  EXPECT_TRUE(seen.insert(row.path).second) << "two commands share a row";
  EXPECT_TRUE(row.scope == service::kRepoRead || row.scope == service::kRepoWrite);

  BodyInput body = BodyInput::none;
  if constexpr (requires(T t) { t.body; }) {
    body = std::is_same_v<decltype(T::body), std::string> ? BodyInput::text : BodyInput::optional;
  }
  EXPECT_EQ(row.body, body);
  constexpr bool has_attach = requires(T t) { t.attach; };
  EXPECT_EQ(row.attach != AttachPolicy::none, has_attach);
  EXPECT_EQ(command_fields(command).attach != nullptr, has_attach);
}

TEST(CommandTable, OneRowPerCommandAgreeingWithItsRecord) {
  std::set<std::string_view> seen;
  std::apply([&](auto... commands) { (check_row<decltype(commands)>(seen), ...); }, AllCommands{});
  EXPECT_EQ(seen.size(), command_table().size());
}

TEST(CommandTable, OnlyAnAttachmentOnlyEditWaitsForPaths) {
  for (const CommandRow& row : command_table()) {
    EXPECT_EQ(row.attach == AttachPolicy::when_given, row.path == "pr edit") << row.path;
  }
}

TEST(CommandTable, CommandFieldsPointIntoTheCommand) {
  cli::Commands command = cli::IssueArgs{cli::IssueComment{"o/r", 3, std::nullopt, {"a.png"}}};
  CommandFields fields = command_fields(command);
  ASSERT_NE(fields.repository, nullptr);
  EXPECT_EQ(*fields.repository, "o/r");
  ASSERT_NE(fields.attach, nullptr);
  EXPECT_EQ(*fields.attach, std::vector<std::string>{"a.png"});
  EXPECT_EQ(fields.body, nullptr);
  ASSERT_NE(fields.optional_body, nullptr);
  *fields.optional_body = "set";
  EXPECT_EQ(std::get<cli::IssueComment>(std::get<cli::IssueArgs>(command).command).body, "set");
}

}  // namespace
}  // namespace plx::commands
