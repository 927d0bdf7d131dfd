#include <cstdlib>
#include <initializer_list>
#include <utility>

#include "cli/cli.h"
#include "cli/fill.h"
#include "cli/parser.h"
#include "cli/tree.h"
#include "platform/console.h"
#include "platform/env.h"

namespace plx::cli {

namespace {

// A record field that cannot be filled: printed as a usage error.
struct FillError {
  std::string message;
};

// A value taken with another type than the tree declared: a programming error.
struct TypeMismatch {
  std::string id;
  std::string_view wanted;
  std::string_view declared;
};

template <class T>
std::string_view type_name() {
  return value_type_name(Value(T{}));
}

// Typed access to one level's matches, by argument id.
class Reader {
 public:
  explicit Reader(const Matches& matches) : matches_(matches) {}

  template <class T>
  std::optional<T> optional(std::string_view id) const {
    const MatchedArg* arg = find(id);
    if (!arg || arg->values.empty()) return std::nullopt;
    return as<T>(id, arg->values.back());
  }

  template <class T>
  T required(std::string_view id) const {
    if (auto value = optional<T>(id)) return std::move(*value);
    throw FillError{"the following required argument was not provided: " + std::string(id)};
  }

  template <class T>
  std::vector<T> list(std::string_view id) const {
    std::vector<T> out;
    if (const MatchedArg* arg = find(id))
      for (const auto& value : arg->values) out.push_back(as<T>(id, value));
    return out;
  }

  std::string text(std::string_view id) const { return required<std::string>(id); }
  std::optional<std::string> optional_text(std::string_view id) const { return optional<std::string>(id); }
  std::uint64_t number(std::string_view id) const { return required<std::uint64_t>(id); }

 private:
  const MatchedArg* find(std::string_view id) const {
    auto it = matches_.args.find(id);
    return it == matches_.args.end() ? nullptr : &it->second;
  }

  template <class T>
  static T as(std::string_view id, const Value& value) {
    if (const T* typed = std::get_if<T>(&value)) return *typed;
    throw TypeMismatch{std::string(id), type_name<T>(), value_type_name(value)};
  }

  const Matches& matches_;
};

// Picks the variant of a group's subcommand enumeration by the chosen name.
template <class Variant>
using Filler = Variant (*)(const Reader&);

template <class Variant>
Variant subcommand_from_matches(const Matches& group,
                                std::initializer_list<std::pair<std::string_view, Filler<Variant>>> table) {
  if (!group.subcommand) throw FillError{"a subcommand is required but one was not provided"};
  for (const auto& [name, fill] : table)
    if (name == group.subcommand_name) return fill(Reader(*group.subcommand));
  throw FillError{"the subcommand '" + group.subcommand_name + "' wasn't recognized"};
}

AuthArgs auth_args_from_matches(const Matches& m) {
  return {subcommand_from_matches<AuthCommand>(m, {{"status", [](const Reader&) -> AuthCommand { return AuthStatus{}; }}})};
}

RepoArgs repo_args_from_matches(const Matches& m) {
  return {subcommand_from_matches<RepoCommand>(m, {{"list", [](const Reader&) -> RepoCommand { return RepoList{}; }},
                                                   {"create", [](const Reader& r) -> RepoCommand {
                                                      return RepoCreate{r.text("name"), r.optional_text("organization"),
                                                                        r.required<Visibility>("visibility"),
                                                                        r.optional_text("description")};
                                                    }}})};
}

IssueArgs issue_args_from_matches(const Matches& m) {
  return {subcommand_from_matches<IssueCommand>(
      m, {{"labels", [](const Reader& r) -> IssueCommand { return IssueLabels{r.text("repository")}; }},
          {"create-label",
           [](const Reader& r) -> IssueCommand {
             return IssueCreateLabel{r.text("repository"), r.text("name"), r.text("color"), r.text("description")};
           }},
          {"edit",
           [](const Reader& r) -> IssueCommand {
             return IssueEdit{r.text("repository"), r.number("number"), r.text("input")};
           }},
          {"edit-comment",
           [](const Reader& r) -> IssueCommand {
             return IssueEditComment{r.text("repository"), r.number("number"), r.number("comment_id"), r.text("input")};
           }},
          {"list",
           [](const Reader& r) -> IssueCommand {
             return IssueList{r.text("repository"), r.optional_text("search"), r.required<ListState>("state")};
           }},
          {"view",
           [](const Reader& r) -> IssueCommand {
             return IssueView{r.text("repository"), r.number("number"), r.optional<std::uint64_t>("comments_before")};
           }},
          {"create",
           [](const Reader& r) -> IssueCommand {
             return IssueCreate{r.text("repository"), r.text("title"), r.text("body"), r.list<std::string>("attach")};
           }},
          {"comment",
           [](const Reader& r) -> IssueCommand {
             return IssueComment{r.text("repository"), r.number("number"), r.optional_text("body"),
                                 r.list<std::string>("attach")};
           }},
          {"close",
           [](const Reader& r) -> IssueCommand {
             return IssueClose{r.text("repository"), r.number("number")};
           }},
          {"reopen", [](const Reader& r) -> IssueCommand {
             return IssueReopen{r.text("repository"), r.number("number")};
           }}})};
}

PullArgs pull_command_from_matches(const Matches& m) {
  return {subcommand_from_matches<PullCommand>(
      m, {{"diff",
           [](const Reader& r) -> PullCommand {
             return PullDiff{r.text("repository"), r.number("number"), r.optional_text("path"),
                             r.optional<std::int64_t>("offset")};
           }},
          {"transition",
           [](const Reader& r) -> PullCommand {
             return PullTransition{r.text("repository"), r.number("number"), r.text("action"),
                                   r.optional_text("target_ref")};
           }},
          {"edit-comment",
           [](const Reader& r) -> PullCommand {
             return PullEditComment{r.text("repository"), r.number("number"), r.number("comment_id"), r.text("input")};
           }},
          {"review",
           [](const Reader& r) -> PullCommand {
             return PullReview{r.text("repository"), r.number("number"), r.text("input")};
           }},
          {"merge",
           [](const Reader& r) -> PullCommand {
             return PullMerge{r.text("repository"), r.number("number"), r.optional<MergeStrategy>("strategy"),
                              r.optional_text("expected_head")};
           }},
          {"edit",
           [](const Reader& r) -> PullCommand {
             return PullEdit{r.text("repository"),
                             r.number("number"),
                             r.optional_text("body"),
                             r.optional_text("title"),
                             r.optional_text("base"),
                             r.list<std::string>("attach"),
                             std::nullopt};
           }},
          {"list",
           [](const Reader& r) -> PullCommand {
             return PullList{r.text("repository"), r.required<ListState>("state")};
           }},
          {"view",
           [](const Reader& r) -> PullCommand {
             return PullView{r.text("repository"), r.number("number"), r.required<bool>("comments")};
           }},
          {"reviews",
           [](const Reader& r) -> PullCommand {
             return PullReviews{r.text("repository"), r.number("number")};
           }},
          {"reply",
           [](const Reader& r) -> PullCommand {
             return PullReply{r.text("repository"), r.number("number"), r.number("comment_id"), r.optional_text("body"),
                              r.list<std::string>("attach")};
           }},
          {"resolve",
           [](const Reader& r) -> PullCommand {
             return PullResolve{r.text("repository"), r.number("number"), r.number("comment_id")};
           }},
          {"unresolve",
           [](const Reader& r) -> PullCommand {
             return PullUnresolve{r.text("repository"), r.number("number"), r.number("comment_id")};
           }},
          {"request-review",
           [](const Reader& r) -> PullCommand {
             return PullRequestReview{r.text("repository"), r.number("number"), r.list<std::string>("usernames")};
           }},
          {"create",
           [](const Reader& r) -> PullCommand {
             return PullCreate{r.text("repository"),          r.text("title"), r.text("body"),
                               r.list<std::string>("attach"), r.text("head"),  r.optional_text("base"),
                               r.required<bool>("draft")};
           }},
          {"checks", [](const Reader& r) -> PullCommand {
             return PullChecks{r.text("repository"), r.number("number")};
           }}})};
}

RunArgs run_args_from_matches(const Matches& m) {
  return {subcommand_from_matches<RunCommand>(m, {{"list",
                                                   [](const Reader& r) -> RunCommand {
                                                     return RunList{r.text("repository"), r.optional_text("state"),
                                                                    r.optional_text("event_type"),
                                                                    r.optional<std::uint64_t>("pr")};
                                                   }},
                                                  {"view",
                                                   [](const Reader& r) -> RunCommand {
                                                     return RunView{r.text("repository"), r.text("run_id")};
                                                   }},
                                                  {"logs", [](const Reader& r) -> RunCommand {
                                                     return RunLogs{r.text("repository"), r.text("run_id")};
                                                   }}})};
}

ImportArgs import_args_from_matches(const Matches& m) {
  return {subcommand_from_matches<ImportCommand>(
      m, {{"list", [](const Reader&) -> ImportCommand { return ImportList{}; }},
          {"start", [](const Reader& r) -> ImportCommand {
             return ImportStart{r.list<std::uint64_t>("repositories"), r.optional_text("organization")};
           }}})};
}

Commands commands_from_matches(const Matches& m) {
  // Each entry reads one command's own matches into its Commands variant.
  using Fill = Commands (*)(const Matches&);
  static const std::pair<std::string_view, Fill> kCommands[] = {
      {"membership", [](const Matches&) { return Commands(Membership{}); }},
      {"auth", [](const Matches& sub) { return Commands(auth_args_from_matches(sub)); }},
      {"repo", [](const Matches& sub) { return Commands(repo_args_from_matches(sub)); }},
      {"issue", [](const Matches& sub) { return Commands(issue_args_from_matches(sub)); }},
      {"pr", [](const Matches& sub) { return Commands(pull_command_from_matches(sub)); }},
      {"run", [](const Matches& sub) { return Commands(run_args_from_matches(sub)); }},
      {"import", [](const Matches& sub) { return Commands(import_args_from_matches(sub)); }},
  };
  if (!m.subcommand) throw FillError{"a subcommand is required but one was not provided"};
  for (const auto& [name, fill] : kCommands)
    if (name == m.subcommand_name) return fill(*m.subcommand);
  throw FillError{"the subcommand '" + m.subcommand_name + "' wasn't recognized"};
}

}  // namespace

std::variant<Cli, ParseExit> fill_cli(const Matches& matches, const CommandSpec& root,
                                      const std::string& program_name) {
  try {
    const Reader r(matches);
    Cli cli;
    cli.host = r.text("host");
    cli.ssh_host = r.optional_text("ssh_host");
    cli.ssh_port = r.optional<std::uint16_t>("ssh_port");
    cli.request_id = r.optional_text("request_id");
    cli.body_file = r.optional_text("body_file");
    cli.command = commands_from_matches(matches);
    return cli;
  } catch (const FillError& e) {
    return ParseExit{format_usage_error({e.message, {}, {}, render_usage(root, program_name)}),
                     ParseExit::Stream::Stderr, 2};
  } catch (const TypeMismatch& e) {
    return ParseExit{"internal error: the value of '" + e.id + "' was taken as " + std::string(e.wanted) +
                         " but is declared as " + std::string(e.declared) + "\n",
                     ParseExit::Stream::Stderr, 101};
  }
}

ParseOutcome parse_arguments(const std::vector<std::string>& args, const platform::EnvLookup& env) {
  const CommandSpec root = build_cli_command(env);
  const std::string program = program_name_from(args);
  const std::vector<std::string> words(args.empty() ? args.end() : args.begin() + 1, args.end());
  MatchOutcome matched = match_arguments(root, program, words);
  if (auto* exit = std::get_if<ParseExit>(&matched)) return std::move(*exit);
  auto filled = fill_cli(std::get<Matches>(matched), root, program);
  if (auto* exit = std::get_if<ParseExit>(&filled)) return std::move(*exit);
  return std::get<Cli>(std::move(filled));
}

Cli parse_cli() {
  ParseOutcome outcome = parse_arguments(platform::process_args(), platform::process_env());
  if (auto* cli = std::get_if<Cli>(&outcome)) return std::move(*cli);
  const ParseExit& exit = std::get<ParseExit>(outcome);
  if (exit.stream == ParseExit::Stream::Stdout) {
    platform::write_stdout(exit.text);
  } else {
    platform::write_stderr(exit.text);
  }
  std::exit(exit.status);
}

}  // namespace plx::cli
