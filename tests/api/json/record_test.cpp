/*
 * Checks that a record reads from JSON text and writes back, and that its compile-time description
 * gives the field names and the record name. The Ticket arrives with its members in scrambled
 * order, and the pretty writer emits them alphabetically with two-space indents, adding the
 * comment's absent created_at as null.
 */
#include <gtest/gtest.h>

#include "api/json/record.h"
#include "api/json/fixtures.h"

namespace plx::api::jsontest {
namespace {

TEST(RecordDescription, ExampleRecordRoundTrips) {
  auto ticket = read_json<Ticket>(
      R"({"title": "Crash on start", "state": "open", "number": 12, "kind": "issue",
          "comments": [{"body": "Looks fine", "id": 7}], "body": "Steps are in the log"})");
  ASSERT_TRUE(ticket.ok()) << ticket.error().to_string();
  EXPECT_EQ(ticket->title, "Crash on start");
  EXPECT_EQ(ticket->number.get(), 12u);
  ASSERT_EQ(ticket->comments.size(), 1u);
  EXPECT_EQ(ticket->comments[0].id, 7);
  EXPECT_EQ(write_pretty(*ticket),
            "{\n"
            "  \"body\": \"Steps are in the log\",\n"
            "  \"comments\": [\n"
            "    {\n"
            "      \"body\": \"Looks fine\",\n"
            "      \"created_at\": null,\n"
            "      \"id\": 7\n"
            "    }\n"
            "  ],\n"
            "  \"kind\": \"issue\",\n"
            "  \"number\": 12,\n"
            "  \"state\": \"open\",\n"
            "  \"title\": \"Crash on start\"\n"
            "}");
}

TEST(RecordDescription, DeclaresNamesInOrder) {
  // The names come back as a constexpr container, so its size of 5 is checked at compile time.
  constexpr auto names = record_field_names<Note>();
  static_assert(names.size() == 5);
  EXPECT_EQ(names[0], "author");
  EXPECT_EQ(record_name<Note>(), "Note");
}

}  // namespace
}  // namespace plx::api::jsontest
