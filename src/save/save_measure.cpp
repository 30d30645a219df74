#include "save/save_measure.h"

#include <algorithm>
#include <span>
#include <tuple>

#include "json/reader.h"
#include "save/save_records.h"
#include "save/save_writer.h"
#include "state/game_state_codec.h"

namespace veldmark {

namespace {

// The widest number a save writes: a real in its shortest form with a sign
// and an exponent ("-1.2345678901234567e-308"); an integer takes at most 20.
constexpr std::size_t widest_number = 24;

// The widest line opener of a record's fields: the longest key in quotes,
// followed by ": ".
template <DescribedRecord Record>
std::size_t widest_key() {
  static const std::size_t widest = [] {
    std::size_t longest = 0;
    for (const std::string_view key : codec_detail::field_keys<Record>()) longest = std::max(longest, key.size());
    return longest + 4;
  }();
  return widest;
}

// Each field's key, as the budget counts it, summed once per record kind.
template <DescribedRecord Record>
std::size_t key_units() {
  static const std::size_t units = [] {
    std::size_t sum = 0;
    for (const std::string_view key : codec_detail::field_keys<Record>()) sum += json::text_units(key.size());
    return sum;
  }();
  return units;
}

template <NamedEnum E>
std::size_t widest_name() {
  static const std::size_t widest = [] {
    const std::span<const std::string_view> texts = EnumNames<E>::texts;
    return std::ranges::max(texts, {}, &std::string_view::size).size() + 2;
  }();
  return widest;
}

class Measuring {
 public:
  template <class T>
  void add(const T& value, std::size_t depth) {
    if constexpr (DescribedRecord<T>) {
      open(depth);
      measure_.units += key_units<T>();
      measure_.widest_token = std::max(measure_.widest_token, widest_key<T>());
      std::apply([&](const auto&... field) { (add(value.*(field.member), depth + 1), ...); },
                 RecordFields<T>::fields());
    } else if constexpr (codec_detail::IsVector<T>::value) {
      open(depth);
      for (const auto& element : value) add(element, depth + 1);
    } else if constexpr (codec_detail::IsPair<T>::value) {
      open(depth);
      add(value.first, depth + 1);
      add(value.second, depth + 1);
    } else if constexpr (codec_detail::IsOptional<T>::value) {
      if (value) {
        add(*value, depth);
      } else {
        ++measure_.units;
      }
    } else if constexpr (std::is_same_v<T, std::string>) {
      measure_.units += json::text_units(value.size());
      measure_.text_bytes += value.size();
    } else if constexpr (NamedEnum<T>) {
      measure_.units += json::text_units(enum_name(value).size());
      measure_.widest_token = std::max(measure_.widest_token, widest_name<T>());
    } else {
      static_assert(std::is_arithmetic_v<T>, "a save holds records, lists, pairs, texts, names and numbers");
      ++measure_.units;
    }
  }

  const SaveMeasure& measure() const { return measure_; }

 private:
  // An array or an object: counted twice, and its lines one level in.
  void open(std::size_t depth) {
    measure_.units += 2;
    measure_.deepest = std::max(measure_.deepest, depth + 1);
  }

  SaveMeasure measure_{.widest_token = widest_number};
};

}  // namespace

SaveMeasure measure_save(const GameState& game, std::string_view label) {
  Measuring measuring;
  measuring.add(save_metadata_for(game, label), 1);
  measuring.add(game, 1);
  // The envelope: an object of the two, at the first level.
  SaveMeasure measure = measuring.measure();
  measure.units += 2 + json::text_units(std::string_view("metadata").size()) +
                   json::text_units(std::string_view("payload").size());
  return measure;
}

}  // namespace veldmark
