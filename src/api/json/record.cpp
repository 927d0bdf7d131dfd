#include "api/json/record.h"

#include "api/json/value.h"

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

}  // namespace plx::api

namespace plx::api::json {

JsonError text_error(std::string_view text, ReadFailure&& failure) {
  JsonError error;
  error.message = std::move(failure.message);
  position_of(text, failure.offset, error.line, error.column);
  return error;
}

std::string unknown_variant(std::string_view got, const std::string_view* wire, std::size_t count) {
  std::string out = "unknown variant `";
  out += got;
  out += "`, expected ";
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
