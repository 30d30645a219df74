/*
 * Builds one JSON text by recursion over static types: the outer object keeps its two keys, and
 * below it one template picks each value's form at compile time and calls itself for whatever the
 * value holds. Every step appends to the same string, so call order is output order.
 */
#include "array_form.h"

#include <tuple>
#include <type_traits>

#include "json/integer_text.h"
#include "json/real_format.h"
#include "json/writer.h"
#include "state/game_state_codec.h"

namespace veldmark::bench {

namespace {

// Declared ahead because append_elements calls it, and for elements such as integers or
// std::string argument-dependent lookup would not find a later definition.
template <class T>
void append_array_form(std::string& out, const T& value);

template <class List>
void append_elements(std::string& out, const List& elements) {
  out.push_back('[');
  for (std::size_t index = 0; index < elements.size(); ++index) {
    if (index > 0) out.push_back(',');
    append_array_form(out, elements[index]);
  }
  out.push_back(']');
}

template <class T>
void append_array_form(std::string& out, const T& value) {
  if constexpr (std::is_same_v<T, Json>) {
    json::append_compact(out, value);
  } else if constexpr (DescribedRecord<T>) {
    out.push_back('[');
    bool first = true;
    // The comma fold runs left to right, so fields keep their listed order, and three fields a, b,
    // c give [a,b,c].
    std::apply(
        [&](const auto&... field) {
          ((out.append(first ? "" : ","), first = false, append_array_form(out, value.*(field.member))), ...);
        },
        RecordFields<T>::fields());
    out.push_back(']');
  } else if constexpr (codec_detail::IsVector<T>::value) {
    append_elements(out, value);
  } else if constexpr (codec_detail::IsPair<T>::value) {
    out.push_back('[');
    append_array_form(out, value.first);
    out.push_back(',');
    append_array_form(out, value.second);
    out.push_back(']');
  } else if constexpr (codec_detail::IsOptional<T>::value) {
    if (value) {
      append_array_form(out, *value);
    } else {
      // An empty optional still takes its place, since fields are told apart by position alone.
      out.append("null");
    }
  } else if constexpr (std::is_same_v<T, bool>) {
    // Tested before the integers, because std::is_integral_v is true for bool too.
    out.append(value ? "true" : "false");
  } else if constexpr (std::is_integral_v<T>) {
    json::append_integer(out, value);
  } else if constexpr (std::is_same_v<T, float>) {
    json::append_f32(out, value);
  } else if constexpr (std::is_same_v<T, std::string>) {
    json::append_string(out, value);
  } else {
    // Whatever type is left must have an enum_name, or this does not compile.
    json::append_string(out, enum_name(value));
  }
}

}  // namespace

std::string array_form_save(const SaveMetadata& metadata, const GameState& game) {
  std::string out = R"({"metadata":)";
  append_array_form(out, metadata);
  out.append(R"(,"payload":)");
  append_array_form(out, game);
  out.push_back('}');
  return out;
}

}  // namespace veldmark::bench
