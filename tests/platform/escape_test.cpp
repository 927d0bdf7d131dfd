// The escaper of outside texts: which characters each form escapes and how,
// and that ordinary text, tab and other Unicode pass unchanged.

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

}  // namespace
}  // namespace plx::platform
