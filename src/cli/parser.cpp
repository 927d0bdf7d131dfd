/*
 * Walks the program's argument words against a CommandSpec tree, one command level at a time, and
 * yields either the matches or a ParseExit that holds the text to print, its stream and the exit
 * status. A single Parser keeps one cursor over the words, and parse_level recurses into a
 * subcommand as soon as its word appears, so every later word belongs to that deeper level. When a
 * level's words run out, finish_level adds values from the environment, then defaults, and then
 * checks the level's required subcommand and arguments. match_arguments then copies each global
 * option's chosen value to every level; parse_arguments builds the tree, drops the program path,
 * matches and hands the matches to fill_cli, and parse_cli prints any exit text and ends the
 * process.
 */
#include "cli/parser.h"

#include <algorithm>
#include <cstdlib>
#include <string_view>
#include <utility>

#include "cli/fill.h"
#include "platform/build_config.h"
#include "platform/console.h"
#include "platform/escape.h"
#include "platform/url.h"
#include "platform/utf8.h"

namespace plx::cli {

namespace {

using platform::is_valid_utf8;
using platform::lossy_utf8;

constexpr const char* kInvalidUtf8 = "invalid UTF-8 was detected in one or more arguments";

// A word of the command line as a message quotes it: in its lossy UTF-8 form,
// its control characters escaped (scripts pass outside text as arguments, and
// a raw ESC or CSI would reach the terminal) and cut after 4 KiB.
std::string typed(std::string_view word) {
  return platform::escaped_cut(lossy_utf8(word), platform::Escape::Controls);
}

// No separator goes before the first item, and an empty vector gives an empty string; {"a", "b"}
// with ", " gives "a, b".
std::string join(const std::vector<std::string>& items, std::string_view separator) {
  std::string out;
  for (size_t i = 0; i < items.size(); ++i) {
    if (i) out += separator;
    out += items[i];
  }
  return out;
}

// {"list", "view"} becomes "'list', 'view'", the form used when several subcommands are suggested.
std::string quoted_list(const std::vector<std::string>& items) {
  std::vector<std::string> quoted;
  for (const auto& item : items) quoted.push_back("'" + item + "'");
  return join(quoted, ", ");
}

// Choices {"open", "all"} give "[possible values: open, all]"; both the help annotations and the
// usage errors use this line.
std::string possible_values_line(const ArgSpec& arg) { return "[possible values: " + join(arg.choices, ", ") + "]"; }

bool has_choices(const ArgSpec& arg) { return !arg.choices.empty(); }

// Only options can be suggested for an unknown "--name", so positionals and options without a long
// name are skipped.
std::vector<std::string> long_names(const CommandSpec& cmd) {
  std::vector<std::string> out;
  for (const auto& arg : cmd.args)
    if (!arg.positional && !arg.long_name.empty()) out.push_back(arg.long_name);
  return out;
}

// Decides whether an unexpected dash word earns the tip to put "-- " before it, which is only
// useful when some positional could take it.
bool has_positionals(const CommandSpec& cmd) {
  return std::any_of(cmd.args.begin(), cmd.args.end(), [](const ArgSpec& a) { return a.positional; });
}

// The annotations after an option's help text: environment, default, possible values.
std::string annotations(const ArgSpec& arg) {
  // Parts are joined by one blank, and the result is empty when there are none, so render_help
  // adds no trailing blank; an option with an env name but no env value shows "NAME=" with nothing
  // after.
  std::vector<std::string> parts;
  // A URL's password is a secret: help may be pasted anywhere.
  if (arg.env_name)
    parts.push_back("[env: " + *arg.env_name + "=" +
                    lossy_utf8(platform::with_password_hidden(arg.env_value.value_or(""))) + "]");
  if (arg.default_value) parts.push_back("[default: " + *arg.default_value + "]");
  if (has_choices(arg)) parts.push_back(possible_values_line(arg));
  return join(parts, " ");
}

// Padding counts code points, not bytes, so names with multibyte characters still align;
// render_help passes the longest left column plus two, which keeps the pad at two blanks or more.
// With empty text the left part comes back unpadded, with no trailing blanks. Example: a left part
// of 15 code points and column 20 get 5 blanks.
std::string described(const std::string& left, size_t column, const std::string& text) {
  if (text.empty()) return left;
  return left + std::string(column - platform::count_code_points(left), ' ') + text;
}

// One Parser serves a whole command line: the levels reached by recursion and help_subcommand all
// advance the same cursor, next_.
class Parser {
 public:
  // Only a reference is kept, so the words must outlive the parser.
  explicit Parser(const std::vector<std::string>& words) : words_(words) {}

  // Parses one command level; nullopt on success.
  std::optional<ParseExit> parse_level(const CommandSpec& cmd, const std::string& path, Matches& m) {
    // Positionals are filled in declaration order; pos_index moves past a positional once it has
    // its one word, but stays on a multiple one, which takes every remaining loose word.
    std::vector<const ArgSpec*> positionals;
    for (const auto& arg : cmd.args)
      if (arg.positional) positionals.push_back(&arg);
    size_t pos_index = 0;
    const ArgSpec* pending = nullptr;  // an option still waiting for its value
    bool trailing = false;             // after "--": every word is a positional value

    while (next_ < words_.size()) {
      const std::string& word = words_[next_++];
      if (!trailing) {
        // Subcommand names are checked before any option syntax, and never after "--"; a word that
        // isn't valid UTF-8 never names one. Because this comes first, a subcommand name that
        // follows an option still waiting for its value is an error and is not taken as the value.
        if (const CommandSpec* sub = is_valid_utf8(word) ? cmd.find_subcommand(word) : nullptr) {
          if (pending) return value_error(empty_value(*pending));
          if (sub->is_help_subcommand) return help_subcommand(cmd, path);
          m.subcommand_name = sub->name;
          m.subcommand = std::make_shared<Matches>();
          // The recursion reads all remaining words through next_, so this level stops reading;
          // finish_level still runs for it after the loop.
          if (auto exit = parse_level(*sub, path + " " + sub->name, *m.subcommand)) return exit;
          break;
        }
        // Only the first "--" switches to trailing mode; any later "--" skips this block and
        // becomes a positional value.
        if (word == "--") {
          if (pending) return value_error(empty_value(*pending));
          trailing = true;
          continue;
        }
        // The name ends at the first '=', so "--a=b=c" gives the name "a" and the attached value
        // "b=c"; an empty attached value ("--a=") is kept as an empty string.
        if (word.size() >= 2 && word[0] == '-' && word[1] == '-') {
          std::string_view body = std::string_view(word).substr(2);
          const size_t eq = body.find('=');
          const std::string name(body.substr(0, eq));
          std::optional<std::string> attached;
          if (eq != std::string_view::npos) attached = std::string(body.substr(eq + 1));
          // The name is looked up before the pending check, so "--title --bogus" reports the
          // unknown option rather than the missing value.
          const ArgSpec* arg = is_valid_utf8(name) ? cmd.find_long(name) : nullptr;
          if (!arg) return unknown_long(cmd, path, name);
          if (pending) return value_error(empty_value(*pending));
          if (auto exit = occurrence(cmd, path, *arg, attached, m, pending)) return exit;
          continue;
        }
        // A lone "-" is not an option and falls through as a value. Any longer word starting with
        // '-' is read as short options even when a value is pending, so such a value must be
        // attached, as in "--count=-5" or "-c-5".
        if (word.size() >= 2 && word[0] == '-') {
          if (auto exit = short_cluster(cmd, path, word, m, pending)) return exit;
          continue;
        }
      }
      // Outside trailing mode a pending option takes the next plain word verbatim; pending is
      // never set in trailing mode, since "--" with a pending option ends with an error.
      if (pending) {
        const ArgSpec& arg = *pending;
        pending = nullptr;
        if (auto exit = add_value(cmd, path, arg, word, ValueSource::CommandLine, m)) return exit;
        continue;
      }
      if (pos_index < positionals.size()) {
        const ArgSpec& arg = *positionals[pos_index];
        if (!arg.multiple) ++pos_index;
        if (auto exit = add_value(cmd, path, arg, word, ValueSource::CommandLine, m)) return exit;
        continue;
      }
      return surplus(cmd, path, word, trailing);
    }
    // The words ran out while an option still waited for its value.
    if (pending) return value_error(empty_value(*pending));
    return finish_level(cmd, path, m);
  }

 private:
  // Every usage error goes to standard error with exit status 2.
  ParseExit error(UsageError e) { return ParseExit{format_usage_error(e), ParseExit::Stream::Stderr, 2}; }
  // Unlike shape_error, which attaches this level's usage line, a value error carries no usage
  // line.
  ParseExit value_error(UsageError e) { return error(std::move(e)); }
  ParseExit shape_error(const CommandSpec& cmd, const std::string& path, UsageError e) {
    e.usage = render_usage(cmd, path);
    return error(std::move(e));
  }

  static UsageError empty_value(const ArgSpec& arg) {
    UsageError e{"a value is required for '" + arg.display() + "' but none was supplied", {}, {}, {}};
    if (has_choices(arg)) e.extra_lines.push_back(possible_values_line(arg));
    return e;
  }

  // One option or flag met on the command line, with its attached value if any.
  std::optional<ParseExit> occurrence(const CommandSpec& cmd, const std::string& path, const ArgSpec& arg,
                                      const std::optional<std::string>& attached, Matches& m, const ArgSpec*& pending) {
    // For example "--verbose=yes" on a flag; this check comes before help and version are handled.
    if (!arg.takes_value() && attached) {
      return shape_error(
          cmd, path,
          {"unexpected value '" + typed(*attached) + "' for '" + arg.display() + "' found; no more were expected",
           {},
           {},
           {}});
    }
    // Help and version end parsing at once with status 0, so the words after them are never read.
    if (arg.kind == ValueKind::Help) return ParseExit{render_help(cmd, path), ParseExit::Stream::Stdout, 0};
    if (arg.kind == ValueKind::Version)
      return ParseExit{std::string(build::kProgramName) + " " + cmd.version.value_or("") + "\n",
                       ParseExit::Stream::Stdout, 0};
    // A second occurrence is refused unless the argument is repeatable; a repeatable flag's entry
    // is simply rewritten with a single true.
    if (!arg.repeatable && m.args.count(arg.id)) {
      return shape_error(cmd, path, {"the argument '" + arg.display() + "' cannot be used multiple times", {}, {}, {}});
    }
    if (arg.kind == ValueKind::Flag) {
      m.args[arg.id] = MatchedArg{ValueSource::CommandLine, {Value(true)}};
      return std::nullopt;
    }
    if (attached) return add_value(cmd, path, arg, *attached, ValueSource::CommandLine, m);
    // The next word fills this option in parse_level, unless it is a subcommand, "--", an option
    // or the end, each of which is an error.
    pending = &arg;
    return std::nullopt;
  }

  // A word such as "-t", "-tTitle", "-t=Title" or "-dt": flags, then at most one option.
  std::optional<ParseExit> short_cluster(const CommandSpec& cmd, const std::string& path, const std::string& word,
                                         Matches& m, const ArgSpec*& pending) {
    // k starts at 1 to skip the dash. "-dt": d is a flag, then t takes its value from the next
    // word; "-tTitle" and "-t=Title" both attach "Title", and "-t=" attaches an empty value. The
    // first option that takes a value ends the cluster, because the rest of the word is its value.
    for (size_t k = 1; k < word.size(); ++k) {
      const char c = word[k];
      // Bytes of 0x80 and above never name a short option, so any non-ASCII character is reported
      // as unexpected.
      const ArgSpec* arg = static_cast<unsigned char>(c) < 0x80 ? cmd.find_short(c) : nullptr;
      if (!arg) {
        // Show the whole character, also when it takes several bytes.
        size_t len = 1;
        while (k + len < word.size() && platform::is_continuation_byte(static_cast<unsigned char>(word[k + len])))
          ++len;
        const std::string shown = "-" + typed(std::string_view(word).substr(k, len));
        UsageError e{"unexpected argument '" + shown + "' found", {}, {}, {}};
        if (has_positionals(cmd)) e.tips.push_back("to pass '" + shown + "' as a value, use '-- " + shown + "'");
        return shape_error(cmd, path, std::move(e));
      }
      // Set only by an earlier word, as in "--title -d": the title still lacks its value.
      if (pending) return value_error(empty_value(*pending));
      if (!arg->takes_value()) {
        if (auto exit = occurrence(cmd, path, *arg, std::nullopt, m, pending)) return exit;
        continue;
      }
      std::string_view rest = std::string_view(word).substr(k + 1);
      std::optional<std::string> attached;
      if (!rest.empty() && rest[0] == '=') {
        attached = std::string(rest.substr(1));
      } else if (!rest.empty()) {
        attached = std::string(rest);
      }
      return occurrence(cmd, path, *arg, attached, m, pending);
    }
    // Every character of the cluster was a flag.
    return std::nullopt;
  }

  // Converts one raw value by the argument's kind and records it.
  std::optional<ParseExit> add_value(const CommandSpec& cmd, const std::string& path, const ArgSpec& arg,
                                     const std::string& raw, ValueSource source, Matches& m) {
    // Every branch either returns an exit or sets value, so the dereference when recording is
    // always backed. Text accepts an empty string but needs valid UTF-8, while Path accepts any
    // bytes except the empty string.
    std::optional<Value> value;
    const std::string invalid = "invalid value '" + typed(raw) + "' for '" + arg.display() + "'";
    auto refused = [&](const NumberRefusal& r) { return value_error({invalid + ": " + r.reason, {}, {}, {}}); };
    auto not_possible = [&]() {
      UsageError e{invalid, {possible_values_line(arg)}, {}, {}};
      // The last candidate in the list goes in the tip.
      const auto similar = similar_candidates(lossy_utf8(raw), arg.choices);
      if (!similar.empty()) e.tips.push_back("a similar value exists: '" + similar.back() + "'");
      return value_error(std::move(e));
    };
    // Checked once here; the Text, number and Choice branches refuse a value that fails it, while
    // Path and the parsed kinds judge the raw bytes themselves.
    const bool utf8 = is_valid_utf8(raw);
    switch (arg.kind) {
      case ValueKind::Text:
        if (!utf8) return shape_error(cmd, path, {kInvalidUtf8, {}, {}, {}});
        value = raw;
        break;
      case ValueKind::Path:
        if (raw.empty()) return value_error(empty_value(arg));
        value = raw;
        break;
      case ValueKind::NonZeroU64:
      case ValueKind::U16:
      case ValueKind::I64: {
        if (!utf8) return shape_error(cmd, path, {kInvalidUtf8, {}, {}, {}});
        std::optional<NumberRefusal> refusal;
        // parsed is a variant whose first alternative is the number and whose NumberRefusal
        // alternative is a failure; only one of the three calls below applies to a given kind.
        auto take = [&](auto parsed) {
          if (auto* r = std::get_if<NumberRefusal>(&parsed)) {
            refusal = *r;
          } else {
            value = Value(std::get<0>(parsed));
          }
        };
        if (arg.kind == ValueKind::NonZeroU64) take(parse_nonzero_u64(raw));
        if (arg.kind == ValueKind::U16) take(parse_u16(raw));
        if (arg.kind == ValueKind::I64) take(parse_i64(raw));
        if (refusal) return refused(*refusal);
        break;
      }
      case ValueKind::Choice:
        if (!utf8) return shape_error(cmd, path, {kInvalidUtf8, {}, {}, {}});
        if (std::find(arg.choices.begin(), arg.choices.end(), raw) == arg.choices.end()) return not_possible();
        value = raw;
        break;
      // These kinds are parsed by their own functions; any failure lists arg.choices as the
      // possible values.
      case ValueKind::ListState:
        if (auto v = parse_list_state(raw))
          value = *v;
        else
          return not_possible();
        break;
      case ValueKind::Visibility:
        if (auto v = parse_visibility(raw))
          value = *v;
        else
          return not_possible();
        break;
      case ValueKind::MergeStrategy:
        if (auto v = parse_merge_strategy(raw))
          value = *v;
        else
          return not_possible();
        break;
      // These come here when an environment value is given for a flag, which then counts as true
      // whatever its text is.
      case ValueKind::Flag:
      case ValueKind::Help:
      case ValueKind::Version:
        value = true;
        break;
    }
    // operator[] creates the entry on first use; values pile up across occurrences, and the latest
    // source wins.
    MatchedArg& matched = m.args[arg.id];
    matched.source = source;
    matched.values.push_back(std::move(*value));
    return std::nullopt;
  }

  // Environment values and defaults, then the level's own rules.
  std::optional<ParseExit> finish_level(const CommandSpec& cmd, const std::string& path, Matches& m) {
    // The environment pass runs before the default pass, so an environment value outranks a
    // default; an environment value that fails conversion is reported like a command-line one.
    for (const auto& arg : cmd.args) {
      if (m.args.count(arg.id) || !arg.env_value) continue;
      if (auto exit = add_value(cmd, path, arg, *arg.env_value, ValueSource::Env, m)) return exit;
    }
    // A flag given nowhere is recorded as false from Default, so every flag is present in the
    // matches; other arguments get an entry only if they have a default.
    for (const auto& arg : cmd.args) {
      if (m.args.count(arg.id)) continue;
      if (arg.kind == ValueKind::Flag) {
        m.args[arg.id] = MatchedArg{ValueSource::Default, {Value(false)}};
      } else if (arg.default_value) {
        if (auto exit = add_value(cmd, path, arg, *arg.default_value, ValueSource::Default, m)) return exit;
      }
    }
    // An argument counts as given when it came from the command line or the environment, but not
    // when it came from a default.
    auto given = [&](std::string_view id) {
      auto it = m.args.find(id);
      return it != m.args.end() && it->second.source != ValueSource::Default;
    };

    // Only checked when this level has subcommands and none was chosen; the default false of a
    // flag does not count as a given argument.
    if (!cmd.subcommands.empty() && !m.subcommand) {
      const bool any_given = std::any_of(m.args.begin(), m.args.end(),
                                         [](const auto& e) { return e.second.source != ValueSource::Default; });
      // With nothing given at all, the help text itself is the error: on standard error, with
      // status 2.
      if (cmd.help_when_empty && !any_given) return ParseExit{render_help(cmd, path), ParseExit::Stream::Stderr, 2};
      if (cmd.subcommand_required) {
        std::vector<std::string> names;
        for (const auto& sub : cmd.subcommands) names.push_back(sub.name);
        return shape_error(cmd, path,
                           {"'" + path + "' requires a subcommand but one was not provided",
                            {"[subcommands: " + join(names, ", ") + "]"},
                            {},
                            {}});
      }
    }

    std::vector<std::string> missing;
    // Missing options are listed before missing positionals, each in declaration order.
    for (const bool positional : {false, true}) {
      for (const auto& arg : cmd.args) {
        if (arg.positional != positional || m.args.count(arg.id)) continue;
        // An argument with required_unless_any is missing only when none of the listed ids was
        // given; with an empty list, only arg.required decides.
        const bool unless_met = std::any_of(arg.required_unless_any.begin(), arg.required_unless_any.end(), given);
        if (arg.required || (!arg.required_unless_any.empty() && !unless_met)) missing.push_back(arg.display());
      }
    }
    if (!missing.empty())
      return shape_error(cmd, path, {"the following required arguments were not provided:", missing, {}, {}});
    return std::nullopt;
  }

  // `help` followed by a command path: that command's help on standard output.
  std::optional<ParseExit> help_subcommand(const CommandSpec& cmd, const std::string& path) {
    // "help repo create" walks to repo, then create, and prints the help of "<path> repo create";
    // with no further words it prints the help of cmd itself, and a bad word is reported with the
    // usage of the deepest level reached.
    const CommandSpec* target = &cmd;
    std::string target_path = path;
    while (next_ < words_.size()) {
      const std::string& word = words_[next_++];
      const CommandSpec* sub = is_valid_utf8(word) ? target->find_subcommand(word) : nullptr;
      if (!sub)
        return shape_error(*target, target_path, {"unrecognized subcommand '" + typed(word) + "'", {}, {}, {}});
      target = sub;
      target_path += " " + sub->name;
    }
    return ParseExit{render_help(*target, target_path), ParseExit::Stream::Stdout, 0};
  }

  // `raw_name`: the word after "--", up to any "=".
  ParseExit unknown_long(const CommandSpec& cmd, const std::string& path, const std::string& raw_name) {
    // The lossy form is compared against the candidates, while the escaped form is what the
    // message shows.
    const std::string name = lossy_utf8(raw_name);
    const std::string shown = "--" + typed(raw_name);
    UsageError e{"unexpected argument '" + shown + "' found", {}, {}, {}};
    const auto similar = similar_candidates(name, long_names(cmd));
    if (!similar.empty()) {
      e.tips.push_back("a similar argument exists: '--" + similar.back() + "'");
      return shape_error(cmd, path, std::move(e));
    }
    // An option of a subcommand named later on the command line?
    std::optional<std::pair<size_t, std::string>> best;
    // When no option here is similar, each subcommand that has a similar long option and whose
    // name appears among the words not yet read can give the tip; the earliest such word wins.
    for (const auto& sub : cmd.subcommands) {
      const auto sub_similar = similar_candidates(name, long_names(sub));
      if (sub_similar.empty()) continue;
      // Only words after the unknown option are searched, and they must equal the subcommand name
      // exactly.
      const auto it = std::find(words_.begin() + static_cast<std::ptrdiff_t>(next_), words_.end(), sub.name);
      if (it == words_.end()) continue;
      const auto position = static_cast<size_t>(it - words_.begin());
      if (!best || position < best->first) best = {position, "'" + sub.name + " --" + sub_similar.back() + "' exists"};
    }
    if (best) {
      e.tips.push_back(best->second);
    } else if (has_positionals(cmd)) {
      e.tips.push_back("to pass '" + shown + "' as a value, use '-- " + shown + "'");
    }
    return shape_error(cmd, path, std::move(e));
  }

  // A word with no place left: an unknown subcommand, or a surplus value.
  ParseExit surplus(const CommandSpec& cmd, const std::string& path, const std::string& word, bool trailing) {
    const std::string shown = typed(word);
    // Outside trailing mode, at a level with subcommands, the extra word is taken as a mistyped
    // subcommand: one similar name gives a singular tip, and several give a quoted list.
    if (!cmd.subcommands.empty() && !trailing) {
      std::vector<std::string> names;
      for (const auto& sub : cmd.subcommands) names.push_back(sub.name);
      UsageError e{"unrecognized subcommand '" + shown + "'", {}, {}, {}};
      const auto similar = similar_candidates(lossy_utf8(word), names);
      if (similar.size() == 1) e.tips.push_back("a similar subcommand exists: '" + similar.front() + "'");
      if (similar.size() > 1) e.tips.push_back("some similar subcommands exist: " + quoted_list(similar));
      return shape_error(cmd, path, std::move(e));
    }
    return shape_error(cmd, path, {"unexpected argument '" + shown + "' found", {}, {}, {}});
  }

  const std::vector<std::string>& words_;
  // Index of the next unread word, shared by every level and never reset.
  size_t next_ = 0;
};

// Gives every level the final value of each global option: the deepest
// command-line occurrence, else the environment's value.
void propagate_globals(const CommandSpec& root, Matches& top) {
  // The levels run from the top down to the deepest chosen subcommand, so a later entry is deeper.
  std::vector<Matches*> levels;
  for (Matches* level = &top; level; level = level->subcommand.get()) levels.push_back(level);
  // Only global options declared on the root are spread.
  for (const auto& arg : root.args) {
    if (!arg.global) continue;
    const MatchedArg* best = nullptr;
    for (Matches* level : levels) {
      auto it = level->args.find(arg.id);
      // ValueSource's order makes CommandLine beat Env and Env beat Default; with ">=", a tie goes
      // to the deeper level. Example: root CommandLine and subcommand Default keep root's value,
      // but CommandLine at both picks the subcommand's.
      if (it != level->args.end() && (!best || it->second.source >= best->source)) best = &it->second;
    }
    if (!best) continue;
    // Copied first so that no assignment below reads from the entry it is overwriting.
    const MatchedArg chosen = *best;
    for (Matches* level : levels) level->args[arg.id] = chosen;
  }
}

}  // namespace

// Trailing slashes are stripped, keeping a lone "/", and the part after the last slash is used:
// "/usr/bin/plx" and "plx/" give "plx". "/" leaves an empty name, and that, ".", "..", invalid
// UTF-8 and an empty argument list all fall back to the built-in name.
std::string program_name_from(const std::vector<std::string>& args) {
  if (args.empty()) return build::kProgramName;
  std::string_view path = args.front();
  while (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
  const size_t slash = path.rfind('/');
  const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  if (name.empty() || name == "." || name == ".." || !is_valid_utf8(name)) return build::kProgramName;
  return std::string(name);
}

MatchOutcome match_arguments(const CommandSpec& root, const std::string& program_name,
                             const std::vector<std::string>& args) {
  Matches top;
  Parser parser(args);
  if (auto exit = parser.parse_level(root, program_name, top)) return std::move(*exit);
  propagate_globals(root, top);
  return top;
}

// "[OPTIONS]" appears when any option other than help or version exists, then come the required
// options, every positional in declaration order, and "<COMMAND>" when a subcommand is required.
std::string render_usage(const CommandSpec& cmd, const std::string& path) {
  std::string out = path;
  const bool has_options = std::any_of(cmd.args.begin(), cmd.args.end(), [](const ArgSpec& a) {
    return !a.positional && a.kind != ValueKind::Help && a.kind != ValueKind::Version;
  });
  if (has_options) out += " [OPTIONS]";
  for (const auto& arg : cmd.args)
    if (!arg.positional && arg.required) out += " " + arg.display();
  for (const auto& arg : cmd.args)
    if (arg.positional) out += " " + arg.display();
  if (cmd.subcommand_required) out += " <COMMAND>";
  return out;
}

// The about text, the usage line, then the Commands, Arguments and Options sections, each left out
// when it is empty.
std::string render_help(const CommandSpec& cmd, const std::string& path) {
  std::string out;
  if (cmd.about) out += *cmd.about + "\n\n";
  out += "Usage: " + render_usage(cmd, path) + "\n";

  // Each section aligns on its own: descriptions start two blanks after that section's longest
  // left column.
  auto section = [&](const char* heading, const std::vector<std::pair<std::string, std::string>>& rows) {
    if (rows.empty()) return;
    size_t longest = 0;
    for (const auto& row : rows) longest = std::max(longest, platform::count_code_points(row.first));
    out += std::string("\n") + heading + ":\n";
    for (const auto& row : rows) out += described(row.first, longest + 2, row.second) + "\n";
  };

  std::vector<std::pair<std::string, std::string>> commands, positionals, options;
  for (const auto& sub : cmd.subcommands) commands.emplace_back("  " + sub.name, sub.about.value_or(""));
  for (const auto& arg : cmd.args) {
    std::string text = arg.help.value_or("");
    const std::string notes = annotations(arg);
    if (!text.empty() && !notes.empty()) text += " ";
    text += notes;
    if (arg.positional) {
      positionals.emplace_back("  " + arg.display(), text);
      continue;
    }
    // "  -t, --title <TITLE>", "      --host <HOST>"
    std::string left = "  ";
    // An option with both names shows "-t, " before its long form.
    if (arg.short_name && !arg.long_name.empty()) left += std::string("-") + arg.short_name + ", ";
    // Four blanks stand in for "-t, " so that long names line up whether or not a short name
    // exists.
    if (!arg.short_name) left += "    ";
    left += arg.display();
    options.emplace_back(std::move(left), std::move(text));
  }
  section("Commands", commands);
  section("Arguments", positionals);
  section("Options", options);
  return out;
}

std::string format_usage_error(const UsageError& error) {
  std::string out = "error: " + error.message;
  for (const auto& line : error.extra_lines) out += "\n  " + line;
  // The first tip follows a blank line, and later tips follow it directly: "error: X\n\n  tip:
  // Y\n\nFor more information, try '--help'.\n".
  for (size_t i = 0; i < error.tips.size(); ++i) out += std::string(i == 0 ? "\n\n" : "\n") + "  tip: " + error.tips[i];
  if (error.usage) out += "\n\nUsage: " + *error.usage;
  out += "\n\nFor more information, try '--help'.\n";
  return out;
}

// The tree is built from env, which is where the environment values and the option annotations
// come from; fill_cli may still refuse the matches with its own exit.
ParseOutcome parse_arguments(const std::vector<std::string>& args, const platform::EnvLookup& env) {
  const CommandSpec root = build_cli_command(env);
  const std::string program = program_name_from(args);
  // With no arguments at all, the word list is empty rather than starting past the end.
  const std::vector<std::string> words(args.empty() ? args.end() : args.begin() + 1, args.end());
  MatchOutcome matched = match_arguments(root, program, words);
  if (auto* exit = std::get_if<ParseExit>(&matched)) return std::move(*exit);
  auto filled = fill_cli(std::get<Matches>(matched), root);
  if (auto* exit = std::get_if<ParseExit>(&filled)) return std::move(*exit);
  return std::get<Cli>(std::move(filled));
}

// Returns only on success; any exit, whether help, version or an error, is written to its stream,
// and the process ends with its status.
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
