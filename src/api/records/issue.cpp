#include "api/records/issue.h"

namespace plx::api {

void serialize_issue(const Issue& record, std::string& out) { write_pretty(record, out); }
void serialize_issue_list(const IssueList& record, std::string& out) { write_pretty(record, out); }
void serialize_comment(const Comment& record, std::string& out) { write_pretty(record, out); }

}  // namespace plx::api
