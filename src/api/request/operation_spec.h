#pragma once

// The shape of one API operation as the request layer sees it: method, path
// template, query parameters with their kinds, body kind and the status sets
// that decide how a response is taken. The 33 rows live in operations.h.

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string_view>

namespace plx::api {

enum class HttpMethod { get, post, patch };

constexpr std::string_view method_name(HttpMethod m) {
  switch (m) {
    case HttpMethod::get: return "GET";
    case HttpMethod::post: return "POST";
    case HttpMethod::patch: return "PATCH";
  }
  return "GET";
}

// How a query parameter's value is taken by its setter and written on the wire.
enum class QueryKind {
  text,         // any text, written as given
  enumeration,  // one of a fixed set of wire texts (open/all, comments)
  nonzero_u64,  // non-zero unsigned 64-bit, decimal
  offset_i64,   // signed 64-bit taken from an unsigned value, decimal
  diff_path,    // PullDiffPath
  filename,     // ImageUploadFilename (the one required query parameter)
};

struct QueryParam {
  std::string_view key;
  QueryKind kind = QueryKind::text;
  bool required = false;
};

// How the body slot is filled: not at all, from a body builder that the setter
// converts, from a finished record, or from raw bytes.
enum class BodyKind { none, builder, record, bytes };

// A small fixed set of status codes.
struct StatusSet {
  std::array<uint16_t, 10> codes{};
  std::size_t count = 0;

  constexpr StatusSet() = default;
  constexpr StatusSet(std::initializer_list<uint16_t> list) {
    for (uint16_t c : list) codes[count++] = c;
  }
  constexpr bool contains(uint16_t status) const {
    for (std::size_t i = 0; i < count; ++i)
      if (codes[i] == status) return true;
    return false;
  }
  constexpr StatusSet operator+(const StatusSet& more) const {
    StatusSet out = *this;
    for (std::size_t i = 0; i < more.count; ++i) out.codes[out.count++] = more.codes[i];
    return out;
  }
  constexpr const uint16_t* begin() const { return codes.data(); }
  constexpr const uint16_t* end() const { return codes.data() + count; }
};

inline constexpr std::size_t kMaxQueryParams = 3;

struct OperationSpec {
  std::string_view id;         // operation id, e.g. "issue_view"
  HttpMethod method = HttpMethod::get;
  std::string_view path;       // template under the API base URL, e.g. "/repos/{owner}/{repo}"
  std::array<QueryParam, kMaxQueryParams> query{};  // in the order the pairs are added
  BodyKind body = BodyKind::none;
  StatusSet success;
  StatusSet errors;

  constexpr std::size_t query_count() const {
    std::size_t n = 0;
    while (n < query.size() && !query[n].key.empty()) ++n;
    return n;
  }

  // Names of the path parameters, in the order of the path.
  constexpr std::size_t path_param_count() const {
    std::size_t n = 0;
    for (char c : path)
      if (c == '{') ++n;
    return n;
  }
  constexpr std::string_view path_param(std::size_t index) const {
    std::size_t n = 0;
    for (std::size_t i = 0; i < path.size(); ++i) {
      if (path[i] != '{') continue;
      std::size_t close = path.find('}', i);
      if (n++ == index) return path.substr(i + 1, close - i - 1);
    }
    return {};
  }

  // Slots: the path parameters in path order, then the query parameters in
  // table order. The body (when there is one) is kept apart by the builder.
  constexpr std::size_t slot_count() const { return path_param_count() + query_count(); }
  constexpr std::string_view slot_name(std::size_t index) const {
    std::size_t paths = path_param_count();
    return index < paths ? path_param(index) : query[index - paths].key;
  }
  constexpr bool slot_is_query(std::size_t index) const { return index >= path_param_count(); }
  // The index of the slot called `name`, or slot_count() when there is none.
  constexpr std::size_t slot_index(std::string_view name) const {
    for (std::size_t i = 0; i < slot_count(); ++i)
      if (slot_name(i) == name) return i;
    return slot_count();
  }
};

// The statuses most operations document as errors.
inline constexpr StatusSet kStatusE{401, 402, 403, 404, 409, 410};
inline constexpr StatusSet kStatusEPlus = kStatusE + StatusSet{422};

}  // namespace plx::api
