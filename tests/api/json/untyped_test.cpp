/*
 * Checks UntypedObject, which holds a JsonObject. It reads only an object, writes its members in
 * key order, and copies, moves and sets members like a plain value.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "api/json/untyped.h"
#include "api/json/value.h"

namespace plx::api {
namespace {

TEST(UntypedObject, ReadsAndPrintsAnObjectAsItCame) {
  auto read = read_json<UntypedObject>(R"({"b":[1,{"z":null}],"a":"x"})");
  ASSERT_TRUE(read.ok()) << read.error().to_string();
  EXPECT_EQ(write_compact(*read), R"({"a":"x","b":[1,{"z":null}]})");
  EXPECT_EQ(write_pretty(UntypedObject()), "{}");
}

TEST(UntypedObject, RefusesWhatIsNotAnObject) {
  auto read = read_json<UntypedObject>("[1]");
  ASSERT_FALSE(read.ok());
  // A non-object fails with exactly the message that a JsonObject read gives.
  EXPECT_EQ(read.error().to_string(), read_json<JsonObject>("[1]").error().to_string());
}

TEST(UntypedObject, CopiesAreIndependentAndAMovedFromObjectIsEmpty) {
  UntypedObject original(JsonObject{{"k", "v"}});
  UntypedObject copy = original;
  // Reassigning the copy must leave original unchanged, so the copy shares nothing with it.
  copy = UntypedObject(JsonObject{{"other", 1}});
  EXPECT_EQ(write_compact(original), R"({"k":"v"})");

  UntypedObject moved = std::move(original);
  EXPECT_EQ(write_compact(moved), R"({"k":"v"})");
  EXPECT_TRUE(original.object().empty());  // NOLINT(bugprone-use-after-move): the documented state
  // Assigning into the moved-from object makes it a full copy again.
  original = moved;
  EXPECT_EQ(write_compact(original), R"({"k":"v"})");
}

TEST(UntypedObject, SetMembersReplaceAndPrintSorted) {
  UntypedObject document;
  document.set_text("method", "ssh");
  document.set_boolean("authenticated", true);
  // Setting an existing key replaces its value rather than adding a second member.
  document.set_text("method", "token");
  EXPECT_EQ(write_pretty(document), "{\n  \"authenticated\": true,\n  \"method\": \"token\"\n}");

  UntypedObject moved = std::move(document);
  document.set_text("k", "v");  // NOLINT(bugprone-use-after-move): a moved-from object takes new members
  EXPECT_EQ(write_compact(document), R"({"k":"v"})");
}

}  // namespace
}  // namespace plx::api
