#pragma once

// Operation builders and the generic send step.
//
// An operation is a type in plx::api::ops with
//   static constexpr OperationSpec spec;  // its row of the operations table
//   using Response = ...;                 // success record, or UntypedObject
//   using Body = NoBody | BytesBody | BuilderBody<R> | RecordBody<R>;
// OpBuilder<Op> holds the client, one slot per path and query parameter and,
// when the operation has one, the body slot. The named surface of each
// operation (issue_view_new, issue_view_owner, issue_view_send, ...) is a thin
// layer over the generic setters and `send_operation` below (operations.h).

#include <array>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "api/api_client.h"
#include "api/json/entry_points.h"
#include "api/json/traits.h"
#include "api/request/api_error.h"
#include "api/request/operation_spec.h"
#include "api/request/send.h"
#include "api/request/slots.h"
#include "platform/failure.h"

namespace plx::api {

// --- body kinds -------------------------------------------------------------

struct NoBody {
  static constexpr BodyKind kind = BodyKind::none;
};
struct BytesBody {
  static constexpr BodyKind kind = BodyKind::bytes;
};
// The setter takes the record's body builder and converts it at once.
template <class R>
struct BuilderBody {
  static constexpr BodyKind kind = BodyKind::builder;
  using Record = R;
};
// The setter takes a finished record.
template <class R>
struct RecordBody {
  static constexpr BodyKind kind = BodyKind::record;
  using Record = R;
};

// What the request layer needs of a request record; specialised in
// body_traits.h for every record an operation sends:
//   using Builder = ...;                                   // its body builder
//   static constexpr std::string_view name;                 // "NewIssue"
//   static Builder make_default();                         // default state
//   static Result<R, std::string> convert(Builder);        // first failing field's text
//   static std::string write(const R&);                    // compact JSON
template <class R>
struct BodyTraits;

// The body of a request being built: its bytes, or the failure text that the
// send step reports once every parameter slot has passed. A record given as
// the body is written at once; writing is pure, so the bytes are the ones the
// send step would have written.
using BodySlot = Checked<std::string>;

// --- the builder ------------------------------------------------------------

template <class Op>
struct OpBuilder {
  using operation = Op;
  static constexpr const OperationSpec& spec = Op::spec;
  static_assert(Op::Body::kind == Op::spec.body, "body kind of the type and of the table row differ");

  ApiClient client;
  std::array<Slot, spec.slot_count()> slots = initial_slots(std::make_index_sequence<spec.slot_count()>{});
  BodySlot body = std::string();  // unused when the operation has no body

  // Path parameters and required query parameters must be set before the
  // send; an optional query parameter left unset is simply not sent.
  static constexpr std::array<bool, spec.slot_count()> must_set = [] {
    std::array<bool, spec.slot_count()> out{};
    for (std::size_t i = 0; i < out.size(); ++i)
      out[i] = !spec.slot_is_query(i) || spec.query[i - spec.path_param_count()].required;
    return out;
  }();

  explicit OpBuilder(ApiClient c) : client(std::move(c)) {
    if constexpr (Op::Body::kind == BodyKind::bytes) {
      body = RuleFailure{"body was not initialized"};
    } else if constexpr (Op::Body::kind != BodyKind::none) {
      // A body that is never set is the record's default builder, whose
      // failure is reported as the reason alone.
      using Traits = BodyTraits<typename Op::Body::Record>;
      auto converted = Traits::convert(Traits::make_default());
      if (converted.ok()) body = Traits::write(converted.value());
      else body = RuleFailure{std::move(converted).error()};
    }
  }

 private:
  template <std::size_t... I>
  static std::array<Slot, spec.slot_count()> initial_slots(std::index_sequence<I...>) {
    return {initial_slot(I)...};
  }
  static Slot initial_slot(std::size_t i) {
    if (must_set[i]) return RuleFailure{std::string(spec.slot_name(i)) + " was not initialized"};
    return std::optional<std::string>();
  }
};

// A parameter name usable as a template argument: set_path_number<"number">.
template <std::size_t N>
struct ParamName {
  char text[N]{};
  constexpr ParamName(const char (&s)[N]) {
    for (std::size_t i = 0; i < N; ++i) text[i] = s[i];
  }
  constexpr std::string_view view() const { return {text, N - 1}; }
};

namespace detail {

template <class Op, ParamName Name>
constexpr std::size_t slot_of() {
  constexpr std::size_t index = Op::spec.slot_index(Name.view());
  static_assert(index < Op::spec.slot_count(), "the operation has no such parameter");
  return index;
}

template <class Op, ParamName Name>
constexpr const QueryParam& query_of() {
  constexpr std::size_t index = slot_of<Op, Name>();
  static_assert(Op::spec.slot_is_query(index), "not a query parameter");
  return Op::spec.query[index - Op::spec.path_param_count()];
}

// "conversion to `{type_name}` for {parameter} failed".
std::string conversion_failure(std::string_view type_name, std::string_view parameter);

// The rule of a constrained text type: Ok, or the rule's message.
using TextCheck = Status<std::string> (*)(std::string_view);

// The slot of a constrained text parameter: the text as given when `check`
// accepts it, otherwise the conversion failure.
Slot checked_text_slot(std::string value, TextCheck check, std::string_view type_name, std::string_view parameter);

// The same for a path parameter, which also refuses "." and "..".
Slot path_text_slot(std::string value, TextCheck check, std::string_view type_name, std::string_view parameter);

template <class C>
Slot convert_text(std::string value, std::string_view parameter) {
  return checked_text_slot(std::move(value), &C::tag_type::check, C::type_name, parameter);
}

}  // namespace detail

// A text path parameter (owner, repo, run_id) converted into its constrained
// type. A value that is exactly "." or ".." is refused like an empty one: as
// a path segment it would move the request to another endpoint.
template <class C, ParamName Name, class Op>
OpBuilder<Op> set_path_text(OpBuilder<Op> b, std::string value) {
  constexpr std::size_t index = detail::slot_of<Op, Name>();
  static_assert(!Op::spec.slot_is_query(index), "not a path parameter");
  b.slots[index] = detail::path_text_slot(std::move(value), &C::tag_type::check, C::type_name, Name.view());
  return b;
}

// A numeric path parameter (number, comment_id), written in decimal.
template <ParamName Name, class Op>
OpBuilder<Op> set_path_number(OpBuilder<Op> b, uint64_t value) {
  constexpr std::size_t index = detail::slot_of<Op, Name>();
  static_assert(!Op::spec.slot_is_query(index), "not a path parameter");
  b.slots[index] = slot_of_value(std::to_string(value));
  return b;
}

// A free-text query parameter.
template <ParamName Name, class Op>
OpBuilder<Op> set_query_text(OpBuilder<Op> b, std::string value) {
  static_assert(detail::query_of<Op, Name>().kind == QueryKind::text, "not a text query parameter");
  b.slots[detail::slot_of<Op, Name>()] = slot_of_value(std::move(value));
  return b;
}

// An enumeration query parameter, written as its wire text.
template <ParamName Name, WireEnum E, class Op>
OpBuilder<Op> set_query_enum(OpBuilder<Op> b, E value) {
  static_assert(detail::query_of<Op, Name>().kind == QueryKind::enumeration, "not an enumeration query parameter");
  b.slots[detail::slot_of<Op, Name>()] = slot_of_value(std::string(wire_text(value)));
  return b;
}

// A non-zero unsigned query parameter.
template <ParamName Name, class Op>
OpBuilder<Op> set_query_number(OpBuilder<Op> b, uint64_t value) {
  static_assert(detail::query_of<Op, Name>().kind == QueryKind::nonzero_u64, "not a numeric query parameter");
  b.slots[detail::slot_of<Op, Name>()] = slot_of_value(std::to_string(value));
  return b;
}

// A query parameter of a constrained text type (the diff path, the file name).
template <class C, ParamName Name, class Op>
OpBuilder<Op> set_query_constrained(OpBuilder<Op> b, std::string value) {
  constexpr QueryKind kind = detail::query_of<Op, Name>().kind;
  static_assert(kind == QueryKind::diff_path || kind == QueryKind::filename, "not a constrained query parameter");
  b.slots[detail::slot_of<Op, Name>()] = detail::convert_text<C>(std::move(value), Name.view());
  return b;
}

// A signed 64-bit query parameter given as any integer: a value below zero or
// above the signed range is refused with "conversion to `i64` for {name} failed".
template <ParamName Name, class Op, std::integral I>
  requires(!std::same_as<I, bool>)
OpBuilder<Op> set_query_offset(OpBuilder<Op> b, I value) {
  static_assert(detail::query_of<Op, Name>().kind == QueryKind::offset_i64, "not an offset query parameter");
  constexpr std::size_t index = detail::slot_of<Op, Name>();
  bool fits = true;
  if constexpr (std::is_signed_v<I>) {
    fits = value >= 0;
  } else {
    fits = static_cast<uint64_t>(value) <= static_cast<uint64_t>(std::numeric_limits<int64_t>::max());
  }
  if (fits) {
    b.slots[index] = slot_of_value(std::to_string(static_cast<int64_t>(value)));
  } else {
    b.slots[index] = RuleFailure{"conversion to `i64` for " + std::string(Name.view()) + " failed"};
  }
  return b;
}

// The body, given a body builder: converted at once; a failed conversion is
// stored as "conversion to `{Record}` for body failed: {reason}".
template <class Op>
  requires(Op::Body::kind == BodyKind::builder)
OpBuilder<Op> set_body_builder(OpBuilder<Op> b, typename BodyTraits<typename Op::Body::Record>::Builder value) {
  using Traits = BodyTraits<typename Op::Body::Record>;
  auto converted = Traits::convert(std::move(value));
  if (converted.ok()) {
    b.body = Traits::write(converted.value());
  } else {
    b.body = RuleFailure{"conversion to `" + std::string(Traits::name) + "` for body failed: " + converted.error()};
  }
  return b;
}

// The body, given a finished record.
template <class Op>
  requires(Op::Body::kind == BodyKind::record)
OpBuilder<Op> set_body_record(OpBuilder<Op> b, typename Op::Body::Record value) {
  b.body = BodyTraits<typename Op::Body::Record>::write(value);
  return b;
}

// The raw body bytes.
template <class Op>
  requires(Op::Body::kind == BodyKind::bytes)
OpBuilder<Op> set_body_bytes(OpBuilder<Op> b, std::string bytes) {
  b.body = std::move(bytes);
  return b;
}

// --- the send step ----------------------------------------------------------

namespace detail {

// The request body of a builder, or the invalid_request failure its body slot
// gives. Checked after every parameter slot.
template <class Op>
Result<std::optional<RequestBody>, ApiError> take_body(OpBuilder<Op>& b) {
  if constexpr (Op::Body::kind == BodyKind::none) {
    return std::optional<RequestBody>();
  } else {
    if (!b.body.ok()) return ApiError::invalid_request(b.body.error().text);
    constexpr std::string_view content_type =
        Op::Body::kind == BodyKind::bytes ? "application/octet-stream" : "application/json";
    return std::optional<RequestBody>(RequestBody{std::move(b.body).value(), std::string(content_type)});
  }
}

// Decodes a documented success body into T.
template <class T>
Result<T, std::string> decode_success(std::string_view bytes) {
  auto read = read_json<T>(bytes);
  if (!read.ok()) return read.error().to_string();
  return std::move(read).value();
}

}  // namespace detail

// Checks the slots in order, forms and sends the request, and decodes the
// response: the success record, or a Failure carrying the ApiError.
template <class Op>
Result<ApiResponse<typename Op::Response>> send_operation(OpBuilder<Op> b) {
  if (const std::string* failure = first_slot_failure(b.slots)) return to_failure(ApiError::invalid_request(*failure));
  auto body = detail::take_body(b);
  if (!body.ok()) return to_failure(std::move(body).error());

  auto raw = execute_request(Op::spec, b.client, b.slots, std::move(body).value());
  if (!raw.ok()) return to_failure(std::move(raw).error());
  RawResponse& response = raw.value();

  auto decoded = detail::decode_success<typename Op::Response>(response.body);
  if (!decoded.ok())
    return to_failure(ApiError::invalid_response_payload(std::move(response.body), std::move(decoded).error()));
  return ApiResponse<typename Op::Response>{response.status, std::move(response.headers), std::move(decoded).value()};
}

}  // namespace plx::api
