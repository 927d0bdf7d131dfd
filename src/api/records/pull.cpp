#include "api/records/pull.h"

namespace plx::api {

void serialize_pull_request(const PullRequest& record, std::string& out) { write_pretty(record, out); }
void serialize_pull_request_list(const PullRequestList& record, std::string& out) { write_pretty(record, out); }
void serialize_pull_request_comment(const PullRequestComment& record, std::string& out) { write_pretty(record, out); }

}  // namespace plx::api
