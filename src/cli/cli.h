#pragma once

// The parsed command line: the records that parse_cli() fills and the rest of
// the program executes. Texts are owned copies of the argument (or environment)
// bytes, exactly as given: never trimmed, the empty text included. Paths are
// kept as the operating system gave them (bytes).

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "platform/env.h"

namespace plx::cli {

// ---------------------------------------------------------------------------
// Value enumerations of the command line (distinct from the API's enumerations
// with the same words). Enumerators are in declaration order, which is also
// the order in which help and errors list them.

// --state of `issue list` and `pr list`: open items only, or all of them.
enum class ListState { Open, All };
// --visibility of `repo create`.
enum class Visibility { Private, Public };
// --strategy of `pr merge`.
enum class MergeStrategy { Merge, Squash };

// The command-line word of each value ("open", "all", "private", ...).
std::string_view to_string(ListState value);
std::string_view to_string(Visibility value);
std::string_view to_string(MergeStrategy value);

// ---------------------------------------------------------------------------
// auth

// `auth status`: confirm that the credential works.
struct AuthStatus {
  bool operator==(const AuthStatus&) const = default;
};
using AuthCommand = std::variant<AuthStatus>;
struct AuthArgs {
  AuthCommand command{};  // the chosen `auth` subcommand
  bool operator==(const AuthArgs&) const = default;
};

// ---------------------------------------------------------------------------
// repo

// `repo list`: list visible repositories.
struct RepoList {
  bool operator==(const RepoList&) const = default;
};
// `repo create NAME`: create a repository.
struct RepoCreate {
  std::string name{};                           // NAME, the new repository's name
  std::optional<std::string> organization{};    // --org, the organization namespace
  Visibility visibility = Visibility::Private;  // --visibility, private unless given
  std::optional<std::string> description{};     // --description
  bool operator==(const RepoCreate&) const = default;
};
using RepoCommand = std::variant<RepoList, RepoCreate>;
struct RepoArgs {
  RepoCommand command{};  // the chosen `repo` subcommand
  bool operator==(const RepoArgs&) const = default;
};

// ---------------------------------------------------------------------------
// issue

// `issue labels REPOSITORY`: list the repository's labels.
struct IssueLabels {
  std::string repository{};  // OWNER/REPO as typed
  bool operator==(const IssueLabels&) const = default;
};
// `issue create-label REPOSITORY --name NAME`: create a label.
struct IssueCreateLabel {
  std::string repository{};   // OWNER/REPO as typed
  std::string name{};         // --name
  std::string color{};        // --color, "6B7783" unless given
  std::string description{};  // --description, empty unless given
  bool operator==(const IssueCreateLabel&) const = default;
};
// `issue edit REPOSITORY NUMBER --input FILE`: edit an issue from a JSON document.
struct IssueEdit {
  std::string repository{};  // OWNER/REPO as typed
  std::uint64_t number = 0;  // the issue number (never 0)
  std::string input{};       // --input, a JSON file path or "-" for standard input
  bool operator==(const IssueEdit&) const = default;
};
// `issue edit-comment REPOSITORY NUMBER COMMENT_ID --input FILE`.
struct IssueEditComment {
  std::string repository{};      // OWNER/REPO as typed
  std::uint64_t number = 0;      // the issue number (never 0)
  std::uint64_t comment_id = 0;  // the issue comment to edit (never 0)
  std::string input{};           // --input, a JSON file path or "-" for standard input
  bool operator==(const IssueEditComment&) const = default;
};
// `issue list REPOSITORY`.
struct IssueList {
  std::string repository{};             // OWNER/REPO as typed
  std::optional<std::string> search{};  // --search, absent unless given
  ListState state = ListState::Open;    // --state, open unless given
  bool operator==(const IssueList&) const = default;
};
// `issue view REPOSITORY NUMBER`.
struct IssueView {
  std::string repository{};                        // OWNER/REPO as typed
  std::uint64_t number = 0;                        // the issue number (never 0)
  std::optional<std::uint64_t> comments_before{};  // --comments-before cursor (never 0)
  bool operator==(const IssueView&) const = default;
};
// `issue create REPOSITORY --title TITLE`.
struct IssueCreate {
  std::string repository{};           // OWNER/REPO as typed
  std::string title{};                // -t/--title
  std::string body{};                 // -b/--body, empty unless given
  std::vector<std::string> attach{};  // --attach image paths in command-line order
  bool operator==(const IssueCreate&) const = default;
};
// `issue comment REPOSITORY NUMBER`.
struct IssueComment {
  std::string repository{};           // OWNER/REPO as typed
  std::uint64_t number = 0;           // the issue that receives the comment (never 0)
  std::optional<std::string> body{};  // -b/--body, absent unless given
  std::vector<std::string> attach{};  // --attach image paths in command-line order
  bool operator==(const IssueComment&) const = default;
};
// `issue close REPOSITORY NUMBER`.
struct IssueClose {
  std::string repository{};  // OWNER/REPO as typed
  std::uint64_t number = 0;  // the issue number (never 0)
  bool operator==(const IssueClose&) const = default;
};
// `issue reopen REPOSITORY NUMBER`.
struct IssueReopen {
  std::string repository{};  // OWNER/REPO as typed
  std::uint64_t number = 0;  // the issue number (never 0)
  bool operator==(const IssueReopen&) const = default;
};
using IssueCommand = std::variant<IssueLabels, IssueCreateLabel, IssueEdit, IssueEditComment, IssueList, IssueView,
                                  IssueCreate, IssueComment, IssueClose, IssueReopen>;
struct IssueArgs {
  IssueCommand command{};  // the chosen `issue` subcommand
  bool operator==(const IssueArgs&) const = default;
};

// ---------------------------------------------------------------------------
// pr

// `pr diff REPOSITORY NUMBER`: changed files, or one file's numbered patch.
struct PullDiff {
  std::string repository{};              // OWNER/REPO as typed
  std::uint64_t number = 0;              // the pull request number (never 0)
  std::optional<std::string> path{};     // --path, the file whose patch to read
  std::optional<std::int64_t> offset{};  // --offset (signed; negative only as --offset=-N)
  bool operator==(const PullDiff&) const = default;
};
// `pr transition REPOSITORY NUMBER --action ACTION`.
struct PullTransition {
  std::string repository{};                 // OWNER/REPO as typed
  std::uint64_t number = 0;                 // the pull request number (never 0)
  std::string action{};                     // --action: "retarget", "ready" or "draft"
  std::optional<std::string> target_ref{};  // --target-ref
  bool operator==(const PullTransition&) const = default;
};
// `pr edit-comment REPOSITORY NUMBER COMMENT_ID --input FILE`.
struct PullEditComment {
  std::string repository{};      // OWNER/REPO as typed
  std::uint64_t number = 0;      // the pull request number (never 0)
  std::uint64_t comment_id = 0;  // the comment to edit (never 0)
  std::string input{};           // --input, a JSON file path or "-" for standard input
  bool operator==(const PullEditComment&) const = default;
};
// `pr review REPOSITORY NUMBER --input FILE`.
struct PullReview {
  std::string repository{};  // OWNER/REPO as typed
  std::uint64_t number = 0;  // the pull request number (never 0)
  std::string input{};       // --input, a JSON file path or "-" for standard input
  bool operator==(const PullReview&) const = default;
};
// `pr merge REPOSITORY NUMBER`.
struct PullMerge {
  std::string repository{};                    // OWNER/REPO as typed
  std::uint64_t number = 0;                    // the pull request number (never 0)
  std::optional<MergeStrategy> strategy{};     // --strategy, absent unless given
  std::optional<std::string> expected_head{};  // --expected-head commit
  bool operator==(const PullMerge&) const = default;
};
// `pr edit REPOSITORY NUMBER`.
struct PullEdit {
  std::string repository{};            // OWNER/REPO as typed
  std::uint64_t number = 0;            // the pull request number (never 0)
  std::optional<std::string> body{};   // -b/--body
  std::optional<std::string> title{};  // -t/--title
  std::optional<std::string> base{};   // -B/--base, the new target branch
  std::vector<std::string> attach{};   // --attach image paths in command-line order
  // Not an argument: absent after parsing; the dispatcher sets it to the current
  // description before an edit that attaches images without a body.
  std::optional<std::string> expected_body{};
  bool operator==(const PullEdit&) const = default;
};
// `pr list REPOSITORY`.
struct PullList {
  std::string repository{};           // OWNER/REPO as typed
  ListState state = ListState::Open;  // --state, open unless given
  bool operator==(const PullList&) const = default;
};
// `pr view REPOSITORY NUMBER`.
struct PullView {
  std::string repository{};  // OWNER/REPO as typed
  std::uint64_t number = 0;  // the pull request number (never 0)
  bool comments = false;     // --comments
  bool operator==(const PullView&) const = default;
};
// `pr reviews REPOSITORY NUMBER`.
struct PullReviews {
  std::string repository{};  // OWNER/REPO as typed
  std::uint64_t number = 0;  // the pull request number (never 0)
  bool operator==(const PullReviews&) const = default;
};
// `pr reply REPOSITORY NUMBER COMMENT_ID`.
struct PullReply {
  std::string repository{};           // OWNER/REPO as typed
  std::uint64_t number = 0;           // the pull request number (never 0)
  std::uint64_t comment_id = 0;       // the inline review comment replied to (never 0)
  std::optional<std::string> body{};  // -b/--body, absent unless given
  std::vector<std::string> attach{};  // --attach image paths in command-line order
  bool operator==(const PullReply&) const = default;
};
// `pr resolve REPOSITORY NUMBER COMMENT_ID`.
struct PullResolve {
  std::string repository{};      // OWNER/REPO as typed
  std::uint64_t number = 0;      // the pull request number (never 0)
  std::uint64_t comment_id = 0;  // the inline review comment (never 0)
  bool operator==(const PullResolve&) const = default;
};
// `pr unresolve REPOSITORY NUMBER COMMENT_ID`.
struct PullUnresolve {
  std::string repository{};      // OWNER/REPO as typed
  std::uint64_t number = 0;      // the pull request number (never 0)
  std::uint64_t comment_id = 0;  // the inline review comment (never 0)
  bool operator==(const PullUnresolve&) const = default;
};
// `pr request-review REPOSITORY NUMBER USERNAMES...`.
struct PullRequestReview {
  std::string repository{};              // OWNER/REPO as typed
  std::uint64_t number = 0;              // the pull request number (never 0)
  std::vector<std::string> usernames{};  // one or more user names in command-line order
  bool operator==(const PullRequestReview&) const = default;
};
// `pr create REPOSITORY --title TITLE --head HEAD`.
struct PullCreate {
  std::string repository{};           // OWNER/REPO as typed
  std::string title{};                // -t/--title
  std::string body{};                 // -b/--body, empty unless given
  std::vector<std::string> attach{};  // --attach image paths in command-line order
  std::string head{};                 // -H/--head, the source branch
  std::optional<std::string> base{};  // -B/--base, the target branch
  bool draft = false;                 // -d/--draft
  bool operator==(const PullCreate&) const = default;
};
// `pr checks REPOSITORY NUMBER`.
struct PullChecks {
  std::string repository{};  // OWNER/REPO as typed
  std::uint64_t number = 0;  // the pull request number (never 0)
  bool operator==(const PullChecks&) const = default;
};
using PullCommand =
    std::variant<PullDiff, PullTransition, PullEditComment, PullReview, PullMerge, PullEdit, PullList, PullView,
                 PullReviews, PullReply, PullResolve, PullUnresolve, PullRequestReview, PullCreate, PullChecks>;
struct PullArgs {
  PullCommand command{};  // the chosen `pr` subcommand
  bool operator==(const PullArgs&) const = default;
};

// ---------------------------------------------------------------------------
// run

// `run list REPOSITORY`.
struct RunList {
  std::string repository{};                 // OWNER/REPO as typed
  std::optional<std::string> state{};       // --state, free text
  std::optional<std::string> event_type{};  // --event-type
  std::optional<std::uint64_t> pr{};        // --pr, a pull request number (never 0)
  bool operator==(const RunList&) const = default;
};
// `run view REPOSITORY RUN_ID`.
struct RunView {
  std::string repository{};  // OWNER/REPO as typed
  std::string run_id{};      // the run id (text)
  bool operator==(const RunView&) const = default;
};
// `run logs REPOSITORY RUN_ID`.
struct RunLogs {
  std::string repository{};  // OWNER/REPO as typed
  std::string run_id{};      // the run id (text)
  bool operator==(const RunLogs&) const = default;
};
using RunCommand = std::variant<RunList, RunView, RunLogs>;
struct RunArgs {
  RunCommand command{};  // the chosen `run` subcommand
  bool operator==(const RunArgs&) const = default;
};

// ---------------------------------------------------------------------------
// import

// `import list`.
struct ImportList {
  bool operator==(const ImportList&) const = default;
};
// `import start REPOSITORIES...`.
struct ImportStart {
  std::vector<std::uint64_t> repositories{};  // GitHub repository ids, order and repeats kept (never 0)
  std::optional<std::string> organization{};  // --org
  bool operator==(const ImportStart&) const = default;
};
using ImportCommand = std::variant<ImportList, ImportStart>;
struct ImportArgs {
  ImportCommand command{};  // the chosen `import` subcommand
  bool operator==(const ImportArgs&) const = default;
};

// ---------------------------------------------------------------------------
// The top level

// `membership`: show the caller's membership; no arguments.
struct Membership {
  bool operator==(const Membership&) const = default;
};

// The command named after the top-level options, in declaration order:
// membership, auth, repo, issue, pr, run, import.
using Commands = std::variant<Membership, AuthArgs, RepoArgs, IssueArgs, PullArgs, RunArgs, ImportArgs>;

struct Cli {
  std::string host{};                       // --host, else PELLIX_HOST, else the built-in default
  std::optional<std::string> ssh_host{};    // --ssh-host, else PELLIX_SSH_HOST (may be empty)
  std::optional<std::uint16_t> ssh_port{};  // --ssh-port, else PELLIX_SSH_PORT (0 included)
  std::optional<std::string> request_id{};  // --request-id, else PELLIX_REQUEST_ID
  std::optional<std::string> body_file{};   // --body-file (no environment fallback; "-" is a plain path here)
  Commands command{};                       // the command to run
  bool operator==(const Cli&) const = default;
};

// ---------------------------------------------------------------------------
// Command records
//
// A command record is what one runnable command fills: a command without
// subcommands (Membership) or one subcommand of a group (IssueView in
// IssueArgs). The records are numbered from 0 in the order of Commands and of
// each group's variant; the command tree and the command table are checked
// against this numbering.

namespace detail {

template <class T, class V>
inline constexpr bool is_alternative = false;
template <class T, class... A>
inline constexpr bool is_alternative<T, std::variant<A...>> = (std::is_same_v<T, A> || ...);

template <class T, class V>
inline constexpr std::size_t position_in = 0;
template <class T, class... A>
inline constexpr std::size_t position_in<T, std::variant<A...>> = [] {
  std::size_t position = 0;
  const bool found = ((std::is_same_v<T, A> || (++position, false)) || ...);
  return found ? position : sizeof...(A);
}();

// Whether record T belongs to the alternative G of Commands.
template <class T, class G>
constexpr bool belongs_to() {
  if constexpr (std::is_same_v<T, G>) {
    return !requires { G::command; };
  } else if constexpr (requires { G::command; }) {
    return is_alternative<T, decltype(G::command)>;
  } else {
    return false;
  }
}

template <class G>
constexpr std::size_t records_in() {
  if constexpr (requires { G::command; }) {
    return std::variant_size_v<decltype(G::command)>;
  } else {
    return 1;
  }
}

template <class T, class... G>
constexpr std::size_t group_position(std::type_identity<std::variant<G...>>) {
  std::size_t position = 0;
  const bool found = ((belongs_to<T, G>() || (++position, false)) || ...);
  return found ? position : sizeof...(G);
}

template <class... G>
constexpr std::size_t record_count(std::type_identity<std::variant<G...>>) {
  return (records_in<G>() + ...);
}

template <class T, class... G>
constexpr std::size_t record_index(std::type_identity<std::variant<G...>>) {
  std::size_t index = 0;
  const bool found = (([&] {
                        if constexpr (belongs_to<T, G>()) {
                          if constexpr (requires { G::command; }) index += position_in<T, decltype(G::command)>;
                          return true;
                        } else {
                          index += records_in<G>();
                          return false;
                        }
                      }()) ||
                      ...);
  return found ? index : record_count(std::type_identity<std::variant<G...>>{});
}

template <class F, class... G>
constexpr void for_each_record(F&& f, std::type_identity<std::variant<G...>>) {
  (
      [&] {
        if constexpr (requires { G::command; }) {
          [&]<class... T>(std::type_identity<std::variant<T...>>) {
            (f(std::type_identity<T>{}), ...);
          }(std::type_identity<decltype(G::command)>{});
        } else {
          f(std::type_identity<G>{});
        }
      }(),
      ...);
}

}  // namespace detail

// The number of command records.
inline constexpr std::size_t kRecordCount = detail::record_count(std::type_identity<Commands>{});

// Whether T is a command record.
template <class T>
concept CommandRecord = detail::group_position<T>(std::type_identity<Commands>{}) < std::variant_size_v<Commands>;

// The number of command record T.
template <CommandRecord T>
inline constexpr std::size_t kRecordIndex = detail::record_index<T>(std::type_identity<Commands>{});

// The number of the record `command` holds.
std::size_t record_index(const Commands& command);

// The alternative of Commands that holds record T (T itself, or its group).
template <CommandRecord T>
using CommandOf = std::variant_alternative_t<detail::group_position<T>(std::type_identity<Commands>{}), Commands>;

// The parsed command that holds `record`.
template <CommandRecord T>
Commands make_command(T record) {
  if constexpr (std::is_same_v<CommandOf<T>, T>) {
    return Commands(std::move(record));
  } else {
    return Commands(CommandOf<T>{std::move(record)});
  }
}

// The record of type T in `command`, or nullptr when it holds another one.
template <CommandRecord T>
T* record_of(Commands& command) {
  auto* held = std::get_if<CommandOf<T>>(&command);
  if constexpr (std::is_same_v<CommandOf<T>, T>) {
    return held;
  } else {
    return held ? std::get_if<T>(&held->command) : nullptr;
  }
}

// Calls `f(std::type_identity<T>{})` for every command record T, in order.
template <class F>
constexpr void for_each_record(F&& f) {
  detail::for_each_record(f, std::type_identity<Commands>{});
}

// The command's words as typed on the command line, e.g. "membership",
// "issue view", "pr request-review" (as the command tree names them).
std::string command_path(const Commands& command);

// ---------------------------------------------------------------------------
// Parsing

// What parsing ends with when it does not yield a Cli: help, version output or
// a usage error, with the stream it belongs on and the process exit status.
struct ParseExit {
  enum class Stream { Stdout, Stderr };
  std::string text{};  // the complete output, final newline included
  Stream stream = Stream::Stderr;
  int status = 2;
  bool operator==(const ParseExit&) const = default;
};
using ParseOutcome = std::variant<Cli, ParseExit>;

// Parses `args` (the program path first, then the arguments) with environment
// fallbacks read through `env`. Pure: prints nothing and never ends the process.
ParseOutcome parse_arguments(const std::vector<std::string>& args, const platform::EnvLookup& env);

// Parses the process arguments with the process environment. Prints help,
// version output or a usage error itself and ends the process (status 0 for
// requested help and version, 2 otherwise); returns only for a runnable command.
Cli parse_cli();

}  // namespace plx::cli
