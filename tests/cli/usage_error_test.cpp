/*
 * Verifies that the command-line parser refuses bad invocations with the exact text a user sees on
 * standard error and with exit status 2. Each Refused case carries the words after the program
 * name, an environment and the full expected message. One parameterised test passes the words and
 * environment to parse and requires a ParseExit outcome. Expected messages are built by shape, for
 * errors that repeat a usage line, and by value, for value errors that show none; both end in
 * kHint. The suites group cases by kind: command form, required-unless rules, repeated options,
 * bad values, invalid UTF-8, and escaping of typed text.
 */
#include <gtest/gtest.h>

#include "cli/cli.h"
#include "cli_test_support.h"

namespace plx::cli {
namespace {

// Common tail of every expected message: a blank line, the pointer to --help and one closing
// newline. Because shape and value both append it, changing the hint changes every case at once.
constexpr const char* kHint = "\n\nFor more information, try '--help'.\n";

// One refused invocation. The words exclude the program name, which PrintTo adds back so that a
// failing case is named by the command line that was typed.
struct Refused {
  // One string per word, holding raw bytes, so cases can pass empty words, control characters and
  // sequences that are not UTF-8.
  std::vector<std::string> words;
  // Name-value pairs that the parser consults as its environment. The cases show that a variable
  // set to the empty string is still read and checked rather than treated as absent.
  Env env;
  // Compared whole, so a missing newline or an extra space anywhere fails the case.
  std::string expected;  // the complete standard-error text
};

// GoogleTest finds this overload by argument-dependent lookup and uses it to describe the
// parameter in failure output, instead of dumping the struct's bytes. The environment is left out
// of the description.
void PrintTo(const Refused& c, std::ostream* os) {
  *os << "plx";
  // Words are joined with single spaces and are not quoted, so an empty word shows only as a
  // doubled space and control characters go out as typed.
  for (const auto& word : c.words) *os << " " << word;
}

// Fixture with no state of its own. Each INSTANTIATE_TEST_SUITE_P below feeds a named group of
// Refused cases through the single TEST_P.
class RefusedCommandLine : public testing::TestWithParam<Refused> {};

// Every refusal, whatever its suite, must pass the same three checks: the exact text, standard
// error as the stream, and status 2.
TEST_P(RefusedCommandLine, PrintsTheUsageErrorOnStandardErrorWithStatus2) {
  const Refused& c = GetParam();
  // parse is given only the case's words and environment. Its result is a variant, and a refusal
  // must arrive as the ParseExit alternative.
  const ParseOutcome outcome = parse(c.words, c.env);
  // ASSERT is used rather than EXPECT because std::get on the next line throws
  // std::bad_variant_access if the outcome holds another alternative. Printing the whole outcome
  // shows what parse produced instead.
  ASSERT_TRUE(std::holds_alternative<ParseExit>(outcome)) << testing::PrintToString(outcome);
  const ParseExit& exit = std::get<ParseExit>(outcome);
  // Exact match of the whole message, with the usage block, tips and hint included and escapes in
  // the expected text compared byte for byte.
  EXPECT_EQ(exit.text, c.expected);
  // Stream and status are checked separately from the text, so a correct message sent to standard
  // output or given another status still fails.
  EXPECT_EQ(exit.stream, ParseExit::Stream::Stderr);
  EXPECT_EQ(exit.status, 2);
}

// Builds a form error: the first line, the optional between text, a blank line and the usage of
// the command reached, then kHint. Example: shape("unrecognized subcommand 'nope'", kTopUsage)
// gives "error: unrecognized subcommand 'nope'\n\nUsage: plx [OPTIONS] <COMMAND>" followed by the
// hint.
std::string shape(const std::string& first, const std::string& usage, const std::string& between = "") {
  // between follows the first line directly, so it brings its own newlines: one before a
  // subcommand list or a missing-argument list, and two before a tip paragraph.
  return "error: " + first + between + "\n\nUsage: " + usage + kHint;
}
// Builds a value error, which has no usage block; after carries the possible-values line and any
// tip. Example: value("a value is required for '--offset <OFFSET>' but none was supplied") is
// "error: " plus that text plus kHint.
std::string value(const std::string& first, const std::string& after = "") { return "error: " + first + after + kHint; }

// Usage of the top level. It is shown whenever the error is raised before any subcommand is
// entered, as with words after --, help followed by an unknown name, or a global option misused
// ahead of the subcommand.
const std::string kTopUsage = "plx [OPTIONS] <COMMAND>";
// Every top-level subcommand on one indented line, with help last. The missing-subcommand cases
// expect exactly this list and this order.
const std::string kTopSubcommands = "\n  [subcommands: membership, auth, repo, issue, pr, run, import, help]";

// Form errors. The usage shown is that of the deepest command reached when the error arises: in
// repo --ssh-port 22 list, --ssh-port is refused at repo, so plx repo's usage appears and list is
// never reached. Options given at the top level, through the environment or under repo do not
// stand in for a missing subcommand. When several subcommands are similar, the tip lists them from
// least to most similar, in the order similar_candidates returns them.
INSTANTIATE_TEST_SUITE_P(
    CommandShape, RefusedCommandLine,
    testing::Values(
        Refused{{},
                {{"PELLIX_HOST", "https://x.test"}},
                shape("'plx' requires a subcommand but one was not provided", kTopUsage, kTopSubcommands)},
        // An empty environment value still counts as given.
        Refused{{},
                {{"PELLIX_SSH_HOST", ""}},
                shape("'plx' requires a subcommand but one was not provided", kTopUsage, kTopSubcommands)},
        Refused{{"--request-id", "k"},
                {},
                shape("'plx' requires a subcommand but one was not provided", kTopUsage, kTopSubcommands)},
        Refused{{"repo"},
                {{"PELLIX_REQUEST_ID", "k"}},
                shape("'plx repo' requires a subcommand but one was not provided", "plx repo [OPTIONS] <COMMAND>",
                      "\n  [subcommands: list, create, help]")},
        Refused{{"repo", "--request-id", "k"},
                {},
                shape("'plx repo' requires a subcommand but one was not provided", "plx repo [OPTIONS] <COMMAND>",
                      "\n  [subcommands: list, create, help]")},
        Refused{{"memberhsip"},
                {},
                shape("unrecognized subcommand 'memberhsip'", kTopUsage,
                      "\n\n  tip: a similar subcommand exists: 'membership'")},
        Refused{{"pr", "reviw"},
                {},
                shape("unrecognized subcommand 'reviw'", "plx pr [OPTIONS] <COMMAND>",
                      "\n\n  tip: some similar subcommands exist: 'reviews', 'review'")},
        Refused{{"repo", "delete"}, {}, shape("unrecognized subcommand 'delete'", "plx repo [OPTIONS] <COMMAND>")},
        Refused{{"help", "nope"}, {}, shape("unrecognized subcommand 'nope'", kTopUsage)},
        Refused{
            {"help", "issue", "nope"}, {}, shape("unrecognized subcommand 'nope'", "plx issue [OPTIONS] <COMMAND>")},
        Refused{
            {"auth", "status", "extra"}, {}, shape("unexpected argument 'extra' found", "plx auth status [OPTIONS]")},
        Refused{{"--", "membership"}, {}, shape("unexpected argument 'membership' found", kTopUsage)},
        Refused{
            {"repo", "--version"}, {}, shape("unexpected argument '--version' found", "plx repo [OPTIONS] <COMMAND>")},
        Refused{{"repo", "list", "--host", "https://x.test"},
                {},
                shape("unexpected argument '--host' found", "plx repo list [OPTIONS]")},
        Refused{{"repo", "--ssh-port", "22", "list"},
                {},
                shape("unexpected argument '--ssh-port' found", "plx repo [OPTIONS] <COMMAND>")},
        Refused{{"issue", "view", "o/r", "1", "--ssh-host=h"},
                {},
                shape("unexpected argument '--ssh-host' found", "plx issue view [OPTIONS] <REPOSITORY> <NUMBER>",
                      "\n\n  tip: to pass '--ssh-host' as a value, use '-- --ssh-host'")},
        Refused{
            {"--hots", "x", "membership"},
            {},
            shape("unexpected argument '--hots' found", kTopUsage, "\n\n  tip: a similar argument exists: '--host'")},
        Refused{{"issue", "view", "o/r", "1", "--comment-before", "3"},
                {},
                shape("unexpected argument '--comment-before' found", "plx issue view [OPTIONS] <REPOSITORY> <NUMBER>",
                      "\n\n  tip: a similar argument exists: '--comments-before'")},
        // Not similar to any option of `issue`, but to one of the `create` named later.
        Refused{{"issue", "--titl", "T", "create", "o/r"},
                {},
                shape("unexpected argument '--titl' found", "plx issue [OPTIONS] <COMMAND>",
                      "\n\n  tip: 'create --title' exists")},
        Refused{{"pr", "diff", "o/r", "1", "--offset", "-5"},
                {},
                shape("unexpected argument '-5' found", "plx pr diff [OPTIONS] <REPOSITORY> <NUMBER>",
                      "\n\n  tip: to pass '-5' as a value, use '-- -5'")},
        Refused{{"issue", "create", "o/r", "-t", "T", "-x"},
                {},
                shape("unexpected argument '-x' found", "plx issue create [OPTIONS] --title <TITLE> <REPOSITORY>",
                      "\n\n  tip: to pass '-x' as a value, use '-- -x'")},
        Refused{{"run", "view", "o/r"},
                {},
                shape("the following required arguments were not provided:",
                      "plx run view [OPTIONS] <REPOSITORY> <RUN_ID>", "\n  <RUN_ID>")},
        Refused{{"import", "start", "--org", "acme"},
                {},
                shape("the following required arguments were not provided:",
                      "plx import start [OPTIONS] <REPOSITORIES>...", "\n  <REPOSITORIES>...")},
        Refused{{"issue", "labels"},
                {},
                shape("the following required arguments were not provided:", "plx issue labels [OPTIONS] <REPOSITORY>",
                      "\n  <REPOSITORY>")},
        // Options before positionals, each in declaration order.
        Refused{{"issue", "edit-comment", "o/r", "7"},
                {},
                shape("the following required arguments were not provided:",
                      "plx issue edit-comment [OPTIONS] --input <INPUT> <REPOSITORY> <NUMBER> <COMMENT_ID>",
                      "\n  --input <INPUT>\n  <COMMENT_ID>")},
        Refused{{"issue", "create", "o/r", "-b", "text"},
                {},
                shape("the following required arguments were not provided:",
                      "plx issue create [OPTIONS] --title <TITLE> <REPOSITORY>", "\n  --title <TITLE>")},
        Refused{{"pr", "create", "o/r", "-t", "T"},
                {},
                shape("the following required arguments were not provided:",
                      "plx pr create [OPTIONS] --title <TITLE> --head <HEAD> <REPOSITORY>", "\n  --head <HEAD>")},
        Refused{{"pr", "transition", "o/r", "1"},
                {},
                shape("the following required arguments were not provided:",
                      "plx pr transition [OPTIONS] --action <ACTION> <REPOSITORY> <NUMBER>", "\n  --action <ACTION>")},
        Refused{{"pr", "request-review", "o/r", "1"},
                {},
                shape("the following required arguments were not provided:",
                      "plx pr request-review [OPTIONS] <REPOSITORY> <NUMBER> <USERNAMES>...", "\n  <USERNAMES>...")}));

// A required-unless rule counts only what was written at the subcommand's own level.
INSTANTIATE_TEST_SUITE_P(
    RequiredUnless, RefusedCommandLine,
    testing::Values(Refused{{"issue", "comment", "o/r", "7"},
                            {},
                            shape("the following required arguments were not provided:",
                                  "plx issue comment [OPTIONS] <REPOSITORY> <NUMBER>", "\n  --body <BODY>")},
                    Refused{{"--body-file", "n.md", "issue", "comment", "o/r", "7"},
                            {},
                            shape("the following required arguments were not provided:",
                                  "plx issue comment [OPTIONS] <REPOSITORY> <NUMBER>", "\n  --body <BODY>")},
                    Refused{{"issue", "--body-file", "n.md", "comment", "o/r", "7"},
                            {},
                            shape("the following required arguments were not provided:",
                                  "plx issue comment [OPTIONS] <REPOSITORY> <NUMBER>", "\n  --body <BODY>")},
                    Refused{{"pr", "edit", "o/r", "1"},
                            {},
                            shape("the following required arguments were not provided:",
                                  "plx pr edit [OPTIONS] <REPOSITORY> <NUMBER>", "\n  --body <BODY>")},
                    Refused{{"pr", "reply", "o/r", "1", "2"},
                            {},
                            shape("the following required arguments were not provided:",
                                  "plx pr reply [OPTIONS] <REPOSITORY> <NUMBER> <COMMENT_ID>", "\n  --body <BODY>")},
                    Refused{{"pr", "--body-file", "r.md", "reply", "o/r", "1", "2"},
                            {},
                            shape("the following required arguments were not provided:",
                                  "plx pr reply [OPTIONS] <REPOSITORY> <NUMBER> <COMMENT_ID>", "\n  --body <BODY>")}));

// Repeated single-valued options and flags are refused whether each value is a separate word or
// written after =. The usage is that of the level being parsed when the repeat is met: the second
// --request-id comes before membership, so the top-level usage is shown. The last case differs: a
// flag given a value with = is refused for that value, which is quoted in the message.
INSTANTIATE_TEST_SUITE_P(
    Repeated, RefusedCommandLine,
    testing::Values(Refused{{"issue", "create", "o/r", "-t", "a", "--title", "b"},
                            {},
                            shape("the argument '--title <TITLE>' cannot be used multiple times",
                                  "plx issue create [OPTIONS] --title <TITLE> <REPOSITORY>")},
                    Refused{{"pr", "diff", "o/r", "1", "--path", "a", "--path", "b"},
                            {},
                            shape("the argument '--path <PATH>' cannot be used multiple times",
                                  "plx pr diff [OPTIONS] <REPOSITORY> <NUMBER>")},
                    Refused{{"pr", "view", "o/r", "1", "--comments", "--comments"},
                            {},
                            shape("the argument '--comments' cannot be used multiple times",
                                  "plx pr view [OPTIONS] <REPOSITORY> <NUMBER>")},
                    Refused{{"--request-id", "a", "--request-id", "b", "membership"},
                            {},
                            shape("the argument '--request-id <REQUEST_ID>' cannot be used multiple times", kTopUsage)},
                    Refused{{"membership", "--body-file", "a", "--body-file=b"},
                            {},
                            shape("the argument '--body-file <BODY_FILE>' cannot be used multiple times",
                                  "plx membership [OPTIONS]")},
                    Refused{{"pr", "view", "o/r", "1", "--comments=yes"},
                            {},
                            shape("unexpected value 'yes' for '--comments' found; no more were expected",
                                  "plx pr view [OPTIONS] <REPOSITORY> <NUMBER>")}));

// Value errors, built with value, so none shows a usage block. Numeric reasons are those of the
// parsers in values_test.cpp. Enumerations list their values in declaration order and add a tip
// only when one is close enough, counting case differences, so Public gets a tip and internal does
// not. An environment value is checked even when no subcommand is given, and its error is reported
// instead of the missing subcommand. An empty value, whether after = or as its own word, counts as
// missing, as does an option at the end of the words.
INSTANTIATE_TEST_SUITE_P(
    Values, RefusedCommandLine,
    testing::Values(
        Refused{{"--ssh-port", "65536", "membership"},
                {},
                value("invalid value '65536' for '--ssh-port <SSH_PORT>': 65536 is not in 0..=65535")},
        Refused{{"--ssh-port=-1", "membership"},
                {},
                value("invalid value '-1' for '--ssh-port <SSH_PORT>': -1 is not in 0..=65535")},
        // Environment values go through the same checks, for every command.
        Refused{{"membership"},
                {{"PELLIX_SSH_PORT", "abc"}},
                value("invalid value 'abc' for '--ssh-port <SSH_PORT>': invalid digit found in string")},
        Refused{{"repo", "list"},
                {{"PELLIX_SSH_PORT", ""}},
                value("invalid value '' for '--ssh-port <SSH_PORT>': cannot parse integer from empty string")},
        Refused{{},
                {{"PELLIX_SSH_PORT", "abc"}},
                value("invalid value 'abc' for '--ssh-port <SSH_PORT>': invalid digit found in string")},
        Refused{{"run", "list", "o/r", "--pr=-3"},
                {},
                value("invalid value '-3' for '--pr <PR>': invalid digit found in string")},
        Refused{{"run", "list", "o/r", "--pr", "0"},
                {},
                value("invalid value '0' for '--pr <PR>': number would be zero for non-zero type")},
        Refused{{"issue", "close", "o/r", "0"},
                {},
                value("invalid value '0' for '<NUMBER>': number would be zero for non-zero type")},
        Refused{{"issue", "view", "o/r", ""},
                {},
                value("invalid value '' for '<NUMBER>': cannot parse integer from empty string")},
        Refused{{"issue", "view", "o/r", "1", "--comments-before", "18446744073709551616"},
                {},
                value("invalid value '18446744073709551616' for '--comments-before <COMMENTS_BEFORE>': number too "
                      "large to fit in target type")},
        Refused{{"pr", "resolve", "o/r", "1", "7.0"},
                {},
                value("invalid value '7.0' for '<COMMENT_ID>': invalid digit found in string")},
        Refused{{"import", "start", "12", "0"},
                {},
                value("invalid value '0' for '<REPOSITORIES>...': number would be zero for non-zero type")},
        Refused{{"pr", "diff", "o/r", "1", "--offset=-9223372036854775809"},
                {},
                value("invalid value '-9223372036854775809' for '--offset <OFFSET>': number too small to fit in "
                      "target type")},
        Refused{{"repo", "create", "demo", "--visibility", "Public"},
                {},
                value("invalid value 'Public' for '--visibility <VISIBILITY>'",
                      "\n  [possible values: private, public]\n\n  tip: a similar value exists: 'public'")},
        Refused{{"repo", "create", "demo", "--visibility", "internal"},
                {},
                value("invalid value 'internal' for '--visibility <VISIBILITY>'",
                      "\n  [possible values: private, public]")},
        Refused{{"pr", "list", "o/r", "--state", "Open"},
                {},
                value("invalid value 'Open' for '--state <STATE>'",
                      "\n  [possible values: open, all]\n\n  tip: a similar value exists: 'open'")},
        Refused{{"issue", "list", "o/r", "--state", "closed"},
                {},
                value("invalid value 'closed' for '--state <STATE>'", "\n  [possible values: open, all]")},
        Refused{{"pr", "merge", "o/r", "1", "--strategy", "squish"},
                {},
                value("invalid value 'squish' for '--strategy <STRATEGY>'",
                      "\n  [possible values: merge, squash]\n\n  tip: a similar value exists: 'squash'")},
        Refused{{"pr", "merge", "o/r", "1", "--strategy=rebase"},
                {},
                value("invalid value 'rebase' for '--strategy <STRATEGY>'", "\n  [possible values: merge, squash]")},
        Refused{{"pr", "transition", "o/r", "1", "--action", "redy"},
                {},
                value("invalid value 'redy' for '--action <ACTION>'",
                      "\n  [possible values: retarget, ready, draft]\n\n  tip: a similar value exists: 'ready'")},
        Refused{{"pr", "transition", "o/r", "1", "--action", "Ready"},
                {},
                value("invalid value 'Ready' for '--action <ACTION>'",
                      "\n  [possible values: retarget, ready, draft]\n\n  tip: a similar value exists: 'ready'")},
        // An enumeration shows a value that is not UTF-8 in its lossy form.
        Refused{{"pr", "list", "o/r", "--state", "zz\xFF"},
                {},
                value("invalid value 'zz\xEF\xBF\xBD' for '--state <STATE>'", "\n  [possible values: open, all]")},
        Refused{{"--body-file=", "membership"},
                {},
                value("a value is required for '--body-file <BODY_FILE>' but none was supplied")},
        Refused{{"issue", "edit", "o/r", "1", "--input", ""},
                {},
                value("a value is required for '--input <INPUT>' but none was supplied")},
        Refused{{"pr", "diff", "o/r", "1", "--offset"},
                {},
                value("a value is required for '--offset <OFFSET>' but none was supplied")},
        Refused{{"issue", "list", "o/r", "--state"},
                {},
                value("a value is required for '--state <STATE>' but none was supplied",
                      "\n  [possible values: open, all]")},
        // A word beginning with "-" is never taken as the value of the option before it.
        Refused{{"pr", "create", "o/r", "-t", "-d", "-H", "h"},
                {},
                value("a value is required for '--title <TITLE>' but none was supplied")},
        // Nor is a subcommand's name.
        Refused{{"--request-id", "membership"},
                {},
                value("a value is required for '--request-id <REQUEST_ID>' but none was supplied")}));

// Bytes that are not UTF-8 in a positional, an option value or an environment variable end in this
// form error, with the usage of the level reached. For the bad PELLIX_HOST that is the top level,
// even though membership was given.
INSTANTIATE_TEST_SUITE_P(
    InvalidUtf8, RefusedCommandLine,
    testing::Values(Refused{{"issue", "labels", "o/\xFF"},
                            {},
                            shape("invalid UTF-8 was detected in one or more arguments",
                                  "plx issue labels [OPTIONS] <REPOSITORY>")},
                    Refused{{"pr", "transition", "o/r", "1", "--action", "\xFF"},
                            {},
                            shape("invalid UTF-8 was detected in one or more arguments",
                                  "plx pr transition [OPTIONS] --action <ACTION> <REPOSITORY> <NUMBER>")},
                    Refused{{"membership"},
                            {{"PELLIX_HOST", "https://\xFF"}},
                            shape("invalid UTF-8 was detected in one or more arguments", kTopUsage)}));

// What was typed is quoted with its control characters escaped, so none
// reaches the terminal raw, and cut after 4 KiB; printable text is unchanged.
INSTANTIATE_TEST_SUITE_P(
    TypedTextEscaped, RefusedCommandLine,
    testing::Values(
        Refused{{"pr", "transition", "o/r", "\x1b]0;x\a", "--action", "retarget"},
                {},
                value("invalid value '\\u{1b}]0;x\\u{7}' for '<NUMBER>': invalid digit found in string")},
        Refused{{"pr", "list", "o/r", "--state=\x1b[2J\xC2\x9B" "1m"},
                {},
                value("invalid value '\\u{1b}[2J\\u{9b}1m' for '--state <STATE>'", "\n  [possible values: open, all]")},
        Refused{{"membership"},
                {{"PELLIX_SSH_PORT", "\r22"}},
                value("invalid value '\\r22' for '--ssh-port <SSH_PORT>': invalid digit found in string")},
        Refused{{"repo", "li\rst"},
                {},
                shape("unrecognized subcommand 'li\\rst'", "plx repo [OPTIONS] <COMMAND>",
                      "\n\n  tip: a similar subcommand exists: 'list'")},
        Refused{{"help", "\x1b[2J"}, {}, shape("unrecognized subcommand '\\u{1b}[2J'", kTopUsage)},
        Refused{{"--\x1b[2J", "membership"}, {}, shape("unexpected argument '--\\u{1b}[2J' found", kTopUsage)},
        Refused{{"issue", "labels", "o/r", "-\x1b"},
                {},
                shape("unexpected argument '-\\u{1b}' found", "plx issue labels [OPTIONS] <REPOSITORY>",
                      "\n\n  tip: to pass '-\\u{1b}' as a value, use '-- -\\u{1b}'")},
        Refused{{"auth", "status", "x\x7f\xC2\x85\t"},
                {},
                shape("unexpected argument 'x\\u{7f}\\u{85}\t' found", "plx auth status [OPTIONS]")},
        Refused{{"membership", "--help=\x1b"},
                {},
                shape("unexpected value '\\u{1b}' for '--help' found; no more were expected", "plx membership [OPTIONS]")},
        // Printable text, any Unicode among it, is quoted as it was typed.
        Refused{{"auth", "status", "caf\xC3\xA9 \"'\\"},
                {},
                shape("unexpected argument 'caf\xC3\xA9 \"'\\' found", "plx auth status [OPTIONS]")},
        Refused{{"auth", "status", std::string(4095, 'x') + "\xC3\xA9"},
                {},
                shape("unexpected argument '" + std::string(4095, 'x') + "... [4097 bytes in all]' found",
                      "plx auth status [OPTIONS]")},
        Refused{{"auth", "status", std::string(100000, '\x1b')},
                {},
                shape("unexpected argument '" + [] {
                  std::string shown;
                  // 4096 copies of the six-character escape, 24576 characters in all, come before
                  // the suffix.
                  for (int i = 0; i < 4096; ++i) shown += "\\u{1b}";
                  return shown;
                }() + "... [100000 bytes in all]' found",
                      "plx auth status [OPTIONS]")}));

}  // namespace
}  // namespace plx::cli
