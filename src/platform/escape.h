#pragma once

// The one escaper for texts that came from outside the program (the service's
// values and headers, response bodies, file paths) on their way into a
// message. Whatever the form, no control character reaches the terminal raw:
// C0 controls (but tab, in the forms that keep it), DEL and the C1 controls
// U+0080 to U+009F are written escaped, and so is every byte that is not part
// of well-formed UTF-8 (a lone 0x9B is the one-byte CSI on some terminals).
// All other text, any other Unicode included, is written as it is.
//
// A text that the other side chose can be of any length; a message shows at
// most kShownTextBytes of it (the *_cut functions), with its whole length.

#include <cstddef>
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

// The most bytes of an outside text that a message shows.
inline constexpr std::size_t kShownTextBytes = 4096;

// How many leading bytes of `text` a message shows: all of them up to
// kShownTextBytes; of a longer text that many, less the start of a UTF-8
// character that the cut would split (its first bytes would show as bytes
// that are not UTF-8). A text that is not UTF-8 there is cut at the limit.
std::size_t shown_length(std::string_view text);

// What follows a text cut to shown_length: "... [N bytes in all]" with the
// whole length in bytes; nothing when the text is shown whole.
std::string cut_marker(std::string_view text);

// `text` in `form`, cut to shown_length before it is escaped and followed by
// its cut_marker. The Bytes form shows bytes rather than characters and is
// cut at kShownTextBytes exactly.
void append_escaped_cut(std::string& out, std::string_view text, Escape form);
std::string escaped_cut(std::string_view text, Escape form);

}  // namespace plx::platform
