#pragma once

// Request bodies made from untyped JSON values. The `*_from_options`
// functions below, which the command handlers call, put option values into a
// JsonObject and read it as the record, so the record's checks apply to option
// values too. Keys are visited in byte order; null stands for an absent
// optional field; failures carry no position.
//
// The input documents (`--input`) are read from JSON text with the generic
// reader: read_json<EditIssue>, read_json<NewComment>, read_json<NewReview>
// (api/json/entry_points.h), whose failures end with " at line N column M".

#include <optional>
#include <string>

#include "api/json/value_fwd.h"
#include "api/records/request.h"
#include "platform/failure.h"

namespace plx::api {

// `body` (at most 100000 characters), `expected_body` (any text) and `title`
// (1 to 256 characters), each optional.
Result<EditPullRequest, std::string> edit_pull_request_from_value(JsonValue value);
// `action` (required: retarget, ready or draft) and `target_ref` (optional).
Result<PullTransitionBody, std::string> pull_transition_body_from_value(JsonValue value);
// `color` and `name` (required texts) and `description` (optional text).
Result<LabelCreateBody, std::string> label_create_body_from_value(JsonValue value);

// The same bodies made from option values, put into an object first: an
// absent optional text is null, except the transition's absent `target_ref`,
// which is left out.
Result<EditPullRequest, std::string> edit_pull_request_from_options(const std::optional<std::string>& body,
                                                                    const std::optional<std::string>& title,
                                                                    const std::optional<std::string>& expected_body);
Result<PullTransitionBody, std::string> pull_transition_body_from_options(std::string action,
                                                                          const std::optional<std::string>& target_ref);
Result<LabelCreateBody, std::string> label_create_body_from_options(std::string name, std::string color,
                                                                    std::string description);

}  // namespace plx::api
