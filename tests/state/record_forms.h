#pragma once

// Builders for the JSON forms that the game never writes itself but must
// read: array forms, objects with keys left out or changed.

#include <initializer_list>
#include <string>
#include <string_view>
#include <tuple>

#include "state/codec.h"

namespace veldmark {

// A record in array form: its fields in declaration order.
template <class Record>
Json array_form(const Record& record) {
  Json array = Json::array();
  std::apply([&](const auto&... field) { (array.push_back(value_to_json(record.*(field.member))), ...); },
             RecordFields<Record>::fields());
  return array;
}

// The first `count` elements of an array, or the array with `extra` appended
// until it holds `count`.
inline Json resized(Json array, std::size_t count, const Json& extra = 0) {
  while (array.size() > count) array.erase(array.size() - 1);
  while (array.size() < count) array.push_back(extra);
  return array;
}

inline Json without(Json object, std::initializer_list<std::string_view> keys) {
  for (auto key : keys) object.erase(std::string(key));
  return object;
}

inline Json with(Json object, std::string_view key, Json value) {
  object[std::string(key)] = std::move(value);
  return object;
}

// The failure sentence of a reader, or "(read)" when it succeeded.
template <auto Reader>
std::string failure_of(const Json& value) {
  auto read = Reader(value);
  return read ? std::string("(read)") : read.error();
}

}  // namespace veldmark
