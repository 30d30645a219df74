#include "state/codec.h"

namespace veldmark {

Read<std::int64_t> i64_from_value(const Json& value) {
  if (value.is_number_integer() && !value.is_number_unsigned()) return value.get<std::int64_t>();
  if (value.is_number_unsigned()) {
    auto number = value.get<std::uint64_t>();
    if (number > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
      return std::unexpected(json::invalid_value(value, "i64"));
    }
    return static_cast<std::int64_t>(number);
  }
  return std::unexpected(json::invalid_type(value, "i64"));
}

Read<float> f32_from_value(const Json& value) {
  if (!value.is_number()) return std::unexpected(json::invalid_type(value, "f32"));
  double number = value.get<double>();
  // Converting a double beyond the float range is undefined behaviour, and an
  // infinite rating could not be saved again (JSON has no infinity), so such
  // numbers stop at the largest float. The halfway point above it is where
  // rounding would leave the range.
  constexpr double float_overflow = 0x1.ffffffp127;
  if (std::fabs(number) >= float_overflow) {
    return std::signbit(number) ? std::numeric_limits<float>::lowest() : std::numeric_limits<float>::max();
  }
  return static_cast<float>(number);
}

Read<bool> bool_from_value(const Json& value) {
  if (!value.is_boolean()) return std::unexpected(json::invalid_type(value, "a boolean"));
  return value.get<bool>();
}

Read<std::string> text_from_value(const Json& value) {
  if (!value.is_string()) return std::unexpected(json::invalid_type(value, "a string"));
  return value.get_ref<const std::string&>();
}

}  // namespace veldmark
