/*
 * Gives UntypedObject value semantics over a heap-held JsonObject and adapts it to the JSON entry
 * points. Copying makes a new object from object(), a move takes the pointer, and the setters
 * create a fresh object when the pointer is null, so a moved-from value stays usable. Reading
 * parses a JsonObject and wraps it; both writers pass object() on, so members come out in byte
 * order of their keys.
 */
#include "api/json/untyped.h"

#include <utility>

#include "api/json/value.h"

namespace plx::api {

UntypedObject::UntypedObject() : object_(std::make_unique<JsonObject>()) {}
UntypedObject::UntypedObject(JsonObject object) : object_(std::make_unique<JsonObject>(std::move(object))) {}
// Copies through object(), so copying a moved-from value yields an empty object, not a null
// pointer.
UntypedObject::UntypedObject(const UntypedObject& other) : object_(std::make_unique<JsonObject>(other.object())) {}
UntypedObject::UntypedObject(UntypedObject&& other) noexcept = default;
UntypedObject& UntypedObject::operator=(const UntypedObject& other) {
  // The self check spares a needless reallocation on self-assignment; without it the copy would
  // still be made from the old object before the old one is freed.
  if (this != &other) object_ = std::make_unique<JsonObject>(other.object());
  return *this;
}
UntypedObject& UntypedObject::operator=(UntypedObject&& other) noexcept = default;
UntypedObject::~UntypedObject() = default;

const JsonObject& UntypedObject::object() const {
  // Shared empty object, so a moved-from value still reads and prints as {}.
  static const JsonObject empty;
  return object_ ? *object_ : empty;
}

void UntypedObject::set_text(std::string key, std::string value) {
  // Only a moved-from value lands here; it gets a new empty object before the member is set.
  if (!object_) object_ = std::make_unique<JsonObject>();
  (*object_)[std::move(key)] = std::move(value);
}

void UntypedObject::set_boolean(std::string key, bool value) {
  if (!object_) object_ = std::make_unique<JsonObject>();
  (*object_)[std::move(key)] = value;
}

template <>
Result<UntypedObject, JsonError> read_json<UntypedObject>(std::string_view text) {
  auto object = read_json<JsonObject>(text);
  // A parse failure is passed on unchanged; no UntypedObject is made.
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
