# Which update sources a build may be configured with. Run with
#   cmake -DPLX_SOURCE_DIR=<source tree> -P update_source_check.cmake
include(${PLX_SOURCE_DIR}/cmake/UpdateSource.cmake)

set(accepted
  ""
  "https://updates.example.com/plx"
  "https://updates.example.com:8443"
  "http://localhost"
  "http://localhost:8080/plx"
  "http://127.0.0.1:9/x"
  "http://127.10.20.30/"
  "http://[::1]:8000/updates"
  "https://updates.example.com/plx/user@host"
  "https://updates.example.com/plx?from=user@host"
  "https://updates.example.com/plx#user@host")
set(refused
  "http://updates.example.com/plx"
  "ftp://updates.example.com/plx"
  "HTTPS://updates.example.com"
  "updates.example.com"
  "https://"
  "http://localhost.evil.example/"
  "http://127.0.0.1.evil.example/"
  "http://128.0.0.1/"
  "http://[::2]/"
  "https://updates.example.com/a\"b"
  "https://updates.example.com/a b"
  "https://updates.example.com/a\\b")

# User information: refused for its own reason, and the message never shows it.
set(with_user_information
  "https://user@updates.example.com/plx"
  "https://user:s3cret@updates.example.com/plx"
  "https://:s3cret@updates.example.com"
  "https://@updates.example.com"
  "https://user:s3cret@updates.example.com:8443/a@b"
  "http://s3cret@localhost/"
  "http://localhost@evil.example/"
  "user:s3cret@updates.example.com/plx")

set(failures "")
foreach(url IN LISTS accepted)
  plx_update_url_problem("${url}" problem)
  if(problem)
    string(APPEND failures "refused but should be accepted: '${url}' (${problem})\n")
  endif()
endforeach()
foreach(url IN LISTS refused)
  plx_update_url_problem("${url}" problem)
  if(NOT problem MATCHES "^PLX_UPDATE_URL must ")
    string(APPEND failures "accepted but should be refused: '${url}'\n")
  endif()
endforeach()
foreach(url IN LISTS with_user_information)
  plx_update_url_problem("${url}" problem)
  if(NOT problem STREQUAL
     "PLX_UPDATE_URL must not contain a user name or password (they would be written to the status file)")
    string(APPEND failures "user information not refused as such: '${url}' (${problem})\n")
  endif()
endforeach()
if(failures)
  message(FATAL_ERROR "${failures}")
endif()
