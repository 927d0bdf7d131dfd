// Printing a result: one pretty document and a newline, in one write.

#include <gtest/gtest.h>

#include "api/json/record.h"
#include "api/json/value.h"
#include "captured_output.h"
#include "commands/print.h"

namespace plx::commands {
namespace {

// Checks that printing succeeds in exactly one write, with nothing on standard error.
std::string printed(const api::JsonValue& value) {
  testing::CapturedOutput output;
  EXPECT_TRUE(print_json(value, output).ok());
  EXPECT_EQ(output.out_writes, 1);
  EXPECT_EQ(output.err, "");
  return output.out;
}

api::JsonValue parse(std::string_view text) {
  auto value = api::read_json<api::JsonValue>(text);
  EXPECT_TRUE(value.ok());
  return std::move(value).value();
}

// Empty containers stay compact, even when nested.
TEST(PrintJson, EmptyContainers) {
  EXPECT_EQ(printed(api::JsonObject{}), "{}\n");
  EXPECT_EQ(printed(api::JsonArray{}), "[]\n");
  EXPECT_EQ(printed(parse(R"({"a":{},"b":[]})")), "{\n  \"a\": {},\n  \"b\": []\n}\n");
}

TEST(PrintJson, KeysSortedBytewiseAtEveryDepthArraysKeepTheirOrder) {
  EXPECT_EQ(printed(parse(R"({"b":1,"a":[3,1,{"z":true,"y":null,"ab":2,"a":1}],"B":"x","\u00e9":0})")),
            "{\n"
            "  \"B\": \"x\",\n"
            "  \"a\": [\n"
            "    3,\n"
            "    1,\n"
            "    {\n"
            "      \"a\": 1,\n"
            "      \"ab\": 2,\n"
            "      \"y\": null,\n"
            "      \"z\": true\n"
            "    }\n"
            "  ],\n"
            "  \"b\": 1,\n"
            "  \"\xc3\xa9\": 0\n"
            "}\n");
}

TEST(PrintJson, StringEscapes) {
  api::JsonValue value = api::JsonObject{};
  value["s"] = std::string("q\" b\\ \b\t\n\f\r \x1f \x7f / \xc3\xa9 \xf0\x9f\x98\x80");
  EXPECT_EQ(printed(value), "{\n  \"s\": \"q\\\" b\\\\ \\b\\t\\n\\f\\r \\u001f \x7f / \xc3\xa9 \xf0\x9f\x98\x80\"\n}\n");
}

TEST(PrintJson, NumbersKeepTheirDigits) {
  // The largest unsigned and smallest signed 64-bit values, and 0.1, keep their exact digits.
  EXPECT_EQ(printed(parse("[18446744073709551615,-9223372036854775808,0.1]")),
            "[\n  18446744073709551615,\n  -9223372036854775808,\n  0.1\n]\n");
}

}  // namespace
}  // namespace plx::commands
