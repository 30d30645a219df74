#pragma once

// What reading a described record straight from JSON text builds in memory,
// told from the text's structure alone, without reading any value: the
// records' field tables tell what each key's value is read as, so a member
// of a record is seen to build nothing beside the record, which a count of
// the text's bytes alone cannot see. Only lists and texts build anything:
// each list its blocks as it grows, and each text too long to sit inside
// its string.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "state/codec.h"

namespace veldmark {

// What a value is read as, as far as what it builds goes.
struct ValueShape {
  enum class Kind : std::uint8_t { scalar, text, enumeration, record, list, pair };

  Kind kind = Kind::scalar;
  // A list's element, a pair's first element.
  const ValueShape* element = nullptr;
  // A pair's second element.
  const ValueShape* second = nullptr;
  // What one element of a list takes inside the list's block.
  std::size_t element_bytes = 0;
  // A record's fields in declaration order, and the position of the field
  // a key names (the count of fields for a key of none).
  std::vector<const ValueShape*> fields;
  std::size_t (*field_at)(std::string_view key, std::size_t& hint) = nullptr;
};

template <class T>
const ValueShape& value_shape();

namespace built_detail {

template <class Record>
std::vector<const ValueShape*> field_shapes() {
  std::vector<const ValueShape*> shapes;
  std::apply(
      [&](const auto&... field) {
        (shapes.push_back(&value_shape<std::remove_cvref_t<decltype(std::declval<Record&>().*(field.member))>>()),
         ...);
      },
      RecordFields<Record>::fields());
  return shapes;
}

template <class T>
ValueShape shape_of() {
  using Kind = ValueShape::Kind;
  ValueShape shape;
  if constexpr (DescribedRecord<T>) {
    shape.kind = Kind::record;
    shape.fields = field_shapes<T>();
    shape.field_at = &codec_detail::field_position<T>;
  } else if constexpr (codec_detail::IsVector<T>::value) {
    shape.kind = Kind::list;
    shape.element = &value_shape<typename T::value_type>();
    shape.element_bytes = sizeof(typename T::value_type);
  } else if constexpr (codec_detail::IsPair<T>::value) {
    shape.kind = Kind::pair;
    shape.element = &value_shape<typename T::first_type>();
    shape.second = &value_shape<typename T::second_type>();
  } else if constexpr (std::is_same_v<T, std::string>) {
    shape.kind = Kind::text;
  } else if constexpr (NamedEnum<T>) {
    shape.kind = Kind::enumeration;
  }
  return shape;
}

}  // namespace built_detail

// An optional value is read as its value, or as null, which builds nothing.
template <class T>
const ValueShape& value_shape() {
  if constexpr (codec_detail::IsOptional<T>::value) {
    return value_shape<typename T::value_type>();
  } else {
    static const ValueShape shape = built_detail::shape_of<T>();
    return shape;
  }
}

// The bytes that reading `text` as a value of `shape` builds at most, as the
// allocator holds them, with each list counted at its largest while it grows.
// Nothing for a text whose structure is unsound (a mark out of place, a text
// or a container left open) or that holds what a reader builds a generic
// value of (an enumeration written as an object), and for a key that holds
// an escape: reading it stops, or builds what this does not count.
std::optional<std::size_t> bytes_built_reading(std::string_view text, const ValueShape& shape);

}  // namespace veldmark
