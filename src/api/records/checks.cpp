#include "api/records/checks.h"

namespace plx::api {

void serialize_pull_request_checks(const PullRequestChecks& record, std::string& out) { write_pretty(record, out); }
void serialize_required_check(const RequiredCheck& record, std::string& out) { write_pretty(record, out); }
void serialize_commit_status(const CommitStatus& record, std::string& out) { write_pretty(record, out); }

}  // namespace plx::api
