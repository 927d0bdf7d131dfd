# The check of the update source a build is configured with.
#
# The manifest and the digest of a build come from the update source itself,
# so only a source reached over https (or on this machine) can be trusted to
# hand over a program that is then run and installed. The URL itself turns up
# in the world-readable status file, so it must not carry a user name or a
# password.

# Sets `out` to a message saying what is wrong with `url` as an update source,
# or to an empty text when it is acceptable: empty (no update source), an
# https URL, or an http URL on localhost, 127.0.0.0/8 or [::1], in either case
# without user information ("user@" or "user:password@" before the host).
function(plx_update_url_problem url out)
  set(problem "")
  if(NOT url STREQUAL "")
    if(url MATCHES "[\"\\\\\n\r\t ]")
      set(problem "PLX_UPDATE_URL must not contain blanks, line breaks, quotes or backslashes: ${url}")
    elseif(url MATCHES "^[^:/?#]*://[^/?#]*@" OR url MATCHES "^[^/?#]*@")
      # Not echoed: the message would show the password it refuses.
      set(problem "PLX_UPDATE_URL must not contain a user name or password (they would be written to the status file)")
    elseif(NOT url MATCHES "^https://[^/?#@:]"
           AND NOT url MATCHES "^http://(localhost|127\\.[0-9]+\\.[0-9]+\\.[0-9]+|\\[::1\\])(:[0-9]*)?(/|$)")
      set(problem "PLX_UPDATE_URL must be an https URL (plain http only for localhost, 127.0.0.0/8 or [::1]): ${url}")
    endif()
  endif()
  set(${out} "${problem}" PARENT_SCOPE)
endfunction()
