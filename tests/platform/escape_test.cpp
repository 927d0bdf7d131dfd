// The escaper of outside texts: which characters each form escapes and how,
// that ordinary text, tab and other Unicode pass unchanged, and where a huge
// text is cut.

#include "platform/escape.h"

#include <gtest/gtest.h>

#include <string>

namespace plx::platform {
namespace {

struct Case {
  std::string text;
  const char* controls;
  const char* quoted;
  const char* bytes;
  const char* json;
};

TEST(Escape, EachFormOnTheSameTexts) {
  const Case cases[] = {
      // Ordinary text, other Unicode (é, —, a bidi mark, U+00A0 just past C1) untouched.
      {"plain 'text' ~", "plain 'text' ~", "\"plain 'text' ~\"", "b\"plain 'text' ~\"", "plain 'text' ~"},
      {"caf\xc3\xa9 \xe2\x80\x94 \xe2\x80\x8f \xc2\xa0 \xf0\x9f\x98\x80",
       "caf\xc3\xa9 \xe2\x80\x94 \xe2\x80\x8f \xc2\xa0 \xf0\x9f\x98\x80",
       "\"caf\xc3\xa9 \xe2\x80\x94 \xe2\x80\x8f \xc2\xa0 \xf0\x9f\x98\x80\"",
       "b\"caf\\xc3\\xa9 \\xe2\\x80\\x94 \\xe2\\x80\\x8f \\xc2\\xa0 \\xf0\\x9f\\x98\\x80\"",
       "caf\xc3\xa9 \xe2\x80\x94 \xe2\x80\x8f \xc2\xa0 \xf0\x9f\x98\x80"},
      // Quotes and backslashes matter only in the quoted forms.
      {"a\"b\\c", "a\"b\\c", "\"a\\\"b\\\\c\"", "b\"a\\\"b\\\\c\"", "a\"b\\c"},
      // Tab stays in the bare form, \t when quoted.
      {"a\tb", "a\tb", "\"a\\tb\"", "b\"a\\tb\"", "a\\u0009b"},
      // C0 with its short forms, the rest as \u{..}.
      {std::string("\n\r\0\x01\x1b]0;x\x07", 10), "\\n\\r\\0\\u{1}\\u{1b}]0;x\\u{7}",
       "\"\\n\\r\\0\\u{1}\\u{1b}]0;x\\u{7}\"", "b\"\\n\\r\\0\\x01\\x1b]0;x\\x07\"",
       "\\u000a\\u000d\\u0000\\u0001\\u001b]0;x\\u0007"},
      // DEL and the C1 range: U+0080, the one-byte CSI U+009B, U+009F.
      {"\x7f|\xc2\x80|\xc2\x9b" "31m|\xc2\x9f", "\\u{7f}|\\u{80}|\\u{9b}31m|\\u{9f}", "\"\\u{7f}|\\u{80}|\\u{9b}31m|\\u{9f}\"",
       "b\"\\x7f|\\xc2\\x80|\\xc2\\x9b31m|\\xc2\\x9f\"", "\\u007f|\\u0080|\\u009b31m|\\u009f"},
      // Bytes that are not UTF-8, a lone 0x9B among them, and a cut sequence at the end.
      {"a\x9b[2J\xff\xe2\x80", "a\\x9b[2J\\xff\\xe2\\x80", "\"a\\x9b[2J\\xff\\xe2\\x80\"",
       "b\"a\\x9b[2J\\xff\\xe2\\x80\"", "a\\ufffd[2J\\ufffd\\ufffd"},
      {"", "", "\"\"", "b\"\"", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(escaped(c.text, Escape::Controls), c.controls) << c.text;
    EXPECT_EQ(escaped(c.text, Escape::Quoted), c.quoted) << c.text;
    EXPECT_EQ("b" + escaped(c.text, Escape::Bytes), c.bytes) << c.text;
    EXPECT_EQ(escaped(c.text, Escape::Json), c.json) << c.text;
  }
}

TEST(Escape, TheBareFormLeavesEveryFormsOutputAsItIs) {
  const std::string hostile = std::string("\x1b[31m\"\\\t\n\0\x7f\xc2\x9b\x9b\xff \xc3\xa9", 18);
  for (Escape form : {Escape::Controls, Escape::Quoted, Escape::Bytes, Escape::Json}) {
    const std::string once = escaped(hostile, form);
    EXPECT_EQ(escaped(once, Escape::Controls), once);
  }
}

TEST(Escape, AppendsAfterWhatIsThere) {
  std::string out = "string ";
  append_escaped(out, "\x1b", Escape::Quoted);
  EXPECT_EQ(out, "string \"\\u{1b}\"");
}

// The cut falls before a character the limit would split, whatever its width,
// and at the limit when what stands there is not UTF-8.
TEST(EscapeCut, NeverSplitsACharacter) {
  const std::size_t limit = kShownTextBytes;
  struct Case {
    std::string text;
    std::size_t shown;
  };
  const std::string a(limit - 1, 'a');
  const Case cases[] = {
      {std::string(limit, 'a'), limit},
      {std::string(limit + 1, 'a'), limit},
      {a + "\xe2\x82\xac", limit - 1},                              // the euro sign split after its first byte
      {std::string(limit - 2, 'a') + "\xe2\x82\xac", limit - 2},    // ... after its second
      {std::string(limit - 3, 'a') + "\xe2\x82\xac" "z", limit},    // ... ending at the limit
      {std::string(limit - 3, 'a') + "\xf0\x9f\x98\x80", limit - 3},  // four bytes
      {a + "\xc3\xa9", limit - 1},                                  // two bytes
      // Not UTF-8 where the cut falls: continuation bytes without a start, a
      // start whose sequence breaks off.
      {a + "\x80\x80", limit},
      {a + "\xe2" "zz", limit},
      {std::string(limit - 4, 'a') + "\x80\x80\x80\x80\x80", limit},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(escaped(c.text.substr(limit - 4), Escape::Bytes));
    EXPECT_EQ(shown_length(c.text), c.shown);
    const std::string marker = c.text.size() > limit ? "... [" + std::to_string(c.text.size()) + " bytes in all]" : "";
    EXPECT_EQ(cut_marker(c.text), marker);
    EXPECT_EQ(escaped_cut(c.text, Escape::Controls), escaped(c.text.substr(0, c.shown), Escape::Controls) + marker);
    // The bytes form shows bytes: cut at the limit exactly.
    EXPECT_EQ(escaped_cut(c.text, Escape::Bytes), escaped(c.text.substr(0, limit), Escape::Bytes) + marker);
  }
  // A valid UTF-8 text cut in the JSON form shows no replacement character.
  const std::string euro = a + "\xe2\x82\xac";
  EXPECT_EQ(escaped_cut(euro, Escape::Json), a + "... [4098 bytes in all]");
  EXPECT_EQ(escaped_cut(euro, Escape::Quoted), "\"" + a + "\"... [4098 bytes in all]");
  EXPECT_EQ(escaped_cut("", Escape::Quoted), "\"\"");
}

}  // namespace
}  // namespace plx::platform
