#pragma once

// The JSON forms of every view and reply record, from one field table per
// record:
// - the text form, compact text in declaration order, written straight into
//   a byte buffer (the desktop reply body);
// - the value form, a generic JSON object whose keys sort in byte order;
// - the key-ordered text, the bytes of the value form written compactly but
//   straight from the field lists, with no value built (the remote reply).
// A record declares `ViewFields<Record>::fields`, a tuple of view_field
// entries in declaration order. Game records that a view carries unchanged
// (ledger entries, inbox items, objectives, match statistics) are written by
// their save-format field table.

#include <algorithm>
#include <array>
#include <cmath>
#include <concepts>
#include <cstdint>
#include <expected>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "api/sorted_text_map.h"
#include "json/integer_text.h"
#include "json/real_format.h"
#include "json/utf8.h"
#include "json/writer.h"
#include "state/codec.h"

namespace veldmark {

template <class View, class Member>
struct ViewField {
  std::string_view key;
  Member View::*member;
};

template <class View, class Member>
constexpr ViewField<View, Member> view_field(std::string_view key, Member View::*member) {
  return {key, member};
}

// Specialised once per view record: `static constexpr auto fields`, a tuple of
// view_field entries in declaration order.
template <class View>
struct ViewFields;

template <class T>
concept ViewRecord = requires { ViewFields<T>::fields; };

namespace view_json_detail {

// The record codec's own tests of member types.
using codec_detail::IsOptional;
using codec_detail::IsPair;
using codec_detail::IsVector;

template <class T>
struct IsTextMap : std::false_type {};
template <class V>
struct IsTextMap<SortedTextMap<V>> : std::true_type {};

template <class T>
const auto& fields_of() {
  if constexpr (ViewRecord<T>) {
    return ViewFields<T>::fields;
  } else {
    return RecordFields<T>::fields();
  }
}

// How a text writer orders a record's members: as declared (the desktop's
// text form) or by the bytes of their keys (the value form's bytes).
enum class MemberOrder { declared, by_key };

template <MemberOrder Order, class T>
bool append_json(std::string& out, const T& value);

template <MemberOrder Order, class T>
bool append_members(std::string& out, const T& record);

template <class T>
bool append_text(std::string& out, const T& value) {
  return append_json<MemberOrder::declared>(out, value);
}

template <class T>
bool append_key_ordered(std::string& out, const T& value) {
  return append_json<MemberOrder::by_key>(out, value);
}

template <MemberOrder Order, class T>
bool append_json(std::string& out, const T& value) {
  if constexpr (std::is_same_v<T, bool>) {
    out += value ? "true" : "false";
    return true;
  } else if constexpr (std::is_integral_v<T>) {
    json::append_integer(out, value);
    return true;
  } else if constexpr (std::is_same_v<T, float>) {
    if constexpr (Order == MemberOrder::declared) {
      json::append_f32(out, value);
    } else if (!std::isfinite(value)) {
      out += "null";
    } else {
      // Widened to 64 bits, as in the value form.
      json::append_real(out, static_cast<double>(value));
    }
    return true;
  } else if constexpr (std::is_same_v<T, std::string>) {
    return json::append_string(out, value);
  } else if constexpr (IsOptional<T>::value) {
    if (!value) {
      out += "null";
      return true;
    }
    return append_json<Order>(out, *value);
  } else if constexpr (IsVector<T>::value) {
    out.push_back('[');
    for (std::size_t i = 0; i < value.size(); ++i) {
      if (i > 0) out.push_back(',');
      if (!append_json<Order>(out, value[i])) return false;
    }
    out.push_back(']');
    return true;
  } else if constexpr (IsPair<T>::value) {
    out.push_back('[');
    if (!append_json<Order>(out, value.first)) return false;
    out.push_back(',');
    if (!append_json<Order>(out, value.second)) return false;
    out.push_back(']');
    return true;
  } else if constexpr (IsTextMap<T>::value) {
    out.push_back('{');
    bool first = true;
    for (const auto& [key, member] : value) {
      if (!first) out.push_back(',');
      first = false;
      if (!json::append_string(out, key)) return false;
      out.push_back(':');
      if (!append_json<Order>(out, member)) return false;
    }
    out.push_back('}');
    return true;
  } else {
    return append_members<Order>(out, value);
  }
}

// One member of a record in the key-ordered form: its key, already written
// as JSON, and the writer of its value.
template <class T>
struct OrderedMember {
  std::string key_text;  // "key":
  bool (*append_value)(std::string& out, const T& record);
};

template <class T, std::size_t I>
bool append_member_value(std::string& out, const T& record) {
  return append_key_ordered(out, record.*(std::get<I>(fields_of<T>()).member));
}

// A record's members sorted by the bytes of their keys, worked out once per
// record type from its field list.
template <class T>
const auto& members_in_key_order() {
  static const auto members = [] {
    using Fields = std::remove_cvref_t<decltype(fields_of<T>())>;
    constexpr std::size_t count = std::tuple_size_v<Fields>;
    auto members = [&]<std::size_t... I>(std::index_sequence<I...>) {
      return std::array<OrderedMember<T>, count>{
          OrderedMember<T>{std::string(std::get<I>(fields_of<T>()).key), &append_member_value<T, I>}...};
    }(std::make_index_sequence<count>{});
    std::ranges::sort(members, {}, &OrderedMember<T>::key_text);
    for (auto& member : members) {
      std::string key_text;
      json::append_string(key_text, member.key_text);
      member.key_text = std::move(key_text) + ':';
    }
    return members;
  }();
  return members;
}

template <MemberOrder Order, class T>
bool append_members(std::string& out, const T& record) {
  out.push_back('{');
  bool ok = true;
  if constexpr (Order == MemberOrder::declared) {
    bool first = true;
    auto write_member = [&](const auto& field) {
      if (!first) out.push_back(',');
      first = false;
      if (!json::append_string(out, field.key)) return false;
      out.push_back(':');
      return append_text(out, record.*(field.member));
    };
    ok = std::apply([&](const auto&... field) { return (write_member(field) && ...); }, fields_of<T>());
  } else {
    // No value is built: the members are walked in key order, giving the
    // same bytes as writing the value form compactly.
    bool first = true;
    for (const auto& member : members_in_key_order<T>()) {
      if (!first) out.push_back(',');
      first = false;
      out += member.key_text;
      if (!member.append_value(out, record)) {
        ok = false;
        break;
      }
    }
  }
  out.push_back('}');
  return ok;
}

template <class T>
bool build_value(Json& slot, const T& value);

template <class T>
bool build_members(Json& slot, const T& record) {
  slot = Json::object();
  return std::apply(
      [&](const auto&... field) { return (build_value(slot[std::string(field.key)], record.*(field.member)) && ...); },
      fields_of<T>());
}

// Every text is checked here, so that the value cannot fail later when the
// remote server writes it.
template <class T>
bool build_value(Json& slot, const T& value) {
  if constexpr (std::is_same_v<T, float>) {
    // Widened to 64 bits: 6.7f reads 6.699999809265137 in this form.
    slot = std::isfinite(value) ? Json(static_cast<double>(value)) : Json(nullptr);
    return true;
  } else if constexpr (std::is_arithmetic_v<T>) {
    slot = value;
    return true;
  } else if constexpr (std::is_same_v<T, std::string>) {
    if (!json::is_valid_utf8(value)) return false;
    slot = value;
    return true;
  } else if constexpr (IsOptional<T>::value) {
    if (!value) {
      slot = nullptr;
      return true;
    }
    return build_value(slot, *value);
  } else if constexpr (IsVector<T>::value) {
    slot = Json::array();
    auto& elements = slot.template get_ref<Json::array_t&>();
    elements.reserve(value.size());
    for (const auto& element : value) {
      if (!build_value(elements.emplace_back(), element)) return false;
    }
    return true;
  } else if constexpr (IsPair<T>::value) {
    slot = Json::array();
    auto& elements = slot.template get_ref<Json::array_t&>();
    return build_value(elements.emplace_back(), value.first) && build_value(elements.emplace_back(), value.second);
  } else if constexpr (IsTextMap<T>::value) {
    slot = Json::object();
    for (const auto& [key, member] : value) {
      if (!json::is_valid_utf8(key) || !build_value(slot[key], member)) return false;
    }
    return true;
  } else {
    return build_members(slot, value);
  }
}

}  // namespace view_json_detail

// Appends the text form of a record (or of a list of records, as a bare
// array). False, with `out` partly written, when a text is not valid UTF-8.
template <class T>
bool append_view_text(std::string& out, const T& view) {
  return view_json_detail::append_text(out, view);
}

// The desktop reply body: the text form in a buffer of its own, or the
// writer's error; never a partial body.
template <class T>
std::expected<std::string, std::string> reply_body(const T& reply) {
  std::string out;
  out.reserve(128);
  if (!append_view_text(out, reply)) return std::unexpected(std::string(json::invalid_utf8_message));
  return out;
}

// The value form of a record (or of a list of records, as a bare array), or
// the writer's error.
template <class T>
std::expected<Json, std::string> reply_value(const T& reply) {
  Json value;
  if (!view_json_detail::build_value(value, reply)) return std::unexpected(std::string(json::invalid_utf8_message));
  return value;
}

// Appends the value form as compact text, keys in byte order at every level,
// written straight from the field lists (the remote reply). False, with `out`
// partly written, when a text is not valid UTF-8.
template <class T>
bool append_key_ordered_text(std::string& out, const T& reply) {
  return view_json_detail::append_key_ordered(out, reply);
}

}  // namespace veldmark
