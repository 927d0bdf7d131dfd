#include "update/self_update.h"

#include <array>
#include <csignal>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "api/json/entry_points.h"
#include "api/json/value.h"
#include "api/request/encoding.h"
#include "platform/ascii.h"
#include "platform/build_config.h"
#include "platform/digest.h"
#include "platform/download.h"
#include "platform/escape.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/process.h"
#include "platform/signals.h"
#include "platform/utf8.h"
#include "update/status_file.h"
#include "update/version.h"

namespace plx::update {

namespace {

// GET `url` within the limits. A status from 400 to 599 is a failure that
// names the status and the URL the answer came from.
Result<std::string> fetch(platform::Downloader& client, const std::string& url, std::size_t byte_limit,
                          std::chrono::milliseconds time_limit) {
  auto response = client.get(url, byte_limit, time_limit);
  if (!response) return std::move(response.error());
  const uint16_t status = response->status;
  if (status >= 400 && status <= 599) {
    const char* kind = status < 500 ? "client" : "server";
    return Failure("HTTP status " + std::string(kind) + " error (" + api::status_line(status) + ") for url (" +
                   platform::escaped_cut(response->url, platform::Escape::Controls) + ")");
  }
  return std::move(response->body);
}

// The `sha256` text of `binaries`.{platform} in the manifest, if there is one.
const std::string* published_digest(const api::JsonValue& manifest, const std::string& platform) {
  const auto binaries = manifest.find("binaries");
  if (binaries == manifest.end() || !binaries->is_object()) return nullptr;
  const auto build = binaries->find(platform);
  if (build == binaries->end() || !build->is_object()) return nullptr;
  const auto digest = build->find("sha256");
  if (digest == build->end() || !digest->is_string()) return nullptr;
  return &digest->get_ref<const std::string&>();
}

// `bytes` read as UTF-8 (each ill-formed part as U+FFFD) with white space
// trimmed from both ends.
std::string trimmed_text(std::string_view bytes) {
  const std::u32string text = platform::decode_utf8_lossy(bytes);
  size_t begin = 0;
  size_t end = text.size();
  while (begin < end && platform::is_unicode_white_space(text[begin])) ++begin;
  while (end > begin && platform::is_unicode_white_space(text[end - 1])) --end;
  std::string out;
  for (size_t i = begin; i < end; ++i) platform::append_utf8(out, text[i]);
  return out;
}

// Runs the build at `path` with "--version" and checks that it reports
// `version` (the manifest's text as written). The build runs in a process
// group of its own, and whatever it leaves running is killed with it; a
// raised `stop` flag ends the trial early.
Status<> try_out(const std::string& path, const std::string& version, const UpdateLimits& limits,
                 const volatile std::sig_atomic_t* stop) {
  platform::SpawnOptions options;
  options.extra_environment = {{"PELLIX_NO_UPDATE", "1"}};
  options.discard_stderr = true;
  options.own_process_group = true;
  auto child = platform::ChildProcess::spawn(path, {"--version"}, options);
  if (!child) return std::move(child.error());
  auto output = child->collect(limits.trial_output_bytes, limits.trial_time, stop);
  const Failure wrong_version("downloaded update did not report version " + version);
  if (!output) {
    switch (output.error().kind) {
      case platform::CollectFailure::Kind::timed_out:
        return Failure("downloaded update did not start in time");
      case platform::CollectFailure::Kind::output_limit:
        return wrong_version;
      case platform::CollectFailure::Kind::io_error:
      case platform::CollectFailure::Kind::stopped:
        return Failure(output.error().reason);
    }
  }
  if (output->exit_code != 0 || trimmed_text(output->out) != "plx " + version) return wrong_version;
  return Ok{};
}

// Steps from building the client through the rename; success also when there
// is nothing newer. Once `stop` is raised, the downloads and the trial give up
// and nothing is installed.
Status<> attempt(const UpdateInputs& inputs, const volatile std::sig_atomic_t* stop) {
  const UpdateLimits& limits = inputs.limits;
  const Failure interrupted("interrupted");
  platform::DownloadSettings settings;
  settings.https_only = inputs.base_url.starts_with("https://");
  settings.stop = stop;
  auto client = platform::Downloader::make(std::move(settings));
  if (!client) return std::move(client.error());

  auto manifest_bytes = fetch(*client, inputs.base_url + "/latest.json", limits.manifest_bytes, limits.manifest_time);
  if (!manifest_bytes) return std::move(manifest_bytes.error()).context("update check failed");
  auto manifest = api::read_json<api::JsonValue>(*manifest_bytes);
  if (!manifest) return Failure({"invalid update manifest", manifest.error().to_string()}, nullptr);
  if (!manifest->is_object()) return Failure("invalid update manifest");
  const auto version_member = manifest->find("version");
  if (version_member == manifest->end() || !version_member->is_string()) return Failure("invalid update manifest");
  const std::string& latest_text = version_member->get_ref<const std::string&>();

  const std::optional<Version> latest = parse_version(latest_text);
  const std::optional<Version> current = parse_version(inputs.current_version);
  if (!latest || !current) return Failure("invalid update version");
  if (*latest <= *current) return Ok{};

  const std::string* expected_digest = published_digest(*manifest, inputs.platform);
  if (expected_digest == nullptr) return Failure("no update is published for this platform");

  auto build = fetch(*client, inputs.base_url + "/plx-" + inputs.platform, limits.build_bytes, limits.build_time);
  if (!build) return std::move(build.error()).context("update download failed");
  if (!platform::ascii_iequals(platform::sha256_hex(*build), *expected_digest)) return Failure("update checksum mismatch");

  // The new build gets the executable's permission bits, so that it can be
  // tried out and stays runnable once installed.
  auto mode = platform::permission_bits(inputs.executable);
  if (!mode) return std::move(mode.error());
  if (*stop != 0) return interrupted;
  const std::string temporary =
      platform::join_path(platform::directory_of(inputs.executable), ".plx-update-" + std::to_string(inputs.pid));
  if (auto created = platform::create_new_file(temporary, *build, *mode); !created) return std::move(created.error());

  // From here on the temporary build is ours: every failure removes it.
  Status<> installed = try_out(temporary, latest_text, limits, stop);
  if (installed && *stop != 0) installed = interrupted;
  if (installed) installed = platform::rename_file(temporary, inputs.executable);
  if (!installed) (void)platform::remove_file(temporary);
  return installed;
}

}  // namespace

Status<> self_update(const UpdateInputs& inputs) {
  if (inputs.base_url.empty()) return Ok{};
  // SIGTERM, SIGINT or SIGHUP stops the attempt, which then cleans up as after
  // any failure (the trial's group killed, the temporary build removed); the
  // process then ends by that signal, recording nothing. A signal that comes
  // after a successful attempt lets the status be recorded first.
  const platform::TerminationSignals signals;
  Status<> outcome = attempt(inputs, signals.flag());
  if (!outcome) signals.end_if_caught();
  const std::string message =
      outcome ? std::string(kUpdateCompleted) : std::string(kUpdateUnavailable) + outcome.error().joined();
  record_status(inputs.status_dir, inputs.pid, message);
  signals.end_if_caught();
  return outcome;
}

Status<> self_update() {
  const std::string_view base_url = build::kUpdateUrl;
  if (base_url.empty()) return Ok{};
  auto executable = platform::current_executable_path();
  if (!executable) return std::move(executable.error());
  UpdateInputs inputs;
  inputs.base_url = base_url;
  inputs.current_version = build::kVersion;
  inputs.platform = build::kUpdatePlatform;
  inputs.executable = std::move(*executable);
  const std::string_view status_dir = build::kUpdateStatusDir;
  inputs.status_dir = status_dir.empty() ? platform::directory_of(inputs.executable) : std::string(status_dir);
  inputs.pid = platform::current_process_id();
  return self_update(inputs);
}

}  // namespace plx::update
