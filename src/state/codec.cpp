#include "state/codec.h"

namespace veldmark {

namespace {

using Kind = json::Refusal::Kind;

}  // namespace

Judged<std::int64_t> judge_i64(const Json& value) {
  if (value.is_number_integer() && !value.is_number_unsigned()) return value.get<std::int64_t>();
  if (value.is_number_unsigned()) {
    auto number = value.get<std::uint64_t>();
    if (number > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
      return std::unexpected(json::Refusal{Kind::invalid_value, "i64"});
    }
    return static_cast<std::int64_t>(number);
  }
  return std::unexpected(json::Refusal{Kind::invalid_type, "i64"});
}

Judged<float> judge_f32(const Json& value) {
  if (!value.is_number()) return std::unexpected(json::Refusal{Kind::invalid_type, "f32"});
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

Judged<bool> judge_bool(const Json& value) {
  if (!value.is_boolean()) return std::unexpected(json::Refusal{Kind::invalid_type, "a boolean"});
  return value.get<bool>();
}

Judged<std::string> judge_text(const Json& value) {
  if (!value.is_string()) return std::unexpected(json::Refusal{Kind::invalid_type, "a string"});
  return value.get_ref<const std::string&>();
}

}  // namespace veldmark
