/*
 * Tests for self_update. Each test writes an old shell-script executable into a scratch directory,
 * serves a manifest and a build from an UpdateSource on loopback, and runs the routine with
 * UpdateInputs pointing at them. It then checks the error chain, the line in the status file, the
 * executable's bytes and that no stray names remain. The SelfUpdate fixture's SetUp fills inputs_
 * except base_url, which run() or serve_build() supplies once the source is serving. Table-driven
 * tests give each case its own directory and source. Some tests fork the routine and signal it, or
 * read /proc to show that processes started by the trial have ended.
 */
#include "update/self_update.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/ascii.h"
#include "platform/digest.h"
#include "platform/fake_http_server.h"
#include "support/processes.h"
#include "support/scratch_dir.h"

namespace plx::update {
namespace {

using namespace std::chrono_literals;
using test::ended;
using test::first_line;

// The key under "binaries" in every manifest, and the suffix of the build's request path
// "/plx-<platform>".
constexpr const char* kPlatform = "linux-x86_64";
// Passed as inputs.pid; the routine's temporary names end in it, which is why tests plant
// ".plx-update-4242" and ".pellix-update-status-4242".
constexpr long kPid = 4242;
// The executable's content before any update; expect_unchanged and many cases compare against it
// byte for byte.
const std::string kOldBuild = "#!/bin/sh\necho 'plx 0.1.0'\n";
const std::string kCompleted = "Update check completed.\n";
// A failed update writes this prefix, then the joined error chain, then a newline, to the status
// file.
const std::string kUnavailable = "Update unavailable; the existing CLI is unchanged: ";

// Content-Length always equals the body's size, so the client reads exactly the body; for example
// "missing" gives "Content-Length: 7". Tests that need a short or stalled body write the raw text
// themselves instead.
std::string http_response(std::string_view status, std::string_view body) {
  return "HTTP/1.1 " + std::string(status) + "\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" +
         std::string(body);
}

// A build that reports `version` when it is tried out the way the routine
// does it: "--version" alone, PELLIX_NO_UPDATE=1, nothing on standard input.
std::string build_reporting(std::string_view version) {
  // The script exits 3 unless it got exactly one argument "--version" with PELLIX_NO_UPDATE=1. It
  // exits 4 if a line can be read from standard input. The line on standard error must not disturb
  // the version the routine reads from standard output.
  return "#!/bin/sh\n"
         "echo 'noise on standard error' >&2\n"
         "[ \"$#\" = 1 ] && [ \"$1\" = --version ] && [ \"$PELLIX_NO_UPDATE\" = 1 ] || exit 3\n"
         "read line && exit 4\n"
         "echo 'plx " + std::string(version) + "'\n";
}

// Besides the entry for kPlatform, the manifest carries an entry for another platform and a
// "notes" field, so every test also shows that extra entries and fields are ignored.
std::string manifest(std::string_view version, std::string_view digest) {
  return "{\"version\":\"" + std::string(version) + "\",\"binaries\":{\"" + kPlatform + "\":{\"sha256\":\"" +
         std::string(digest) + "\"},\"windows-x86_64\":{\"sha256\":\"00\"}},\"notes\":\"x\"}";
}

// A file that cannot be opened reads as "", so a missing status file compares equal to an empty
// expectation.
std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// An update source on loopback that answers by request path; anything else is 404.
class UpdateSource {
 public:
  // Each value is written verbatim, which lets a test serve an error status, a truncated body or a
  // malformed response.
  std::map<std::string, std::string> answers;  // path -> raw HTTP response
  // A path whose answer stops after what `answers` holds for it: the
  // connection then stays open and silent until the client goes away.
  std::string stalling_path;
  // Atomic because the connection handler sets it while run_interrupted's readiness check reads
  // it.
  std::atomic<bool> stalled{false};  // the stalling answer has been sent

  // Answers are looked up as each request arrives, so they must be in place before serve() and
  // before the routine runs.
  void serve() {
    server_ = std::make_unique<test::FakeHttpServer>([this](test::FakeConnection& connection) {
      for (;;) {
        // An empty request ends the handling of this connection.
        const std::string request = connection.read_request(2000);
        if (request.empty()) return;
        // For a request line such as "GET /latest.json HTTP/1.1", the path is the text between the
        // first and second spaces.
        const size_t start = request.find(' ') + 1;
        const std::string path = request.substr(start, request.find(' ', start) - start);
        const auto answer = answers.find(path);
        connection.write(answer != answers.end() ? answer->second : http_response("404 Not Found", "missing"));
        // After the partial answer the connection is held open, so the client sees a body shorter
        // than its Content-Length and no end of stream until it goes away.
        if (path == stalling_path) {
          stalled = true;
          connection.wait_for_close(60'000);
          return;
        }
      }
    });
  }
  // The URL with an empty path; the routine appends "/latest.json" and the build path to it.
  std::string base() const { return server_->url(""); }
  // The request paths received, in order.
  std::vector<std::string> paths() const {
    std::vector<std::string> out;
    for (const std::string& request : server_->requests()) {
      const size_t start = request.find(' ') + 1;
      out.push_back(request.substr(start, request.find(' ', start) - start));
    }
    return out;
  }
  std::vector<std::string> requests() const { return server_->requests(); }

 private:
  std::unique_ptr<test::FakeHttpServer> server_;
};

// Members are destroyed in reverse order, so source_ stops serving before dir_ is removed.
class SelfUpdate : public ::testing::Test {
 protected:
  // Mode 0751 is unusual on purpose: the install test checks that the replacement keeps exactly
  // this mode.
  void SetUp() override {
    executable_ = dir_.write("plx", kOldBuild);
    ::chmod(executable_.c_str(), 0751);
    inputs_.current_version = "0.1.0";
    inputs_.platform = kPlatform;
    inputs_.executable = executable_;
    inputs_.status_dir = dir_.path();
    inputs_.pid = kPid;
  }

  // Publishes `build` as version `version` with its own digest.
  void publish(std::string_view version, const std::string& build) {
    // The digest is computed from the served bytes, so verification succeeds unless a test changes
    // the manifest.
    source_.answers["/latest.json"] = http_response("200 OK", manifest(version, platform::sha256_hex(build)));
    source_.answers[std::string("/plx-") + kPlatform] = http_response("200 OK", build);
  }

  // Serves `build` from `source` as version 9.9.9 and gives the fixture's
  // inputs for it, with `executable` in `dir`: a case with a scratch
  // directory of its own.
  UpdateInputs serve_build(UpdateSource& source, const std::string& build, const test::ScratchDir& dir,
                           const std::string& executable) const {
    // The source starts serving here, so callers only adjust limits or versions on the returned
    // inputs.
    source.answers["/latest.json"] = http_response("200 OK", manifest("9.9.9", platform::sha256_hex(build)));
    source.answers[std::string("/plx-") + kPlatform] = http_response("200 OK", build);
    source.serve();
    UpdateInputs inputs = inputs_;
    inputs.base_url = source.base();
    inputs.executable = executable;
    inputs.status_dir = dir.path();
    return inputs;
  }

  // Call only after answers are set, since serving starts here.
  Status<> run() {
    source_.serve();
    inputs_.base_url = source_.base();
    return self_update(inputs_);
  }

  // The status file's name inside status_dir; read_file returns "" when it does not exist.
  std::string status() const { return read_file(dir_.file(".pellix-update-status")); }

  // Names in the scratch directory other than the executable and the status file.
  std::vector<std::string> leftovers() const {
    // Anything listed here is a temporary file the routine failed to remove.
    std::vector<std::string> out;
    for (const auto& entry : std::filesystem::directory_iterator(dir_.path())) {
      const std::string name = entry.path().filename().string();
      if (name != "plx" && name != ".pellix-update-status") out.push_back(name);
    }
    return out;
  }

  // The executable is exactly what it was.
  void expect_unchanged() const {
    EXPECT_EQ(read_file(executable_), kOldBuild);
    EXPECT_EQ(leftovers(), std::vector<std::string>{});
  }

  // The ASSERT leaves only this helper on failure; the calling test keeps running.
  void expect_failure(const Status<>& outcome, const std::string& chain) const {
    ASSERT_FALSE(outcome.ok());
    EXPECT_EQ(outcome.error().joined(), chain);
    EXPECT_EQ(status(), kUnavailable + chain + "\n");
    expect_unchanged();
  }

  test::ScratchDir dir_{"plx-update"};
  std::string executable_;
  UpdateInputs inputs_;
  UpdateSource source_;
};

// An empty base_url means no check at all: success, with no status file written.
TEST_F(SelfUpdate, WithoutASourceNothingHappens) {
  inputs_.base_url = "";
  EXPECT_TRUE(self_update(inputs_).ok());
  EXPECT_FALSE(std::filesystem::exists(dir_.file(".pellix-update-status")));
  expect_unchanged();
}

// Besides the content, the test checks that the mode 0751 survives, that exactly the manifest and
// then the build were requested, and that no API-client headers were sent.
TEST_F(SelfUpdate, InstallsANewerBuildThatReportsItsVersion) {
  const std::string build = build_reporting("9.9.9");
  publish("9.9.9", build);
  ASSERT_TRUE(run().ok());
  EXPECT_EQ(read_file(executable_), build);
  EXPECT_EQ(std::filesystem::status(executable_).permissions(), static_cast<std::filesystem::perms>(0751));
  EXPECT_EQ(status(), kCompleted);
  EXPECT_EQ(leftovers(), std::vector<std::string>{});
  EXPECT_EQ(source_.paths(), (std::vector<std::string>{"/latest.json", std::string("/plx-") + kPlatform}));
  // The update source gets no header of the API client.
  for (const std::string& request : source_.requests()) {
    // Lower-casing the raw request and searching for "\n<name>:" matches the header in any letter
    // case at the start of a line.
    for (const char* name : {"authorization", "idempotency-key", "x-pellix-llm-authored", "api-version", "user-agent"})
      EXPECT_EQ(platform::ascii_lower(request).find(std::string("\n") + name + ":"), std::string::npos) << request;
  }
}

// Versions compare part by part as numbers: 0.9.9 is older than 0.10.0. A leading "+" on the
// manifest version still reads as the same version, while a two-part version, a leading letter or
// a suffix on the running version is rejected before any download.
TEST_F(SelfUpdate, TheManifestDecides) {
  struct Case {
    const char* name;
    std::string current;
    std::string manifest;  // the whole body; the build on offer reports 0.10.0
    std::string failure;   // "" = success
    bool installs;         // the build on offer replaces the executable
    bool downloads;        // the build was asked for
  };
  const std::string build = build_reporting("0.10.0");
  const std::string digest = platform::sha256_hex(build);
  std::string upper = digest;
  // The upper-case form of the right digest must be accepted.
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  std::string off = digest;
  // Changes exactly one hex digit: a '0' becomes '1' and any other digit becomes '0', so the
  // digest is wrong but well formed.
  off[17] = off[17] == '0' ? '1' : '0';
  const std::string mismatch = "update checksum mismatch";
  const std::string bad_manifest = "invalid update manifest";
  const std::string bad_version = "invalid update version";
  const std::string unpublished = "no update is published for this platform";
  // downloads is false whenever the manifest alone settles the outcome; checksum failures happen
  // only after the build was fetched.
  const Case cases[] = {
      {"older", "0.10.1", manifest("0.10.0", digest), "", false, false},
      {"same", "0.10.0", manifest("0.10.0", digest), "", false, false},
      {"same with a plus", "0.10.0", manifest("+0.10.0", digest), "", false, false},
      {"newer as numbers", "0.9.9", manifest("0.10.0", digest), "", true, true},
      {"digest in upper case", "0.1.0", manifest("0.10.0", upper), "", true, true},
      {"digest one digit off", "0.1.0", manifest("0.10.0", off), mismatch, false, true},
      {"digest cut short", "0.1.0", manifest("0.10.0", digest.substr(0, 63)), mismatch, false, true},
      {"version as a number", "0.1.0", R"({"version":1,"binaries":{}})", bad_manifest, false, false},
      {"no version", "0.1.0", R"({"binaries":{}})", bad_manifest, false, false},
      {"not an object", "0.1.0", R"(["0.10.0"])", bad_manifest, false, false},
      {"not JSON", "0.1.0", "<html>", bad_manifest + ": expected value at line 1 column 1", false, false},
      {"two parts", "0.1.0", manifest("0.10", digest), bad_version, false, false},
      {"leading letter", "0.1.0", manifest("v0.10.0", digest), bad_version, false, false},
      {"own version unreadable", "0.1.0-dev", manifest("0.10.0", digest), bad_version, false, false},
      {"no entry for the platform", "0.1.0", R"({"version":"0.10.0","binaries":{"other":{"sha256":"00"}}})",
       unpublished, false, false},
      {"digest not a text", "0.1.0",
       std::string(R"({"version":"0.10.0","binaries":{")") + kPlatform + R"(":{"sha256":1}}})", unpublished, false,
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::ScratchDir dir("plx-update");
    const std::string executable = dir.write("plx", kOldBuild);
    ::chmod(executable.c_str(), 0755);
    UpdateSource source;
    source.answers["/latest.json"] = http_response("200 OK", c.manifest);
    source.answers[std::string("/plx-") + kPlatform] = http_response("200 OK", build);
    source.serve();
    UpdateInputs inputs = inputs_;
    inputs.base_url = source.base();
    inputs.current_version = c.current;
    inputs.executable = executable;
    inputs.status_dir = dir.path();

    const Status<> outcome = self_update(inputs);
    EXPECT_EQ(outcome.ok(), c.failure.empty());
    const std::string line = c.failure.empty() ? kCompleted : kUnavailable + c.failure + "\n";
    EXPECT_EQ(read_file(dir.file(".pellix-update-status")), line);
    EXPECT_EQ(read_file(executable), c.installs ? build : kOldBuild);
    EXPECT_EQ(source.paths().size(), c.downloads ? 2u : 1u);
    // Exactly two entries remain, the executable and the status file, so no temporary build or
    // status is left in any case.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 2);
  }
}

// A manifest body of exactly 65,536 bytes is read; one of 65,537 fails the check. The version is
// older, so no build is downloaded.
TEST_F(SelfUpdate, ByteLimitsAdmitExactlyTheLimit) {
  // The manifest: an older version padded with blanks to the limit, then one byte more.
  const std::string older = R"({"version":"0.0.1"})";
  source_.answers["/latest.json"] = http_response("200 OK", older + std::string(65'536 - older.size(), ' '));
  ASSERT_TRUE(run().ok());
  EXPECT_EQ(status(), kCompleted);

  // A second source is used because source_ is already serving from run().
  UpdateSource over;
  over.answers["/latest.json"] = http_response("200 OK", older + std::string(65'537 - older.size(), ' '));
  over.serve();
  inputs_.base_url = over.base();
  expect_failure(self_update(inputs_), "update check failed: response exceeded the size limit");
}

// The shell stops at "exit 0" before the padding of '#' characters, so the trial still reports
// 9.9.9 while the file is exactly 67,108,864 bytes.
TEST_F(SelfUpdate, BuildOfExactlyTheLimitIsInstalled) {
  std::string build = build_reporting("9.9.9") + "exit 0\n";
  build += std::string(67'108'864 - build.size(), '#');
  publish("9.9.9", build);
  ASSERT_TRUE(run().ok());
  EXPECT_EQ(status(), kCompleted);
  EXPECT_EQ(std::filesystem::file_size(executable_), 67'108'864u);
  EXPECT_EQ(leftovers(), std::vector<std::string>{});
}

// One byte more than the accepted build size makes the download fail, and expect_failure shows
// that nothing was installed or left behind.
TEST_F(SelfUpdate, BuildOneByteOverTheLimitIsRefused) {
  std::string build = build_reporting("9.9.9") + "exit 0\n";
  build += std::string(67'108'865 - build.size(), '#');
  publish("9.9.9", build);
  expect_failure(run(), "update download failed: response exceeded the size limit");
}

// The manifest's digest does not matter here because the download fails with 503 before any check.
// The message carries the status with its reason phrase and the full URL.
TEST_F(SelfUpdate, ErrorStatusesNameTheStatusAndTheUrl) {
  source_.answers["/latest.json"] = http_response("200 OK", manifest("9.9.9", platform::sha256_hex("x")));
  source_.answers[std::string("/plx-") + kPlatform] = http_response("503 Service Unavailable", "later");
  const Status<> outcome = run();
  expect_failure(outcome, "update download failed: HTTP status server error (503 Service Unavailable) for url (" +
                              source_.base() + "/plx-" + kPlatform + ")");

  // With no answers at all, the manifest request gets the source's default 404.
  UpdateSource missing;
  missing.serve();
  inputs_.base_url = missing.base();
  expect_failure(self_update(inputs_), "update check failed: HTTP status client error (404 Not Found) for url (" +
                                           missing.base() + "/latest.json)");
}

// The trial's output must equal the manifest version exactly after surrounding blanks are trimmed:
// "+9.9.9" is rejected here even though the manifest comparison accepts it. Endless output and a
// non-zero exit also fail, and a file that cannot be executed fails with the system's error text.
TEST_F(SelfUpdate, TheTrialMustReportTheManifestVersion) {
  struct Case {
    const char* name;
    std::string build;
    std::string outcome;
  };
  const std::string not_reported = "downloaded update did not report version 9.9.9";
  const Case cases[] = {
      {"different version", "#!/bin/sh\necho 'plx 9.9.8'\n", not_reported},
      {"same number, other form", "#!/bin/sh\necho 'plx +9.9.9'\n", not_reported},
      {"no output", "#!/bin/sh\nexit 0\n", not_reported},
      {"non-zero exit", "#!/bin/sh\necho 'plx 9.9.9'\nexit 1\n", not_reported},
      {"endless output", "#!/bin/sh\necho 'plx 9.9.9'\nyes\n", not_reported},
      {"never exits", "#!/bin/sh\necho 'plx 9.9.9'\nexec sleep 30\n", "downloaded update did not start in time"},
      {"not a program", "\x7f" "ELF nonsense", "Exec format error"},
      {"blanks around the version", "#!/bin/sh\nprintf ' \\t\\r\\nplx 9.9.9\\r\\n\\n\\302\\240'\n", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::ScratchDir dir("plx-update");
    const std::string executable = dir.write("plx", kOldBuild);
    ::chmod(executable.c_str(), 0755);
    UpdateSource source;
    UpdateInputs inputs = serve_build(source, c.build, dir, executable);
    // A short trial time keeps the "never exits" case quick; the 20-second bound below shows the
    // trial is killed rather than awaited.
    inputs.limits.trial_time = 1s;

    const auto started = std::chrono::steady_clock::now();
    const Status<> outcome = self_update(inputs);
    EXPECT_LT(std::chrono::steady_clock::now() - started, 20s);  // a hanging trial is killed, not awaited
    EXPECT_EQ(outcome.ok(), c.outcome.empty());
    // The expected line is built without its newline, which is added in the comparison below.
    const std::string line = c.outcome.empty() ? "Update check completed." : kUnavailable + c.outcome;
    EXPECT_EQ(read_file(dir.file(".pellix-update-status")), line + "\n");
    EXPECT_EQ(read_file(executable), c.outcome.empty() ? c.build : kOldBuild);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 2);
  }
}

// A file already at the temporary build's name makes the routine fail with "File exists" rather
// than reuse or delete it; the failure is still recorded in the status file.
TEST_F(SelfUpdate, AnExistingTemporaryFileIsNeitherUsedNorRemoved) {
  publish("9.9.9", build_reporting("9.9.9"));
  dir_.write(".plx-update-4242", "someone else's");
  const Status<> outcome = run();
  ASSERT_FALSE(outcome.ok());
  EXPECT_EQ(outcome.error().joined(), "File exists");
  EXPECT_EQ(status(), kUnavailable + "File exists\n");
  EXPECT_EQ(read_file(executable_), kOldBuild);
  EXPECT_EQ(read_file(dir_.file(".plx-update-4242")), "someone else's");
}

// A non-empty directory at the status file's name makes the final rename fail. The update still
// counts as a success, and the temporary status file is removed.
TEST_F(SelfUpdate, AFailedStatusWriteLeavesNoTemporaryStatusFile) {
  // The final name is taken by a directory with something in it: the rename fails.
  std::filesystem::create_directory(dir_.file(".pellix-update-status"));
  dir_.write(".pellix-update-status/keep", "");
  source_.answers["/latest.json"] = http_response("200 OK", manifest("0.0.1", "00"));
  EXPECT_TRUE(run().ok());
  EXPECT_FALSE(std::filesystem::exists(dir_.file(".pellix-update-status-4242")));
  EXPECT_TRUE(std::filesystem::is_directory(dir_.file(".pellix-update-status")));
  expect_unchanged();

  // A status directory that does not exist: nothing is written anywhere.
  inputs_.status_dir = dir_.file("absent");
  EXPECT_TRUE(self_update(inputs_).ok());
  EXPECT_FALSE(std::filesystem::exists(dir_.file("absent")));
}

TEST_F(SelfUpdate, NamesPlantedInTheDirectoriesAreNeverWrittenThrough) {
  // Someone who can write the directories plants names where the routine
  // writes: links to a file elsewhere, a second name of that file, a directory.
  enum class Planted { Link, HardLink, Directory };
  struct Case {
    const char* name;
    std::string at;  // the planted name
    Planted planted;
    std::string outcome;  // "" = installed
    bool recorded;        // the status file holds the outcome
  };
  const std::string temporary_build = ".plx-update-4242";
  const std::string temporary_status = ".pellix-update-status-4242";
  // A link at the temporary build's name, even one pointing nowhere, makes the create fail with
  // "File exists". Links or a second name at the status names do not stop the install, and the
  // status still ends up as a regular file of mode 0644. A directory at the temporary status name
  // only prevents the status from being written, and that directory is kept with its contents.
  const Case cases[] = {
      {"link as the temporary build", temporary_build, Planted::Link, "File exists", true},
      {"link to nowhere as the temporary build", temporary_build, Planted::Link, "File exists", true},
      {"link as the temporary status", temporary_status, Planted::Link, "", true},
      {"second name as the temporary status", temporary_status, Planted::HardLink, "", true},
      {"link as the status file", ".pellix-update-status", Planted::Link, "", true},
      {"directory as the temporary status", temporary_status, Planted::Directory, "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::ScratchDir dir("plx-update");
    test::ScratchDir elsewhere("plx-elsewhere");
    const std::string executable = dir.write("plx", kOldBuild);
    ::chmod(executable.c_str(), 0755);
    const std::string target = elsewhere.write("passwd", "precious\n");
    const std::string planted = dir.file(c.at);
    switch (c.planted) {
      case Planted::Link:
        // Cases whose name contains "nowhere" get a link to a file that does not exist.
        ASSERT_EQ(::symlink(std::string(c.name).find("nowhere") != std::string::npos ? elsewhere.file("absent").c_str()
                                                                                       : target.c_str(),
                            planted.c_str()),
                  0);
        break;
      case Planted::HardLink: ASSERT_EQ(::link(target.c_str(), planted.c_str()), 0); break;
      case Planted::Directory:
        ASSERT_TRUE(std::filesystem::create_directory(planted));
        elsewhere.write("keep", "");
        std::filesystem::copy_file(elsewhere.file("keep"), planted + "/keep");
        break;
    }
    const std::string build = build_reporting("9.9.9");
    UpdateSource source;
    UpdateInputs inputs = serve_build(source, build, dir, executable);

    const Status<> outcome = self_update(inputs);
    EXPECT_EQ(outcome.ok(), c.outcome.empty());
    EXPECT_EQ(read_file(target), "precious\n");
    // Writing through the dangling link would have created this file.
    EXPECT_FALSE(std::filesystem::exists(elsewhere.file("absent")));
    EXPECT_EQ(read_file(executable), c.outcome.empty() ? build : kOldBuild);
    const std::string status_file = dir.file(".pellix-update-status");
    if (c.recorded) {
      EXPECT_EQ(read_file(status_file), c.outcome.empty() ? kCompleted : kUnavailable + c.outcome + "\n");
      // symlink_status does not follow links, so a link left at the status name fails this check.
      EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(status_file)));
      EXPECT_EQ(std::filesystem::status(status_file).permissions(), static_cast<std::filesystem::perms>(0644));
    } else {
      EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(status_file)));
    }
    // The temporary status is gone unless a directory holds its name, which stays as it was.
    EXPECT_EQ(std::filesystem::exists(std::filesystem::symlink_status(dir.file(temporary_status))),
              c.planted == Planted::Directory);
    if (c.planted == Planted::Directory) {
      EXPECT_TRUE(std::filesystem::exists(planted + "/keep"));
    }
  }
}

// Every number in the first line of the file at `path`.
std::vector<long> numbers_in(const std::string& path) {
  std::istringstream in(first_line(path));
  std::vector<long> out;
  for (long n = 0; in >> n;) out.push_back(n);
  return out;
}

// Whether the trial succeeds, hangs or reports a wrong version, every process it started in the
// background must be gone afterwards.
TEST_F(SelfUpdate, NothingTheTrialStartsOutlivesIt) {
  // Each build starts processes in the background and writes their numbers
  // (and its own) to a file outside the directory.
  test::ScratchDir elsewhere("plx-elsewhere");
  const std::string marker = elsewhere.file("pids");
  struct Case {
    const char* name;
    std::string body;  // after "#!/bin/sh\n"
    std::string outcome;
  };
  // Records the shell's own pid, the last background job ("yes") and the saved pid of "sleep".
  const std::string record = "echo $$ $! $b >'" + marker + "'\n";
  // The second case leaves "sleep" holding the trial's standard output, yet the routine must still
  // finish and succeed.
  const Case cases[] = {
      {"reports and leaves a process behind", "sleep 100 >/dev/null 2>&1 & b=$!\nyes >/dev/null &\n" + record +
                                                  "echo 'plx 9.9.9'\n", ""},
      {"reports and leaves a process holding its output", "sleep 100 & b=$!\nyes >/dev/null &\n" + record +
                                                              "echo 'plx 9.9.9'\n", ""},
      {"never answers", "sleep 100 & b=$!\nyes >/dev/null &\n" + record + "exec sleep 100\n",
       "downloaded update did not start in time"},
      {"reports a wrong version", "sleep 100 & b=$!\nyes >/dev/null &\n" + record + "echo 'plx 1.0.0'\n",
       "downloaded update did not report version 9.9.9"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(marker);
    test::ScratchDir dir("plx-update");
    const std::string executable = dir.write("plx", kOldBuild);
    ::chmod(executable.c_str(), 0755);
    const std::string build = "#!/bin/sh\n" + c.body;
    UpdateSource source;
    UpdateInputs inputs = serve_build(source, build, dir, executable);
    inputs.limits.trial_time = 1s;

    const Status<> outcome = self_update(inputs);
    EXPECT_EQ(outcome.ok(), c.outcome.empty());
    if (!outcome.ok()) {
      EXPECT_EQ(outcome.error().joined(), c.outcome);
    }
    const std::vector<long> pids = numbers_in(marker);
    // Three numbers show that the script ran far enough to start both background processes.
    ASSERT_EQ(pids.size(), 3u);
    // ended() polls /proc, because these processes are not children of the test.
    for (long pid : pids) EXPECT_TRUE(ended(pid)) << pid;
  }
}

// The trial must inherit only the standard streams, even though the connection to the update
// source is still open while it runs.
TEST_F(SelfUpdate, TheTrialGetsNoDescriptorOfOurs) {
  // While the trial runs, the connection to the update source is still open.
  test::ScratchDir elsewhere("plx-elsewhere");
  const std::string listing = elsewhere.file("fds");
  const std::string build = "#!/bin/sh\nls /proc/self/fd >'" + listing + "'\necho 'plx 9.9.9'\n";
  publish("9.9.9", build);
  ASSERT_TRUE(run().ok());
  // 0 to 2: the standard streams; 3: the listing's own descriptor, opened by ls.
  EXPECT_EQ(read_file(listing), "0\n1\n2\n3\n");
}

// Runs the routine with `inputs` in a process of its own, sends it
// `signal_number` as soon as `ready` says so, and gives its wait status.
int run_interrupted(const UpdateInputs& inputs, int signal_number, const std::function<bool()>& ready) {
  // The child ends with exit status 0 if the routine returns normally, so a wait status showing
  // the signal means the signal itself ended the routine.
  const pid_t pid = ::fork();
  if (pid == 0) {
    (void)self_update(inputs);
    ::_exit(0);
  }
  EXPECT_GT(pid, 0);
  // The same deadline bounds waiting for readiness, and, with 60 more seconds, waiting for the
  // child to end, after which it is killed.
  const auto give_up = std::chrono::steady_clock::now() + 60s;
  while (!ready() && std::chrono::steady_clock::now() < give_up) std::this_thread::sleep_for(5ms);
  EXPECT_TRUE(ready()) << "never ready";
  ::kill(pid, signal_number);
  int status = 0;
  while (::waitpid(pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > give_up + 60s) {
      ADD_FAILURE() << "the interrupted routine did not end";
      ::kill(pid, SIGKILL);
    }
    std::this_thread::sleep_for(5ms);
  }
  return status;
}

// A termination signal during the download or the trial must end the process by that signal,
// leaving only the executable and killing the trial's background process.
TEST_F(SelfUpdate, ASignalDuringTheDownloadOrTrialEndsItWithNothingLeftBehind) {
  test::ScratchDir elsewhere("plx-elsewhere");
  const std::string marker = elsewhere.file("pids");
  // A trial that never answers, with a process in the background.
  const std::string hanging = "#!/bin/sh\nsleep 100 &\necho $$ $! >'" + marker + "'\nexec sleep 100\n";
  struct Case {
    int signal_number;
    bool during_trial;  // otherwise during the download of the build
  };
  const Case cases[] = {{SIGTERM, false}, {SIGINT, false}, {SIGHUP, false}, {SIGTERM, true}, {SIGINT, true},
                        {SIGHUP, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.signal_number) + (c.during_trial ? " during the trial" : " during the download"));
    std::filesystem::remove(marker);
    test::ScratchDir dir("plx-update");
    const std::string executable = dir.write("plx", kOldBuild);
    ::chmod(executable.c_str(), 0755);
    const std::string build_path = std::string("/plx-") + kPlatform;
    UpdateSource source;
    source.answers["/latest.json"] = http_response("200 OK", manifest("9.9.9", platform::sha256_hex(hanging)));
    if (c.during_trial) {
      source.answers[build_path] = http_response("200 OK", hanging);
    } else {
      // Half of a large build, then nothing more.
      source.answers[build_path] = "HTTP/1.1 200 OK\r\nContent-Length: 1000000\r\n\r\n" + std::string(500'000, '#');
      source.stalling_path = build_path;
    }
    source.serve();
    UpdateInputs inputs = inputs_;
    inputs.base_url = source.base();
    inputs.executable = executable;
    inputs.status_dir = dir.path();
    // A trial time of 100 seconds ensures only the signal can end the hanging trial within the
    // test's deadlines.
    inputs.limits.trial_time = 100s;

    const int status = run_interrupted(inputs, c.signal_number, [&] {
      return c.during_trial ? numbers_in(marker).size() == 2 : source.stalled.load();
    });
    // The status is printed on failure so an exit code or a different signal can be seen.
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == c.signal_number) << status;
    // No temporary build, no status (temporary or not); the executable as it was.
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
      names.push_back(entry.path().filename().string());
    // Only "plx" may remain: no temporary build and no status file, whether temporary or final.
    EXPECT_EQ(names, std::vector<std::string>{"plx"});
    EXPECT_EQ(read_file(executable), kOldBuild);
    for (long pid : numbers_in(marker)) EXPECT_TRUE(ended(pid)) << pid;
  }
}

// Nothing listens on port 1 of loopback, so the connection fails. Only the first two messages are
// fixed; the rest of the chain comes from the transport and is only required to exist, three
// messages in all.
TEST_F(SelfUpdate, AnUnreachableSourceIsAFailedCheck) {
  inputs_.base_url = "http://127.0.0.1:1";
  const Status<> outcome = self_update(inputs_);
  ASSERT_FALSE(outcome.ok());
  ASSERT_GE(outcome.error().messages().size(), 3u);
  EXPECT_EQ(outcome.error().messages()[0], "update check failed");
  EXPECT_EQ(outcome.error().messages()[1], "error sending request for url (http://127.0.0.1:1/latest.json)");
  EXPECT_EQ(status(), kUnavailable + outcome.error().joined() + "\n");
  expect_unchanged();
}

TEST_F(SelfUpdate, ASlowManifestTimesOut) {
  // The header promises 100 bytes but only one is sent, so the 300 ms manifest time limit ends the
  // read.
  source_.answers["/latest.json"] = "HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n{";
  inputs_.limits.manifest_time = 300ms;
  expect_failure(run(), "update check failed: timed out");
}

}  // namespace
}  // namespace plx::update
