#pragma once

// The one escaper for texts that came from outside the program (the service's
// values and headers, response bodies, file paths) on their way into a
// message. Whatever the form, no control character reaches the terminal raw:
// C0 controls (but tab, in the forms that keep it), DEL and the C1 controls
// U+0080 to U+009F are written escaped, and so is every byte that is not part
// of well-formed UTF-8 (a lone 0x9B is the one-byte CSI on some terminals).
// All other text, any other Unicode included, is written as it is.

#include <cstdint>
#include <string>
#include <string_view>

namespace plx::platform {

enum class Escape : std::uint8_t {
  // The text as it is but for its controls: \n, \r and \0, every other one as
  // \u{hex} (lower-case, no leading zeros: \u{1b}, \u{9b}), a byte that is
  // not UTF-8 as \xNN. Tab, quotes and backslashes stay. Applying it to its
  // own output (or any other form's) changes nothing.
  Controls,
  // The debug form of a text in messages: in double quotes, with \" \\ \t
  // besides the controls of `Controls`.
  Quoted,
  // Raw bytes in double quotes: \n \r \t \\ \" \0, bytes 0x20 to 0x7E as
  // themselves, every other byte as \xNN (lower-case hex), UTF-8 or not.
  Bytes,
  // A compact JSON document: every control, tab included, as the JSON escape
  // \u00NN (it can stand only inside a string there, so the document keeps
  // its meaning); bytes that are not UTF-8 as one \ufffd for each ill-formed
  // sequence, as in a lossy conversion.
  Json,
};

// Appends `text` to `out` in `form`.
void append_escaped(std::string& out, std::string_view text, Escape form);

// `text` in `form`.
std::string escaped(std::string_view text, Escape form);

}  // namespace plx::platform
