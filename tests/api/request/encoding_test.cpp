/*
 * Checks the request encoders against fixed input and output pairs: path-segment and form
 * percent-encoding, joining of form pairs, byte-string rendering for diagnostics, and the status
 * line built from a numeric code. The inputs include embedded NUL and raw UTF-8 bytes, and each
 * result is compared as exact text.
 */
#include "api/request/encoding.h"

#include <gtest/gtest.h>

#include <string>

namespace plx::api {
namespace {

struct EncodeCase {
  std::string input;
  std::string expected;
};

// Punctuation that cannot alter a segment stays literal. Space, slash, quote, #, %, <, >, ?,
// backquote, braces, backslash, control bytes and non-ASCII bytes become uppercase %XX. Because %
// itself is encoded, input that is already escaped is escaped again: %2e becomes %252e.
TEST(PathSegmentEncoding, EncodesOnlyTheBytesThatWouldChangeThePath) {
  const EncodeCase cases[] = {
      {"octo", "octo"},
      {"a b/c", "a%20b%2Fc"},
      {"\xC3\xA9", "%C3%A9"},  // é
      {"-._~+:&=@!$'()*,;[]^|", "-._~+:&=@!$'()*,;[]^|"},
      {"\"#%<>?`{}", "%22%23%25%3C%3E%3F%60%7B%7D"},
      {std::string("a\0b", 3), "a%00b"},
      {"\x1F\x7F", "%1F%7F"},
      {"\t\r\n", "%09%0D%0A"},
      {"a\\b", "a%5Cb"},
      {"%2e%2E", "%252e%252E"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(encode_path_segment(c.input), c.expected) << c.input;
}

// Form encoding keeps fewer bytes than path encoding: only letters, digits and *-._ survive. So ~
// is encoded here though it is kept in paths, and space becomes +.
TEST(FormEncoding, KeepsUnreservedBytesAndWritesSpaceAsPlus) {
  const EncodeCase cases[] = {
      {"a b&c", "a+b%26c"},
      {"docs/guide.md", "docs%2Fguide.md"},
      {"a b.png", "a+b.png"},
      {"AZaz09*-._", "AZaz09*-._"},
      {"~+=?#%", "%7E%2B%3D%3F%23%25"},
      {"\xC3\xA9", "%C3%A9"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(form_encode(c.input), c.expected) << c.input;
}

TEST(FormEncoding, JoinsPairsWithAmpersand) {
  EXPECT_EQ(form_encode_pairs({{"q", "a b&c"}, {"state", "all"}}), "q=a+b%26c&state=all");
  // An empty value still writes key=, and no pairs at all give an empty string.
  EXPECT_EQ(form_encode_pairs({{"q", ""}}), "q=");
  EXPECT_EQ(form_encode_pairs({}), "");
}

TEST(DebugBytes, EscapesAsByteStringLiteral) {
  EXPECT_EQ(debug_bytes(""), "b\"\"");
  EXPECT_EQ(debug_bytes("{\"a\":1}"), "b\"{\\\"a\\\":1}\"");
  // The explicit length 5 keeps the trailing NUL, which would otherwise end the literal.
  EXPECT_EQ(debug_bytes(std::string("\n\r\t\\\0", 5)), "b\"\\n\\r\\t\\\\\\0\"");
  // Non-printable and non-ASCII bytes use lowercase \xNN, while printable ASCII, including space
  // and ~, passes through.
  EXPECT_EQ(debug_bytes("\x01\x7F\xC3\xA9~ "), "b\"\\x01\\x7f\\xc3\\xa9~ \"");
}

TEST(StatusLine, UsesTheStandardReasonPhrases) {
  const std::pair<uint16_t, std::string> cases[] = {
      {401, "401 Unauthorized"},        {402, "402 Payment Required"},
      {403, "403 Forbidden"},           {404, "404 Not Found"},
      {409, "409 Conflict"},            {410, "410 Gone"},
      {413, "413 Payload Too Large"},   {422, "422 Unprocessable Entity"},
      {429, "429 Too Many Requests"},   {503, "503 Service Unavailable"},
      {203, "203 Non Authoritative Information"}, {418, "418 I'm a teapot"},
      {200, "200 OK"},                  {599, "599 <unknown status code>"},
  };
  // A code without a known phrase, 599 here, gets placeholder text instead of failing.
  for (const auto& [code, text] : cases) EXPECT_EQ(status_line(code), text);
}

}  // namespace
}  // namespace plx::api
