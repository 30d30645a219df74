#pragma once

// The one set of rules by which every game record and enumeration is read
// from a JSON value and written into one. A record declares its fields once,
// in a field table; the generic reader and writer below walk that table.

#include <algorithm>
#include <array>
#include <bitset>
#include <cmath>
#include <cstdint>
#include <expected>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "json/value_messages.h"
#include "state/enums.h"

namespace veldmark {

using Json = nlohmann::json;

// A value read from JSON, or the sentence that says why it could not be.
template <class T>
using Read = std::expected<T, std::string>;

// What a field takes when its key (object form) or element (array form) is absent.
enum class Missing : std::uint8_t {
  required,  // the read fails
  nothing,   // an optional field stays empty; in the array form it is required
  fallback,  // the field takes the table's fallback value
};

template <class Record, class Member>
struct Field {
  std::string_view key;
  Member Record::*member;
  Missing missing;
  Member fallback{};
};

template <class Record, class Member>
Field<Record, Member> required(std::string_view key, Member Record::*member) {
  return {key, member, Missing::required};
}

template <class Record, class Member>
Field<Record, std::optional<Member>> nothing(std::string_view key, std::optional<Member> Record::*member) {
  return {key, member, Missing::nothing};
}

template <class Record, class Member>
Field<Record, Member> defaulted(std::string_view key, Member Record::*member, Member fallback = Member{}) {
  return {key, member, Missing::fallback, std::move(fallback)};
}

// Specialised once per record: `name` (as in "struct Team") and `fields()`,
// a tuple of Field entries in declaration order.
template <class Record>
struct RecordFields;

template <class T>
concept DescribedRecord = requires {
  RecordFields<T>::name;
  RecordFields<T>::fields();
};

namespace codec_detail {

template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};

template <class T>
struct IsVector : std::false_type {};
template <class T>
struct IsVector<std::vector<T>> : std::true_type {};

template <class T>
struct IsPair : std::false_type {};
template <class A, class B>
struct IsPair<std::pair<A, B>> : std::true_type {};

template <class Unsigned>
constexpr std::string_view unsigned_name() {
  if constexpr (std::is_same_v<Unsigned, std::uint8_t>) return "u8";
  if constexpr (std::is_same_v<Unsigned, std::uint16_t>) return "u16";
  if constexpr (std::is_same_v<Unsigned, std::uint32_t>) return "u32";
  if constexpr (std::is_same_v<Unsigned, std::uint64_t>) return "u64";
}

template <class T>
constexpr bool is_scalar = std::is_arithmetic_v<T> || std::is_same_v<T, std::string> || NamedEnum<T>;

inline constexpr std::string_view tuple_of_two = "a tuple of size 2";

// A list never reserves more than 1 MiB up front, so an oversized array in a
// file cannot make the reader claim memory before its elements are read.
inline constexpr std::size_t reservation_cap_bytes = 1 << 20;

}  // namespace codec_detail

template <class T>
Read<T> value_from_json(const Json& value);
template <class T>
Json value_to_json(const T& value);

// A value read from JSON, or why it was refused, unworded: a reader that
// meets many refused values words only the one it reports.
template <class T>
using Judged = std::expected<T, json::Refusal>;

// The judged value, or the sentence of its refusal.
template <class T>
Read<T> worded(Judged<T> judged, const Json& found) {
  if (!judged) return std::unexpected(json::refusal_message(judged.error(), found));
  return std::move(*judged);
}

template <class Unsigned>
Judged<Unsigned> judge_unsigned(const Json& value) {
  using Kind = json::Refusal::Kind;
  constexpr auto expected = codec_detail::unsigned_name<Unsigned>();
  // A value built in code (rather than parsed) may hold a non-negative number
  // in signed storage; it is the same non-negative integer.
  const bool non_negative =
      value.is_number_unsigned() || (value.is_number_integer() && value.get<std::int64_t>() >= 0);
  if (non_negative) {
    auto number = value.get<std::uint64_t>();
    if (number > std::numeric_limits<Unsigned>::max()) {
      return std::unexpected(json::Refusal{Kind::invalid_value, expected});
    }
    return static_cast<Unsigned>(number);
  }
  if (value.is_number_integer()) return std::unexpected(json::Refusal{Kind::invalid_value, expected});
  return std::unexpected(json::Refusal{Kind::invalid_type, expected});
}

Judged<std::int64_t> judge_i64(const Json& value);
Judged<float> judge_f32(const Json& value);
Judged<bool> judge_bool(const Json& value);
Judged<std::string> judge_text(const Json& value);

// An enumeration: its save text, or a one-member object whose key is the text
// and whose value is null.
template <NamedEnum E>
Judged<E> judge_enum(const Json& value) {
  using Kind = json::Refusal::Kind;
  const std::span<const std::string_view> texts = EnumNames<E>::texts;
  std::string_view name;
  const Json* content = nullptr;
  if (value.is_string()) {
    name = value.get_ref<const std::string&>();
  } else if (value.is_object()) {
    if (value.size() != 1) return std::unexpected(json::Refusal{Kind::invalid_value, "map with a single key"});
    auto member = value.items().begin();
    name = member.key();
    content = &member.value();
  } else {
    return std::unexpected(json::Refusal{Kind::invalid_type, "string or map"});
  }
  auto found = std::find(texts.begin(), texts.end(), name);
  if (found == texts.end()) return std::unexpected(json::Refusal{Kind::unknown_variant, {}, texts});
  if (content != nullptr && !content->is_null()) {
    return std::unexpected(json::Refusal{Kind::invalid_type_of_content, "unit"});
  }
  return static_cast<E>(found - texts.begin());
}

// A value that no table describes: a number, a truth value, a text or an enumeration.
template <class T>
Judged<T> judge_scalar(const Json& value) {
  if constexpr (std::is_same_v<T, std::int64_t>) {
    return judge_i64(value);
  } else if constexpr (std::is_same_v<T, bool>) {
    return judge_bool(value);
  } else if constexpr (std::is_unsigned_v<T>) {
    return judge_unsigned<T>(value);
  } else if constexpr (std::is_same_v<T, float>) {
    return judge_f32(value);
  } else if constexpr (std::is_same_v<T, std::string>) {
    return judge_text(value);
  } else {
    static_assert(NamedEnum<T>, "a scalar is a number, a truth value, a text or an enumeration");
    return judge_enum<T>(value);
  }
}

template <class Unsigned>
Read<Unsigned> unsigned_from_value(const Json& value) {
  return worded(judge_unsigned<Unsigned>(value), value);
}

inline Read<std::int64_t> i64_from_value(const Json& value) { return worded(judge_i64(value), value); }
inline Read<bool> bool_from_value(const Json& value) { return worded(judge_bool(value), value); }
inline Read<std::string> text_from_value(const Json& value) { return worded(judge_text(value), value); }
inline Read<std::uint8_t> u8_from_value(const Json& value) { return unsigned_from_value<std::uint8_t>(value); }
inline Read<std::uint32_t> u32_from_value(const Json& value) { return unsigned_from_value<std::uint32_t>(value); }
inline Read<std::uint64_t> u64_from_value(const Json& value) { return unsigned_from_value<std::uint64_t>(value); }

template <NamedEnum E>
Json enum_to_value(E value) {
  return Json(std::string(enum_name(value)));
}

template <class T>
Read<std::vector<T>> list_from_value(const Json& value) {
  if (!value.is_array()) return std::unexpected(json::invalid_type(value, "a sequence"));
  std::vector<T> list;
  list.reserve(std::min(value.size(), codec_detail::reservation_cap_bytes / sizeof(T)));
  for (const auto& element : value) {
    auto item = value_from_json<T>(element);
    if (!item) return std::unexpected(std::move(item.error()));
    list.push_back(std::move(*item));
  }
  return list;
}

template <class A, class B>
Read<std::pair<A, B>> pair_from_value(const Json& value) {
  using codec_detail::tuple_of_two;
  if (!value.is_array()) return std::unexpected(json::invalid_type(value, tuple_of_two));
  if (value.empty()) return std::unexpected(json::invalid_length(0, tuple_of_two));
  auto first = value_from_json<A>(value[0]);
  if (!first) return std::unexpected(std::move(first.error()));
  if (value.size() == 1) return std::unexpected(json::invalid_length(1, tuple_of_two));
  auto second = value_from_json<B>(value[1]);
  if (!second) return std::unexpected(std::move(second.error()));
  if (value.size() > 2) return std::unexpected(json::invalid_length(value.size(), json::fewer_elements));
  return std::pair<A, B>{std::move(*first), std::move(*second)};
}

namespace codec_detail {

template <class Record, class Member>
std::string read_field(const Field<Record, Member>& field, Record& record, const Json& value) {
  auto read = value_from_json<Member>(value);
  if (!read) return std::move(read.error());
  record.*(field.member) = std::move(*read);
  return {};
}

// Settles a field that had no key or element; empty when it may be absent.
template <class Record, class Member>
bool settle_absent(const Field<Record, Member>& field, Record& record, bool array_form) {
  switch (field.missing) {
    case Missing::required: return false;
    case Missing::nothing: return !array_form;
    case Missing::fallback: record.*(field.member) = field.fallback; return true;
  }
  return false;
}

template <class Fields, class Visit, std::size_t... I>
void visit_field(const Fields& fields, std::size_t index, Visit&& visit, std::index_sequence<I...>) {
  // The fold stops at the matching field; its value is of no further use.
  static_cast<void>(((index == I ? (visit(std::get<I>(fields)), true) : false) || ...));
}

template <class Record>
constexpr std::size_t field_count = std::tuple_size_v<std::remove_cvref_t<decltype(RecordFields<Record>::fields())>>;

template <class Record, class Visit>
void with_field(std::size_t index, Visit&& visit) {
  visit_field(RecordFields<Record>::fields(), index, std::forward<Visit>(visit),
              std::make_index_sequence<field_count<Record>>{});
}

// The field keys in declaration order.
template <class Record>
const std::array<std::string_view, field_count<Record>>& field_keys() {
  static const auto keys = [] {
    std::array<std::string_view, field_count<Record>> listed{};
    std::size_t next = 0;
    std::apply([&](const auto&... field) { ((listed[next++] = field.key), ...); }, RecordFields<Record>::fields());
    return listed;
  }();
  return keys;
}

template <class Record>
std::string_view field_key(std::size_t index) {
  return field_keys<Record>()[index];
}

// The field positions sorted by key, so that an object's members, which come
// in key order, can be matched in one merge walk.
template <class Record>
const std::array<std::size_t, field_count<Record>>& fields_by_key() {
  static const auto order = [] {
    std::array<std::size_t, field_count<Record>> positions{};
    for (std::size_t i = 0; i < positions.size(); ++i) positions[i] = i;
    std::sort(positions.begin(), positions.end(),
              [](std::size_t a, std::size_t b) { return field_key<Record>(a) < field_key<Record>(b); });
    return positions;
  }();
  return order;
}

// The position of the field with this key, or the field count when none has
// it. Keys usually come in key order, so the field after `hint` (the place in
// key order of the last key found) is tried first.
template <class Record>
std::size_t field_position(std::string_view key, std::size_t& hint) {
  constexpr std::size_t count = field_count<Record>;
  const auto& order = fields_by_key<Record>();
  if (hint < count && field_key<Record>(order[hint]) == key) return order[hint++];
  const auto found = std::ranges::lower_bound(order, key, {}, [](std::size_t i) { return field_key<Record>(i); });
  if (found == order.end() || field_key<Record>(*found) != key) return count;
  hint = static_cast<std::size_t>(found - order.begin()) + 1;
  return *found;
}

// "struct Team", as the messages name a record; worded once.
template <class Record>
std::string_view struct_text() {
  static const std::string text = "struct " + std::string(RecordFields<Record>::name);
  return text;
}

// "struct Team with 3 elements", what an array of a record's fields should hold.
template <class Record>
std::string_view struct_elements_text() {
  constexpr std::size_t count = field_count<Record>;
  static const std::string text =
      std::string(struct_text<Record>()) + " with " + std::to_string(count) + (count == 1 ? " element" : " elements");
  return text;
}

template <class Record>
Read<Record> record_from_object(const Json& object) {
  constexpr std::size_t count = field_count<Record>;
  const auto& order = fields_by_key<Record>();
  Record record{};
  std::bitset<count> seen;
  std::string failure;
  std::size_t next = 0;
  for (const auto& [key, member] : object.get_ref<const Json::object_t&>()) {
    while (next < count && field_key<Record>(order[next]) < key) ++next;
    if (next == count) break;
    if (field_key<Record>(order[next]) != key) continue;
    const std::size_t position = order[next];
    with_field<Record>(position, [&](const auto& field) { failure = read_field(field, record, member); });
    if (!failure.empty()) return std::unexpected(std::move(failure));
    seen.set(position);
  }
  for (std::size_t i = 0; i < count; ++i) {
    if (seen.test(i)) continue;
    bool settled = false;
    with_field<Record>(i, [&](const auto& field) { settled = settle_absent(field, record, false); });
    if (!settled) return std::unexpected(json::missing_field(field_key<Record>(i)));
  }
  return record;
}

template <class Record>
Read<Record> record_from_array(const Json& array) {
  constexpr std::size_t count = field_count<Record>;
  Record record{};
  std::string failure;
  for (std::size_t i = 0; i < count; ++i) {
    if (i < array.size()) {
      with_field<Record>(i, [&](const auto& field) { failure = read_field(field, record, array[i]); });
      if (!failure.empty()) return std::unexpected(std::move(failure));
      continue;
    }
    bool settled = false;
    with_field<Record>(i, [&](const auto& field) { settled = settle_absent(field, record, true); });
    if (!settled) return std::unexpected(json::invalid_length(i, struct_elements_text<Record>()));
  }
  if (array.size() > count) return std::unexpected(json::invalid_length(array.size(), json::fewer_elements));
  return record;
}

}  // namespace codec_detail

// A record in object form (any key order, unknown keys skipped) or array form
// (fields in declaration order). The first failure is the whole result.
template <DescribedRecord Record>
Read<Record> record_from_value(const Json& value) {
  if (value.is_object()) return codec_detail::record_from_object<Record>(value);
  if (value.is_array()) return codec_detail::record_from_array<Record>(value);
  return std::unexpected(json::invalid_type(value, codec_detail::struct_text<Record>()));
}

// A record as a JSON object with every field present.
template <DescribedRecord Record>
Json record_to_value(const Record& record) {
  Json object = Json::object();
  std::apply(
      [&](const auto&... field) { ((object[std::string(field.key)] = value_to_json(record.*(field.member))), ...); },
      RecordFields<Record>::fields());
  return object;
}

template <class T>
Read<T> value_from_json(const Json& value) {
  if constexpr (codec_detail::is_scalar<T>) {
    return worded(judge_scalar<T>(value), value);
  } else if constexpr (codec_detail::IsOptional<T>::value) {
    if (value.is_null()) return T{};
    auto inner = value_from_json<typename T::value_type>(value);
    if (!inner) return std::unexpected(std::move(inner.error()));
    return T{std::move(*inner)};
  } else if constexpr (codec_detail::IsVector<T>::value) {
    return list_from_value<typename T::value_type>(value);
  } else if constexpr (codec_detail::IsPair<T>::value) {
    return pair_from_value<typename T::first_type, typename T::second_type>(value);
  } else {
    return record_from_value<T>(value);
  }
}

template <class T>
Json value_to_json(const T& value) {
  if constexpr (std::is_same_v<T, float>) {
    return Json(static_cast<double>(value));
  } else if constexpr (std::is_arithmetic_v<T> || std::is_same_v<T, std::string>) {
    return Json(value);
  } else if constexpr (NamedEnum<T>) {
    return enum_to_value(value);
  } else if constexpr (codec_detail::IsOptional<T>::value) {
    return value ? value_to_json(*value) : Json(nullptr);
  } else if constexpr (codec_detail::IsVector<T>::value) {
    Json array = Json::array();
    auto& elements = array.get_ref<Json::array_t&>();
    elements.reserve(value.size());
    for (const auto& element : value) elements.push_back(value_to_json(element));
    return array;
  } else if constexpr (codec_detail::IsPair<T>::value) {
    return Json::array({value_to_json(value.first), value_to_json(value.second)});
  } else {
    return record_to_value(value);
  }
}

// Optional ids and id lists, shared by many records.
inline Read<std::optional<std::uint64_t>> optional_id_from_value(const Json& value) {
  return value_from_json<std::optional<std::uint64_t>>(value);
}
inline Read<std::vector<std::uint64_t>> ids_from_value(const Json& value) {
  return list_from_value<std::uint64_t>(value);
}

}  // namespace veldmark
