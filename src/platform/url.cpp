#include "platform/url.h"

#include <idn2.h>

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <memory>

#include "platform/ascii.h"
#include "platform/utf8.h"

namespace plx::platform {

std::string_view url_error_text(UrlError error) {
  switch (error) {
    case UrlError::EmptyHost:
      return "empty host";
    case UrlError::InvalidInternationalDomainName:
      return "invalid international domain name";
    case UrlError::InvalidPort:
      return "invalid port number";
    case UrlError::InvalidIpv4Address:
      return "invalid IPv4 address";
    case UrlError::InvalidIpv6Address:
      return "invalid IPv6 address";
    case UrlError::InvalidDomainCharacter:
      return "invalid domain character";
    case UrlError::RelativeUrlWithoutBase:
      return "relative URL without a base";
  }
  return "invalid URL";
}

namespace {

constexpr int kEof = -1;

bool is_alpha(int c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool is_digit(int c) { return c >= '0' && c <= '9'; }
bool is_alnum(int c) { return is_alpha(c) || is_digit(c); }
bool is_hex(int c) { return is_digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
int hex_value(int c) {
  if (is_digit(c)) return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return c - 'A' + 10;
}
bool is_special_scheme(std::string_view s) {
  return s == "http" || s == "https" || s == "ws" || s == "wss" || s == "ftp" || s == "file";
}

int default_port(std::string_view s) {
  if (s == "http" || s == "ws") return 80;
  if (s == "https" || s == "wss") return 443;
  if (s == "ftp") return 21;
  return -1;
}

// The percent-encode sets, each a superset of the one before it except
// fragment, which only shares the C0 control set.
enum class EncodeSet { C0Control, Fragment, Query, SpecialQuery, Path, Userinfo };

bool in_set(unsigned char c, EncodeSet set) {
  if (c < 0x20 || c > 0x7E) return true;
  auto one_of = [c](std::string_view chars) { return chars.find(static_cast<char>(c)) != std::string_view::npos; };
  switch (set) {
    case EncodeSet::C0Control:
      return false;
    case EncodeSet::Fragment:
      return one_of(" \"<>`");
    case EncodeSet::Query:
      return one_of(" \"#<>");
    case EncodeSet::SpecialQuery:
      return one_of(" \"#<>'");
    case EncodeSet::Path:
      return one_of(" \"#<>?`{}");
    case EncodeSet::Userinfo:
      return one_of(" \"#<>?`{}/:;=@[\\]^|");
  }
  return true;
}

void append_encoded(std::string& out, unsigned char c, EncodeSet set) {
  if (in_set(c, set)) {
    append_percent_encoded(out, c);
  } else {
    out += static_cast<char>(c);
  }
}

std::vector<std::string_view> split_dots(std::string_view s) {
  std::vector<std::string_view> parts;
  size_t start = 0;
  while (true) {
    const size_t dot = s.find('.', start);
    if (dot == std::string_view::npos) {
      parts.push_back(s.substr(start));
      return parts;
    }
    parts.push_back(s.substr(start, dot - start));
    start = dot + 1;
  }
}

// One part of an IPv4 address in decimal, octal ("0" prefix) or hexadecimal
// ("0x" prefix). Values too large for any address saturate.
std::optional<uint64_t> parse_ipv4_number(std::string_view s) {
  if (s.empty()) return std::nullopt;
  int radix = 10;
  if (s.size() >= 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
    s.remove_prefix(2);
    radix = 16;
  } else if (s.size() >= 2 && s[0] == '0') {
    s.remove_prefix(1);
    radix = 8;
  }
  constexpr uint64_t kCap = uint64_t{1} << 40;
  uint64_t value = 0;
  for (char c : s) {
    int digit;
    if (radix == 16 && is_hex(c)) {
      digit = hex_value(c);
    } else if (radix == 10 && is_digit(c)) {
      digit = c - '0';
    } else if (radix == 8 && c >= '0' && c <= '7') {
      digit = c - '0';
    } else {
      return std::nullopt;
    }
    value = std::min(value * radix + digit, kCap);
  }
  return value;
}

// True when the last label of a domain is a number, which makes the whole
// host an IPv4 address (or a failure).
bool ends_in_a_number(std::string_view s) {
  auto parts = split_dots(s);
  if (parts.back().empty()) {
    if (parts.size() == 1) return false;
    parts.pop_back();
  }
  const std::string_view last = parts.back();
  if (!last.empty() && std::all_of(last.begin(), last.end(), [](char c) { return is_digit(c); })) return true;
  return parse_ipv4_number(last).has_value();
}

std::optional<uint32_t> parse_ipv4(std::string_view s) {
  auto parts = split_dots(s);
  if (parts.back().empty() && parts.size() > 1) parts.pop_back();
  if (parts.size() > 4) return std::nullopt;
  std::vector<uint64_t> numbers;
  for (auto part : parts) {
    auto n = parse_ipv4_number(part);
    if (!n) return std::nullopt;
    numbers.push_back(*n);
  }
  for (size_t i = 0; i + 1 < numbers.size(); ++i) {
    if (numbers[i] > 255) return std::nullopt;
  }
  const uint64_t limit = uint64_t{1} << (8 * (5 - numbers.size()));
  if (numbers.back() >= limit) return std::nullopt;
  uint64_t address = numbers.back();
  for (size_t i = 0; i + 1 < numbers.size(); ++i) address += numbers[i] << (8 * (3 - i));
  return static_cast<uint32_t>(address);
}

std::optional<std::array<uint16_t, 8>> parse_ipv6(std::string_view s) {
  std::array<uint16_t, 8> address{};
  int piece = 0;
  int compress = -1;
  size_t p = 0;
  auto at = [&](size_t i) -> int { return i < s.size() ? static_cast<unsigned char>(s[i]) : kEof; };

  if (at(p) == ':') {
    if (at(p + 1) != ':') return std::nullopt;
    p += 2;
    ++piece;
    compress = piece;
  }
  while (at(p) != kEof) {
    if (piece == 8) return std::nullopt;
    if (at(p) == ':') {
      if (compress != -1) return std::nullopt;
      ++p;
      ++piece;
      compress = piece;
      continue;
    }
    unsigned value = 0;
    int length = 0;
    while (length < 4 && is_hex(at(p))) {
      value = value * 16 + hex_value(at(p));
      ++p;
      ++length;
    }
    if (at(p) == '.') {
      // An IPv4 address in the last two pieces.
      if (length == 0) return std::nullopt;
      p -= length;
      if (piece > 6) return std::nullopt;
      int numbers_seen = 0;
      while (at(p) != kEof) {
        int v4_piece = -1;
        if (numbers_seen > 0) {
          if (at(p) == '.' && numbers_seen < 4) {
            ++p;
          } else {
            return std::nullopt;
          }
        }
        if (!is_digit(at(p))) return std::nullopt;
        while (is_digit(at(p))) {
          const int number = at(p) - '0';
          if (v4_piece == -1) {
            v4_piece = number;
          } else if (v4_piece == 0) {
            return std::nullopt;
          } else {
            v4_piece = v4_piece * 10 + number;
          }
          if (v4_piece > 255) return std::nullopt;
          ++p;
        }
        address[piece] = static_cast<uint16_t>(address[piece] * 0x100 + v4_piece);
        ++numbers_seen;
        if (numbers_seen == 2 || numbers_seen == 4) ++piece;
      }
      if (numbers_seen != 4) return std::nullopt;
      break;
    } else if (at(p) == ':') {
      ++p;
      if (at(p) == kEof) return std::nullopt;
    } else if (at(p) != kEof) {
      return std::nullopt;
    }
    address[piece] = static_cast<uint16_t>(value);
    ++piece;
  }
  if (compress != -1) {
    int swaps = piece - compress;
    piece = 7;
    while (piece != 0 && swaps > 0) {
      std::swap(address[piece], address[compress + swaps - 1]);
      --piece;
      --swaps;
    }
  } else if (piece != 8) {
    return std::nullopt;
  }
  return address;
}

std::string serialize_ipv4(uint32_t address) {
  std::string out;
  for (int i = 3; i >= 0; --i) {
    out += std::to_string((address >> (8 * i)) & 0xFF);
    if (i) out += '.';
  }
  return out;
}

std::string serialize_ipv6(const std::array<uint16_t, 8>& address) {
  // The first longest run of two or more zero pieces becomes "::".
  int compress = -1, best = 1;
  for (int i = 0; i < 8;) {
    if (address[i] != 0) {
      ++i;
      continue;
    }
    int j = i;
    while (j < 8 && address[j] == 0) ++j;
    if (j - i > best) {
      best = j - i;
      compress = i;
    }
    i = j;
  }
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out = "[";
  bool ignore_zero = false;
  for (int i = 0; i < 8; ++i) {
    if (ignore_zero && address[i] == 0) continue;
    ignore_zero = false;
    if (compress == i) {
      out += (i == 0) ? "::" : ":";
      ignore_zero = true;
      continue;
    }
    std::string piece;
    unsigned v = address[i];
    do {
      piece.insert(piece.begin(), kHex[v & 0xF]);
      v >>= 4;
    } while (v);
    out += piece;
    if (i != 7) out += ':';
  }
  out += ']';
  return out;
}

bool is_forbidden_host_char(unsigned char c) {
  switch (c) {
    case 0x00: case '\t': case '\n': case '\r': case ' ': case '#': case '/': case ':': case '<':
    case '>': case '?': case '@': case '[': case '\\': case ']': case '^': case '|':
      return true;
    default:
      return false;
  }
}

bool is_forbidden_domain_char(unsigned char c) {
  return is_forbidden_host_char(c) || c <= 0x1F || c == '%' || c == 0x7F;
}

bool needs_idna(std::string_view domain) {
  for (char c : domain) {
    if (static_cast<unsigned char>(c) >= 0x80) return true;
  }
  for (auto label : split_dots(domain)) {
    if (label.size() >= 4 && ascii_lower(label[0]) == 'x' && ascii_lower(label[1]) == 'n' && label[2] == '-' &&
        label[3] == '-')
      return true;
  }
  return false;
}

// UTS #46 to-ASCII in its non-transitional form through libidn2, which also
// applies the IDNA2008 rules (label length, hyphens, symbols): a little
// stricter than the browsers' settings. Nullopt when refused.
std::optional<std::string> idna_to_ascii(std::string_view domain) {
  if (!needs_idna(domain)) return ascii_lower(domain);
  const std::string input(domain);
  if (input.find('\0') != std::string::npos) return std::nullopt;
  char* raw = nullptr;
  const int rc = idn2_lookup_u8(reinterpret_cast<const uint8_t*>(input.c_str()), reinterpret_cast<uint8_t**>(&raw),
                                IDN2_NONTRANSITIONAL | IDN2_NFC_INPUT);
  std::unique_ptr<char, decltype(&idn2_free)> owned(raw, &idn2_free);
  if (rc != IDN2_OK || raw == nullptr) return std::nullopt;
  return std::string(raw);
}

// The domain in ASCII, or why it has none. With the browsers' settings,
// to-ASCII carries ASCII symbols such as a space or "<" through unchanged and
// the URL rules then refuse them as forbidden domain characters; libidn2
// refuses a label that holds one outright. So when libidn2 refuses a domain
// that holds forbidden characters, the rest of the domain decides the reason.
Result<std::string, UrlError> domain_to_ascii(std::string_view domain) {
  if (auto ascii = idna_to_ascii(domain)) {
    if (ascii->empty()) return UrlError::InvalidInternationalDomainName;
    return std::move(*ascii);
  }
  std::string rest;
  for (char c : domain) {
    if (!is_forbidden_domain_char(static_cast<unsigned char>(c))) rest += c;
  }
  if (rest.size() != domain.size()) {
    auto without = idna_to_ascii(rest);
    if (without && !without->empty()) return UrlError::InvalidDomainCharacter;
  }
  return UrlError::InvalidInternationalDomainName;
}

struct Host {
  HostKind kind = HostKind::None;
  std::string text;
  uint32_t ipv4 = 0;
  std::array<uint16_t, 8> ipv6{};
};

Result<Host, UrlError> parse_host(std::string_view input, bool opaque) {
  Host host;
  if (!input.empty() && input.front() == '[') {
    if (input.back() != ']' || input.size() < 2) return UrlError::InvalidIpv6Address;
    auto address = parse_ipv6(input.substr(1, input.size() - 2));
    if (!address) return UrlError::InvalidIpv6Address;
    host.kind = HostKind::Ipv6;
    host.ipv6 = *address;
    return host;
  }
  if (opaque) {
    for (char c : input) {
      if (is_forbidden_host_char(static_cast<unsigned char>(c))) return UrlError::InvalidDomainCharacter;
    }
    host.kind = input.empty() ? HostKind::Empty : HostKind::Opaque;
    for (char c : input) append_encoded(host.text, static_cast<unsigned char>(c), EncodeSet::C0Control);
    return host;
  }
  const std::string domain = lossy_utf8(percent_decode(input));
  auto ascii = domain_to_ascii(domain);
  if (!ascii) return ascii.error();
  for (char c : *ascii) {
    if (is_forbidden_domain_char(static_cast<unsigned char>(c))) return UrlError::InvalidDomainCharacter;
  }
  if (ends_in_a_number(*ascii)) {
    auto address = parse_ipv4(*ascii);
    if (!address) return UrlError::InvalidIpv4Address;
    host.kind = HostKind::Ipv4;
    host.ipv4 = *address;
    return host;
  }
  host.kind = HostKind::Domain;
  host.text = std::move(*ascii);
  return host;
}

bool is_windows_drive_letter(std::string_view s) {
  return s.size() == 2 && is_alpha(s[0]) && (s[1] == ':' || s[1] == '|');
}
bool is_normalized_windows_drive_letter(std::string_view s) { return s.size() == 2 && is_alpha(s[0]) && s[1] == ':'; }

bool is_single_dot(std::string_view s) { return s == "." || ascii_lower(s) == "%2e"; }
bool is_double_dot(std::string_view s) {
  const std::string l = ascii_lower(s);
  return l == ".." || l == ".%2e" || l == "%2e." || l == "%2e%2e";
}

}  // namespace

std::string percent_decode(std::string_view in) {
  std::string out;
  out.reserve(in.size());
  for (size_t i = 0; i < in.size(); ++i) {
    if (in[i] == '%' && i + 2 < in.size() && is_hex(in[i + 1]) && is_hex(in[i + 2])) {
      out += static_cast<char>(hex_value(in[i + 1]) * 16 + hex_value(in[i + 2]));
      i += 2;
    } else {
      out += in[i];
    }
  }
  return out;
}

// The parser's state machine, one state per step of the URL parsing rules,
// run without a base URL and without a state override.
class UrlParser {
 public:
  explicit UrlParser(std::string_view raw) {
    // Leading and trailing C0 controls and spaces go, and so do tabs and
    // newlines anywhere; ill-formed UTF-8 is read as U+FFFD.
    size_t begin = 0, end = raw.size();
    while (begin < end && static_cast<unsigned char>(raw[begin]) <= 0x20) ++begin;
    while (end > begin && static_cast<unsigned char>(raw[end - 1]) <= 0x20) --end;
    std::string cleaned;
    for (size_t i = begin; i < end; ++i) {
      if (raw[i] != '\t' && raw[i] != '\n' && raw[i] != '\r') cleaned += raw[i];
    }
    input_ = lossy_utf8(cleaned);
  }

  Result<Url, UrlError> run();

 private:
  enum class State {
    SchemeStart,
    Scheme,
    NoScheme,
    SpecialAuthoritySlashes,
    SpecialAuthorityIgnoreSlashes,
    PathOrAuthority,
    Authority,
    Host,
    Port,
    File,
    FileSlash,
    FileHost,
    PathStart,
    Path,
    OpaquePath,
    Query,
    Fragment,
  };

  int at(std::ptrdiff_t i) const {
    return (i >= 0 && static_cast<size_t>(i) < input_.size()) ? static_cast<unsigned char>(input_[i]) : kEof;
  }
  bool special() const { return is_special_scheme(url_.scheme_); }
  void set_host(Host host) {
    url_.host_kind_ = host.kind;
    url_.host_text_ = std::move(host.text);
    url_.ipv4_ = host.ipv4;
    url_.ipv6_ = host.ipv6;
  }
  void shorten_path() {
    auto& path = url_.path_segments_;
    if (url_.scheme_ == "file" && path.size() == 1 && is_normalized_windows_drive_letter(path[0])) return;
    if (!path.empty()) path.pop_back();
  }

  std::string input_;
  Url url_;
};

Result<Url, UrlError> UrlParser::run() {
  State state = State::SchemeStart;
  std::string buffer;
  bool at_sign_seen = false, inside_brackets = false, password_token_seen = false;
  std::ptrdiff_t p = 0;
  const auto size = static_cast<std::ptrdiff_t>(input_.size());

  while (true) {
    const int c = at(p);
    switch (state) {
      case State::SchemeStart:
        if (is_alpha(c)) {
          buffer += ascii_lower(static_cast<char>(c));
          state = State::Scheme;
        } else {
          state = State::NoScheme;
          --p;
        }
        break;

      case State::Scheme:
        if (is_alnum(c) || c == '+' || c == '-' || c == '.') {
          buffer += ascii_lower(static_cast<char>(c));
        } else if (c == ':') {
          url_.scheme_ = std::move(buffer);
          buffer.clear();
          if (url_.scheme_ == "file") {
            state = State::File;
          } else if (special()) {
            state = State::SpecialAuthoritySlashes;
          } else if (at(p + 1) == '/') {
            state = State::PathOrAuthority;
            ++p;
          } else {
            url_.opaque_path_ = std::string();
            state = State::OpaquePath;
          }
        } else {
          buffer.clear();
          state = State::NoScheme;
          p = -1;
        }
        break;

      case State::NoScheme:
        // Without a base URL nothing relative can be resolved.
        return UrlError::RelativeUrlWithoutBase;

      case State::SpecialAuthoritySlashes:
        if (c == '/' && at(p + 1) == '/') {
          state = State::SpecialAuthorityIgnoreSlashes;
          ++p;
        } else {
          state = State::SpecialAuthorityIgnoreSlashes;
          --p;
        }
        break;

      case State::SpecialAuthorityIgnoreSlashes:
        if (c != '/' && c != '\\') {
          state = State::Authority;
          --p;
        }
        break;

      case State::PathOrAuthority:
        if (c == '/') {
          state = State::Authority;
        } else {
          state = State::Path;
          --p;
        }
        break;

      case State::Authority:
        if (c == '@') {
          if (at_sign_seen) buffer.insert(0, "%40");
          at_sign_seen = true;
          for (char b : buffer) {
            if (b == ':' && !password_token_seen) {
              password_token_seen = true;
              continue;
            }
            append_encoded(password_token_seen ? url_.password_ : url_.username_, static_cast<unsigned char>(b),
                           EncodeSet::Userinfo);
          }
          buffer.clear();
        } else if (c == kEof || c == '/' || c == '?' || c == '#' || (special() && c == '\\')) {
          if (at_sign_seen && buffer.empty()) return UrlError::EmptyHost;
          p -= static_cast<std::ptrdiff_t>(buffer.size()) + 1;
          buffer.clear();
          state = State::Host;
        } else {
          buffer += static_cast<char>(c);
        }
        break;

      case State::Host:
        if (c == ':' && !inside_brackets) {
          if (buffer.empty()) return UrlError::EmptyHost;
          auto host = parse_host(buffer, !special());
          if (!host) return host.error();
          set_host(std::move(host.value()));
          buffer.clear();
          state = State::Port;
        } else if (c == kEof || c == '/' || c == '?' || c == '#' || (special() && c == '\\')) {
          --p;
          if (special() && buffer.empty()) return UrlError::EmptyHost;
          auto host = parse_host(buffer, !special());
          if (!host) return host.error();
          set_host(std::move(host.value()));
          buffer.clear();
          state = State::PathStart;
        } else {
          if (c == '[') inside_brackets = true;
          if (c == ']') inside_brackets = false;
          buffer += static_cast<char>(c);
        }
        break;

      case State::Port:
        if (is_digit(c)) {
          buffer += static_cast<char>(c);
        } else if (c == kEof || c == '/' || c == '?' || c == '#' || (special() && c == '\\')) {
          if (!buffer.empty()) {
            uint32_t port = 0;
            for (char d : buffer) {
              port = port * 10 + static_cast<uint32_t>(d - '0');
              if (port > 65535) return UrlError::InvalidPort;
            }
            if (static_cast<int>(port) == default_port(url_.scheme_)) {
              url_.port_.reset();
            } else {
              url_.port_ = static_cast<uint16_t>(port);
            }
            buffer.clear();
          }
          state = State::PathStart;
          --p;
        } else {
          return UrlError::InvalidPort;
        }
        break;

      case State::File:
        url_.scheme_ = "file";
        url_.host_kind_ = HostKind::Empty;
        url_.host_text_.clear();
        if (c == '/' || c == '\\') {
          state = State::FileSlash;
        } else {
          state = State::Path;
          --p;
        }
        break;

      case State::FileSlash:
        if (c == '/' || c == '\\') {
          state = State::FileHost;
        } else {
          state = State::Path;
          --p;
        }
        break;

      case State::FileHost:
        if (c == kEof || c == '/' || c == '\\' || c == '?' || c == '#') {
          --p;
          if (is_windows_drive_letter(buffer)) {
            // "file://C:/x" names a drive, not a host: the letter starts the path.
            state = State::Path;
          } else if (buffer.empty()) {
            url_.host_kind_ = HostKind::Empty;
            url_.host_text_.clear();
            state = State::PathStart;
          } else {
            auto host = parse_host(buffer, false);
            if (!host) return host.error();
            if (host->kind == HostKind::Domain && host->text == "localhost") {
              host->kind = HostKind::Empty;
              host->text.clear();
            }
            set_host(std::move(host.value()));
            buffer.clear();
            state = State::PathStart;
          }
        } else {
          buffer += static_cast<char>(c);
        }
        break;

      case State::PathStart:
        if (special()) {
          state = State::Path;
          if (c != '/' && c != '\\') --p;
        } else if (c == '?') {
          url_.query_ = std::string();
          state = State::Query;
        } else if (c == '#') {
          url_.fragment_ = std::string();
          state = State::Fragment;
        } else if (c != kEof) {
          state = State::Path;
          if (c != '/') --p;
        }
        break;

      case State::Path: {
        const bool slash = c == '/' || (special() && c == '\\');
        if (c == kEof || slash || c == '?' || c == '#') {
          auto& path = url_.path_segments_;
          if (is_double_dot(buffer)) {
            shorten_path();
            if (!slash) path.emplace_back();
          } else if (is_single_dot(buffer) && !slash) {
            path.emplace_back();
          } else if (!is_single_dot(buffer)) {
            if (url_.scheme_ == "file" && path.empty() && is_windows_drive_letter(buffer)) buffer[1] = ':';
            path.push_back(buffer);
          }
          buffer.clear();
          if (c == '?') {
            url_.query_ = std::string();
            state = State::Query;
          } else if (c == '#') {
            url_.fragment_ = std::string();
            state = State::Fragment;
          }
        } else {
          append_encoded(buffer, static_cast<unsigned char>(c), EncodeSet::Path);
        }
        break;
      }

      case State::OpaquePath:
        if (c == '?') {
          url_.query_ = std::string();
          state = State::Query;
        } else if (c == '#') {
          url_.fragment_ = std::string();
          state = State::Fragment;
        } else if (c != kEof) {
          append_encoded(*url_.opaque_path_, static_cast<unsigned char>(c), EncodeSet::C0Control);
        }
        break;

      case State::Query:
        if (c == '#' || c == kEof) {
          const EncodeSet set = special() ? EncodeSet::SpecialQuery : EncodeSet::Query;
          for (char b : buffer) append_encoded(*url_.query_, static_cast<unsigned char>(b), set);
          buffer.clear();
          if (c == '#') {
            url_.fragment_ = std::string();
            state = State::Fragment;
          }
        } else {
          buffer += static_cast<char>(c);
        }
        break;

      case State::Fragment:
        if (c != kEof) append_encoded(*url_.fragment_, static_cast<unsigned char>(c), EncodeSet::Fragment);
        break;
    }
    if (p >= size) break;
    ++p;
  }
  return std::move(url_);
}

Result<Url, UrlError> Url::parse(std::string_view input) { return UrlParser(input).run(); }

bool Url::is_special() const { return is_special_scheme(scheme_); }

std::string Url::hostname() const {
  switch (host_kind_) {
    case HostKind::None:
    case HostKind::Empty:
      return std::string();
    case HostKind::Ipv4:
      return serialize_ipv4(ipv4_);
    case HostKind::Ipv6:
      return serialize_ipv6(ipv6_);
    case HostKind::Domain:
    case HostKind::Opaque:
      return host_text_;
  }
  return std::string();
}

std::optional<uint32_t> Url::ipv4() const {
  if (host_kind_ != HostKind::Ipv4) return std::nullopt;
  return ipv4_;
}

std::optional<std::array<uint16_t, 8>> Url::ipv6() const {
  if (host_kind_ != HostKind::Ipv6) return std::nullopt;
  return ipv6_;
}

std::string Url::path() const {
  if (opaque_path_) return *opaque_path_;
  std::string out;
  for (const auto& segment : path_segments_) {
    out += '/';
    out += segment;
  }
  return out;
}

std::string Url::host() const {
  std::string out = hostname();
  if (port_) out += ":" + std::to_string(*port_);
  return out;
}

std::string Url::search() const { return (query_ && !query_->empty()) ? "?" + *query_ : std::string(); }

std::string Url::hash() const { return (fragment_ && !fragment_->empty()) ? "#" + *fragment_ : std::string(); }

std::string Url::href() const {
  std::string out = scheme_ + ":";
  if (host_kind_ != HostKind::None) {
    out += "//";
    if (!username_.empty() || !password_.empty()) {
      out += username_;
      if (!password_.empty()) out += ":" + password_;
      out += '@';
    }
    out += host();
  } else if (!opaque_path_ && path_segments_.size() > 1 && path_segments_[0].empty()) {
    // Keeps "web+demo:/.//x" from reading back as a host.
    out += "/.";
  }
  out += path();
  if (query_) out += "?" + *query_;
  if (fragment_) out += "#" + *fragment_;
  return out;
}

namespace {

// The password of a text shaped like "scheme://user:password@..." that is no
// URL to the parser, or a URL without a password ("https://bob:2024#x@host"
// is host bob, port 2024 and a fragment): "***" stands for all that is
// between the ":" after the user name and the last "@". The user name is what
// follows the scheme and its slashes, up to the first ":", and holds no slash,
// "?" or "#" (then that ":" is in the path, query or fragment). A text
// without such a shape, or with nothing between ":" and "@", is unchanged.
std::string with_shaped_password_hidden(std::string_view text) {
  size_t start = 0;
  if (const size_t colon = text.find(':'); colon != std::string_view::npos && colon > 0) {
    const std::string_view scheme = text.substr(0, colon);
    const auto scheme_char = [](char c) { return is_alnum(c) || c == '+' || c == '-' || c == '.'; };
    if (is_alpha(scheme[0]) && std::all_of(scheme.begin(), scheme.end(), scheme_char)) start = colon + 1;
  }
  while (start < text.size() && (text[start] == '/' || text[start] == '\\')) ++start;
  const size_t colon = text.find_first_of(":/\\?#", start);
  const size_t at = text.rfind('@');
  if (colon == std::string_view::npos || text[colon] != ':' || at == std::string_view::npos || at <= colon + 1)
    return std::string(text);
  return std::string(text.substr(0, colon + 1)) + "***" + std::string(text.substr(at));
}

}  // namespace

std::string with_password_hidden(std::string_view text) {
  const auto url = Url::parse(text);
  if (!url.ok() || url->password().empty()) return with_shaped_password_hidden(text);
  // The password as written: in the authority (after the scheme's ":" and its
  // slashes, up to the path, query or fragment), between the first ":" and
  // the last "@".
  const bool special = url->is_special();
  const auto slash = [&](char c) { return c == '/' || (special && c == '\\'); };
  size_t start = text.find(':') + 1;
  while (start < text.size() && slash(text[start])) ++start;
  size_t end = start;
  while (end < text.size() && !slash(text[end]) && text[end] != '?' && text[end] != '#') ++end;
  const std::string_view authority = text.substr(start, end - start);
  const size_t at = authority.rfind('@');
  const size_t colon = at == std::string_view::npos ? at : authority.substr(0, at).find(':');
  // Not found where the parser found it: nothing of the text is shown.
  if (colon == std::string_view::npos) return "***";
  return std::string(text.substr(0, start + colon + 1)) + "***" + std::string(text.substr(start + at));
}

}  // namespace plx::platform
