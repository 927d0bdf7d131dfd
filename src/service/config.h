#pragma once

// The settings of one run, taken from the global options of the command line
// and from the environment (there is no configuration file).

#include <cstdint>
#include <optional>
#include <string>

#include "cli/cli.h"
#include "platform/failure.h"

namespace plx::service {

// The service URL checked by api_base_from_host, in two forms, and its host.
struct ServiceUrls {
  std::string service_url;  // "https://pellix.example" or "http://127.0.0.1:8080": no trailing "/"
  std::string api_base;     // service_url + "/api/v1"
  std::string host;         // "pellix.example", "127.0.0.1", "[::1]": the SSH host unless one is given
};

// The settings of one run, lent to every client_for_scope call.
struct Config {
  std::string api_base;                   // from api_base_from_host
  std::string ssh_target;                 // "git@" + SSH host; empty when a token is set
  std::optional<std::string> token;       // PELLIX_TOKEN exactly as read; present = token route
  std::optional<std::string> request_id;  // copied from the command line, checked when a client is built
  std::optional<std::uint16_t> ssh_port;  // copied from the command line; unused with a token
};

// Checks the service URL (the --host value, PELLIX_HOST or the default) and
// derives the service URL text and the API base from it. The URL must be
// absolute, carry no credentials, no path beyond "/", no query and no
// fragment, and use https (http only for localhost, 127.x.y.z and [::1]).
// Failures: "PELLIX_HOST must be an absolute URL" (over the URL parser's
// reason), "PELLIX_HOST must not contain credentials", "PELLIX_HOST must
// contain only a scheme and host", "PELLIX_HOST must use HTTPS (HTTP is
// allowed only for localhost)".
Result<ServiceUrls> api_base_from_host(const std::string& host);

// Reads PELLIX_TOKEN and builds the run's Config around `urls` (as
// api_base_from_host gave them for cli.host). With a token (not blank, valid
// UTF-8) the SSH settings are not examined; without one the SSH host is
// --ssh-host / PELLIX_SSH_HOST when given, else the service URL's host, and
// must be a plain host name or OpenSSH Host alias.
Result<Config> load_config(const cli::Cli& cli, const ServiceUrls& urls);

}  // namespace plx::service
