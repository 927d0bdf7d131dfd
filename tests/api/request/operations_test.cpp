/*
 * Checks the shared operation table kOperations row by row, and the slot order of three specs.
 * Each row needs a unique id, a path starting with "/", distinct slot names, and path parameters
 * from a fixed set with owner and repo first. It also needs no body on GET, at least one success
 * status in 200–299, and error statuses of 400 or more that never overlap the successes.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "api/request/operations.h"

namespace plx::api {
namespace {

TEST(OperationsTable, RowsAreConsistent) {
  std::set<std::string_view> ids;
  size_t with_owner_repo = 0;
  for (const OperationSpec* op : kOperations) {
    SCOPED_TRACE(std::string(op->id));
    EXPECT_TRUE(ids.insert(op->id).second) << "duplicate id";
    EXPECT_EQ(op->path.substr(0, 1), "/");

    // Path parameters: owner and repo come first and together.
    std::set<std::string_view> names;
    // Slot names span path and query parameters together, so a name may not be used twice across
    // both.
    for (size_t i = 0; i < op->slot_count(); ++i) EXPECT_TRUE(names.insert(op->slot_name(i)).second);
    for (size_t i = 0; i < op->path_param_count(); ++i) {
      std::string_view p = op->path_param(i);
      EXPECT_TRUE(p == "owner" || p == "repo" || p == "number" || p == "comment_id" || p == "run_id") << p;
    }
    if (op->path_param_count() > 0) {
      EXPECT_EQ(op->path_param(0), "owner");
      EXPECT_EQ(op->path_param(1), "repo");
      ++with_owner_repo;
    }

    EXPECT_TRUE(op->method != HttpMethod::get || op->body == BodyKind::none) << "GET with a body";
    EXPECT_GT(op->success.count, 0u);
    for (uint16_t s : op->success) EXPECT_TRUE(s >= 200 && s < 300) << s;
    for (uint16_t s : op->errors) {
      EXPECT_GE(s, 400) << s;
      EXPECT_FALSE(op->success.contains(s)) << s;
    }
  }
  // Both counts pin the table's size, so adding or removing an operation means updating them.
  EXPECT_EQ(ids.size(), 33u);
  EXPECT_EQ(with_owner_repo, 28u);
}

TEST(OperationsTable, SlotOrderIsPathThenQuery) {
  EXPECT_EQ(ops::PullDiff::spec.slot_count(), 5u);
  const char* diff[] = {"owner", "repo", "number", "offset", "path"};
  // Path parameters fill the first slots, and the diff's query slots offset and path follow them.
  for (size_t i = 0; i < 5; ++i) EXPECT_EQ(ops::PullDiff::spec.slot_name(i), diff[i]);
  const char* upload[] = {"owner", "repo", "filename"};
  for (size_t i = 0; i < 3; ++i) EXPECT_EQ(ops::ImageUpload::spec.slot_name(i), upload[i]);
  EXPECT_EQ(ops::RepoList::spec.slot_count(), 0u);
}

}  // namespace
}  // namespace plx::api
