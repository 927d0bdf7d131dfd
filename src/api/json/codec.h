/*
 * Reads values of each supported kind from JSON text via TextReader or from a parsed JsonValue,
 * and writes them through JsonWriter. One Codec specialisation is chosen per type, and compound
 * codecs recurse into the Codec of their element, value or field type. Records rely on RecordInfo,
 * which checks a record's description at compile time and builds tables of per-field readers.
 * These tables are indexed by each field's position in the byte-sorted name list. Text errors go
 * through the reader's fail methods, while value errors throw ValueFailure with messages built in
 * the same shapes.
 */
#pragma once

// How each kind of value is read from text, read from a JsonValue and
// written. Internal to the JSON engine: use the entry points of record.h.
//
// Codec<T> has:
//   static std::string expected();                       // E of "invalid type: T, expected E"
//   static void read(TextReader&, T&);                   // from text, next token is the value
//   static void from_value(const JsonValue&, T&);        // throws ValueFailure
//   static void write(JsonWriter&, const T&);
//
// The readers from a JsonValue are templates over the value's type (always
// JsonValue) so that this header needs only its declaration: only the code
// that reads records from untyped values compiles the JSON library's own.

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "api/json/describe.h"
#include "api/json/reader.h"
#include "api/json/traits.h"
#include "api/json/value_fwd.h"
#include "api/json/writer.h"

namespace plx::api::json {

// Declared only, so using a type that has no specialisation below fails to compile.
template <class T>
struct Codec;

// "unknown variant `x`, expected ..." for a text naming no value of `wire`;
// a huge text is cut as platform::escaped_cut cuts ("`x...`... [N bytes in all]").
std::string unknown_variant(std::string_view got, const std::string_view* wire, std::size_t count);

// Every from_value path reports through here, so callers receive a ValueFailure holding the
// message.
[[noreturn]] inline void value_fail(std::string message) { throw ValueFailure{std::move(message)}; }
template <class J>
[[noreturn]] void value_invalid_type(const J& v, std::string_view expected) {
  // The result reads "invalid type: <description of v>, expected <E>", for example with E = "a
  // string" for a number handed to the string codec.
  value_fail("invalid type: " + describe_value(v) + ", expected " + std::string(expected));
}

// Makes a T the readers can fill (see JsonAccess).
template <class T>
T make_blank() {
  // Used where U may lack a usable default constructor. The optional and list codecs call it only
  // in that case when reading text, but always when reading from a value.
  return JsonAccess::make<T>();
}

// ---- text -------------------------------------------------------------------

template <>
struct Codec<std::string> {
  static std::string expected() { return "a string"; }
  static void read(TextReader& r, std::string& out) {
    // Checking the first character yields the invalid-type message for a non-string token, instead
    // of a failure from inside read_string.
    if (r.peek() != '"') r.fail_invalid_type("a string");
    // Cleared first so that text left in a reused `out` does not survive the read.
    out.clear();
    r.read_string(out);
  }
  template <class J>
  static void from_value(const J& v, std::string& out) {
    if (!v.is_string()) value_invalid_type(v, "a string");
    out = v.template get_ref<const std::string&>();
  }
  static void write(JsonWriter& w, const std::string& s) { w.string(s); }
};

// ---- booleans ---------------------------------------------------------------

template <>
struct Codec<bool> {
  static std::string expected() { return "a boolean"; }
  static void read(TextReader& r, bool& out) {
    // The first character picks the literal, bump consumes it, and ident checks the rest. "tru" or
    // "fals" therefore fails inside ident.
    int c = r.peek();
    if (c == 't') {
      r.bump();
      r.ident("rue");
      out = true;
    } else if (c == 'f') {
      r.bump();
      r.ident("alse");
      out = false;
    } else {
      r.fail_invalid_type("a boolean");
    }
  }
  template <class J>
  static void from_value(const J& v, bool& out) {
    if (!v.is_boolean()) value_invalid_type(v, "a boolean");
    out = v.template get<bool>();
  }
  static void write(JsonWriter& w, bool b) { w.boolean(b); }
};

// ---- integers ---------------------------------------------------------------

template <class I>
concept JsonInteger = std::is_integral_v<I> && !std::is_same_v<I, bool> && !std::is_same_v<I, char>;

// Checks a number against an integer kind; gives the message on failure.
template <class I>
std::optional<std::string> integer_from(const Number& n, std::string_view expected, bool nonzero, I& out) {
  // A float is a wrong type even when it is whole, such as 1.0. A whole number outside I's range
  // is a wrong value instead.
  if (n.kind == Number::Float)
    return "invalid type: " + describe_number(n) + ", expected " + std::string(expected);
  if (n.kind == Number::Unsigned) {
    // For example, 300 read into uint8_t gives n.u = 300 > 255, which is "invalid value". With the
    // nonzero flag set, 0 fails here too.
    if (n.u > static_cast<std::uint64_t>(std::numeric_limits<I>::max()) || (nonzero && n.u == 0))
      return "invalid value: " + describe_number(n) + ", expected " + std::string(expected);
    out = static_cast<I>(n.u);
    return std::nullopt;
  }
  if constexpr (std::is_signed_v<I>) {
    // For example, -200 into int8_t fails because -200 < -128.
    if (n.i >= static_cast<std::int64_t>(std::numeric_limits<I>::min())) {
      out = static_cast<I>(n.i);
      return std::nullopt;
    }
  }
  return "invalid value: " + describe_number(n) + ", expected " + std::string(expected);
}

template <class J>
std::optional<Number> number_of(const J& v) {
  Number n;
  switch (v.type()) {
    case J::value_t::number_unsigned:
      n.kind = Number::Unsigned;
      n.u = v.template get<std::uint64_t>();
      return n;
    case J::value_t::number_integer: {
      std::int64_t i = v.template get<std::int64_t>();
      // A nonnegative signed value becomes Unsigned, so the range check at the top of integer_from
      // covers it. A stored 5 becomes Unsigned 5.
      if (i >= 0) {
        n.kind = Number::Unsigned;
        n.u = static_cast<std::uint64_t>(i);
      } else {
        n.kind = Number::Signed;
        n.i = i;
      }
      return n;
    }
    case J::value_t::number_float:
      n.kind = Number::Float;
      n.f = v.template get<double>();
      return n;
    default:
      // Strings, booleans, null, arrays and objects give nullopt, which from_value reports as an
      // invalid type.
      return std::nullopt;
  }
}

template <class I, bool kNonZero>
struct IntegerCodec {
  static std::string expected() {
    if constexpr (kNonZero) {
      return "a nonzero u64";
    } else {
      // For example, sizeof(std::int32_t) * 8 = 32 gives "i32", and std::uint16_t gives "u16".
      return std::string(std::is_signed_v<I> ? "i" : "u") + std::to_string(sizeof(I) * 8);
    }
  }
  static void read(TextReader& r, I& out) {
    int c = r.peek();
    // Any token that cannot start a number is refused as a wrong type before read_number runs.
    if (c != '-' && (c < '0' || c > '9')) r.fail_invalid_type(expected());
    Number n = r.read_number();
    if (auto bad = integer_from(n, expected(), kNonZero, out)) r.fail(std::move(*bad));
  }
  template <class J>
  static void from_value(const J& v, I& out) {
    auto n = number_of(v);
    if (!n) value_invalid_type(v, expected());
    if (auto bad = integer_from(*n, expected(), kNonZero, out)) value_fail(std::move(*bad));
  }
};

template <JsonInteger I>
struct Codec<I> : IntegerCodec<I, false> {
  static void write(JsonWriter& w, I v) {
    if constexpr (std::is_signed_v<I>) w.sint(v);
    else w.uint(v);
  }
};

template <>
struct Codec<NonZeroU64> {
  using Base = IntegerCodec<std::uint64_t, true>;
  static std::string expected() { return Base::expected(); }
  // Reuses the u64 logic on `.value` with the nonzero flag set, so 0 fails with "invalid value:
  // ..., expected a nonzero u64".
  static void read(TextReader& r, NonZeroU64& out) { Base::read(r, out.value); }
  template <class J>
  static void from_value(const J& v, NonZeroU64& out) { Base::from_value(v, out.value); }
  static void write(JsonWriter& w, NonZeroU64 v) { w.uint(v.value); }
};

// ---- optional values: null reads as absent ----------------------------------

template <class U>
struct Codec<std::optional<U>> {
  // Null is accepted but not mentioned, so messages name only the inner type.
  static std::string expected() { return Codec<U>::expected(); }
  static void read(TextReader& r, std::optional<U>& out) {
    // Only a leading 'n' is treated as null, and ident then requires "ull". Any other token goes
    // to U's reader.
    if (r.peek() == 'n') {
      r.bump();
      r.ident("ull");
      out.reset();
      return;
    }
    // When U has a default constructor, it is built in place inside the optional. Otherwise a
    // blank is made and then moved in.
    if constexpr (std::is_default_constructible_v<U>) {
      out.emplace();
      Codec<U>::read(r, *out);
    } else {
      U value = make_blank<U>();
      Codec<U>::read(r, value);
      out.emplace(std::move(value));
    }
  }
  template <class J>
  static void from_value(const J& v, std::optional<U>& out) {
    if (v.is_null()) {
      out.reset();
      return;
    }
    U value = make_blank<U>();
    Codec<U>::from_value(v, value);
    out.emplace(std::move(value));
  }
  static void write(JsonWriter& w, const std::optional<U>& v) {
    // Absent values write null here. Whether the key is written at all is decided by the record's
    // write_field.
    if (v) Codec<U>::write(w, *v);
    else w.null();
  }
};

// ---- lists ------------------------------------------------------------------

template <class U>
struct Codec<std::vector<U>> {
  static std::string expected() { return "a sequence"; }
  static void read(TextReader& r, std::vector<U>& out) {
    if (r.peek() != '[') r.fail_invalid_type("a sequence");
    r.begin_array();
    // Reading into a reused vector replaces its contents rather than appending to them.
    out.clear();
    bool first = true;
    while (r.next_element(first)) {
      if constexpr (std::is_default_constructible_v<U>) {
        // emplace_back returns a reference to the new element, so each element is read in place.
        Codec<U>::read(r, out.emplace_back());
      } else {
        U value = make_blank<U>();
        Codec<U>::read(r, value);
        out.push_back(std::move(value));
      }
    }
    r.end_array();
  }
  template <class J>
  static void from_value(const J& v, std::vector<U>& out) {
    if (!v.is_array()) value_invalid_type(v, "a sequence");
    out.clear();
    for (const auto& e : v.template get_ref<const JsonArray&>()) {
      U value = make_blank<U>();
      Codec<U>::from_value(e, value);
      out.push_back(std::move(value));
    }
  }
  static void write(JsonWriter& w, const std::vector<U>& list) {
    w.begin_array();
    for (const auto& e : list) {
      // element() is called before each item, including the first.
      w.element();
      Codec<U>::write(w, e);
    }
    w.end_array();
  }
};

// ---- maps with text keys: a key given twice keeps its last value ------------

template <class V, class Cmp, class Alloc>
struct Codec<std::map<std::string, V, Cmp, Alloc>> {
  using Map = std::map<std::string, V, Cmp, Alloc>;
  static std::string expected() { return "a map"; }
  static void read(TextReader& r, Map& out) {
    if (r.peek() != '{') r.fail_invalid_type("a map");
    r.begin_object();
    // The loop has no closing call after it because next_key consumes the closing brace when it
    // returns false, as the enum reader also relies on.
    out.clear();
    bool first = true;
    std::string key;
    while (r.next_key(first)) {
      // The key buffer is reused across entries, so it is cleared before each read_string.
      key.clear();
      r.read_string(key);
      r.colon();
      V value = make_blank<V>();
      Codec<V>::read(r, value);
      out.insert_or_assign(key, std::move(value));
    }
  }
  template <class J>
  static void from_value(const J& v, Map& out) {
    if (!v.is_object()) value_invalid_type(v, "a map");
    out.clear();
    for (const auto& [k, e] : v.template get_ref<const JsonObject&>()) {
      V value = make_blank<V>();
      Codec<V>::from_value(e, value);
      out.insert_or_assign(k, std::move(value));
    }
  }
  static void write(JsonWriter& w, const Map& m) {
    w.begin_object();
    for (const auto& [k, e] : m) {
      w.key(k);
      Codec<V>::write(w, e);
    }
    w.end_object();
  }
};

// ---- untyped values ---------------------------------------------------------

template <>
struct Codec<JsonValue> {
  static std::string expected() { return "any valid JSON value"; }
  template <class Reader>
  static void read(Reader& r, JsonValue& out) { out = r.read_value(); }
  template <class J>
  static void from_value(const J& v, JsonValue& out) { out = v; }
  static void write(JsonWriter& w, const JsonValue& v) { w.value(v); }
};

// ---- wire enumerations ------------------------------------------------------

template <WireEnum E>
struct EnumCodec {
  // A reference to the traits' constexpr array, so no copy is made per codec.
  static constexpr auto& wire = EnumTraits<E>::wire;

  // Scans linearly and casts the matching index to E, which relies on enumerators numbered 0..n-1
  // in wire order. On a miss it returns E{}, which callers discard because they fail.
  static E match(std::string_view text, bool& ok) {
    for (std::size_t i = 0; i < wire.size(); ++i) {
      if (wire[i] == text) {
        ok = true;
        return static_cast<E>(i);
      }
    }
    ok = false;
    return E{};
  }
  static std::string unknown(std::string_view text) { return unknown_variant(text, wire.data(), wire.size()); }
};

template <WireEnum E>
struct Codec<E> {
  using Base = EnumCodec<E>;
  static std::string expected() { return "enum " + std::string(EnumTraits<E>::name); }

  // A JSON string holding a wire text, or the tagged form {"text": null}.
  static void read(TextReader& r, E& out) {
    int c = r.peek();
    std::string scratch;
    bool ok = false;
    if (c == '"') {
      // The returned view may point into `scratch`, so scratch must outlive `text`.
      std::string_view text = r.read_str(scratch);
      out = Base::match(text, ok);
      if (!ok) r.fail(Base::unknown(text));
      return;
    }
    // A negative peek means the input has ended.
    if (c < 0) r.fail_peeked("EOF while parsing a value");
    if (c != '{') r.fail_peeked("expected value");
    r.begin_object();
    c = r.peek();
    if (c < 0) r.fail_peeked("EOF while parsing a value");
    // An empty object `{}` is refused with "expected value".
    if (c == '}') r.fail_peeked("expected value");
    if (c != '"') r.fail_peeked("key must be a string");
    std::string_view text = r.read_str(scratch);
    out = Base::match(text, ok);
    if (!ok) r.fail(Base::unknown(text));
    r.colon();
    // The tagged form must carry null, as in {"open": null}. {"open": 1} fails with "expected
    // unit".
    if (r.peek() != 'n') r.fail_invalid_type("unit");
    r.bump();
    r.ident("ull");
    c = r.peek();
    if (c < 0) r.fail_peeked("EOF while parsing an object");
    if (c != '}') r.fail_peeked("expected value");
    // The checks just above guarantee that the next character is '}', which this call then
    // consumes.
    bool first = false;
    r.next_key(first);  // consumes the brace
  }

  template <class J>
  static void from_value(const J& v, E& out) {
    bool ok = false;
    if (v.is_string()) {
      const auto& text = v.template get_ref<const std::string&>();
      out = Base::match(text, ok);
      if (!ok) value_fail(Base::unknown(text));
      return;
    }
    if (v.is_object()) {
      const auto& members = v.template get_ref<const JsonObject&>();
      // Both {} and an object with two keys are refused, since only exactly one key names the
      // variant.
      if (members.size() != 1) value_fail("invalid value: map, expected map with a single key");
      const auto& [text, inner] = *members.begin();
      out = Base::match(text, ok);
      if (!ok) value_fail(Base::unknown(text));
      if (!inner.is_null()) value_invalid_type(inner, "unit");
      return;
    }
    // Numbers, booleans, null and arrays fall through to here.
    value_invalid_type(v, "string or map");
  }

  // Always writes the plain string form, never the tagged object.
  static void write(JsonWriter& w, E e) { w.string(wire_text(e)); }
};

// ---- constrained texts ------------------------------------------------------

template <ConstrainedText C>
  requires(!WireEnum<C>)
struct Codec<C> {
  static std::string expected() { return "a string"; }
  static void read(TextReader& r, C& out) {
    std::string text;
    Codec<std::string>::read(r, text);
    // parse validates the text. Its error message is passed on unchanged, and only a passing value
    // is moved into `out`.
    auto checked = C::parse(std::move(text));
    if (!checked.ok()) r.fail(std::move(checked).error());
    out = std::move(checked).value();
  }
  template <class J>
  static void from_value(const J& v, C& out) {
    std::string text;
    Codec<std::string>::from_value(v, text);
    auto checked = C::parse(std::move(text));
    if (!checked.ok()) value_fail(std::move(checked).error());
    out = std::move(checked).value();
  }
  static void write(JsonWriter& w, const C& c) { w.string(c.str()); }
};

// ---- records ----------------------------------------------------------------

template <class Rec>
concept DescribedRecord = requires {
  { RecordDesc<Rec>::name } -> std::convertible_to<std::string_view>;
  RecordDesc<Rec>::fields;
  { RecordDesc<Rec>::ops } -> std::convertible_to<Ops>;
};

template <class T>
struct IsOptional : std::false_type {};
template <class U>
struct IsOptional<std::optional<U>> : std::true_type {};

// Strings and JsonValue also provide empty() and begin(), so they are excluded explicitly to keep
// them out of the list presence kinds.
template <class T>
concept ListLike = requires(const T& t) {
  { t.empty() } -> std::convertible_to<bool>;
  t.begin();
} && !std::is_same_v<T, std::string> && !std::is_same_v<T, JsonValue>;

template <class Rec>
struct RecordInfo {
  using Desc = RecordDesc<Rec>;
  using Fields = std::remove_cvref_t<decltype(Desc::fields)>;
  static constexpr std::size_t K = std::tuple_size_v<Fields>;

  template <std::size_t I>
  using FieldAt = std::remove_cvref_t<std::tuple_element_t<I, Fields>>;
  template <std::size_t I>
  using ValueAt = typename FieldAt<I>::value_type;

  // Built at compile time in declaration order, which sorted() requires to be byte order.
  static constexpr std::array<std::string_view, K> names = []<std::size_t... I>(std::index_sequence<I...>) {
    return std::array<std::string_view, K>{std::get<I>(Desc::fields).name...};
  }(std::make_index_sequence<K>{});

  static constexpr std::array<Presence, K> presence = []<std::size_t... I>(std::index_sequence<I...>) {
    return std::array<Presence, K>{std::get<I>(Desc::fields).presence...};
  }(std::make_index_sequence<K>{});

  // The strict < also rejects duplicates. Names listed as "id", "id" fail because "id" < "id" is
  // false.
  static constexpr bool sorted() {
    for (std::size_t i = 1; i < K; ++i)
      if (!(names[i - 1] < names[i])) return false;
    return true;
  }

  template <std::size_t I>
  static constexpr bool kind_fits() {
    using T = ValueAt<I>;
    constexpr Presence p = std::get<I>(Desc::fields).presence;
    if constexpr (p == Presence::OptionalOmitted || p == Presence::OptionalNull) return IsOptional<T>::value;
    else if constexpr (p == Presence::ListOmittedWhenEmpty || p == Presence::RequiredList) return ListLike<T>;
    else return !IsOptional<T>::value;
  }
  static constexpr bool kinds_fit() {
    return []<std::size_t... I>(std::index_sequence<I...>) { return (kind_fits<I>() && ...); }(
        std::make_index_sequence<K>{});
  }

  template <std::size_t I>
  static constexpr bool member_of_record() {
    // Catches a field pointer that belongs to a different record than the one being described.
    return std::is_same_v<typename FieldAt<I>::record_type, Rec>;
  }
  static constexpr bool members_fit() {
    return []<std::size_t... I>(std::index_sequence<I...>) { return (member_of_record<I>() && ...); }(
        std::make_index_sequence<K>{});
  }

  // The limit exists because `seen` is a uint64_t holding one bit per field.
  static_assert(K <= 64, "a record has at most 64 fields");
  static_assert(sorted(), "record fields must be listed in byte order of their JSON names, each once");
  static_assert(kinds_fit(),
                "presence kind and member type disagree: optional kinds need std::optional<T>, list kinds a "
                "list or map, the others a plain value");
  static_assert(members_fit(), "every field must name a member of the described record");

  static int find(std::string_view key) {
    // Names are sorted: binary search.
    std::size_t lo = 0, hi = K;
    while (lo < hi) {
      // For example, with names {"id","kind","state"} and key "kind", lo = 0 and hi = 3 give mid =
      // 1. The compare returns 0, so the result is 1.
      std::size_t mid = (lo + hi) / 2;
      int c = names[mid].compare(key);
      if (c == 0) return static_cast<int>(mid);
      if (c < 0) lo = mid + 1;
      else hi = mid;
    }
    return -1;
  }

  static std::string array_text() {
    // For example, "struct Issue with 3 elements", or "1 element" when K is 1.
    return "struct " + std::string(Desc::name) + " with " + std::to_string(K) + (K == 1 ? " element" : " elements");
  }
  static bool required_key(Presence p) { return p == Presence::Required || p == Presence::RequiredList; }
  // OptionalNull may omit its key but not its array position.
  static bool required_element(Presence p) { return required_key(p) || p == Presence::OptionalNull; }
};

template <DescribedRecord Rec>
struct Codec<Rec> {
  using Info = RecordInfo<Rec>;
  using Desc = typename Info::Desc;
  static constexpr std::size_t K = Info::K;

  static std::string expected() { return "struct " + std::string(Desc::name); }

  // ---- from text

  template <std::size_t I>
  static void read_field(TextReader& r, Rec& rec) {
    constexpr auto member = std::get<I>(Desc::fields).member;
    Codec<typename Info::template ValueAt<I>>::read(r, rec.*member);
  }
  using TextFieldReader = void (*)(TextReader&, Rec&);
  // One typed reader per field position, built at compile time, so the runtime index that find
  // returns dispatches to the correct member type.
  static constexpr std::array<TextFieldReader, K> text_readers =
      []<std::size_t... I>(std::index_sequence<I...>) {
        return std::array<TextFieldReader, K>{&read_field<I>...};
      }(std::make_index_sequence<K>{});

  static void read(TextReader& r, Rec& rec) {
    int c = r.peek();
    if (c == '{') {
      read_object(r, rec);
    } else if (c == '[') {
      read_array(r, rec);
    } else {
      r.fail_invalid_type(expected());
    }
  }

  static void read_object(TextReader& r, Rec& rec) {
    r.begin_object();
    std::uint64_t seen = 0;
    bool first = true;
    std::string scratch;
    while (r.next_key(first)) {
      std::string_view key = r.read_member_name(scratch);
      int idx = Info::find(key);
      // Unknown keys are accepted, and their values are skipped whole.
      if (idx < 0) {
        r.colon();
        r.skip_value();
        continue;
      }
      // idx is below K, which is at most 64, so the shift stays in range.
      std::uint64_t bit = std::uint64_t{1} << idx;
      // A key that appears twice fails here on the text path. The value path has no such check.
      if (seen & bit) r.fail("duplicate field `" + std::string(Info::names[idx]) + "`");
      seen |= bit;
      r.colon();
      text_readers[static_cast<std::size_t>(idx)](r, rec);
    }
    // Only Required and RequiredList keys must be present. Other missing keys leave the member as
    // it was.
    for (std::size_t i = 0; i < K; ++i) {
      if (!(seen & (std::uint64_t{1} << i)) && Info::required_key(Info::presence[i]))
        r.fail("missing field `" + std::string(Info::names[i]) + "`");
    }
  }

  // Positions follow the sorted field order, not the order of the members in the struct.
  static void read_array(TextReader& r, Rec& rec) {
    r.begin_array();
    bool first = true;
    for (std::size_t i = 0; i < K; ++i) {
      if (!r.next_element(first)) {
        for (std::size_t j = i; j < K; ++j) {
          if (Info::required_element(Info::presence[j]))
            r.fail_peeked("invalid length " + std::to_string(j) + ", expected " + Info::array_text());
        }
        r.end_array();
        return;
      }
      text_readers[i](r, rec);
    }
    // After K elements have been read, the array must close here.
    r.end_array_exact();
  }

  // ---- from a JsonValue

  template <std::size_t I, class J>
  static void value_field(const J& v, Rec& rec) {
    constexpr auto member = std::get<I>(Desc::fields).member;
    Codec<typename Info::template ValueAt<I>>::from_value(v, rec.*member);
  }
  using ValueFieldReader = void (*)(const JsonValue&, Rec&);
  static constexpr std::array<ValueFieldReader, K> value_readers =
      []<std::size_t... I>(std::index_sequence<I...>) {
        // Instantiated for JsonValue so that the function pointers match ValueFieldReader.
        return std::array<ValueFieldReader, K>{&value_field<I, JsonValue>...};
      }(std::make_index_sequence<K>{});

  template <class J>
  static void from_value(const J& v, Rec& rec) {
    if (v.is_object()) {
      std::uint64_t seen = 0;
      for (const auto& [key, member] : v.template get_ref<const JsonObject&>()) {
        int idx = Info::find(key);
        // As on the text path, unknown keys are ignored.
        if (idx < 0) continue;
        seen |= std::uint64_t{1} << idx;
        value_readers[static_cast<std::size_t>(idx)](member, rec);
      }
      for (std::size_t i = 0; i < K; ++i) {
        if (!(seen & (std::uint64_t{1} << i)) && Info::required_key(Info::presence[i]))
          value_fail("missing field `" + std::string(Info::names[i]) + "`");
      }
      return;
    }
    if (v.is_array()) {
      const auto& items = v.template get_ref<const JsonArray&>();
      for (std::size_t i = 0; i < K; ++i) {
        if (i >= items.size()) {
          for (std::size_t j = i; j < K; ++j) {
            if (Info::required_element(Info::presence[j]))
              value_fail("invalid length " + std::to_string(j) + ", expected " + Info::array_text());
          }
          return;
        }
        value_readers[i](items[i], rec);
      }
      // For example, K = 3 with 4 items gives "invalid length 4, expected fewer elements in
      // array".
      if (items.size() > K)
        value_fail("invalid length " + std::to_string(items.size()) + ", expected fewer elements in array");
      return;
    }
    value_invalid_type(v, expected());
  }

  // ---- writing

  template <std::size_t I>
  static void write_field(JsonWriter& w, const Rec& rec) {
    constexpr auto& f = std::get<I>(Desc::fields);
    constexpr Presence p = f.presence;
    using T = typename Info::template ValueAt<I>;
    const T& v = rec.*(f.member);
    // An absent OptionalOmitted field writes no key, and a present one writes the inner value
    // directly. OptionalNull goes to the last branch, where the optional codec writes null.
    if constexpr (p == Presence::OptionalOmitted) {
      if (!v) return;
      w.key(f.name);
      Codec<typename T::value_type>::write(w, *v);
    } else if constexpr (p == Presence::ListOmittedWhenEmpty) {
      // An empty ListOmittedWhenEmpty field writes no key at all.
      if (v.empty()) return;
      w.key(f.name);
      Codec<T>::write(w, v);
    } else {
      w.key(f.name);
      Codec<T>::write(w, v);
    }
  }

  static void write(JsonWriter& w, const Rec& rec) {
    w.begin_object();
    // The fold writes the fields in description order, which is byte order of their names.
    [&]<std::size_t... I>(std::index_sequence<I...>) { (write_field<I>(w, rec), ...); }(
        std::make_index_sequence<K>{});
    w.end_object();
  }
};

}  // namespace plx::api::json
