/*
 * Hashes bytes with OpenSSL's one-shot SHA256 and writes the digest as lower-case hexadecimal.
 */
#include "platform/digest.h"

#include <openssl/sha.h>

namespace plx::platform {

std::string sha256_hex(std::string_view bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  unsigned char digest[SHA256_DIGEST_LENGTH];
  SHA256(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), digest);
  std::string out;
  out.reserve(2 * SHA256_DIGEST_LENGTH);
  for (const unsigned char byte : digest) {
    // High nibble first, so a byte 0xA7 becomes "a7" and the result has twice the digest length in
    // digits.
    out += kDigits[byte >> 4];
    out += kDigits[byte & 0x0F];
  }
  return out;
}

}  // namespace plx::platform
