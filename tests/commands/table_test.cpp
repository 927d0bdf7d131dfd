// The command table against the parsed records.

#include <gtest/gtest.h>

#include <type_traits>

#include "commands/table.h"

namespace plx::commands {
namespace {

// The row's body and attachment columns must match the fields the parser
// fills: the dispatcher reads the body and the paths through them.
template <class T>
void check_row() {
  cli::Commands command = cli::make_command(T{});
  const CommandRow& row = find_command(command);
  SCOPED_TRACE(cli::command_path(command));
  EXPECT_EQ(row.record, cli::kRecordIndex<T>);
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

TEST(CommandTable, EachRecordsRowAgreesWithItsRecord) {
  cli::for_each_record([]<class T>(std::type_identity<T>) { check_row<T>(); });
  EXPECT_EQ(command_table().size(), cli::kRecordCount);
}

TEST(CommandTable, OnlyAnAttachmentOnlyEditWaitsForPaths) {
  for (const CommandRow& row : command_table()) {
    EXPECT_EQ(row.attach == AttachPolicy::when_given, row.record == cli::kRecordIndex<cli::PullEdit>) << row.record;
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
