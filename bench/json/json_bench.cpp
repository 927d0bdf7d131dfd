// JSON throughput benchmark (not a test): generates an IssueList response of
// about 50 MB, then times, in the same run, reading it as an IssueList and
// writing it pretty with our engine, beside `jq .` on the same file.
//
// Usage: json_bench [work-dir] [megabytes] [runs]

#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>

#include "api/json/entry_points.h"
#include "api/records/issue.h"

using plx::api::IssueList;

namespace {

// A xorshift generator with shifts 13, 7 and 17. Each call to next() advances `s` in place and
// returns the new state. A zero state would stay zero forever, so `s` must start nonzero.
struct Rng {
  std::uint64_t s;
  std::uint64_t next() {
    s ^= s << 13;
    s ^= s >> 7;
    s ^= s << 17;
    return s;
  }
  // The result lies in [0, n), and `n` must be nonzero. Every caller passes a positive constant or
  // `issues`, which is already at least 1 when it is used.
  std::size_t below(std::size_t n) { return static_cast<std::size_t>(next() % n); }
};

// Entries are written exactly as they appear inside a JSON string. Some hold raw multi-byte UTF-8
// and some hold backslash escapes, so the reader's string decoding and the writer's re-escaping
// both get exercised.
const char* const kWords[] = {"crash",  "start",   "widget", "log",    "retry", "timeout", "caf\xC3\xA9",
                              "na\xC3\xAFve", "\xE2\x9C\x93", "build", "\\\"quoted\\\"", "path/to/file.c", "tab\\there",
                              "deploy", "config",  "\xF0\x9F\x9A\x80", "error:", "stack", "trace", "fix"};

// JSON-escaped words joined by blanks, with a line break now and then.
std::string sentence(Rng& rng, std::size_t words) {
  std::string s;
  for (std::size_t i = 0; i < words; ++i) {
    // A separator goes before every word but the first. About one separator in twelve is the
    // two-character escape for a line break instead of a blank.
    if (i) s += (rng.below(12) == 0) ? "\\n" : " ";
    s += kWords[rng.below(std::size(kWords))];
  }
  return s;
}

// A compact IssueList document as the service sends it, with a few keys the
// program does not know (skipped by the reader).
std::string generate(std::size_t target_bytes, std::size_t& issues) {
  // A fixed seed makes every run, with the same size, produce the same document.
  Rng rng{0x9E3779B97F4A7C15ull};
  std::string out = "{\"items\":[";
  issues = 0;
  // The size is checked only before each issue, so the document ends up past `target_bytes` by up
  // to one issue plus the closing "]}". A target of 0 still gives `{"items":[]}`.
  while (out.size() < target_bytes) {
    if (issues) out += ',';
    ++issues;
    out += "{\"number\":" + std::to_string(issues);
    // About one item in four is a pull request, and one in three is closed.
    out += ",\"kind\":\"" + std::string(rng.below(4) ? "issue" : "pull_request") + "\"";
    out += ",\"state\":\"" + std::string(rng.below(3) ? "open" : "closed") + "\"";
    out += ",\"title\":\"" + sentence(rng, 3 + rng.below(8)) + "\"";
    if (rng.below(5)) out += ",\"body\":\"" + sentence(rng, 20 + rng.below(200)) + "\"";
    else out += ",\"body\":null";
    out += ",\"labels\":[\"bug\",\"p" + std::to_string(rng.below(4)) + "\"]";
    out += ",\"assignees\":[\"user" + std::to_string(rng.below(100)) + "\"]";
    out += ",\"html_url\":\"https://pellix.example/acme/widgets/issues/" + std::to_string(issues) + "\"";
    out += ",\"reactions\":{\"+1\":" + std::to_string(rng.below(50)) + ",\"heart\":" + std::to_string(rng.below(9)) +
           ",\"users\":[\"a\",\"b\"]}";
    // The blocked issue number is drawn from 1..issues, so it can be the issue itself.
    if (rng.below(3) == 0) out += ",\"blocked_by\":[" + std::to_string(1 + rng.below(issues)) + "]";
    out += ",\"comments\":[";
    std::size_t comments = rng.below(8);
    for (std::size_t c = 0; c < comments; ++c) {
      if (c) out += ',';
      // Comment ids are issue*100 + index. With at most 7 comments per issue, ids never collide
      // across issues.
      out += "{\"id\":" + std::to_string(issues * 100 + c);
      out += ",\"author\":\"user" + std::to_string(rng.below(100)) + "\"";
      out += ",\"body\":\"" + sentence(rng, 5 + rng.below(60)) + "\"";
      out += ",\"created_at\":\"2026-03-0" + std::to_string(1 + rng.below(9)) + "T12:00:00Z\"";
      if (rng.below(4) == 0) out += ",\"edited_at\":\"2026-03-10T08:30:00Z\"";
      // `issues * 100` is the id of comment 0 of this issue, so a reply always points at the first
      // comment, even from comment 0 itself.
      if (rng.below(5) == 0) out += ",\"parent_id\":" + std::to_string(issues * 100);
      out += ",\"llm_authored\":" + std::string(rng.below(2) ? "true" : "false") + "}";
    }
    out += "]";
    if (rng.below(10) == 0) out += ",\"comments_next_before\":" + std::to_string(issues * 100);
    out += "}";
  }
  out += "]}";
  return out;
}

double seconds_since(std::chrono::steady_clock::time_point t0) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

}  // namespace

int main(int argc, char** argv) {
  std::string dir = argc > 1 ? argv[1] : ".";
  std::size_t megabytes = argc > 2 ? std::strtoul(argv[2], nullptr, 10) : 50;
  int runs = argc > 3 ? std::atoi(argv[3]) : 3;
  std::string path = dir + "/issue_list.json";

  std::size_t issues = 0;
  {
    // The document lives in an inner scope, so its memory is released before any timing starts.
    // The temporary ofstream flushes and closes at the end of the statement.
    std::string doc = generate(megabytes * 1000 * 1000, issues);
    std::ofstream(path, std::ios::binary) << doc;
  }
  double mb = 0;
  {
    // Opening at the end (`ate`) makes tellg() give the file size. Size is reported in decimal
    // megabytes, to match the 1000*1000 used for generation.
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    mb = static_cast<double>(in.tellg()) / 1e6;
  }
  std::printf("input: %s, %.1f MB, %zu issues\n", path.c_str(), mb, issues);

  // Ours: read the file, read it as an IssueList, write it pretty to /dev/null.
  double best = 1e100;
  std::size_t pretty_size = 0;
  // Each timed run covers the file read, the IssueList read and the pretty write. This matches
  // what `jq .` does with the same file.
  for (int i = 0; i < runs; ++i) {
    auto t0 = std::chrono::steady_clock::now();
    std::ifstream in(path, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto list = plx::api::read_json<IssueList>(text);
    if (!list.ok()) {
      std::fprintf(stderr, "reading failed: %s\n", list.error().to_string().c_str());
      return 1;
    }
    std::string pretty;
    // Reserving twice the input up front keeps string growth out of the timing, since pretty
    // output is larger than the compact input.
    pretty.reserve(text.size() * 2);
    plx::api::write_pretty(*list, pretty);
    // The trailing newline makes the output byte count comparable to jq's, which ends with one.
    pretty += '\n';
    std::FILE* null = std::fopen("/dev/null", "wb");
    std::fwrite(pretty.data(), 1, pretty.size(), null);
    std::fclose(null);
    // The fastest run is kept. Slower runs carry cache and scheduling noise.
    best = std::min(best, seconds_since(t0));
    pretty_size = pretty.size();
  }
  std::printf("plx read + pretty write: %7.3f s  %8.1f MB/s  (best of %d, %.1f MB written)\n", best, mb / best, runs,
              static_cast<double>(pretty_size) / 1e6);

  // jq on the same file.
  double jq_best = 1e100;
  std::string cmd = "jq . '" + path + "' > /dev/null";
  for (int i = 0; i < runs; ++i) {
    auto t0 = std::chrono::steady_clock::now();
    // This time includes starting the shell and jq, which the in-process measurement does not pay.
    int status = std::system(cmd.c_str());
    double t = seconds_since(t0);
    // A status of -1 means no process could be started. A nonzero exit also covers the shell not
    // finding jq. Either way the program returns 0, so a missing jq does not turn the
    // already-printed result into a failure.
    if (status == -1 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      std::printf("jq .: failed to run (status %d)\n", status);
      return 0;
    }
    jq_best = std::min(jq_best, t);
  }
  std::printf("jq .:                    %7.3f s  %8.1f MB/s  (best of %d)\n", jq_best, mb / jq_best, runs);
  // Speed is the inverse of time. For example, jq at 2.0 s and plx at 0.5 s prints 4.0x.
  std::printf("ratio: plx is %.1fx the speed of jq\n", jq_best / best);
  return 0;
}
