/*
 * Small records and enums, each registered with the JSON engine through an EnumTraits or
 * RecordDesc specialization, plus helpers that turn one reading into one comparable string. A
 * RecordDesc gives the record's name, its fields in tuple order with a Presence kind each, and the
 * operations it allows; the array form of a record takes its elements in that tuple order.
 * via_text and via_value yield the compact form written back on success and the failure text
 * otherwise, so tests compare plain strings.
 */
#pragma once

// Small records used by the JSON engine's tests. They mirror the shapes the
// service uses (every presence kind, nested records, lists, maps, enums and
// constrained texts) without depending on the real record definitions.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "api/json/record.h"
#include "api/json/value.h"

namespace plx::api::jsontest {

// Two variants, so unknown-variant messages list them as "open or closed".
enum class State { open, closed };
enum class Kind { issue, pull_request };
// One variant, so the message names just that one text.
enum class Single { pull_request };
// Three variants, which messages list with "one of".
enum class Action { retarget, ready, draft };

// At least one character.
class Text1 {
 public:
  // An empty string fails with the text below, which becomes the reading's failure message; any
  // other string is moved in.
  static Result<Text1, std::string> parse(std::string s) {
    if (s.empty()) return std::string("shorter than 1 characters");
    Text1 t;
    t.s_ = std::move(s);
    return t;
  }
  const std::string& str() const { return s_; }

 private:
  // The default constructor is private, so only parse and the JsonAccess friend can make a Text1.
  Text1() = default;
  friend struct plx::api::JsonAccess;
  std::string s_;
};

struct Note {
  std::optional<std::string> author;
  std::string body;
  std::optional<std::string> created_at;
  // id is signed and required; -5 and 0 both read.
  std::int64_t id = 0;
  std::optional<std::int64_t> parent_id;
};

struct Ticket {
  std::vector<std::string> assignees;
  std::vector<NonZeroU64> blocks;
  std::optional<std::string> body;
  std::vector<Note> comments;
  std::optional<NonZeroU64> cursor;
  // kind and state start at issue and open, but both fields are required, so a reading never keeps
  // these defaults.
  Kind kind = Kind::issue;
  std::optional<bool> llm_authored;
  // number must be nonzero; blocks holds nonzero numbers too, so a 0 anywhere in that list fails.
  NonZeroU64 number;
  State state = State::open;
  std::string title;
};

struct TicketList {
  std::vector<Ticket> items;
};

struct Reply {
  Text1 body;
};

struct Review {
  std::optional<std::string> body;
  std::vector<Reply> comments;
  Text1 commit_sha;
  // An absent verdict reads as ready, matching this initializer.
  Action verdict = Action::ready;
};

struct Fault {
  std::optional<std::string> billing_url;
  std::string error;
  // Its RecordDesc marks this map list-omitted-when-empty, so an empty map is left out when
  // written.
  std::map<std::string, std::vector<std::string>> errors;
};

struct Edit {
  std::optional<std::vector<std::string>> labels;
  std::optional<Text1> title;
};

struct Numbers {
  std::optional<std::int64_t> i64;
  std::optional<NonZeroU64> nz;
  std::optional<std::uint16_t> u16;
  std::optional<std::uint64_t> u64;
};

struct Transition {
  Action action = Action::retarget;
  std::optional<std::string> target_ref;
};

struct Pull {
  Single kind = Single::pull_request;
  // An untyped object member; its arrays and objects count toward the nesting limit like the
  // record's own.
  JsonObject meta;
};

// A record that holds records of its own kind: typed nesting of any depth.
struct Tree {
  // std::vector accepts Tree's still incomplete type here, which the standard allows since C++17.
  std::vector<Tree> children;
  std::vector<State> states;
};

}  // namespace plx::api::jsontest

namespace plx::api {

template <>
struct EnumTraits<jsontest::State> {
  static constexpr std::string_view name = "State";
  // One wire text per enumerator, in declaration order; unknown-variant messages list them in this
  // order.
  static constexpr std::array<std::string_view, 2> wire = {"open", "closed"};
};
template <>
struct EnumTraits<jsontest::Kind> {
  static constexpr std::string_view name = "Kind";
  static constexpr std::array<std::string_view, 2> wire = {"issue", "pull_request"};
};
template <>
struct EnumTraits<jsontest::Single> {
  static constexpr std::string_view name = "Single";
  static constexpr std::array<std::string_view, 1> wire = {"pull_request"};
};
template <>
struct EnumTraits<jsontest::Action> {
  static constexpr std::string_view name = "Action";
  static constexpr std::array<std::string_view, 3> wire = {"retarget", "ready", "draft"};
};

template <>
struct RecordDesc<jsontest::Note> {
  using R = jsontest::Note;
  static constexpr std::string_view name = "Note";
  // Presence kinds as the tests show them: optional-omitted fields read null as unset and are left
  // out when unset; optional-null fields are written as null when unset and need their element in
  // the array form; required fields must be present and non-null.
  static constexpr auto fields = std::make_tuple(field("author", &R::author, Presence::OptionalOmitted),
                                                 field("body", &R::body, Presence::Required),
                                                 field("created_at", &R::created_at, Presence::OptionalNull),
                                                 field("id", &R::id, Presence::Required),
                                                 field("parent_id", &R::parent_id, Presence::OptionalOmitted));
  // The operations the engine may perform on the record: read from text, read from an untyped
  // value, and write pretty or compact.
  static constexpr Ops ops = Ops::ReadText | Ops::ReadValue | Ops::WritePretty | Ops::WriteCompact;
};

template <>
struct RecordDesc<jsontest::Ticket> {
  using R = jsontest::Ticket;
  static constexpr std::string_view name = "Ticket";
  // Ten fields, so array-form failures report lengths against 10 elements.
  static constexpr auto fields =
      std::make_tuple(field("assignees", &R::assignees, Presence::ListOmittedWhenEmpty),
                      field("blocks", &R::blocks, Presence::ListOmittedWhenEmpty),
                      field("body", &R::body, Presence::OptionalNull),
                      field("comments", &R::comments, Presence::ListOmittedWhenEmpty),
                      field("cursor", &R::cursor, Presence::OptionalOmitted),
                      field("kind", &R::kind, Presence::Required),
                      field("llm_authored", &R::llm_authored, Presence::OptionalOmitted),
                      field("number", &R::number, Presence::Required),
                      field("state", &R::state, Presence::Required),
                      field("title", &R::title, Presence::Required));
  static constexpr Ops ops = Ops::ReadText | Ops::ReadValue | Ops::WritePretty | Ops::WriteCompact;
};

template <>
struct RecordDesc<jsontest::TicketList> {
  using R = jsontest::TicketList;
  static constexpr std::string_view name = "TicketList";
  // A required list must be present and not null, and is written even when empty.
  static constexpr auto fields = std::make_tuple(field("items", &R::items, Presence::RequiredList));
  static constexpr Ops ops = Ops::ReadText | Ops::ReadValue | Ops::WritePretty | Ops::WriteCompact;
};

template <>
struct RecordDesc<jsontest::Reply> {
  using R = jsontest::Reply;
  static constexpr std::string_view name = "Reply";
  static constexpr auto fields = std::make_tuple(field("body", &R::body, Presence::Required));
  static constexpr Ops ops = Ops::ReadText | Ops::ReadValue | Ops::WriteCompact;
};

template <>
struct RecordDesc<jsontest::Review> {
  using R = jsontest::Review;
  static constexpr std::string_view name = "Review";
  static constexpr auto fields = std::make_tuple(field("body", &R::body, Presence::OptionalOmitted),
                                                 field("comments", &R::comments, Presence::ListOmittedWhenEmpty),
                                                 field("commit_sha", &R::commit_sha, Presence::Required),
                                                 field("verdict", &R::verdict, Presence::Defaulted));
  static constexpr Ops ops = Ops::ReadText | Ops::ReadValue | Ops::WriteCompact;
};

template <>
struct RecordDesc<jsontest::Fault> {
  using R = jsontest::Fault;
  static constexpr std::string_view name = "Fault";
  static constexpr auto fields = std::make_tuple(field("billing_url", &R::billing_url, Presence::OptionalOmitted),
                                                 field("error", &R::error, Presence::Required),
                                                 field("errors", &R::errors, Presence::ListOmittedWhenEmpty));
  static constexpr Ops ops = Ops::ReadText | Ops::ReadValue | Ops::WriteCompact;
};

template <>
struct RecordDesc<jsontest::Edit> {
  using R = jsontest::Edit;
  static constexpr std::string_view name = "Edit";
  static constexpr auto fields = std::make_tuple(field("labels", &R::labels, Presence::OptionalOmitted),
                                                 field("title", &R::title, Presence::OptionalOmitted));
  static constexpr Ops ops = Ops::ReadText | Ops::ReadValue | Ops::WriteCompact;
};

template <>
struct RecordDesc<jsontest::Numbers> {
  using R = jsontest::Numbers;
  static constexpr std::string_view name = "Numbers";
  static constexpr auto fields = std::make_tuple(field("i64", &R::i64, Presence::OptionalOmitted),
                                                 field("nz", &R::nz, Presence::OptionalOmitted),
                                                 field("u16", &R::u16, Presence::OptionalOmitted),
                                                 field("u64", &R::u64, Presence::OptionalOmitted));
  static constexpr Ops ops = Ops::ReadText | Ops::ReadValue | Ops::WriteCompact;
};

template <>
struct RecordDesc<jsontest::Transition> {
  using R = jsontest::Transition;
  static constexpr std::string_view name = "Transition";
  static constexpr auto fields = std::make_tuple(field("action", &R::action, Presence::Required),
                                                 field("target_ref", &R::target_ref, Presence::OptionalOmitted));
  static constexpr Ops ops = Ops::ReadText | Ops::ReadValue | Ops::WriteCompact;
};

template <>
struct RecordDesc<jsontest::Pull> {
  using R = jsontest::Pull;
  static constexpr std::string_view name = "Pull";
  static constexpr auto fields = std::make_tuple(field("kind", &R::kind, Presence::Required),
                                                 field("meta", &R::meta, Presence::Required));
  // Lacks ReadValue and WriteCompact; the tests read it only from text, through outcome, which
  // writes nothing back.
  static constexpr Ops ops = Ops::ReadText | Ops::WritePretty;
};

template <>
struct RecordDesc<jsontest::Tree> {
  using R = jsontest::Tree;
  static constexpr std::string_view name = "Tree";
  // Tree reads its children through itself, so each level adds both the record's own object or
  // array and its children list to the nesting depth.
  static constexpr auto fields = std::make_tuple(field("children", &R::children, Presence::ListOmittedWhenEmpty),
                                                 field("states", &R::states, Presence::ListOmittedWhenEmpty));
  static constexpr Ops ops = Ops::ReadText | Ops::ReadValue | Ops::WriteCompact;
};

}  // namespace plx::api

namespace plx::api::jsontest {

// Reads `input` as a T from text: its compact form, or the failure text.
template <class T>
std::string via_text(std::string_view input) {
  // A success is written back compactly, so the result shows what was kept; a failure gives the
  // message with its line and column.
  auto r = read_json<T>(input);
  return r.ok() ? write_compact(*r) : r.error().to_string();
}

// Reads `input` as a JsonValue, then a T from that value: its compact form,
// or the failure text.
template <class T>
std::string via_value(std::string_view input) {
  auto v = read_json<JsonValue>(input);
  // A document that is not JSON fails here, before T is involved, and is marked by this prefix.
  if (!v.ok()) return "not a JSON document: " + v.error().to_string();
  // Reading from a value reports no line or column.
  auto r = from_value<T>(*v);
  return r.ok() ? write_compact(*r) : r.error().to_string();
}

// The failure text of a reading ("message at line L column C"), or "ok".
template <class T>
std::string outcome(const Result<T, JsonError>& r) {
  // Needs no writing, so it serves records such as Pull and plain JsonValue results.
  return r.ok() ? std::string("ok") : r.error().to_string();
}

}  // namespace plx::api::jsontest
