/*
 * Implements the checks that the constrained text types run when a value is made. Every length
 * check goes through check_length, which counts code points rather than bytes and treats a zero
 * bound as no bound. The commit SHA check tests bytes directly.
 */
#include "api/constrained.h"

#include "platform/utf8.h"

namespace plx::api {

namespace {

// A `min` or `max` of 0 disables that bound. This is why the max-only checks accept the empty
// text.
Status<std::string> check_length(std::string_view text, std::size_t min, std::size_t max) {
  // A multi-byte UTF-8 character counts once. A text of 300 bytes can therefore pass a
  // 100-character maximum if it has 100 or fewer code points.
  const std::size_t n = platform::count_code_points(text);
  // The maximum is tested first.
  if (max != 0 && n > max) return "longer than " + std::to_string(max) + " characters";
  if (min != 0 && n < min) return std::string("shorter than ") + std::to_string(min) + " characters";
  return Ok{};
}

}  // namespace

Status<std::string> validate_text_non_empty(std::string_view text) { return check_length(text, 1, 0); }
Status<std::string> validate_text_1_to_100(std::string_view text) { return check_length(text, 1, 100); }
Status<std::string> validate_text_1_to_255(std::string_view text) { return check_length(text, 1, 255); }
Status<std::string> validate_text_1_to_256(std::string_view text) { return check_length(text, 1, 256); }
Status<std::string> validate_text_1_to_500(std::string_view text) { return check_length(text, 1, 500); }
Status<std::string> validate_text_max_500(std::string_view text) { return check_length(text, 0, 500); }
Status<std::string> validate_text_max_1024(std::string_view text) { return check_length(text, 0, 1024); }
Status<std::string> validate_text_max_100000(std::string_view text) { return check_length(text, 0, 100000); }

// Equivalent to matching the anchored pattern ^[0-9a-f]{40}$ (no flags): the
// whole text is exactly forty lower-case hexadecimal digits.
Status<std::string> validate_commit_sha(std::string_view text) {
  // The size is compared in bytes. Any non-ASCII byte already fails the digit test, so byte and
  // character counts agree for every text that passes.
  bool matches = text.size() == 40;
  for (std::size_t i = 0; matches && i < text.size(); ++i) {
    const char c = text[i];
    // Upper-case A-F is rejected, so a SHA with any capital letter fails the check.
    matches = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
  }
  if (!matches) return std::string("doesn't match pattern \"^[0-9a-f]{40}$\"");
  return Ok{};
}

}  // namespace plx::api
