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
  "http://[::1]:8000/updates")
set(refused
  "http://updates.example.com/plx"
  "ftp://updates.example.com/plx"
  "HTTPS://updates.example.com"
  "updates.example.com"
  "https://"
  "http://localhost@evil.example/"
  "http://localhost.evil.example/"
  "http://127.0.0.1.evil.example/"
  "http://128.0.0.1/"
  "http://[::2]/"
  "https://updates.example.com/a\"b"
  "https://updates.example.com/a b"
  "https://updates.example.com/a\\b")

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
if(failures)
  message(FATAL_ERROR "${failures}")
endif()
