// Wire enumerations: the string and tagged forms, from text and from a value,
// and the unknown-variant message for one, two and more values.

#include <gtest/gtest.h>

#include "api/json/fixtures.h"
#include "api/json/record.h"

namespace plx::api::jsontest {
namespace {

// Each action becomes the "action" member of a Transition, so columns count the 10-byte prefix
// {"action": as well; for example, the quoted Ready ends at 10 + 7 = column 17.
TEST(Enums, ReadFromText) {
  struct Case {
    std::string action;
    std::string expected;  // compact form of the Transition, or message with position
  };
  const Case cases[] = {
      {R"("ready")", R"({"action":"ready"})"},
      {R"("re\u0061dy")", R"({"action":"ready"})"},
      {R"({"draft": null})", R"({"action":"draft"})"},
      {R"( { "draft" : null } )", R"({"action":"draft"})"},
      {R"("Ready")", "unknown variant `Ready`, expected one of `retarget`, `ready`, `draft` at line 1 column 17"},
      {R"("\u0052eady")", "unknown variant `Ready`, expected one of `retarget`, `ready`, `draft` at line 1 column 22"},
      {R"({"nope": null})", "unknown variant `nope`, expected one of `retarget`, `ready`, `draft` at line 1 column 17"},
      {R"({"draft": 1})", "invalid type: integer `1`, expected unit at line 1 column 21"},
      {R"({"draft": "x"})", "invalid type: string \"x\", expected unit at line 1 column 23"},
      {R"({"draft": []})", "invalid type: sequence, expected unit at line 1 column 21"},
      {R"({"draft": null, "ready": null})", "expected value at line 1 column 25"},
      {R"({})", "expected value at line 1 column 12"},
      {R"({1: null})", "key must be a string at line 1 column 12"},
      {R"({"draft" null})", "expected `:` at line 1 column 20"},
      {R"({"draft": null)", "EOF while parsing an object at line 1 column 25"},
      {"null", "expected value at line 1 column 11"},
      {"1", "expected value at line 1 column 11"},
      {"true", "expected value at line 1 column 11"},
      {"[\"ready\"]", "expected value at line 1 column 11"},
      {"", "EOF while parsing a value at line 1 column 10"},
  };
  for (const auto& c : cases) {
    std::string doc = "{\"action\":" + c.action;
    // The empty case gets no closing brace either, so input ends right after the colon, at column
    // 10.
    if (!c.action.empty()) doc += "}";
    EXPECT_EQ(via_text<Transition>(doc), c.expected) << doc;
  }
}

// From a value no position is reported, and the tagged form must be a map with exactly one key:
// the empty map and the two-key map fail with the same message.
TEST(Enums, ReadFromValue) {
  struct Case {
    std::string action;
    std::string expected;
  };
  const Case cases[] = {
      {R"("retarget")", R"({"action":"retarget"})"},
      {R"({"ready": null})", R"({"action":"ready"})"},
      {R"("Ready")", "unknown variant `Ready`, expected one of `retarget`, `ready`, `draft`"},
      {R"({"Ready": null})", "unknown variant `Ready`, expected one of `retarget`, `ready`, `draft`"},
      {R"({"ready": 1})", "invalid type: integer `1`, expected unit"},
      {R"({})", "invalid value: map, expected map with a single key"},
      {R"({"ready": null, "draft": null})", "invalid value: map, expected map with a single key"},
      {"3", "invalid type: integer `3`, expected string or map"},
      {"null", "invalid type: null, expected string or map"},
      {"[]", "invalid type: sequence, expected string or map"},
  };
  // Unlike the text cases, every action here gets its closing brace, since all of these inputs are
  // complete.
  for (const auto& c : cases) {
    std::string doc = "{\"action\":" + c.action + "}";
    EXPECT_EQ(via_value<Transition>(doc), c.expected) << doc;
  }
  // With no action member at all, the missing required field is reported, not the enum.
  EXPECT_EQ(via_value<Transition>(R"({"target_ref": "main"})"), "missing field `action`");
}

TEST(Enums, UnknownVariantListsTheWireTextsInOrder) {
  // Two wire texts are listed as "open or closed" and one as just its name; columns here count
  // from the bare input, so the quoted Open ends at column 6.
  EXPECT_EQ(via_text<State>(R"("Open")"), "unknown variant `Open`, expected `open` or `closed` at line 1 column 6");
  EXPECT_EQ(via_text<Single>(R"("issue")"), "unknown variant `issue`, expected `pull_request` at line 1 column 7");
  // A known variant reads back as its quoted wire text.
  EXPECT_EQ(via_text<Kind>(R"("pull_request")"), R"("pull_request")");
  // Matching is exact, so a leading space makes the text unknown.
  EXPECT_EQ(via_text<State>(R"(" open")"),
            "unknown variant ` open`, expected `open` or `closed` at line 1 column 7");
}

TEST(Enums, AHugeUnknownVariantIsCut) {
  // 4095 one-byte characters, a two-byte character, then 100 more make 4197 bytes; the message
  // reports that total in full but quotes only the 4095 bytes before the two-byte character.
  const std::string text = std::string(4095, 'o') + "\xc3\xa9" + std::string(100, 'o');
  const std::string message =
      "unknown variant `" + std::string(4095, 'o') + "`... [4197 bytes in all], expected `open` or `closed`";
  // The column adds both quotes to the text: 1 + 4197 + 1 = 4199.
  EXPECT_EQ(via_text<State>("\"" + text + "\""), message + " at line 1 column 4199");
  EXPECT_EQ(via_value<State>("\"" + text + "\""), message);
  // The tagged form's key is a variant name too.
  EXPECT_EQ(via_value<Transition>("{\"action\":{\"" + text + "\":null}}"),
            "unknown variant `" + std::string(4095, 'o') +
                "`... [4197 bytes in all], expected one of `retarget`, `ready`, `draft`");
}

TEST(Enums, EveryWireTextReadsBackToItself) {
  // Each Action wire text, quoted, must read back unchanged both from text and from an untyped
  // value.
  for (auto text : EnumTraits<Action>::wire) {
    std::string doc = "\"" + std::string(text) + "\"";
    EXPECT_EQ(via_text<Action>(doc), doc);
    EXPECT_EQ(via_value<Action>(doc), doc);
  }
}

}  // namespace
}  // namespace plx::api::jsontest
