/*
 * Generates one BodyTraits specialisation per request record. Each maps the record to its Builder
 * type and its name text, and to functions chosen by token pasting: prefix_builder_default,
 * prefix_from_builder and the given writer. OpBuilder uses these to convert and write bodies. The
 * macro is undefined after its last use.
 */
#pragma once

// What the request layer needs of each request record it sends: the body
// builder type and its default state, the conversion from a builder (the first
// failing field's text) and the compact writer.

#include <string>
#include <string_view>
#include <utility>

#include "api/bodies.h"
#include "api/request/builder.h"

namespace plx::api {

// #Record makes the name the record's own spelling, which set_body_builder puts into its failure
// text. The writer appends to an empty string, which is then returned.
#define PLX_BODY_TRAITS(Record, prefix, writer)                                                   \
  template <>                                                                                     \
  struct BodyTraits<Record> {                                                                     \
    using Builder = Record##Builder;                                                              \
    static constexpr std::string_view name = #Record;                                             \
    static Builder make_default() { return prefix##_builder_default(); }                         \
    static Result<Record, std::string> convert(Builder b) { return prefix##_from_builder(std::move(b)); } \
    static std::string write(const Record& r) {                                                   \
      std::string out;                                                                            \
      writer(r, out);                                                                             \
      return out;                                                                                 \
    }                                                                                             \
  };

PLX_BODY_TRAITS(NewIssue, new_issue, serialize_new_issue)
PLX_BODY_TRAITS(NewComment, new_comment, serialize_new_comment)
PLX_BODY_TRAITS(NewReviewReply, new_review_reply, serialize_new_comment)
PLX_BODY_TRAITS(NewReview, new_review, serialize_new_review)
PLX_BODY_TRAITS(NewRepository, new_repository, serialize_new_repository)
PLX_BODY_TRAITS(NewPullRequest, new_pull_request, serialize_new_pull_request)
PLX_BODY_TRAITS(NewReviewRequest, new_review_request, serialize_new_review_request)
PLX_BODY_TRAITS(NewImport, new_import, serialize_new_import)
PLX_BODY_TRAITS(MergePullRequest, merge_pull_request, serialize_merge_pull_request)
PLX_BODY_TRAITS(PullTransitionBody, pull_transition_body, serialize_pull_transition_body)
PLX_BODY_TRAITS(LabelCreateBody, label_create_body, serialize_label_create_body)
PLX_BODY_TRAITS(EditIssue, edit_issue, serialize_edit_issue)
PLX_BODY_TRAITS(EditPullRequest, edit_pull_request, serialize_edit_pull_request)

#undef PLX_BODY_TRAITS

}  // namespace plx::api
