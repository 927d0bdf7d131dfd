// The nesting limit of 127 arrays and objects, on the untyped, skipped and
// typed paths; no input, however deep, exhausts the stack.

#include <gtest/gtest.h>

#include "api/json/fixtures.h"
#include "api/json/record.h"

namespace plx::api::jsontest {
namespace {

std::string nested_arrays(std::size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); }

std::string nested_objects(std::size_t depth) {
  std::string s;
  for (std::size_t i = 0; i < depth; ++i) s += "{\"a\":";
  s += "0";
  s += std::string(depth, '}');
  return s;
}

TEST(Nesting, UntypedValues) {
  EXPECT_EQ(outcome(read_json<JsonValue>(nested_arrays(127))), "ok");
  EXPECT_EQ(outcome(read_json<JsonValue>(nested_arrays(128))), "recursion limit exceeded at line 1 column 128");
  EXPECT_EQ(outcome(read_json<JsonValue>(nested_objects(127))), "ok");
  EXPECT_EQ(outcome(read_json<JsonValue>(nested_objects(128))), "recursion limit exceeded at line 1 column 636");
}

TEST(Nesting, SkippedValuesCountFromTheRecord) {
  // The record's own object is the first level.
  auto doc = [](std::size_t depth) { return "{\"body\": \"b\", \"id\": 1, \"zz\": " + nested_arrays(depth) + "}"; };
  EXPECT_EQ(outcome(read_json<Note>(doc(126))), "ok");
  EXPECT_EQ(outcome(read_json<Note>(doc(127))), "recursion limit exceeded at line 1 column 156");
}

TEST(Nesting, TypedRecordsAndUntypedMembers) {
  auto pull = [](std::size_t depth) {
    return "{\"kind\": \"pull_request\", \"meta\": {\"x\": " + nested_arrays(depth) + "}}";
  };
  EXPECT_EQ(outcome(read_json<Pull>(pull(125))), "ok");
  EXPECT_EQ(outcome(read_json<Pull>(pull(126))), "recursion limit exceeded at line 1 column 165");

  // Each tree level is two: the record's array form and its list of children.
  auto tree = [](std::size_t levels, const std::string& state) {
    std::string s;
    for (std::size_t i = 0; i < levels; ++i) s += "[[";
    s += "[[], [" + state + "]]";
    for (std::size_t i = 0; i < levels; ++i) s += "]]";
    return s;
  };
  // 62 levels: the innermost tree at 125, its states at 126, a tagged state at 127.
  EXPECT_EQ(outcome(read_json<Tree>(tree(62, "{\"open\": null}"))), "ok");
  EXPECT_EQ(outcome(read_json<std::vector<Tree>>("[" + tree(62, "\"open\"") + "]")), "ok");
  EXPECT_EQ(outcome(read_json<std::vector<Tree>>("[" + tree(62, "{\"open\": null}") + "]")),
            "recursion limit exceeded at line 1 column 132");
}

TEST(Nesting, HostileDepthFailsCleanly) {
  const std::string deep_arrays(1000000, '[');
  std::string deep_objects;
  for (int i = 0; i < 200000; ++i) deep_objects += "{\"children\":[";
  const std::string msg = "recursion limit exceeded";
  auto message = [](const auto& r) { return r.ok() ? std::string("ok") : r.error().message; };
  EXPECT_EQ(message(read_json<JsonValue>(deep_arrays)), msg);
  EXPECT_EQ(message(read_json<Tree>(deep_arrays)), msg);
  EXPECT_EQ(message(read_json<Tree>(deep_objects)), msg);
  EXPECT_EQ(message(read_json<Note>("{\"zz\":" + deep_arrays)), msg);
}

}  // namespace
}  // namespace plx::api::jsontest
