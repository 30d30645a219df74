// A value refused deep inside records that hold one another, read as the
// general route decodes it: every record reads on to its end to find the
// fault it names first, and no record reads again what the one inside it has
// already read through.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <tuple>

#include "json/parse_error.h"
#include "json/reader.h"
#include "save/record_text_reader.h"
#include "state/codec.h"

namespace veldmark {

struct Innermost {
  std::uint32_t day = 0;
};

template <>
struct RecordFields<Innermost> {
  static constexpr std::string_view name = "Innermost";
  static const auto& fields() {
    static const auto table = std::tuple{required("day", &Innermost::day)};
    return table;
  }
};

struct Inner {
  Innermost innermost;
};

template <>
struct RecordFields<Inner> {
  static constexpr std::string_view name = "Inner";
  static const auto& fields() {
    static const auto table = std::tuple{required("innermost", &Inner::innermost)};
    return table;
  }
};

struct Outer {
  Inner inner;
  std::uint32_t week = 0;
};

template <>
struct RecordFields<Outer> {
  static constexpr std::string_view name = "Outer";
  static const auto& fields() {
    static const auto table = std::tuple{required("inner", &Outer::inner), required("week", &Outer::week)};
    return table;
  }
};

namespace {

TEST(NestedRefusal, RecordsRefusedAfterTheirEndAreNotReadAgain) {
  // The refused day comes first; a long member after it is read past.
  const std::string text = R"({"inner": {"innermost": {"day": "", "notes": ")" + std::string(10'000, 'x') +
                           R"("}}, "week": 3})";
  json::TextReader reader(text);
  reader.read_records_as_generic(true);
  const auto read = value_from_text<Outer>(reader);
  ASSERT_FALSE(read.has_value());
  EXPECT_EQ(json::worded(read.error()).message, R"(invalid type: string "", expected u32)");
  EXPECT_EQ(reader.reread_bytes(), 0u);
}

}  // namespace
}  // namespace veldmark
