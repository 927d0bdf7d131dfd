/*
 * Compiles the read-text and pretty-write entry points of the three check records, generated from
 * the descriptions in checks_desc.h, and the named pretty writers that forward to them. The macros
 * here must match each description's `ops`.
 */
#include "api/records/checks.h"

#include "api/json/record.h"
#include "api/records/checks_desc.h"

namespace plx::api {

// The entry points each record's `ops` lists, compiled here once.
PLX_JSON_READ_TEXT(RequiredCheck);
PLX_JSON_WRITE_PRETTY(RequiredCheck);
PLX_JSON_READ_TEXT(CommitStatus);
PLX_JSON_WRITE_PRETTY(CommitStatus);
PLX_JSON_READ_TEXT(PullRequestChecks);
PLX_JSON_WRITE_PRETTY(PullRequestChecks);

// Non-template wrappers, so callers need only checks.h, not the JSON engine or the descriptions.
void serialize_pull_request_checks(const PullRequestChecks& record, std::string& out) { write_pretty(record, out); }
void serialize_required_check(const RequiredCheck& record, std::string& out) { write_pretty(record, out); }
void serialize_commit_status(const CommitStatus& record, std::string& out) { write_pretty(record, out); }

}  // namespace plx::api
