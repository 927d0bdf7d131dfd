#include "platform/url.h"

#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace plx::platform {
namespace {

// ---------------------------------------------------------------------------
// The web platform's URL conformance data (tests/testdata/urltestdata.json).
//
// Our parser takes no base URL, so a case is used when it does not depend on
// its base: the input (after the parser's own trimming of C0 controls and
// spaces and removal of tabs and newlines) starts with the http or https
// scheme, and either there is no base, the base has another scheme, or the
// scheme is followed by two slashes (in either direction), which starts an
// authority whatever the base. Every case that expects a failure is used as
// well: a failure with a base is a failure without one.

struct ConformanceCase {
  std::string input;
  std::string base;
  bool failure = false;
  nlohmann::json expected;
};

std::string preprocess(const std::string& raw) {
  size_t begin = 0, end = raw.size();
  while (begin < end && static_cast<unsigned char>(raw[begin]) <= 0x20) ++begin;
  while (end > begin && static_cast<unsigned char>(raw[end - 1]) <= 0x20) --end;
  std::string out;
  for (size_t i = begin; i < end; ++i) {
    if (raw[i] != '\t' && raw[i] != '\n' && raw[i] != '\r') out += raw[i];
  }
  return out;
}

// The lower-cased scheme at the start of `text`, or nullopt without one.
std::optional<std::string> leading_scheme(const std::string& text) {
  if (text.empty() || !std::isalpha(static_cast<unsigned char>(text[0]))) return std::nullopt;
  size_t i = 1;
  while (i < text.size() && (std::isalnum(static_cast<unsigned char>(text[i])) || text[i] == '+' || text[i] == '-' ||
                             text[i] == '.'))
    ++i;
  if (i == text.size() || text[i] != ':') return std::nullopt;
  std::string scheme = text.substr(0, i);
  for (char& c : scheme) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return scheme;
}

bool is_absolute_http_input(const std::string& raw_input, const nlohmann::json& base) {
  const std::string input = preprocess(raw_input);
  const auto scheme = leading_scheme(input);
  if (!scheme || (*scheme != "http" && *scheme != "https")) return false;
  if (base.is_null()) return true;
  if (leading_scheme(base.get<std::string>()) != scheme) return true;
  const std::string rest = input.substr(scheme->size() + 1);
  auto slash = [](char c) { return c == '/' || c == '\\'; };
  return rest.size() >= 2 && slash(rest[0]) && slash(rest[1]);
}

// The data holds JavaScript strings, some with lone UTF-16 surrogates. A
// browser turns each into U+FFFD before parsing; do the same in the JSON text
// so that the JSON reader accepts it.
std::string replace_lone_surrogates(const std::string& text) {
  auto surrogate_at = [&](size_t i, char lo, char hi) {
    if (i + 6 > text.size() || text[i] != '\\' || text[i + 1] != 'u') return false;
    const char a = static_cast<char>(std::toupper(static_cast<unsigned char>(text[i + 2])));
    const char b = static_cast<char>(std::toupper(static_cast<unsigned char>(text[i + 3])));
    return a == 'D' && b >= lo && b <= hi;
  };
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\') {
      out += text[i];
      continue;
    }
    if (surrogate_at(i, '8', 'B') && surrogate_at(i + 6, 'C', 'F')) {
      out.append(text, i, 12);
      i += 11;
    } else if (surrogate_at(i, '8', 'F')) {
      out += "\\uFFFD";
      i += 5;
    } else {
      out.append(text, i, 2);  // any other escape, "\\\\" included
      ++i;
    }
  }
  return out;
}

const std::vector<ConformanceCase>& conformance_cases() {
  static const std::vector<ConformanceCase> cases = [] {
    std::ifstream file(std::string(PLX_TESTDATA_DIR) + "/urltestdata.json", std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    const auto data = nlohmann::json::parse(replace_lone_surrogates(text));
    std::vector<ConformanceCase> out;
    for (const auto& item : data) {
      if (!item.is_object()) continue;  // section comments
      ConformanceCase c;
      c.input = item.at("input").get<std::string>();
      c.base = item.at("base").is_null() ? "(none)" : item.at("base").get<std::string>();
      c.failure = item.value("failure", false);
      c.expected = item;
      if (c.failure || is_absolute_http_input(c.input, item.at("base"))) out.push_back(std::move(c));
    }
    return out;
  }();
  return cases;
}

// Domains go through libidn2, whose UTS #46 processing also applies the
// IDNA2008 rules: it refuses symbols such as U+2603 (SNOWMAN) that browsers
// accept. These inputs are refused as international domain names.
bool idna2008_refuses(const std::string& input) { return input == "https://%e2%98%83"; }

TEST(UrlConformance, AbsoluteHttpAndHttpsInputsParseAsBrowsersDo) {
  size_t checked = 0;
  for (const auto& c : conformance_cases()) {
    if (c.failure) continue;
    SCOPED_TRACE("input: " + nlohmann::json(c.input).dump() + " base: " + c.base);
    auto url = Url::parse(c.input);
    if (idna2008_refuses(c.input)) {
      ASSERT_FALSE(url.ok());
      EXPECT_EQ(url.error(), UrlError::InvalidInternationalDomainName);
      continue;
    }
    if (!url.ok()) {
      ADD_FAILURE() << "refused: " << url_error_text(url.error());
      continue;
    }
    EXPECT_EQ(url->href(), c.expected.at("href").get<std::string>());
    EXPECT_EQ(url->protocol(), c.expected.at("protocol").get<std::string>());
    EXPECT_EQ(url->username(), c.expected.at("username").get<std::string>());
    EXPECT_EQ(url->password(), c.expected.at("password").get<std::string>());
    EXPECT_EQ(url->host(), c.expected.at("host").get<std::string>());
    EXPECT_EQ(url->hostname(), c.expected.at("hostname").get<std::string>());
    EXPECT_EQ(url->port_text(), c.expected.at("port").get<std::string>());
    EXPECT_EQ(url->pathname(), c.expected.at("pathname").get<std::string>());
    EXPECT_EQ(url->search(), c.expected.at("search").get<std::string>());
    EXPECT_EQ(url->hash(), c.expected.at("hash").get<std::string>());
    ++checked;
  }
  EXPECT_GT(checked, 0u) << "no usable cases: is the data file there?";
}

TEST(UrlConformance, FailureCasesFail) {
  size_t checked = 0;
  for (const auto& c : conformance_cases()) {
    if (!c.failure) continue;
    SCOPED_TRACE("input: " + nlohmann::json(c.input).dump() + " base: " + c.base);
    auto url = Url::parse(c.input);
    EXPECT_FALSE(url.ok()) << "parsed as " << url->href();
    ++checked;
  }
  EXPECT_GT(checked, 0u) << "no usable cases: is the data file there?";
}

// ---------------------------------------------------------------------------
// The parser's reasons, which the configuration shows to the user.

struct ReasonCase {
  std::string input;
  UrlError reason;
};

TEST(UrlParse, RefusesWithTheReasonOfTheFirstFault) {
  const std::vector<ReasonCase> cases = {
      {"", UrlError::RelativeUrlWithoutBase},
      {"pellix.example", UrlError::RelativeUrlWithoutBase},
      {"/api/v1", UrlError::RelativeUrlWithoutBase},
      {"1https://pellix.example", UrlError::RelativeUrlWithoutBase},
      {"https://", UrlError::EmptyHost},
      {"https://user@/", UrlError::EmptyHost},
      {"https://:443/", UrlError::EmptyHost},
      {"ssh://:22", UrlError::EmptyHost},
      {"https://pellix.example:65536", UrlError::InvalidPort},
      {"https://pellix.example:44x", UrlError::InvalidPort},
      {"https://pellix.example:-1", UrlError::InvalidPort},
      {"https://1.2.3.256/", UrlError::InvalidIpv4Address},
      {"https://pellix.123", UrlError::InvalidIpv4Address},
      {"https://pellix.0x", UrlError::InvalidIpv4Address},
      {"https://[::1", UrlError::InvalidIpv6Address},
      {"https://[1:2:3]/", UrlError::InvalidIpv6Address},
      {"https://[::1]x/", UrlError::InvalidIpv6Address},
      {"https://pellix example", UrlError::InvalidDomainCharacter},
      {"https://pellix%2Fexample", UrlError::InvalidDomainCharacter},
      {"https://pellix|example", UrlError::InvalidDomainCharacter},
      {"ssh://a<b/", UrlError::InvalidDomainCharacter},
      // In an international name too: the character is the fault, not the name.
      {"https://b\xC3\xBC cher.example", UrlError::InvalidDomainCharacter},
      {"https://b\xC3\xBC%25cher.example", UrlError::InvalidDomainCharacter},
      {"https://b\xC3\xBC%00cher.example", UrlError::InvalidDomainCharacter},
      {"https://xn--<.example", UrlError::InvalidInternationalDomainName},  // broken either way
      {"https://xn--/", UrlError::InvalidInternationalDomainName},
      {"https://\xFF/", UrlError::InvalidInternationalDomainName},  // ill-formed UTF-8 reads as U+FFFD
      {"https://%C2%AD/", UrlError::InvalidInternationalDomainName},  // maps to nothing
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("input: " + c.input);
    auto url = Url::parse(c.input);
    ASSERT_FALSE(url.ok()) << "parsed as " << url->href();
    EXPECT_EQ(url.error(), c.reason) << url_error_text(url.error());
  }
}

// ---------------------------------------------------------------------------
// What the configuration reads besides the browser texts.

TEST(UrlParse, TellsAnEmptyQueryOrFragmentFromNone) {
  auto plain = Url::parse("https://pellix.example");
  ASSERT_TRUE(plain.ok());
  EXPECT_FALSE(plain->query().has_value());
  EXPECT_FALSE(plain->fragment().has_value());
  EXPECT_EQ(plain->path(), "/");

  auto empty = Url::parse("https://pellix.example/?#");
  ASSERT_TRUE(empty.ok());
  EXPECT_EQ(empty->query(), std::optional<std::string>(""));
  EXPECT_EQ(empty->fragment(), std::optional<std::string>(""));
  EXPECT_EQ(empty->search(), "");
  EXPECT_EQ(empty->hash(), "");
  EXPECT_EQ(empty->href(), "https://pellix.example/?#");
}

TEST(UrlParse, GivesTheHostKindAndAddresses) {
  auto v4 = Url::parse("http://0177.0.0.1:8080");
  ASSERT_TRUE(v4.ok());
  EXPECT_EQ(v4->host_kind(), HostKind::Ipv4);
  EXPECT_EQ(v4->ipv4(), std::optional<uint32_t>(0x7F000001));
  EXPECT_EQ(v4->host(), "127.0.0.1:8080");

  auto v6 = Url::parse("http://[0:0::1]/");
  ASSERT_TRUE(v6.ok());
  EXPECT_EQ(v6->host_kind(), HostKind::Ipv6);
  EXPECT_EQ(v6->ipv6(), (std::optional<std::array<uint16_t, 8>>({0, 0, 0, 0, 0, 0, 0, 1})));
  EXPECT_EQ(v6->hostname(), "[::1]");
  EXPECT_FALSE(v6->ipv4().has_value());

  auto mapped = Url::parse("http://[::ffff:127.0.0.1]/");
  ASSERT_TRUE(mapped.ok());
  EXPECT_EQ(mapped->hostname(), "[::ffff:7f00:1]");

  auto domain = Url::parse("https://B\xC3\xBC" "cher.Example/");
  ASSERT_TRUE(domain.ok());
  EXPECT_EQ(domain->host_kind(), HostKind::Domain);
  EXPECT_EQ(domain->hostname(), "xn--bcher-kva.example");

  auto opaque = Url::parse("mailto:someone");
  ASSERT_TRUE(opaque.ok());
  EXPECT_EQ(opaque->host_kind(), HostKind::None);
  EXPECT_TRUE(opaque->has_opaque_path());
  EXPECT_EQ(opaque->path(), "someone");

  auto no_path = Url::parse("ssh://pellix.example");
  ASSERT_TRUE(no_path.ok());
  EXPECT_EQ(no_path->host_kind(), HostKind::Opaque);
  EXPECT_FALSE(no_path->has_opaque_path());
  EXPECT_EQ(no_path->path(), "");
}

TEST(UrlParse, KeepsBytesTheInputDoesNotSpellOut) {
  // A NUL inside the text is data, not its end; ill-formed UTF-8 becomes U+FFFD.
  auto url = Url::parse(std::string("https://pellix.example/a\0b\xFF", 27));
  ASSERT_TRUE(url.ok());
  EXPECT_EQ(url->path(), "/a%00b%EF%BF%BD");
}

TEST(UrlPassword, IsHiddenWhereItIsWrittenAndNothingElseChanges) {
  const std::pair<std::string, std::string> cases[] = {
      {"https://alice:s3cret@pellix.dev", "https://alice:***@pellix.dev"},
      {"https://alice:s3cret@pellix.dev/x?q=a:b@c#f", "https://alice:***@pellix.dev/x?q=a:b@c#f"},
      {"HTTPS://alice:p@ss:w@rd@Pellix.Dev:8443", "HTTPS://alice:***@Pellix.Dev:8443"},  // the last "@" ends it
      {"https:alice:pw@pellix.dev", "https:alice:***@pellix.dev"},
      {"https:\\\\alice:pw@pellix.dev\\x", "https:\\\\alice:***@pellix.dev\\x"},
      {"ssh://git:pw@pellix.dev", "ssh://git:***@pellix.dev"},
      {"https://:pw@pellix.dev", "https://:***@pellix.dev"},
      // Nothing to hide: no password, or not a URL at all.
      {"https://alice@pellix.dev", "https://alice@pellix.dev"},
      {"https://alice:@pellix.dev", "https://alice:@pellix.dev"},
      {"https://pellix.dev/a:b@c", "https://pellix.dev/a:b@c"},
      {"pellix.dev", "pellix.dev"},
      {"alice:pw@pellix.dev", "alice:pw@pellix.dev"},
      {"", ""},
  };
  for (const auto& [text, shown] : cases) EXPECT_EQ(with_password_hidden(text), shown) << text;
}

TEST(UrlPassword, IsHiddenAlsoWhereTheParserFindsNone) {
  const std::pair<std::string, std::string> cases[] = {
      // Not URLs: a "#" or "/" in the password, a port out of range.
      {"https://alice:pa#ss@pellix.dev", "https://alice:***@pellix.dev"},
      {"https://alice:se/cret@pellix.dev", "https://alice:***@pellix.dev"},
      {"https://alice:s3cret@pellix.dev:99999", "https://alice:***@pellix.dev:99999"},
      {"ssh://git:p/w@pellix.dev", "ssh://git:***@pellix.dev"},
      {" https://alice:pa#ss@pellix.dev/x", " https:***@pellix.dev/x"},  // no scheme: all before "@" is hidden
      {"//alice:pa#ss@pellix.dev", "//alice:***@pellix.dev"},
      // A URL, but of host bob with port 2024 and a fragment.
      {"https://bob:2024#Spring@pellix.dev", "https://bob:***@pellix.dev"},
      // No password shape: shown as it is.
      {"https://pellix.dev:8443/base", "https://pellix.dev:8443/base"},
      {"http://127.0.0.1:8080", "http://127.0.0.1:8080"},
      {"https://alice@pellix.dev:99999", "https://alice@pellix.dev:99999"},
      {"https://alice:@pellix.dev:99999", "https://alice:@pellix.dev:99999"},
      {"https://pellix.dev/a:b#c@d", "https://pellix.dev/a:b#c@d"},
      {"https://pellix.dev?a:b@c", "https://pellix.dev?a:b@c"},
      {"https://alice:s3cret", "https://alice:s3cret"},
  };
  for (const auto& [text, shown] : cases) EXPECT_EQ(with_password_hidden(text), shown) << text;
}

}  // namespace
}  // namespace plx::platform
