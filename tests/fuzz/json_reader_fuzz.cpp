// libFuzzer target for the JSON reader and writer.
//
// PLX_FUZZ_FAMILY picks the family of records to read (value, issues, pulls,
// checks_runs, repos, inputs); without it every family is open. The first
// byte of an input picks the record inside the family, the rest is the
// document. For every input:
//   - reading never crashes, never trips a sanitizer and never recurses
//     without bound;
//   - a failure carries a message and a position inside the document;
//   - a record that was read is written, the written form reads back, and
//     writing that again gives the same bytes.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "api/json/record.h"
#include "api/json/value.h"
#include "api/records/records.h"

using namespace plx::api;

namespace {

[[noreturn]] void broken(const char* what, std::string_view text, const std::string& detail) {
  std::fprintf(stderr, "fuzz invariant broken: %s\ninput: %.*s\ndetail: %s\n", what, static_cast<int>(text.size()),
               text.data(), detail.c_str());
  std::abort();
}

void check_failure(std::string_view text, const JsonError& e) {
  if (e.message.empty()) broken("empty message", text, "");
  if (e.line == 0) broken("failure without position", text, e.message);
  if (e.column > text.size()) broken("column beyond the document", text, e.to_string());
}

// Writes `value` in a layout the record has, reads it back as T where T can be
// read from text, and checks the second writing is byte-identical.
template <class T>
void round_trip(std::string_view text, const T& value) {
  constexpr bool compact = json::allows<T>(Ops::WriteCompact);
  constexpr bool pretty = json::allows<T>(Ops::WritePretty);
  if constexpr (!compact && !pretty) {
    return;
  } else {
    auto write = [](const T& v) {
      if constexpr (compact) return write_compact(v);
      else return write_pretty(v);
    };
    std::string first = write(value);
    if constexpr (json::allows<T>(Ops::ReadText)) {
      auto again = read_json<T>(first);
      if (!again.ok()) broken("written form does not read back", text, first + "\n" + again.error().to_string());
      std::string second = write(*again);
      if (second != first) broken("second writing differs", text, first + "\n" + second);
    }
    if constexpr (pretty && compact) {
      (void)write_pretty(value);
    }
  }
}

template <class T>
void from_text(std::string_view text) {
  auto r = read_json<T>(text);
  if (!r.ok()) {
    check_failure(text, r.error());
    return;
  }
  round_trip(text, *r);
}

// Reads the document as an untyped value, then the record from that value.
template <class T>
void from_untyped(std::string_view text) {
  auto v = read_json<JsonValue>(text);
  if (!v.ok()) {
    check_failure(text, v.error());
    return;
  }
  auto r = from_value<T>(*v);
  if (!r.ok()) {
    if (r.error().message.empty() || r.error().has_position()) broken("bad value failure", text, r.error().message);
    return;
  }
  round_trip(text, *r);
}

void untyped(std::string_view text) {
  auto v = read_json<JsonValue>(text);
  if (!v.ok()) {
    check_failure(text, v.error());
    return;
  }
  std::string compact = write_compact(*v);
  std::string pretty = write_pretty(*v);
  auto back = read_json<JsonValue>(compact);
  if (!back.ok()) broken("compact value does not read back", text, compact + "\n" + back.error().to_string());
  if (write_compact(*back) != compact) broken("value changed on the way back", text, compact);
  auto back_pretty = read_json<JsonValue>(pretty);
  if (!back_pretty.ok() || write_compact(*back_pretty) != compact) broken("pretty value differs", text, pretty);
}

using Reader = void (*)(std::string_view);

struct Family {
  const char* name;
  const Reader* readers;
  std::size_t count;
};

const Reader kValue[] = {&untyped, &from_text<JsonObject>};
const Reader kIssues[] = {&from_text<Issue>, &from_text<IssueList>, &from_text<Comment>};
const Reader kPulls[] = {&from_text<PullRequest>,
                         &from_text<PullRequestList>,
                         &from_text<PullRequestComment>,
                         &from_text<PullRequestView>,
                         &from_text<PullRequestReview>,
                         &from_text<PullRequestReviewList>,
                         &from_text<PullRequestReviewThread>,
                         &from_text<PullRequestReviewRequestList>};
const Reader kChecksRuns[] = {&from_text<PullRequestChecks>, &from_text<RunList>, &from_text<RunDetail>,
                              &from_text<std::vector<ManagedRunStep>>};
const Reader kRepos[] = {&from_text<Repository>,     &from_text<RepositoryList>, &from_text<ImportJobList>,
                         &from_text<ImportAccepted>, &from_text<UploadedImage>,  &from_text<Error>};
const Reader kInputs[] = {&from_text<NewComment>,           &from_text<EditIssue>,
                          &from_text<NewReview>,            &from_untyped<EditPullRequest>,
                          &from_untyped<PullTransitionBody>, &from_untyped<LabelCreateBody>};

#define PLX_FAMILY(name, list) Family{name, list, sizeof(list) / sizeof(list[0])}
const Family kFamilies[] = {
    PLX_FAMILY("value", kValue),      PLX_FAMILY("issues", kIssues), PLX_FAMILY("pulls", kPulls),
    PLX_FAMILY("checks_runs", kChecksRuns), PLX_FAMILY("repos", kRepos), PLX_FAMILY("inputs", kInputs),
};
#undef PLX_FAMILY

const Family* chosen = nullptr;  // null: all families

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  const char* name = std::getenv("PLX_FUZZ_FAMILY");
  if (!name || !*name) return 0;
  for (const auto& f : kFamilies) {
    if (std::strcmp(f.name, name) == 0) chosen = &f;
  }
  if (!chosen) {
    std::fprintf(stderr, "unknown PLX_FUZZ_FAMILY %s\n", name);
    std::exit(2);
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
  std::size_t pick = data[0];
  if (chosen) {
    chosen->readers[pick % chosen->count](text);
    return 0;
  }
  std::size_t total = 0;
  for (const auto& f : kFamilies) total += f.count;
  pick %= total;
  for (const auto& f : kFamilies) {
    if (pick < f.count) {
      f.readers[pick](text);
      break;
    }
    pick -= f.count;
  }
  return 0;
}
