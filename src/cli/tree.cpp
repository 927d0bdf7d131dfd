#include "cli/tree.h"

#include <algorithm>
#include <utility>

#include "cli/values.h"
#include "platform/build_config.h"

namespace plx::cli {

std::string ArgSpec::display() const {
  std::string out;
  if (positional) {
    out = required ? "<" + value_name + ">" : "[" + value_name + "]";
    if (multiple) out += "...";
    return out;
  }
  out = long_name.empty() ? std::string("-") + short_name : "--" + long_name;
  if (takes_value()) out += " <" + value_name + ">";
  return out;
}

const ArgSpec* CommandSpec::find_arg(std::string_view id) const {
  for (const auto& arg : args)
    if (arg.id == id) return &arg;
  return nullptr;
}

const ArgSpec* CommandSpec::find_long(std::string_view long_name) const {
  for (const auto& arg : args)
    if (!arg.positional && !arg.long_name.empty() && arg.long_name == long_name) return &arg;
  return nullptr;
}

const ArgSpec* CommandSpec::find_short(char short_name) const {
  for (const auto& arg : args)
    if (!arg.positional && arg.short_name != 0 && arg.short_name == short_name) return &arg;
  return nullptr;
}

const CommandSpec* CommandSpec::find_subcommand(std::string_view name) const {
  for (const auto& sub : subcommands)
    if (sub.name == name) return &sub;
  return nullptr;
}

namespace {

std::string upper(std::string_view id) {
  std::string out(id);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

std::string kebab(std::string_view id) {
  std::string out(id);
  for (char& c : out)
    if (c == '_') c = '-';
  return out;
}

// Fluent construction of one ArgSpec: the id gives the long form (with "_"
// turned into "-") and the value name (upper case) unless told otherwise.
class Arg {
 public:
  static Arg positional(std::string id, ValueKind kind = ValueKind::Text) {
    Arg a(std::move(id), kind);
    a.spec_.positional = true;
    return a;
  }
  static Arg option(std::string id, ValueKind kind = ValueKind::Text) {
    Arg a(std::move(id), kind);
    a.spec_.long_name = kebab(a.spec_.id);
    return a;
  }
  static Arg flag(std::string id) {
    Arg a = option(std::move(id), ValueKind::Flag);
    a.spec_.value_name.clear();
    return a;
  }

  Arg&& required() && {
    spec_.required = true;
    return std::move(*this);
  }
  Arg&& short_name(char c) && {
    spec_.short_name = c;
    return std::move(*this);
  }
  Arg&& long_name(std::string name) && {
    spec_.long_name = std::move(name);
    return std::move(*this);
  }
  Arg&& help(std::string text) && {
    spec_.help = std::move(text);
    return std::move(*this);
  }
  Arg&& default_value(std::string text) && {
    spec_.default_value = std::move(text);
    return std::move(*this);
  }
  Arg&& env(std::string name, const platform::EnvLookup& lookup) && {
    spec_.env_value = lookup(name);
    spec_.env_name = std::move(name);
    return std::move(*this);
  }
  Arg&& choices(std::vector<std::string> values) && {
    spec_.choices = std::move(values);
    return std::move(*this);
  }
  Arg&& repeatable() && {
    spec_.repeatable = true;
    return std::move(*this);
  }
  Arg&& multiple() && {
    spec_.multiple = true;
    return std::move(*this);
  }
  Arg&& required_unless(std::vector<std::string> ids) && {
    spec_.required_unless_any = std::move(ids);
    return std::move(*this);
  }
  Arg&& global() && {
    spec_.global = true;
    return std::move(*this);
  }
  operator ArgSpec() && { return std::move(spec_); }

 private:
  Arg(std::string id, ValueKind kind) {
    spec_.value_name = upper(id);
    spec_.id = std::move(id);
    spec_.kind = kind;
    switch (kind) {
      case ValueKind::ListState:
        spec_.choices = list_state_values();
        break;
      case ValueKind::Visibility:
        spec_.choices = visibility_values();
        break;
      case ValueKind::MergeStrategy:
        spec_.choices = merge_strategy_values();
        break;
      default:
        break;
    }
  }
  ArgSpec spec_;
};

CommandSpec command(std::string name, std::optional<std::string> about, std::vector<ArgSpec> args = {}) {
  CommandSpec cmd;
  cmd.name = std::move(name);
  cmd.about = std::move(about);
  cmd.args = std::move(args);
  return cmd;
}

CommandSpec group(std::string name, std::string about) {
  CommandSpec cmd = command(std::move(name), std::move(about));
  cmd.subcommand_required = true;
  cmd.help_when_empty = true;
  return cmd;
}

constexpr std::nullopt_t kNoAbout = std::nullopt;

ArgSpec repository() { return Arg::positional("repository").required(); }
ArgSpec number() { return Arg::positional("number", ValueKind::NonZeroU64).required(); }
ArgSpec comment_id() { return Arg::positional("comment_id", ValueKind::NonZeroU64).required(); }
ArgSpec input() { return Arg::option("input", ValueKind::Path).required(); }

CommandSpec build_auth() {
  CommandSpec auth = group("auth", "Inspect authentication");
  auth.subcommands.push_back(command("status", "Confirm that a personal token or registered SSH identity works"));
  return auth;
}

CommandSpec build_repo() {
  CommandSpec repo = group("repo", "Work with repositories");
  repo.subcommands.push_back(command("list", "List visible repositories"));
  repo.subcommands.push_back(command(
      "create", "Create a repository",
      {Arg::positional("name").required(),
       Arg::option("organization")
           .long_name("org")
           .help("Organization namespace. Defaults to your only organization, otherwise the one named like you"),
       Arg::option("visibility", ValueKind::Visibility).default_value("private"), Arg::option("description")}));
  return repo;
}

CommandSpec build_run() {
  CommandSpec run = group("run", "Inspect managed CI runs and their logs");
  run.subcommands.push_back(command(
      "list", "List managed CI runs, optionally for one trigger",
      {repository(), Arg::option("state"), Arg::option("event_type"), Arg::option("pr", ValueKind::NonZeroU64)}));
  run.subcommands.push_back(command("view", "Show one run's status, steps, and logged output",
                                    {repository(), Arg::positional("run_id").required()}));
  run.subcommands.push_back(command("logs", "Show the steps and logged output for one run",
                                    {repository(), Arg::positional("run_id").required()}));
  return run;
}

CommandSpec build_import() {
  CommandSpec import = group("import", "Import GitHub repositories");
  import.subcommands.push_back(command("list", "List GitHub import jobs"));
  import.subcommands.push_back(command(
      "start", "Start an import using GitHub repository IDs",
      {Arg::positional("repositories", ValueKind::NonZeroU64).required().multiple(),
       Arg::option("organization")
           .long_name("org")
           .help(
               "Organization to import into. Defaults to your only organization, otherwise the one named like you")}));
  return import;
}

// Adds -h/--help (and -V/--version where the command has a version) and the
// `help` subcommand, and copies the global options inherited from above.
void finalize(CommandSpec& cmd, const std::vector<ArgSpec>& inherited) {
  for (const auto& global : inherited)
    if (!cmd.find_arg(global.id)) cmd.args.push_back(global);
  cmd.args.push_back(Arg::option("help", ValueKind::Help).short_name('h').help("Print help"));
  if (cmd.version) cmd.args.push_back(Arg::option("version", ValueKind::Version).short_name('V').help("Print version"));

  std::vector<ArgSpec> globals = inherited;
  for (const auto& arg : cmd.args)
    if (arg.global && !std::any_of(globals.begin(), globals.end(), [&](const ArgSpec& g) { return g.id == arg.id; }))
      globals.push_back(arg);
  for (auto& sub : cmd.subcommands) finalize(sub, globals);

  if (!cmd.subcommands.empty()) {
    CommandSpec help = command("help", "Print this message or the help of the given subcommand(s)");
    ArgSpec names = Arg::positional("subcommand").multiple().help("Print help for the subcommand(s)");
    names.value_name = "COMMAND";
    help.args.push_back(std::move(names));
    help.is_help_subcommand = true;
    cmd.subcommands.push_back(std::move(help));
  }
}

}  // namespace

CommandSpec build_issue_subcommands(CommandSpec issue) {
  auto& subs = issue.subcommands;
  subs.push_back(command("labels", "List available repository labels", {repository()}));
  subs.push_back(command("create-label", "Create a label (requires repository settings permission)",
                         {repository(), Arg::option("name").required(), Arg::option("color").default_value("6B7783"),
                          Arg::option("description").default_value("")}));
  subs.push_back(command("edit", "Edit title, body, labels or assignees using a JSON file (or - for stdin)",
                         {repository(), number(), input()}));
  subs.push_back(command("edit-comment", kNoAbout, {repository(), number(), comment_id(), input()}));
  subs.push_back(
      command("list", kNoAbout,
              {repository(), Arg::option("search"), Arg::option("state", ValueKind::ListState).default_value("open")}));
  subs.push_back(command("view", kNoAbout,
                         {repository(), number(),
                          Arg::option("comments_before", ValueKind::NonZeroU64)
                              .help("Continue the comment page using comments_next_before from a previous response")}));
  subs.push_back(command("create", kNoAbout,
                         {repository(), Arg::option("title").short_name('t').required(),
                          Arg::option("body").short_name('b').default_value(""),
                          Arg::option("attach", ValueKind::Path)
                              .repeatable()
                              .help("Append a local PNG, JPEG, GIF, or WebP image (repeatable; URLs are public)")}));
  subs.push_back(
      command("comment", kNoAbout,
              {repository(), number(), Arg::option("body").short_name('b').required_unless({"attach", "body_file"}),
               Arg::option("attach", ValueKind::Path)
                   .repeatable()
                   .help("Append a local image (repeatable; URLs are public)")}));
  subs.push_back(command("close", kNoAbout, {repository(), number()}));
  subs.push_back(command("reopen", kNoAbout, {repository(), number()}));
  return issue;
}

CommandSpec build_pr_subcommands(CommandSpec pr) {
  auto& subs = pr.subcommands;
  const std::string kAttachHelp = "Append a local image (repeatable; URLs are public)";
  subs.push_back(command("diff", "List changed files, or read a file's unified patch with numbered hunk context",
                         {repository(), number(), Arg::option("path"), Arg::option("offset", ValueKind::I64)}));
  subs.push_back(command("transition", "Change the target branch or draft status",
                         {repository(), number(),
                          Arg::option("action", ValueKind::Choice).choices({"retarget", "ready", "draft"}).required(),
                          Arg::option("target_ref")}));
  subs.push_back(command("edit-comment", kNoAbout, {repository(), number(), comment_id(), input()}));
  subs.push_back(command("review", "Publish a review with inline line/range findings from a JSON file",
                         {repository(), number(),
                          Arg::option("input", ValueKind::Path)
                              .required()
                              .help("JSON containing commit_sha, verdict, body, and comments (maximum 100)")}));
  subs.push_back(command(
      "merge", "Merge using the repository's approval, review, and check policies",
      {repository(), number(), Arg::option("strategy", ValueKind::MergeStrategy), Arg::option("expected_head")}));
  subs.push_back(command(
      "edit", "Edit the pull request title, description, or base branch",
      {repository(), number(),
       Arg::option("body").short_name('b').required_unless({"attach", "title", "body_file", "base"}),
       Arg::option("title").short_name('t'), Arg::option("base").short_name('B').help("Change the target branch"),
       Arg::option("attach", ValueKind::Path)
           .repeatable()
           .help("Append a local image; without --body, also requires repo:read to preserve the description")}));
  subs.push_back(
      command("list", kNoAbout, {repository(), Arg::option("state", ValueKind::ListState).default_value("open")}));
  subs.push_back(command("view", "Show a pull request, optionally including discussion and review comments",
                         {repository(), number(), Arg::flag("comments")}));
  subs.push_back(command("reviews", "Show submitted reviews and inline review threads", {repository(), number()}));
  subs.push_back(command("reply", "Reply to an inline review comment",
                         {repository(), number(), comment_id(),
                          Arg::option("body").short_name('b').required_unless({"attach", "body_file"}),
                          Arg::option("attach", ValueKind::Path).repeatable().help(kAttachHelp)}));
  subs.push_back(
      command("resolve", "Resolve an inline review comment conversation", {repository(), number(), comment_id()}));
  subs.push_back(command("unresolve", "Reopen a resolved inline review comment conversation",
                         {repository(), number(), comment_id()}));
  subs.push_back(command("request-review", "Request or re-request review from repository collaborators",
                         {repository(), number(), Arg::positional("usernames").required().multiple()}));
  subs.push_back(command("create", kNoAbout,
                         {repository(), Arg::option("title").short_name('t').required(),
                          Arg::option("body").short_name('b').default_value(""),
                          Arg::option("attach", ValueKind::Path).repeatable().help(kAttachHelp),
                          Arg::option("head").short_name('H').required(), Arg::option("base").short_name('B'),
                          Arg::flag("draft").short_name('d')}));
  subs.push_back(command("checks", "Show current CI checks for the pull request head", {repository(), number()}));
  return pr;
}

CommandSpec build_subcommands(CommandSpec top) {
  top.subcommands.push_back(command("membership", "Show your personal membership status as JSON"));
  top.subcommands.push_back(build_auth());
  top.subcommands.push_back(build_repo());
  top.subcommands.push_back(build_issue_subcommands(group("issue", "Work with issues")));
  top.subcommands.push_back(build_pr_subcommands(group("pr", "Work with pull requests")));
  top.subcommands.push_back(build_run());
  top.subcommands.push_back(build_import());
  return top;
}

CommandSpec build_cli_command(const platform::EnvLookup& env) {
  CommandSpec top = command(build::kProgramName, "Pellix from the command line",
                            {Arg::option("host")
                                 .env("PELLIX_HOST", env)
                                 .default_value(build::kDefaultHost)
                                 .help("The Pellix instance to use"),
                             Arg::option("ssh_host")
                                 .env("PELLIX_SSH_HOST", env)
                                 .help("SSH host or Host alias. Defaults to the hostname in PELLIX_HOST"),
                             Arg::option("ssh_port", ValueKind::U16)
                                 .env("PELLIX_SSH_PORT", env)
                                 .help("SSH port. OpenSSH configuration is used when omitted"),
                             Arg::option("request_id")
                                 .env("PELLIX_REQUEST_ID", env)
                                 .global()
                                 .help("Stable key for retrying an issue, PR, or conversation comment submission"),
                             Arg::option("body_file", ValueKind::Path)
                                 .global()
                                 .help("Read a comment or description from a UTF-8 file, or - for stdin")});
  top = build_subcommands(std::move(top));
  top.version = build::kVersion;
  top.subcommand_required = true;
  top.help_when_empty = true;
  finalize(top, {});
  return top;
}

}  // namespace plx::cli
