#include "api/value_bodies.h"

#include <utility>

#include "api/json/value.h"

namespace plx::api {

namespace {

template <class Rec>
Result<Rec, std::string> record_from_value(const JsonValue& value) {
  auto read = from_value<Rec>(value);
  if (!read) return std::move(read).error().message;
  return std::move(read).value();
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

}  // namespace plx::api
