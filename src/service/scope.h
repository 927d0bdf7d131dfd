#pragma once

// Credential scopes: what a credential may do.

#include <string_view>

namespace plx::service {

// "repo:read" or "repo:write". Kept as text because it is handed on as the
// last argument of the ssh run.
using CredentialScope = std::string_view;
inline constexpr CredentialScope kRepoRead = "repo:read";
inline constexpr CredentialScope kRepoWrite = "repo:write";

}  // namespace plx::service
