// Presence kinds, array forms, missing, duplicate and unknown keys, read from
// text and from an untyped value, checked through the compact form of what was
// read.

#include <gtest/gtest.h>

#include "api/json/fixtures.h"
#include "api/json/record.h"

namespace plx::api::jsontest {
namespace {

// One input with the expected outcome of each read path.
struct Case {
  std::string input;
  std::string from_text;   // compact form read, or failure text with position
  // The text "-" skips the value path; it marks inputs that are not valid JSON at all, which
  // via_value would refuse before reading any record.
  std::string from_value;  // same from a JsonValue; empty: from_text without its position
};

std::string without_position(const std::string& s) {
  auto at = s.find(" at line ");
  return at == std::string::npos ? s : s.substr(0, at);
}

template <class T>
void run(const std::vector<Case>& cases) {
  // Each failure prints its input, so the failing case can be found in the list.
  for (const auto& c : cases) {
    EXPECT_EQ(via_text<T>(c.input), c.from_text) << c.input;
    // An empty from_value means the value path gives the same message as text, only without a
    // position, since messages read from a value carry none.
    std::string value = c.from_value.empty() ? without_position(c.from_text) : c.from_value;
    if (value != "-") {
      EXPECT_EQ(via_value<T>(c.input), value) << c.input;
    }
  }
}

// Every required field plus body: an optional-null field is always written, as null when unset,
// while unset optional-omitted fields and empty omitted lists are left out.
const std::string kMinimalTicket = R"({"body":null,"kind":"issue","number":7,"state":"open","title":"T"})";

// Covers each presence kind in object form; keys may come in any order and are written back in
// field order.
TEST(Presence, TicketFields) {
  run<Ticket>({
      {R"({"kind": "issue", "number": 7, "state": "open", "title": "T"})", kMinimalTicket, ""},
      // optional, null: null and absence alike, written as null
      {R"({"body": null, "kind": "issue", "number": 7, "state": "open", "title": "T"})", kMinimalTicket, ""},
      // optional, omitted: null reads as absent and is left out
      {R"({"cursor": null, "kind": "issue", "number": 7, "state": "open", "title": "T"})", kMinimalTicket, ""},
      {R"({"cursor": 3, "llm_authored": false, "kind": "issue", "number": 7, "state": "open", "title": "T"})",
       R"({"body":null,"cursor":3,"kind":"issue","llm_authored":false,"number":7,"state":"open","title":"T"})", ""},
      // list, omitted when empty: absent or [] left out, null refused
      {R"({"assignees": [], "kind": "issue", "number": 7, "state": "open", "title": "T"})", kMinimalTicket, ""},
      {R"({"assignees": null, "kind": "issue", "number": 7, "state": "open", "title": "T"})",
       "invalid type: null, expected a sequence at line 1 column 18", ""},
      {R"({"assignees": ["a", "b"], "blocks": [3], "kind": "issue", "number": 7, "state": "open", "title": "T"})",
       R"({"assignees":["a","b"],"blocks":[3],"body":null,"kind":"issue","number":7,"state":"open","title":"T"})",
       ""},
      // required: only the first missing in field order is reported
      {R"({"number": 7, "state": "open"})", "missing field `kind` at line 1 column 30", ""},
      {R"({"kind": "issue", "number": 7, "state": "open", "Title": "T"})",
       "missing field `title` at line 1 column 61", ""},
      {R"({"kind": "issue", "number": 7, "state": "open", "title": null})",
       "invalid type: null, expected a string at line 1 column 61", ""},
      // values checked inside lists and nested records
      {R"({"blocks": [3, 0], "kind": "issue", "number": 7, "state": "open", "title": "T"})",
       "invalid value: integer `0`, expected a nonzero u64 at line 1 column 16", ""},
      {R"({"comments": [{"body": "b"}], "kind": "issue", "number": 7, "state": "open", "title": "T"})",
       "missing field `id` at line 1 column 27", ""},
      // a repeated key fails from text; an untyped object keeps the last value
      {R"({"state": "open", "kind": "issue", "number": 7, "state": "closed", "title": "T"})",
       "duplicate field `state` at line 1 column 55",
       R"({"body":null,"kind":"issue","number":7,"state":"closed","title":"T"})"},
      // unknown keys are skipped at any depth and never written
      {R"({"x": {"y": [1, {"z": null}]}, "kind": "issue", "number": 7, "state": "open", "title": "T"})",
       kMinimalTicket, ""},
      // not a record at all
      {"null", "invalid type: null, expected struct Ticket at line 1 column 4", ""},
      {R"("x")", "invalid type: string \"x\", expected struct Ticket at line 1 column 3", ""},
      {"5", "invalid type: integer `5`, expected struct Ticket at line 1 column 1", ""},
  });
}

// In the array form the elements follow the field order, and a failed length is the position of
// the first element that must be there: "[[], [], null]" reports 5, the position of kind, because
// cursor at position 4 may be left out, and "[]" reports 2, the position of body, an optional-null
// field.
TEST(Presence, TicketArrayForm) {
  // An eleventh element fails as trailing characters from text but as invalid length 11 from a
  // value; a trailing comma or a cut-off array is not JSON, so its value path is skipped.
  run<Ticket>({
      {"[]", "invalid length 2, expected struct Ticket with 10 elements at line 1 column 2", ""},
      {"[[], []]", "invalid length 2, expected struct Ticket with 10 elements at line 1 column 8", ""},
      {R"([[], [], null])", "invalid length 5, expected struct Ticket with 10 elements at line 1 column 14", ""},
      {R"([[], [], null, [], null, "issue", null, 7, "open", "T"])", kMinimalTicket, ""},
      {R"([["a"], [], "b", [], 4, "issue", true, 7, "open", "T"])",
       R"({"assignees":["a"],"body":"b","cursor":4,"kind":"issue","llm_authored":true,"number":7,"state":"open","title":"T"})",
       ""},
      {R"([[], [], null, [], null, "issue", null, 7, "open", "T", 1])", "trailing characters at line 1 column 57",
       "invalid length 11, expected fewer elements in array"},
      {R"([[], [], null, [], null, "issue", null, 7, "open", "T",])", "trailing comma at line 1 column 56", "-"},
      {R"([[], [], null, [], null, "issue", null, 7, "open", "T")", "EOF while parsing a list at line 1 column 54",
       "-"},
  });
}

// A required list must be present and not null, yet is written even when empty; its one-field
// array form is "[[]]".
TEST(Presence, ListRecord) {
  run<TicketList>({
      {"{}", "missing field `items` at line 1 column 2", ""},
      {R"({"items": []})", R"({"items":[]})", ""},
      {R"({"items": null})", "invalid type: null, expected a sequence at line 1 column 14", ""},
      {"[]", "invalid length 0, expected struct TicketList with 1 element at line 1 column 2", ""},
      {"[[]]", R"({"items":[]})", ""},
  });
}

// id is signed, so -5 reads; null in an optional-omitted field drops it, while created_at,
// optional-null, is written as null either way.
TEST(Presence, NoteFields) {
  // A repeated id fails from text at its second key; from a value the untyped object keeps the
  // last one, so id reads as 2.
  run<Note>({
      {R"({"body": "b", "id": -5})", R"({"body":"b","created_at":null,"id":-5})", ""},
      {R"({"author": null, "body": "b", "created_at": null, "id": 1, "parent_id": null})",
       R"({"body":"b","created_at":null,"id":1})", ""},
      {R"({"author": "a", "body": "", "created_at": "t", "id": 0, "parent_id": 0})",
       R"({"author":"a","body":"","created_at":"t","id":0,"parent_id":0})", ""},
      {R"({"id": 1})", "missing field `body` at line 1 column 9", ""},
      {R"({"id": 1, "id": 2, "body": "b"})", "duplicate field `id` at line 1 column 14",
       R"({"body":"b","created_at":null,"id":2})"},
      // array form: optional, null must have its element, a trailing optional, omitted need not
      {R"(["a", "b"])", "invalid length 2, expected struct Note with 5 elements at line 1 column 10", ""},
      {R"([null, "b", null, 1])", R"({"body":"b","created_at":null,"id":1})", ""},
      {R"([null, "b", null])", "invalid length 3, expected struct Note with 5 elements at line 1 column 17", ""},
      {R"([null, "b", null, 1, 2])", R"({"body":"b","created_at":null,"id":1,"parent_id":2})", ""},
  });
}

// An absent verdict takes the value ready; an explicit null is not a variant, so it fails from
// text as "expected value" and from a value as neither a string nor a map.
TEST(Presence, DefaultedFieldAndConstrainedText) {
  // An empty Text1 fails with the text its parse returns, at the end of that value; a comment
  // given as ["y"] reads as a Reply in array form.
  run<Review>({
      {R"({"commit_sha": "abc"})", R"({"commit_sha":"abc","verdict":"ready"})", ""},
      {R"({"commit_sha": "abc", "verdict": "draft", "body": ""})",
       R"({"body":"","commit_sha":"abc","verdict":"draft"})", ""},
      {R"({"commit_sha": "abc", "verdict": null})", "expected value at line 1 column 34",
       "invalid type: null, expected string or map"},
      {R"({"commit_sha": ""})", "shorter than 1 characters at line 1 column 17", ""},
      {R"({"commit_sha": 5})", "invalid type: integer `5`, expected a string at line 1 column 16", ""},
      {R"({"comments": null, "commit_sha": "a"})", "invalid type: null, expected a sequence at line 1 column 17",
       ""},
      {R"({"comments": [], "commit_sha": "a"})", R"({"commit_sha":"a","verdict":"ready"})", ""},
      {R"({"comments": [{"body": "x"}, ["y"], {"body": ""}], "commit_sha": "a"})",
       "shorter than 1 characters at line 1 column 47", ""},
      {R"({"comments": [{"body": "x"}, ["y"]], "commit_sha": "a", "zz": 1})",
       R"({"comments":[{"body":"x"},{"body":"y"}],"commit_sha":"a","verdict":"ready"})", ""},
      {R"({"body": "b"})", "missing field `commit_sha` at line 1 column 13", ""},
      {"[]", "invalid length 2, expected struct Review with 4 elements at line 1 column 2", ""},
      {R"([null, [], "abc"])", R"({"commit_sha":"abc","verdict":"ready"})", ""},
      {R"([null, [], "abc", "retarget"])", R"({"commit_sha":"abc","verdict":"retarget"})", ""},
  });
  // Reply's array form holds one element: a second one fails as trailing characters from text, at
  // its own column, but as invalid length 2 from a value.
  run<Reply>({
      {R"(["x"])", R"({"body":"x"})", ""},
      {"[]", "invalid length 0, expected struct Reply with 1 element at line 1 column 2", ""},
      {R"(["x", "y"])", "trailing characters at line 1 column 7",
       "invalid length 2, expected fewer elements in array"},
      {R"(["x",])", "trailing comma at line 1 column 6", "-"},
      {R"(["x" "y"])", "trailing characters at line 1 column 6", "-"},
      {R"({"body": ""})", "shorter than 1 characters at line 1 column 11", ""},
  });
}

// A map marked list-omitted-when-empty is dropped when empty and refuses null and arrays; a
// repeated key inside it is not an error: "b" keeps its last list, and keys are written sorted,
// "a" before "b".
TEST(Presence, MapField) {
  run<Fault>({
      {R"({"error": "e"})", R"({"error":"e"})", ""},
      {R"({"error": "e", "errors": {}})", R"({"error":"e"})", ""},
      {R"({"error": "e", "errors": null})", "invalid type: null, expected a map at line 1 column 29", ""},
      {R"({"error": "e", "errors": []})", "invalid type: sequence, expected a map at line 1 column 26", ""},
      {R"({"error": "e", "errors": {"b": ["1"], "a": ["2"], "b": ["3", "4"]}})",
       R"({"error":"e","errors":{"a":["2"],"b":["3","4"]}})", ""},
      {R"({"error": "e", "errors": {"a": "x"}})",
       "invalid type: string \"x\", expected a sequence at line 1 column 34", ""},
      {"[]", "invalid length 1, expected struct Fault with 3 elements at line 1 column 2", ""},
      {R"(["u", "e"])", R"({"billing_url":"u","error":"e"})", ""},
  });
}

// Optional-omitted lists are written whenever set, even when empty; null reads as unset, and "[]"
// gives an Edit with neither field, since both may be left out of the array form.
TEST(Presence, OptionalListsAreWrittenWheneverPresent) {
  run<Edit>({
      {"{}", "{}", ""},
      {"[]", "{}", ""},
      {R"({"labels": []})", R"({"labels":[]})", ""},
      {R"({"labels": null, "title": null})", "{}", ""},
      {R"({"title": ""})", "shorter than 1 characters at line 1 column 12", ""},
      {R"({"title": "x", "title": "y"})", "duplicate field `title` at line 1 column 22", R"({"title":"y"})"},
  });
}

TEST(Presence, UntypedValueVisitsKeysInByteOrder) {
  // Several failures: the key that sorts first is reported from a value, the
  // one met first from text.
  const std::string doc = R"({"title": "", "labels": 5})";
  // From text the first key, "title", fails at once, at column 12, just after its empty string.
  EXPECT_EQ(via_text<Edit>(doc), "shorter than 1 characters at line 1 column 12");
  EXPECT_EQ(via_value<Edit>(doc), "invalid type: integer `5`, expected a sequence");
}

}  // namespace
}  // namespace plx::api::jsontest
