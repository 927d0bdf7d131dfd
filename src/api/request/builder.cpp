/*
 * Forms the conversion failure text and the slot of a constrained text parameter: the value itself
 * when it passes its check, or else a RuleFailure.
 */
#include "api/request/builder.h"

namespace plx::api::detail {

std::string conversion_failure(std::string_view type_name, std::string_view parameter) {
  std::string text = "conversion to `";
  text += type_name;
  text += "` for ";
  text += parameter;
  text += " failed";
  return text;
}

Slot checked_text_slot(std::string value, TextCheck check, std::string_view type_name, std::string_view parameter) {
  if (!check(value)) return RuleFailure{conversion_failure(type_name, parameter)};
  return slot_of_value(std::move(value));
}

Slot path_text_slot(std::string value, TextCheck check, std::string_view type_name, std::string_view parameter) {
  // For example, a path value of "." fails here before its check runs, while "..a" goes on to the
  // check.
  if (value == "." || value == "..") return RuleFailure{conversion_failure(type_name, parameter)};
  return checked_text_slot(std::move(value), check, type_name, parameter);
}

}  // namespace plx::api::detail
