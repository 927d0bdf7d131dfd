#include "api/records/request.h"

#include "api/json/record.h"
#include "api/records/request_desc.h"

namespace plx::api {

// The entry points each record's `ops` lists, compiled here once; the readers
// from untyped values are compiled with their callers (api/value_bodies.cpp).
PLX_JSON_WRITE_COMPACT(NewIssue);
PLX_JSON_READ_TEXT(NewComment);
PLX_JSON_WRITE_COMPACT(NewComment);
PLX_JSON_WRITE_COMPACT(NewReviewReply);
PLX_JSON_WRITE_COMPACT(NewInlineFinding);
PLX_JSON_READ_TEXT(NewReview);
PLX_JSON_WRITE_COMPACT(NewReview);
PLX_JSON_WRITE_COMPACT(NewRepository);
PLX_JSON_WRITE_COMPACT(NewPullRequest);
PLX_JSON_WRITE_COMPACT(NewReviewRequest);
PLX_JSON_WRITE_COMPACT(NewImport);
PLX_JSON_WRITE_COMPACT(MergePullRequest);
PLX_JSON_WRITE_COMPACT(PullTransitionBody);
PLX_JSON_WRITE_COMPACT(LabelCreateBody);
PLX_JSON_READ_TEXT(EditIssue);
PLX_JSON_WRITE_COMPACT(EditIssue);
PLX_JSON_WRITE_COMPACT(EditPullRequest);

}  // namespace plx::api
