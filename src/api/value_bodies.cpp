/*
 * Turns untyped JSON values into the three request-body records, and builds such values from
 * command-line option values. Each `*_from_value` function calls the one template below, which
 * runs the record's JSON reader and keeps only the failure's message text. Each `*_from_options`
 * function puts its options into a JsonObject and passes it through the matching `*_from_value`,
 * so option values get the same record checks as values read from JSON.
 */
#include "api/value_bodies.h"

#include <utility>

#include "api/json/record.h"
#include "api/json/value.h"
#include "api/records/request_desc.h"

namespace plx::api {

// The records read from untyped values: their readers, compiled here, where
// the JSON library is compiled anyway.
PLX_JSON_READ_VALUE(PullTransitionBody);
PLX_JSON_READ_VALUE(LabelCreateBody);
PLX_JSON_READ_VALUE(EditPullRequest);

namespace {

// Reduces the reader's failure to its message, so every body function returns plain text on
// failure.
template <class Rec>
Result<Rec, std::string> record_from_value(const JsonValue& value) {
  auto read = from_value<Rec>(value);
  if (!read) return std::move(read).error().message;
  return std::move(read).value();
}

// An optional text as a JSON value: null when absent.
JsonValue text_or_null(const std::optional<std::string>& text) {
  return text ? JsonValue(*text) : JsonValue(nullptr);
}

}  // namespace

Result<EditPullRequest, std::string> edit_pull_request_from_value(JsonValue value) {
  return record_from_value<EditPullRequest>(value);
}

Result<PullTransitionBody, std::string> pull_transition_body_from_value(JsonValue value) {
  return record_from_value<PullTransitionBody>(value);
}

Result<LabelCreateBody, std::string> label_create_body_from_value(JsonValue value) {
  return record_from_value<LabelCreateBody>(value);
}

Result<EditPullRequest, std::string> edit_pull_request_from_options(const std::optional<std::string>& body,
                                                                    const std::optional<std::string>& title,
                                                                    const std::optional<std::string>& expected_body) {
  JsonValue fields = JsonObject{};
  // All three keys are always written. An absent option becomes null, which the record reads as an
  // absent optional field.
  fields["body"] = text_or_null(body);
  fields["title"] = text_or_null(title);
  fields["expected_body"] = text_or_null(expected_body);
  return edit_pull_request_from_value(std::move(fields));
}

Result<PullTransitionBody, std::string> pull_transition_body_from_options(std::string action,
                                                                          const std::optional<std::string>& target_ref) {
  JsonValue fields = JsonObject{};
  fields["action"] = std::move(action);
  // Unlike the edit body, an absent target_ref is left out rather than set to null. For example,
  // ("ready", nullopt) gives {"action":"ready"}.
  if (target_ref) fields["target_ref"] = *target_ref;
  return pull_transition_body_from_value(std::move(fields));
}

Result<LabelCreateBody, std::string> label_create_body_from_options(std::string name, std::string color,
                                                                    std::string description) {
  JsonValue fields = JsonObject{};
  // All three texts are always present. An empty description is passed on as an empty text, not as
  // null.
  fields["name"] = std::move(name);
  fields["color"] = std::move(color);
  fields["description"] = std::move(description);
  return label_create_body_from_value(std::move(fields));
}

}  // namespace plx::api
