#pragma once

// Reads a described record straight from JSON text, field by field, so that a
// repeated key is caught ("duplicate field") and every failure carries the
// offset where reading stopped, located only if it is reported. The save
// envelope is read this way, and so is the game inside a save of the current
// schema.

#include <algorithm>
#include <bitset>
#include <expected>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "json/parse_error.h"
#include "json/reader.h"
#include "json/value_messages.h"
#include "state/codec.h"

namespace veldmark {

// A value read only to move past it, building nothing.
struct SkippedValue {};

template <class T>
std::expected<T, json::ParseError> value_from_text(json::TextReader& reader);

namespace text_detail {

// A text found where it is refused is kept past the last byte a message
// quotes of it, so that it shows as longer.
inline constexpr std::size_t refused_text_bytes = 2 * json::excerpt_bytes;

// The next value as the generic readers take it, for naming what was found:
// a scalar whole, a text by as much as a message quotes of it, and an array
// or an object, which they name by its kind alone, only skipped and given as
// an empty one of its kind. `start` is set
// to where the value begins. An object is read whole when `whole_object` is
// set, for an enumeration, which may be written as an object holding its name.
inline std::expected<Json, json::ParseError> value_or_kind_from_text(json::TextReader& reader, std::size_t& start,
                                                                    bool whole_object) {
  const auto next = reader.peek_token();
  start = reader.offset();
  if (next == '"') return reader.read_text_start(refused_text_bytes);
  if (next != '[' && (next != '{' || whole_object)) return reader.read_value();
  if (auto skipped = reader.skip_value(); !skipped) return std::unexpected(std::move(skipped.error()));
  return next == '[' ? Json::array() : Json::object();
}

// The scalar that `found`, read from `start`, holds; or its refusal, left
// unworded until it is reported.
template <class T>
std::expected<T, json::ParseError> judged_from_text(const json::TextReader& reader, std::size_t start, Json found) {
  auto judged = judge_scalar<T>(found);
  if (!judged) return std::unexpected(reader.error_after_value(start, {judged.error(), std::move(found)}));
  return std::move(*judged);
}

template <class T>
std::expected<T, json::ParseError> scalar_from_text(json::TextReader& reader) {
  if constexpr (std::is_unsigned_v<T> && !std::is_same_v<T, bool>) {
    reader.peek_token();
    const std::size_t start = reader.offset();
    if (const auto number = reader.read_plain_unsigned()) {
      if (*number <= std::numeric_limits<T>::max()) return static_cast<T>(*number);
      return judged_from_text<T>(reader, start, Json(*number));
    }
  }
  std::size_t start = 0;
  auto value = value_or_kind_from_text(reader, start, NamedEnum<T>);
  if (!value) return std::unexpected(std::move(value.error()));
  return judged_from_text<T>(reader, start, std::move(*value));
}

// A value of the wrong kind where a container was expected, read only to
// name what was found (at the end of the text, reading it gives the EOF error).
template <class T>
std::expected<T, json::ParseError> wrong_kind(json::TextReader& reader, std::string_view expected) {
  std::size_t start = 0;
  auto value = value_or_kind_from_text(reader, start, false);
  if (!value) return std::unexpected(std::move(value.error()));
  return std::unexpected(
      reader.error_after_value(start, {{json::Refusal::Kind::invalid_type, expected}, std::move(*value)}));
}

template <class T>
std::expected<std::vector<T>, json::ParseError> list_from_text(json::TextReader& reader) {
  if (reader.peek_token() != '[') return wrong_kind<std::vector<T>>(reader, "a sequence");
  if (auto entered = reader.enter(); !entered) return std::unexpected(std::move(entered.error()));
  std::vector<T> list;
  bool first = true;
  for (;;) {
    auto more = reader.next_element(first);
    if (!more) return std::unexpected(std::move(more.error()));
    if (!*more) break;
    auto element = value_from_text<T>(reader);
    if (!element) return std::unexpected(std::move(element.error()));
    if (list.size() == list.capacity()) {
      if (auto room = reader.room_to_build(2 * std::max<std::size_t>(list.capacity(), 1) * sizeof(T)); !room) {
        return std::unexpected(std::move(room.error()));
      }
    }
    list.push_back(std::move(*element));
  }
  if (auto left = reader.leave(']'); !left) return std::unexpected(std::move(left.error()));
  return list;
}

// A text, or an enumeration by its text, read without a generic value in
// between; any other kind of value is left to scalar_from_text, which names
// what it found.
template <class T>
std::expected<T, json::ParseError> text_or_name_from_text(json::TextReader& reader) {
  if (reader.peek_token() != '"') return scalar_from_text<T>(reader);
  const std::size_t start = reader.offset();
  auto text = reader.read_string_view();
  if (!text) return std::unexpected(std::move(text.error()));
  if constexpr (std::is_same_v<T, std::string>) {
    return std::string(*text);
  } else {
    const std::span<const std::string_view> texts = EnumNames<T>::texts;
    const auto found = std::ranges::find(texts, *text);
    if (found == texts.end()) {
      const json::Refusal unknown{json::Refusal::Kind::unknown_variant, {}, texts};
      return std::unexpected(reader.error_after_value(start, {unknown, Json(text->substr(0, refused_text_bytes))}));
    }
    return static_cast<T>(found - texts.begin());
  }
}

template <class T>
std::expected<std::optional<T>, json::ParseError> optional_from_text(json::TextReader& reader) {
  if (reader.peek_token() == 'n') {
    // A value that begins so is null, or a fault of the text.
    if (auto null = reader.read_value(); !null) return std::unexpected(std::move(null.error()));
    return std::optional<T>();
  }
  auto inner = value_from_text<T>(reader);
  if (!inner) return std::unexpected(std::move(inner.error()));
  return std::optional<T>(std::move(*inner));
}

// Reads the rest of an array only to count its elements, adding them to `length`.
inline std::expected<void, json::ParseError> count_remaining_elements(json::TextReader& reader, bool& first,
                                                                     std::size_t& length) {
  for (;;) {
    auto more = reader.next_element(first);
    if (!more) return std::unexpected(std::move(more.error()));
    if (!*more) return {};
    if (auto skipped = reader.skip_value(); !skipped) return std::unexpected(std::move(skipped.error()));
    ++length;
  }
}

// An array of `length` elements where `expected` was, refused here.
inline json::ParseError wrong_length(const json::TextReader& reader, std::size_t length, std::string_view expected) {
  return reader.error_here({{json::Refusal::Kind::invalid_length, expected}, Json(length)});
}

// The element at `position` of a pair; a pair that ends before it is too short.
template <class T>
std::expected<T, json::ParseError> pair_element_from_text(json::TextReader& reader, bool& first, std::size_t position) {
  auto more = reader.next_element(first);
  if (!more) return std::unexpected(std::move(more.error()));
  if (!*more) return std::unexpected(wrong_length(reader, position, codec_detail::tuple_of_two));
  return value_from_text<T>(reader);
}

template <class A, class B>
std::expected<std::pair<A, B>, json::ParseError> pair_from_text(json::TextReader& reader) {
  if (reader.peek_token() != '[') return wrong_kind<std::pair<A, B>>(reader, codec_detail::tuple_of_two);
  if (auto entered = reader.enter(); !entered) return std::unexpected(std::move(entered.error()));
  bool first = true;
  auto a = pair_element_from_text<A>(reader, first, 0);
  if (!a) return std::unexpected(std::move(a.error()));
  auto b = pair_element_from_text<B>(reader, first, 1);
  if (!b) return std::unexpected(std::move(b.error()));
  std::size_t length = 2;
  if (auto counted = count_remaining_elements(reader, first, length); !counted) {
    return std::unexpected(std::move(counted.error()));
  }
  if (auto left = reader.leave(']'); !left) return std::unexpected(std::move(left.error()));
  if (length > 2) return std::unexpected(wrong_length(reader, length, json::fewer_elements));
  return std::pair<A, B>{std::move(*a), std::move(*b)};
}

// Reads the field at `index` into the record.
template <class Record>
std::expected<void, json::ParseError> read_field_from_text(std::size_t index, Record& record,
                                                           json::TextReader& reader) {
  std::expected<void, json::ParseError> outcome;
  codec_detail::with_field<Record>(index, [&](const auto& field) {
    using Member = std::remove_cvref_t<decltype(record.*(field.member))>;
    auto read = value_from_text<Member>(reader);
    if (read) {
      record.*(field.member) = std::move(*read);
    } else {
      outcome = std::unexpected(std::move(read.error()));
    }
  });
  return outcome;
}

template <class Record>
std::expected<Record, json::ParseError> record_from_object_text(json::TextReader& reader) {
  constexpr std::size_t count = codec_detail::field_count<Record>;
  if (auto entered = reader.enter(); !entered) return std::unexpected(std::move(entered.error()));
  Record record{};
  std::bitset<count> seen;
  // Read the way its generic value, whose members come sorted by key, would
  // be decoded: a repeated key keeps its later value, and a field's fault
  // waits until every member is read, so that the one named is that of the
  // first field in key order.
  const bool as_generic = reader.records_as_generic();
  using Fault = std::pair<std::size_t, json::ParseError>;
  std::vector<Fault> faults;
  bool first = true;
  std::size_t hint = 0;
  for (;;) {
    auto key = reader.next_key_view(first);
    if (!key) return std::unexpected(std::move(key.error()));
    if (!*key) break;
    const std::size_t index = codec_detail::field_position<Record>(**key, hint);
    if (index < count && seen.test(index) && !as_generic) {
      reader.peek_token();
      return std::unexpected(reader.error_here(json::duplicate_field(**key)));
    }
    if (auto colon = reader.expect_colon(); !colon) return std::unexpected(std::move(colon.error()));
    if (index == count) {
      // A key of no field is skipped with its value, whatever it holds.
      if (auto skipped = reader.skip_value(); !skipped) return std::unexpected(std::move(skipped.error()));
      continue;
    }
    const json::TextReader::Mark value_start = reader.mark();
    auto read = read_field_from_text(index, record, reader);
    // The fault of the value this one repeats, which it replaces.
    const auto earlier = seen.test(index) ? std::ranges::find(faults, index, &Fault::first) : faults.end();
    seen.set(index);
    if (read) {
      if (earlier != faults.end()) faults.erase(earlier);
      continue;
    }
    // A fault of the text itself, which no generic value gets past, ends
    // reading at once. A value refused inside an array or an object it
    // opened, before its end, is read again only to move past it, which finds
    // any such fault further in; one refused after its end is read no more.
    if (!as_generic || reader.text_failed()) return std::unexpected(std::move(read.error()));
    if (reader.mark().remaining_depth != value_start.remaining_depth) {
      reader.rewind(value_start);
      if (auto skipped = reader.skip_value(); !skipped) return std::unexpected(std::move(skipped.error()));
    }
    if (earlier != faults.end()) {
      earlier->second = std::move(read.error());
    } else {
      faults.emplace_back(index, std::move(read.error()));
    }
  }
  if (auto left = reader.leave('}'); !left) return std::unexpected(std::move(left.error()));
  if (!faults.empty()) {
    for (const std::size_t position : codec_detail::fields_by_key<Record>()) {
      const auto fault = std::ranges::find(faults, position, &Fault::first);
      if (fault != faults.end()) return std::unexpected(std::move(fault->second));
    }
  }
  for (std::size_t i = 0; i < count; ++i) {
    if (seen.test(i)) continue;
    bool settled = false;
    codec_detail::with_field<Record>(i, [&](const auto& field) {
      settled = codec_detail::settle_absent(field, record, false);
    });
    if (!settled) {
      const json::Refusal missing{json::Refusal::Kind::missing_field, codec_detail::field_key<Record>(i)};
      return std::unexpected(reader.error_here({missing, Json()}));
    }
  }
  return record;
}

template <class Record>
std::expected<Record, json::ParseError> record_from_array_text(json::TextReader& reader) {
  constexpr std::size_t count = codec_detail::field_count<Record>;
  if (auto entered = reader.enter(); !entered) return std::unexpected(std::move(entered.error()));
  Record record{};
  bool first = true;
  std::size_t length = 0;
  std::optional<std::size_t> shortfall;
  for (std::size_t i = 0; i < count; ++i) {
    auto more = reader.next_element(first);
    if (!more) return std::unexpected(std::move(more.error()));
    if (!*more) {
      bool settled = false;
      codec_detail::with_field<Record>(i, [&](const auto& field) {
        settled = codec_detail::settle_absent(field, record, true);
      });
      if (settled) continue;
      shortfall = i;
      break;
    }
    ++length;
    if (auto read = read_field_from_text(i, record, reader); !read) {
      return std::unexpected(std::move(read.error()));
    }
  }
  if (!shortfall) {
    if (auto counted = count_remaining_elements(reader, first, length); !counted) {
      return std::unexpected(std::move(counted.error()));
    }
  }
  if (auto left = reader.leave(']'); !left) return std::unexpected(std::move(left.error()));
  if (shortfall) return std::unexpected(wrong_length(reader, *shortfall, codec_detail::struct_elements_text<Record>()));
  if (length > count) return std::unexpected(wrong_length(reader, length, json::fewer_elements));
  return record;
}

}  // namespace text_detail

template <class T>
std::expected<T, json::ParseError> value_from_text(json::TextReader& reader) {
  if constexpr (std::is_same_v<T, Json>) {
    return reader.read_value();
  } else if constexpr (std::is_same_v<T, SkippedValue>) {
    if (auto skipped = reader.skip_value(); !skipped) return std::unexpected(std::move(skipped.error()));
    return SkippedValue{};
  } else if constexpr (DescribedRecord<T>) {
    auto next = reader.peek_token();
    if (next == '{') return text_detail::record_from_object_text<T>(reader);
    if (next == '[') return text_detail::record_from_array_text<T>(reader);
    return text_detail::wrong_kind<T>(reader, codec_detail::struct_text<T>());
  } else if constexpr (codec_detail::IsVector<T>::value) {
    return text_detail::list_from_text<typename T::value_type>(reader);
  } else if constexpr (codec_detail::IsOptional<T>::value) {
    return text_detail::optional_from_text<typename T::value_type>(reader);
  } else if constexpr (codec_detail::IsPair<T>::value) {
    return text_detail::pair_from_text<typename T::first_type, typename T::second_type>(reader);
  } else if constexpr (std::is_same_v<T, std::string> || NamedEnum<T>) {
    return text_detail::text_or_name_from_text<T>(reader);
  } else {
    return text_detail::scalar_from_text<T>(reader);
  }
}

}  // namespace veldmark
