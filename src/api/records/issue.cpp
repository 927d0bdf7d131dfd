#include "api/records/issue.h"

#include "api/json/record.h"
#include "api/records/issue_desc.h"

namespace plx::api {

// The entry points each record's `ops` lists, compiled here once.
PLX_JSON_READ_TEXT(Comment);
PLX_JSON_WRITE_PRETTY(Comment);
PLX_JSON_READ_TEXT(Issue);
PLX_JSON_WRITE_PRETTY(Issue);
PLX_JSON_READ_TEXT(IssueList);
PLX_JSON_WRITE_PRETTY(IssueList);

void serialize_issue(const Issue& record, std::string& out) { write_pretty(record, out); }
void serialize_issue_list(const IssueList& record, std::string& out) { write_pretty(record, out); }
void serialize_comment(const Comment& record, std::string& out) { write_pretty(record, out); }

}  // namespace plx::api
