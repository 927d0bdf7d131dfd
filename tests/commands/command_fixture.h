#pragma once

// Runs one command line in-process against the fake service.

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "captured_output.h"
#include "cli/cli.h"
#include "commands/dispatch.h"
#include "fakes.h"
#include "support/environment.h"

namespace plx::testing {

class CommandTest : public ::testing::Test {
 protected:
  void TearDown() override {
    for (const std::string& problem : service.problems()) ADD_FAILURE() << problem;
  }

  // Runs `plx --host {kHost} {words...}`.
  Status<> run(std::vector<std::string> words) {
    std::vector<std::string> args = {"plx", "--host", host};
    args.insert(args.end(), words.begin(), words.end());
    auto parsed = cli::parse_arguments(args, [](std::string_view) { return std::optional<std::string>(); });
    if (auto* exit = std::get_if<cli::ParseExit>(&parsed)) {
      ADD_FAILURE() << "the command line does not parse: " << exit->text;
      return Failure("parse");
    }
    commands::RunServices services{clients, output, sleeper};
    return commands::run_command(std::get<cli::Cli>(std::move(parsed)), services);
  }

  // Runs and expects success with `document` printed.
  void expect_printed(std::vector<std::string> words, const std::string& document) {
    auto status = run(std::move(words));
    ASSERT_TRUE(status.ok()) << status.error().joined();
    EXPECT_EQ(output.out, document);
    EXPECT_EQ(output.out_writes, 1);
  }

  // Runs and expects the failure `message` (all messages joined) with nothing printed.
  void expect_failure(std::vector<std::string> words, const std::string& message) {
    auto status = run(std::move(words));
    ASSERT_FALSE(status.ok());
    EXPECT_EQ(status.error().joined(), message);
    EXPECT_EQ(output.out, "");
  }

  test::EnvironmentGuard env{{"PELLIX_TOKEN"}};  // no token unless a test sets one
  std::string host = kHost;                      // the --host of every run
  FakeService service;
  FakeClients clients{service};
  CapturedOutput output;
  RecordingSleeper sleeper{service};  // no test really waits
};

// One command with at most one request: what is sent, the scope of the one
// client, and what is printed or refused. A file of command tests gives its
// cases with INSTANTIATE_TEST_SUITE_P(<Family>, OneRequest, ...).
struct OneRequestCase {
  const char* name;
  std::vector<std::string> words;
  const char* scope;
  const char* method;  // nullptr: no request is made
  const char* target;
  std::optional<std::string> body;
  int status;
  const char* reply;
  const char* printed;  // nullptr: the command fails with `error`
  const char* error;
};

inline void PrintTo(const OneRequestCase& c, std::ostream* os) { *os << c.name; }

class OneRequest : public CommandTest, public ::testing::WithParamInterface<OneRequestCase> {};

inline std::string one_request_name(const ::testing::TestParamInfo<OneRequestCase>& info) { return info.param.name; }

}  // namespace plx::testing
