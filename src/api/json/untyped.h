#pragma once

// The answer of an operation whose success body is an untyped JSON object
// (membership, labels, transitions, diffs): passed on and printed as it came,
// keys sorted byte-wise. The object is held behind a pointer so that code
// which only prints it does not compile the JSON library; its functions are
// compiled with the entry points of the untyped values (record.cpp).

#include <memory>
#include <string>
#include <string_view>

#include "api/json/entry_points.h"
#include "api/json/value_fwd.h"

namespace plx::api {

class UntypedObject {
 public:
  UntypedObject();  // {}
  explicit UntypedObject(JsonObject object);
  UntypedObject(const UntypedObject& other);
  UntypedObject(UntypedObject&& other) noexcept;
  UntypedObject& operator=(const UntypedObject& other);
  UntypedObject& operator=(UntypedObject&& other) noexcept;
  ~UntypedObject();

  const JsonObject& object() const;

  // Sets member `key` (replacing it when present), for the program's own
  // documents.
  void set_text(std::string key, std::string value);
  void set_boolean(std::string key, bool value);

 private:
  std::unique_ptr<JsonObject> object_;  // null only after a move
};

// Its entry points: read as a JsonObject, written as one.
template <>
Result<UntypedObject, JsonError> read_json<UntypedObject>(std::string_view text);
template <>
void write_pretty<UntypedObject>(const UntypedObject& value, std::string& out);
template <>
void write_compact<UntypedObject>(const UntypedObject& value, std::string& out);

}  // namespace plx::api
