/*
 * Builds the whole command tree as data from compact declarations. Each argument starts as an
 * ArgDecl that the fluent Arg<Record> methods copy and change. arg_spec turns it into an ArgSpec,
 * deriving the long form, the value name, the choices and the environment value. leaf, group and
 * command assemble CommandSpecs, and one build function per group fills in its subcommands.
 * build_cli_command then runs finalize over the finished tree, which adds -h/--help, -V/--version,
 * the copied global options and `help` subcommands; until that pass the tree is incomplete.
 * command_path searches a tree built once for the words of the command that fills a given record.
 */
#include "cli/tree.h"

#include <algorithm>
#include <initializer_list>
#include <utility>

#include "cli/fill.h"
#include "cli/values.h"
#include "platform/build_config.h"
#include "platform/console.h"

namespace plx::cli {

// Positionals show "<NAME>" when required and "[NAME]" otherwise, with "..." when they take
// several values; options prefer the long form and fall back to the short one, appending the value
// name only when a value is taken.
std::string ArgSpec::display() const {
  std::string out;
  if (positional) {
    out = required ? "<" + value_name + ">" : "[" + value_name + "]";
    if (multiple) out += "...";
    return out;
  }
  // The std::string on the left is needed: "-" + short_name alone would be pointer arithmetic on a
  // char array, not concatenation.
  out = long_name.empty() ? std::string("-") + short_name : "--" + long_name;
  if (takes_value()) out += " <" + value_name + ">";
  return out;
}

// Linear scan in declaration order that returns the first match or null; finalize relies on it to
// skip globals a command already declares.
const ArgSpec* CommandSpec::find_arg(std::string_view id) const {
  for (const auto& arg : args)
    if (arg.id == id) return &arg;
  return nullptr;
}

// Positionals are skipped, and an empty long name never matches, so asking for "" finds nothing.
const ArgSpec* CommandSpec::find_long(std::string_view long_name) const {
  for (const auto& arg : args)
    if (!arg.positional && !arg.long_name.empty() && arg.long_name == long_name) return &arg;
  return nullptr;
}

// A short name of 0 means none, so looking up 0 always yields null.
const ArgSpec* CommandSpec::find_short(char short_name) const {
  for (const auto& arg : args)
    if (!arg.positional && arg.short_name != 0 && arg.short_name == short_name) return &arg;
  return nullptr;
}

// The generated `help` subcommand sits in `subcommands` too, so this finds it like any declared
// one.
const CommandSpec* CommandSpec::find_subcommand(std::string_view name) const {
  for (const auto& sub : subcommands)
    if (sub.name == name) return &sub;
  return nullptr;
}

namespace {

// ASCII-only upper-casing; other bytes pass through, so "ssh_port" becomes "SSH_PORT".
std::string upper(std::string_view id) {
  std::string out(id);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

// "comments_before" becomes "comments-before"; no other character changes.
std::string kebab(std::string_view id) {
  std::string out(id);
  for (char& c : out)
    if (c == '_') c = '-';
  return out;
}

// One argument as the tree declares it: literal texts and plain settings,
// nothing to copy or destroy, so that the hundred declarations below compile
// into little code. It becomes an ArgSpec when its command is put together.
struct ArgDecl {
  const char* id = nullptr;
  ValueKind kind = ValueKind::Text;
  bool positional = false;
  // Left empty for arguments that fill no field, such as those built by unbound.
  FieldBinding field{};
  const char* long_name = nullptr;  // unset: the id with "_" turned into "-"
  char short_name = 0;
  const char* help = nullptr;
  const char* default_value = nullptr;
  const char* env_name = nullptr;
  const platform::EnvLookup* env = nullptr;        // reads env_name
  std::initializer_list<const char*> choices{};    // empty: those of the value kind
  // Ids, not long forms: "body_file" here names the argument whose long form is --body-file.
  std::initializer_list<const char*> required_unless{};
  bool required = false;
  bool repeatable = false;
  bool multiple = false;
  bool global = false;
};

// The ArgSpec of a declaration: the id gives the long form (with "_" turned
// into "-") and the value name (upper case) unless told otherwise.
ArgSpec arg_spec(const ArgDecl& decl) {
  ArgSpec spec;
  spec.id = decl.id;
  spec.kind = decl.kind;
  spec.positional = decl.positional;
  spec.field = decl.field;
  // Flags get no value name; every other kind gets the upper-cased id, so "repository" shows as
  // <REPOSITORY>.
  spec.value_name = decl.kind == ValueKind::Flag ? std::string() : upper(spec.id);
  // Positionals keep an empty long name, which is why find_long can never return them.
  if (!decl.positional) spec.long_name = decl.long_name ? std::string(decl.long_name) : kebab(spec.id);
  spec.short_name = decl.short_name;
  if (decl.help) spec.help = decl.help;
  if (decl.default_value) spec.default_value = decl.default_value;
  if (decl.env_name) {
    spec.env_name = decl.env_name;
    // The environment is read here, once, when the tree is built; env_name is only ever set
    // together with env by Arg::env, so the pointer is set whenever this runs.
    spec.env_value = (*decl.env)(decl.env_name);
  }
  // Explicit choices win; otherwise the three enumeration kinds take their word lists, in the
  // order values.cpp lists them, and any other kind gets no choices.
  if (decl.choices.size() != 0) {
    spec.choices.assign(decl.choices.begin(), decl.choices.end());
  } else if (decl.kind == ValueKind::ListState) {
    spec.choices = list_state_values();
  } else if (decl.kind == ValueKind::Visibility) {
    spec.choices = visibility_values();
  } else if (decl.kind == ValueKind::MergeStrategy) {
    spec.choices = merge_strategy_values();
  }
  spec.required_unless_any.assign(decl.required_unless.begin(), decl.required_unless.end());
  spec.required = decl.required;
  spec.repeatable = decl.repeatable;
  spec.multiple = decl.multiple;
  spec.global = decl.global;
  return spec;
}

// Fluent declaration of one argument of a command whose record is Record
// (void: an argument that fills no field).
template <class Record>
class Arg {
 public:
  constexpr explicit Arg(ArgDecl decl) : decl_(decl) {}

  // Every modifier returns a changed copy and leaves this Arg untouched, so chains such as
  // repository conversions never affect each other.
  constexpr Arg required() const { return with([](ArgDecl& d) { d.required = true; }); }
  constexpr Arg short_name(char c) const { return with([c](ArgDecl& d) { d.short_name = c; }); }
  constexpr Arg long_name(const char* name) const { return with([name](ArgDecl& d) { d.long_name = name; }); }
  constexpr Arg help(const char* text) const { return with([text](ArgDecl& d) { d.help = text; }); }
  constexpr Arg default_value(const char* text) const {
    return with([text](ArgDecl& d) { d.default_value = text; });
  }
  // The lookup is kept by address, so it must outlive the Arg until arg_spec reads it;
  // build_cli_command meets this by converting within its own call.
  constexpr Arg env(const char* name, const platform::EnvLookup& lookup) const {
    return with([&](ArgDecl& d) {
      d.env_name = name;
      d.env = &lookup;
    });
  }
  // The list lives as long as the statement that declares the command.
  constexpr Arg choices(std::initializer_list<const char*> values) const {
    return with([values](ArgDecl& d) { d.choices = values; });
  }
  constexpr Arg repeatable() const { return with([](ArgDecl& d) { d.repeatable = true; }); }
  constexpr Arg multiple() const { return with([](ArgDecl& d) { d.multiple = true; }); }
  // The list lives as long as the statement that declares the command.
  constexpr Arg required_unless(std::initializer_list<const char*> ids) const {
    return with([ids](ArgDecl& d) { d.required_unless = ids; });
  }
  constexpr Arg global() const { return with([](ArgDecl& d) { d.global = true; }); }

  const ArgDecl& decl() const { return decl_; }
  // Builds a fresh ArgSpec on each conversion, including a new environment read.
  operator ArgSpec() const { return arg_spec(decl_); }

 private:
  template <class Change>
  constexpr Arg with(Change change) const {
    // Copy, mutate, return: this is what lets each modifier be const.
    Arg out = *this;
    change(out.decl_);
    return out;
  }

  ArgDecl decl_;
};

// An argument bound to the record field `Field` (a member pointer), read as
// `Kind`: by default the kind whose values the field's type holds. A kind the
// field cannot hold does not compile.
template <auto Field, ValueKind Kind>
constexpr Arg<RecordOf<Field>> bound(const char* id, bool positional) {
  // Checked at compile time, e.g. asking for ValueKind::Path on a field that cannot hold text
  // would stop the build.
  static_assert(holds_kind<ElementOf<Field>>(Kind), "the value kind does not fit the field's type");
  ArgDecl decl;
  decl.id = id;
  decl.kind = Kind;
  decl.positional = positional;
  // The binding is derived from the member pointer alone, so no record object is needed to declare
  // an argument.
  decl.field = bind_field<Field>();
  return Arg<RecordOf<Field>>(decl);
}

// The kind defaults to the field type's natural kind; the attach options pass ValueKind::Path
// explicitly to override it.
template <auto Field, ValueKind Kind = default_kind<ElementOf<Field>>()>
constexpr Arg<RecordOf<Field>> positional(const char* id) {
  return bound<Field, Kind>(id, true);
}
template <auto Field, ValueKind Kind = default_kind<ElementOf<Field>>()>
constexpr Arg<RecordOf<Field>> option(const char* id) {
  return bound<Field, Kind>(id, false);
}
template <auto Field>
constexpr Arg<RecordOf<Field>> flag(const char* id) {
  return bound<Field, ValueKind::Flag>(id, false);
}

// An argument that fills no field: those the parser adds to every command.
ArgSpec unbound(const char* id, ValueKind kind, bool positional, char short_name, const char* help,
                bool multiple = false) {
  // Carries no field binding, so the filler has nothing to write for help, version or the `help`
  // subcommand's names.
  ArgDecl decl;
  decl.id = id;
  decl.kind = kind;
  decl.positional = positional;
  decl.short_name = short_name;
  decl.help = help;
  decl.multiple = multiple;
  return arg_spec(decl);
}

// Arguments several commands share, each bound to the field of the same name
// in the record of the command it is given to.
struct Repository {
  // The template conversion lets `repository` appear in any leaf's argument list; naming
  // R::repository means a record without that field fails to compile.
  template <class R>
  operator Arg<R>() const {
    return positional<&R::repository>("repository").required();
  }
};
struct Number {
  template <class R>
  operator Arg<R>() const {
    return positional<&R::number>("number").required();
  }
};
struct CommentId {
  template <class R>
  operator Arg<R>() const {
    return positional<&R::comment_id>("comment_id").required();
  }
};
struct Input {
  template <class R>
  operator Arg<R>() const {
    // Every `input` is a required option read as a path, unlike the positional shared arguments
    // above.
    return option<&R::input, ValueKind::Path>("input").required();
  }
};
constexpr Repository repository;
constexpr Number number;
constexpr CommentId comment_id;
constexpr Input input;

// The specs of a command's declarations, in order.
std::vector<ArgSpec> arg_specs(const std::vector<const ArgDecl*>& decls) {
  std::vector<ArgSpec> out;
  out.reserve(decls.size());
  for (const ArgDecl* decl : decls) out.push_back(arg_spec(*decl));
  return out;
}

// The pointers point into the initializer_list's backing array, which lives only until the end of
// the calling statement, so they are all converted before returning.
template <class Record>
std::vector<ArgSpec> specs(std::initializer_list<Arg<Record>> args) {
  std::vector<const ArgDecl*> decls;
  decls.reserve(args.size());
  for (const auto& arg : args) decls.push_back(&arg.decl());
  return arg_specs(decls);
}

// A command; `about` is null for one without an about text.
CommandSpec command(const char* name, const char* about, std::vector<ArgSpec> args = {}) {
  CommandSpec cmd;
  cmd.name = name;
  if (about) cmd.about = about;
  cmd.args = std::move(args);
  return cmd;
}

CommandSpec leaf_command(const char* name, const char* about, const std::vector<const ArgDecl*>& decls,
                         std::size_t record) {
  CommandSpec cmd = command(name, about, arg_specs(decls));
  cmd.record = record;
  return cmd;
}

// A command that runs and fills a record of type Record.
template <CommandRecord Record>
CommandSpec leaf(const char* name, const char* about, std::initializer_list<Arg<Record>> args = {}) {
  std::vector<const ArgDecl*> decls;
  decls.reserve(args.size());
  for (const auto& arg : args) decls.push_back(&arg.decl());
  return leaf_command(name, about, decls, kRecordIndex<Record>);
}

// Groups never run on their own: a subcommand must follow, and a bare group word prints help.
CommandSpec group(const char* name, const char* about) {
  CommandSpec cmd = command(name, about);
  cmd.subcommand_required = true;
  cmd.help_when_empty = true;
  return cmd;
}

// Null, so command() leaves `about` unset for these leaves.
constexpr const char* kNoAbout = nullptr;

CommandSpec build_auth() {
  CommandSpec auth = group("auth", "Inspect authentication");
  auth.subcommands.push_back(
      leaf<AuthStatus>("status", "Confirm that a personal token or registered SSH identity works"));
  return auth;
}

CommandSpec build_repo() {
  CommandSpec repo = group("repo", "Work with repositories");
  repo.subcommands.push_back(leaf<RepoList>("list", "List visible repositories"));
  // Push order is the order subcommands appear in help and in path_of's search.
  repo.subcommands.push_back(leaf<RepoCreate>(
      "create", "Create a repository",
      {positional<&RepoCreate::name>("name").required(),
       option<&RepoCreate::organization>("organization")
           .long_name("org")
           .help("Organization namespace. Defaults to your only organization, otherwise the one named like you"),
       option<&RepoCreate::visibility>("visibility").default_value("private"),
       option<&RepoCreate::description>("description")}));
  return repo;
}

CommandSpec build_issue() {
  CommandSpec issue = group("issue", "Work with issues");
  auto& subs = issue.subcommands;
  subs.push_back(leaf<IssueLabels>("labels", "List available repository labels", {repository}));
  subs.push_back(leaf<IssueCreateLabel>("create-label", "Create a label (requires repository settings permission)",
                                        {repository, option<&IssueCreateLabel::name>("name").required(),
                                         option<&IssueCreateLabel::color>("color").default_value("6B7783"),
                                         option<&IssueCreateLabel::description>("description").default_value("")}));
  subs.push_back(leaf<IssueEdit>("edit", "Edit title, body, labels or assignees using a JSON file (or - for stdin)",
                                 {repository, number, input}));
  subs.push_back(leaf<IssueEditComment>("edit-comment", kNoAbout, {repository, number, comment_id, input}));
  subs.push_back(leaf<IssueList>(
      "list", kNoAbout,
      {repository, option<&IssueList::search>("search"), option<&IssueList::state>("state").default_value("open")}));
  subs.push_back(leaf<IssueView>(
      "view", kNoAbout,
      {repository, number,
       option<&IssueView::comments_before>("comments_before")
           .help("Continue the comment page using comments_next_before from a previous response")}));
  subs.push_back(leaf<IssueCreate>(
      "create", kNoAbout,
      {repository, option<&IssueCreate::title>("title").short_name('t').required(),
       option<&IssueCreate::body>("body").short_name('b').default_value(""),
       option<&IssueCreate::attach, ValueKind::Path>("attach")
           .repeatable()
           .help("Append a local PNG, JPEG, GIF, or WebP image (repeatable; URLs are public)")}));
  subs.push_back(leaf<IssueComment>(
      "comment", kNoAbout,
      {repository, number,
       option<&IssueComment::body>("body").short_name('b').required_unless({"attach", "body_file"}),
       option<&IssueComment::attach, ValueKind::Path>("attach")
           .repeatable()
           .help("Append a local image (repeatable; URLs are public)")}));
  subs.push_back(leaf<IssueClose>("close", kNoAbout, {repository, number}));
  subs.push_back(leaf<IssueReopen>("reopen", kNoAbout, {repository, number}));
  return issue;
}

CommandSpec build_pr() {
  CommandSpec pr = group("pr", "Work with pull requests");
  auto& subs = pr.subcommands;
  constexpr const char* kAttachHelp = "Append a local image (repeatable; URLs are public)";
  subs.push_back(leaf<PullDiff>(
      "diff", "List changed files, or read a file's unified patch with numbered hunk context",
      {repository, number, option<&PullDiff::path>("path"), option<&PullDiff::offset>("offset")}));
  subs.push_back(leaf<PullTransition>(
      "transition", "Change the target branch or draft status",
      {repository, number,
       option<&PullTransition::action, ValueKind::Choice>("action").choices({"retarget", "ready", "draft"}).required(),
       option<&PullTransition::target_ref>("target_ref")}));
  subs.push_back(leaf<PullEditComment>("edit-comment", kNoAbout, {repository, number, comment_id, input}));
  subs.push_back(leaf<PullReview>("review", "Publish a review with inline line/range findings from a JSON file",
                                  {repository, number,
                                   option<&PullReview::input, ValueKind::Path>("input")
                                       .required()
                                       .help("JSON containing commit_sha, verdict, body, and comments (maximum 100)")}));
  subs.push_back(leaf<PullMerge>(
      "merge", "Merge using the repository's approval, review, and check policies",
      {repository, number, option<&PullMerge::strategy>("strategy"), option<&PullMerge::expected_head>("expected_head")}));
  subs.push_back(leaf<PullEdit>(
      "edit", "Edit the pull request title, description, or base branch",
      {repository, number,
       option<&PullEdit::body>("body").short_name('b').required_unless({"attach", "title", "body_file", "base"}),
       option<&PullEdit::title>("title").short_name('t'),
       option<&PullEdit::base>("base").short_name('B').help("Change the target branch"),
       option<&PullEdit::attach, ValueKind::Path>("attach")
           .repeatable()
           .help("Append a local image; without --body, also requires repo:read to preserve the description")}));
  subs.push_back(
      leaf<PullList>("list", kNoAbout, {repository, option<&PullList::state>("state").default_value("open")}));
  subs.push_back(leaf<PullView>("view", "Show a pull request, optionally including discussion and review comments",
                                {repository, number, flag<&PullView::comments>("comments")}));
  subs.push_back(leaf<PullReviews>("reviews", "Show submitted reviews and inline review threads", {repository, number}));
  subs.push_back(leaf<PullReply>(
      "reply", "Reply to an inline review comment",
      {repository, number, comment_id,
       option<&PullReply::body>("body").short_name('b').required_unless({"attach", "body_file"}),
       option<&PullReply::attach, ValueKind::Path>("attach").repeatable().help(kAttachHelp)}));
  subs.push_back(leaf<PullResolve>("resolve", "Resolve an inline review comment conversation",
                                   {repository, number, comment_id}));
  subs.push_back(leaf<PullUnresolve>("unresolve", "Reopen a resolved inline review comment conversation",
                                     {repository, number, comment_id}));
  subs.push_back(leaf<PullRequestReview>(
      "request-review", "Request or re-request review from repository collaborators",
      {repository, number, positional<&PullRequestReview::usernames>("usernames").required().multiple()}));
  subs.push_back(leaf<PullCreate>(
      "create", kNoAbout,
      {repository, option<&PullCreate::title>("title").short_name('t').required(),
       option<&PullCreate::body>("body").short_name('b').default_value(""),
       option<&PullCreate::attach, ValueKind::Path>("attach").repeatable().help(kAttachHelp),
       option<&PullCreate::head>("head").short_name('H').required(), option<&PullCreate::base>("base").short_name('B'),
       flag<&PullCreate::draft>("draft").short_name('d')}));
  subs.push_back(
      leaf<PullChecks>("checks", "Show current CI checks for the pull request head", {repository, number}));
  return pr;
}

CommandSpec build_run() {
  CommandSpec run = group("run", "Inspect managed CI runs and their logs");
  run.subcommands.push_back(leaf<RunList>("list", "List managed CI runs, optionally for one trigger",
                                          {repository, option<&RunList::state>("state"),
                                           option<&RunList::event_type>("event_type"), option<&RunList::pr>("pr")}));
  run.subcommands.push_back(leaf<RunView>("view", "Show one run's status, steps, and logged output",
                                          {repository, positional<&RunView::run_id>("run_id").required()}));
  run.subcommands.push_back(leaf<RunLogs>("logs", "Show the steps and logged output for one run",
                                          {repository, positional<&RunLogs::run_id>("run_id").required()}));
  return run;
}

CommandSpec build_import() {
  CommandSpec import = group("import", "Import GitHub repositories");
  import.subcommands.push_back(leaf<ImportList>("list", "List GitHub import jobs"));
  import.subcommands.push_back(leaf<ImportStart>(
      "start", "Start an import using GitHub repository IDs",
      {positional<&ImportStart::repositories>("repositories").required().multiple(),
       option<&ImportStart::organization>("organization")
           .long_name("org")
           .help(
               "Organization to import into. Defaults to your only organization, otherwise the one named like you")}));
  return import;
}

// Adds -h/--help (and -V/--version where the command has a version) and the
// `help` subcommand, and copies the global options inherited from above (they
// fill the top level's record only).
void finalize(CommandSpec& cmd, const std::vector<ArgSpec>& inherited) {
  // Copies each inherited global the command does not already declare; the field is cleared
  // because this command's record is a different type.
  for (const auto& global : inherited) {
    if (cmd.find_arg(global.id)) continue;
    ArgSpec copy = global;
    copy.field = {};
    cmd.args.push_back(std::move(copy));
  }
  // Help comes after the declared arguments and copied globals, so it is listed last unless a
  // version follows.
  cmd.args.push_back(unbound("help", ValueKind::Help, false, 'h', "Print help"));
  // Only the top level sets `version` in the shown code, so only it gets -V/--version.
  if (cmd.version) cmd.args.push_back(unbound("version", ValueKind::Version, false, 'V', "Print version"));

  // Globals passed down are the inherited ones plus this level's own; the copies pushed above
  // still carry global=true, and the id check keeps them from being added twice.
  std::vector<ArgSpec> globals = inherited;
  for (const auto& arg : cmd.args)
    if (arg.global && !std::any_of(globals.begin(), globals.end(), [&](const ArgSpec& g) { return g.id == arg.id; }))
      globals.push_back(arg);
  // Children are finalized before `help` is appended, so the generated `help` subcommand receives
  // no -h/--help and no copied globals.
  for (auto& sub : cmd.subcommands) finalize(sub, globals);

  if (!cmd.subcommands.empty()) {
    CommandSpec help = command("help", "Print this message or the help of the given subcommand(s)");
    // Optional and multiple, with the value name overridden, so it displays as "[COMMAND]...".
    ArgSpec names = unbound("subcommand", ValueKind::Text, true, 0, "Print help for the subcommand(s)", true);
    names.value_name = "COMMAND";
    help.args.push_back(std::move(names));
    help.is_help_subcommand = true;
    cmd.subcommands.push_back(std::move(help));
  }
}

// The words of the command in `cmd` (whose words so far are `path`) that
// fills record number `record`, or nullopt when none below it does.
std::optional<std::string> path_of(const CommandSpec& cmd, const std::string& path, std::size_t record) {
  // Depth-first in declaration order; groups and `help` subcommands have no record and never
  // match, so the path is built from subcommand words only, e.g. "pr request-review".
  if (cmd.record == record) return path;
  for (const CommandSpec& sub : cmd.subcommands) {
    if (auto found = path_of(sub, path.empty() ? sub.name : path + " " + sub.name, record)) return found;
  }
  return std::nullopt;
}

}  // namespace

// Only host has a default; request_id and body_file are the globals passed down by finalize.
CommandSpec build_cli_command(const platform::EnvLookup& env) {
  CommandSpec top =
      command(build::kProgramName, "Pellix from the command line",
              specs<Cli>({option<&Cli::host>("host")
                              .env("PELLIX_HOST", env)
                              .default_value(build::kDefaultHost)
                              .help("The Pellix instance to use"),
                          option<&Cli::ssh_host>("ssh_host")
                              .env("PELLIX_SSH_HOST", env)
                              .help("SSH host or Host alias. Defaults to the hostname in PELLIX_HOST"),
                          option<&Cli::ssh_port>("ssh_port")
                              .env("PELLIX_SSH_PORT", env)
                              .help("SSH port. OpenSSH configuration is used when omitted"),
                          option<&Cli::request_id>("request_id")
                              .env("PELLIX_REQUEST_ID", env)
                              .global()
                              .help("Stable key for retrying an issue, PR, or conversation comment submission"),
                          option<&Cli::body_file, ValueKind::Path>("body_file")
                              .global()
                              .help("Read a comment or description from a UTF-8 file, or - for stdin")}));
  top.subcommands.push_back(leaf<Membership>("membership", "Show your personal membership status as JSON"));
  top.subcommands.push_back(build_auth());
  top.subcommands.push_back(build_repo());
  top.subcommands.push_back(build_issue());
  top.subcommands.push_back(build_pr());
  top.subcommands.push_back(build_run());
  top.subcommands.push_back(build_import());
  // Must be set before finalize, which adds -V/--version only where a version is present.
  top.version = build::kVersion;
  top.subcommand_required = true;
  top.help_when_empty = true;
  // The top level inherits nothing; all globals start here.
  finalize(top, {});
  return top;
}

std::string command_path(const Commands& command) {
  // Built once on first use with a lookup that finds no variable, so every env_value is unset;
  // only the tree's shape is needed to find a path.
  static const CommandSpec kTree = build_cli_command([](std::string_view) { return std::optional<std::string>(); });
  if (auto path = path_of(kTree, "", record_index(command))) return *path;
  // Reached only when no command in the tree records this record number.
  platform::internal_failure("the command tree has no command for this record");
}

}  // namespace plx::cli
