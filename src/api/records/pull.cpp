/*
 * Compiles the read-text and pretty-write entry points of PullRequest, PullRequestList and
 * PullRequestComment from the descriptions in pull_desc.h, plus named pretty writers forwarding to
 * them. The macros here must match each description's `ops`.
 */
#include "api/records/pull.h"

#include "api/json/record.h"
#include "api/records/pull_desc.h"

namespace plx::api {

// The entry points each record's `ops` lists, compiled here once.
PLX_JSON_READ_TEXT(PullRequest);
PLX_JSON_WRITE_PRETTY(PullRequest);
PLX_JSON_READ_TEXT(PullRequestList);
PLX_JSON_WRITE_PRETTY(PullRequestList);
PLX_JSON_READ_TEXT(PullRequestComment);
PLX_JSON_WRITE_PRETTY(PullRequestComment);

// Non-template wrappers, so callers need only pull.h to print a record.
void serialize_pull_request(const PullRequest& record, std::string& out) { write_pretty(record, out); }
void serialize_pull_request_list(const PullRequestList& record, std::string& out) { write_pretty(record, out); }
void serialize_pull_request_comment(const PullRequestComment& record, std::string& out) { write_pretty(record, out); }

}  // namespace plx::api
