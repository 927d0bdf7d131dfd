/*
 * Compiles the entry points of the untyped JsonValue and JsonObject, and builds UntypedObject on
 * them: a JsonObject owned on the heap, deep-copied on copy, and read and written by delegating to
 * JsonObject's entry points. It also defines two helpers for building errors: text_error turns a
 * ReadFailure offset into a positioned JsonError, and unknown_variant phrases a rejected
 * enumeration name.
 */
#include "api/json/record.h"

#include <utility>

#include "api/json/untyped.h"
#include "api/json/value.h"
#include "platform/escape.h"

namespace plx::api {

// Untyped values: read from text or another value, written in both layouts.
PLX_JSON_READ_TEXT(JsonValue);
PLX_JSON_READ_VALUE(JsonValue);
PLX_JSON_WRITE_PRETTY(JsonValue);
PLX_JSON_WRITE_COMPACT(JsonValue);
PLX_JSON_READ_TEXT(JsonObject);
PLX_JSON_READ_VALUE(JsonObject);
PLX_JSON_WRITE_PRETTY(JsonObject);
PLX_JSON_WRITE_COMPACT(JsonObject);

// The untyped object of some answers, read and written as a JsonObject.
UntypedObject::UntypedObject() : object_(std::make_unique<JsonObject>()) {}
UntypedObject::UntypedObject(JsonObject object) : object_(std::make_unique<JsonObject>(std::move(object))) {}
// Copies are deep. A moved-from object holds no pointer, so object() and the setters below handle
// that case.
UntypedObject::UntypedObject(const UntypedObject& other) : object_(std::make_unique<JsonObject>(other.object())) {}
UntypedObject::UntypedObject(UntypedObject&& other) noexcept = default;
UntypedObject& UntypedObject::operator=(const UntypedObject& other) {
  if (this != &other) object_ = std::make_unique<JsonObject>(other.object());
  return *this;
}
UntypedObject& UntypedObject::operator=(UntypedObject&& other) noexcept = default;
UntypedObject::~UntypedObject() = default;

// A moved-from object reads as a shared empty object.
const JsonObject& UntypedObject::object() const {
  static const JsonObject empty;
  return object_ ? *object_ : empty;
}

// Re-creates the object after a move. An existing key is overwritten.
void UntypedObject::set_text(std::string key, std::string value) {
  if (!object_) object_ = std::make_unique<JsonObject>();
  (*object_)[std::move(key)] = std::move(value);
}

void UntypedObject::set_boolean(std::string key, bool value) {
  if (!object_) object_ = std::make_unique<JsonObject>();
  (*object_)[std::move(key)] = value;
}

template <>
Result<UntypedObject, JsonError> read_json<UntypedObject>(std::string_view text) {
  // The error passes through unchanged, so a document that is not an object fails with the
  // JsonObject reader's message.
  auto object = read_json<JsonObject>(text);
  if (!object) return std::move(object).error();
  return UntypedObject(std::move(object).value());
}

template <>
void write_pretty<UntypedObject>(const UntypedObject& value, std::string& out) {
  write_pretty(value.object(), out);
}

template <>
void write_compact<UntypedObject>(const UntypedObject& value, std::string& out) {
  write_compact(value.object(), out);
}

}  // namespace plx::api

namespace plx::api::json {

// Must be given the same text that was read, since the offset indexes into it.
JsonError text_error(std::string_view text, ReadFailure&& failure) {
  JsonError error;
  error.message = std::move(failure.message);
  position_of(text, failure.offset, error.line, error.column);
  return error;
}

// For example, "x" against `a`, `b`, `c` gives "unknown variant `x`, expected one of `a`, `b`,
// `c`". One name or two are written without "one of".
std::string unknown_variant(std::string_view got, const std::string_view* wire, std::size_t count) {
  std::string out = "unknown variant `";
  out += got.substr(0, platform::shown_length(got));
  out += '`';
  out += platform::cut_marker(got);
  out += ", expected ";
  if (count == 1) {
    out += '`';
    out += wire[0];
    out += '`';
  } else if (count == 2) {
    out += '`';
    out += wire[0];
    out += "` or `";
    out += wire[1];
    out += '`';
  } else {
    out += "one of ";
    for (std::size_t i = 0; i < count; ++i) {
      if (i) out += ", ";
      out += '`';
      out += wire[i];
      out += '`';
    }
  }
  return out;
}

}  // namespace plx::api::json
