// A value refused deep inside records that hold one another, read as the
// general route decodes it: every record reads on to its end to find the
// fault it names first, and no record reads again what the one inside it has
// already read through. Reading the refused text then costs what reading the
// same text with the value allowed costs; read again at every level, it
// would cost as many times more as there are levels.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>
#include <tuple>

#include "json/parse_error.h"
#include "json/reader.h"
#include "save/record_text_reader.h"
#include "state/codec.h"

namespace veldmark {

// A record holding another `Depth` levels deep, with a day at the bottom.
template <int Depth>
struct Nest {
  Nest<Depth - 1> inner;
};

template <>
struct Nest<0> {
  std::uint32_t day = 0;
};

template <int Depth>
struct RecordFields<Nest<Depth>> {
  static constexpr std::string_view name = "Nest";
  static const auto& fields() {
    static const auto table = std::tuple{required("inner", &Nest<Depth>::inner)};
    return table;
  }
};

template <>
struct RecordFields<Nest<0>> {
  static constexpr std::string_view name = "Nest";
  static const auto& fields() {
    static const auto table = std::tuple{required("day", &Nest<0>::day)};
    return table;
  }
};

namespace {

constexpr int depth = 32;

// The day comes first, and a long member the records do not know after it,
// which every level would read again if it went back over what it holds.
std::string nested_text(std::string_view day) {
  std::string text;
  for (int level = 0; level < depth; ++level) text += R"({"inner": )";
  text.append(R"({"day": )").append(day).append(R"(, "notes": ")").append(1 << 20, 'x').append(R"("})");
  text.append(depth, '}');
  return text;
}

template <class Read>
std::chrono::nanoseconds time_of(Read read) {
  const auto start = std::chrono::steady_clock::now();
  read();
  return std::chrono::steady_clock::now() - start;
}

TEST(NestedRefusal, RecordsRefusedAfterTheirEndAreNotReadAgain) {
  const std::string refused = nested_text(R"("")");
  const std::string allowed = nested_text("3");
  const auto read = [](const std::string& text) {
    json::TextReader reader(text);
    reader.read_records_as_generic(true);
    return value_from_text<Nest<depth>>(reader);
  };
  const auto refusal = read(refused);
  ASSERT_FALSE(refusal.has_value());
  EXPECT_EQ(json::worded(refusal.error()).message, R"(invalid type: string "", expected u32)");
  const auto nest = read(allowed);
  ASSERT_TRUE(nest.has_value());

  // The fastest of several readings each, taken in turn, so that a busy
  // machine slows both sides alike.
  auto refused_time = std::chrono::nanoseconds::max();
  auto allowed_time = std::chrono::nanoseconds::max();
  for (int run = 0; run < 7; ++run) {
    refused_time = std::min(refused_time, time_of([&] { EXPECT_FALSE(read(refused).has_value()); }));
    allowed_time = std::min(allowed_time, time_of([&] { EXPECT_TRUE(read(allowed).has_value()); }));
  }
  // Read again at every level, the refused text would take about `depth`
  // times as long.
  EXPECT_LT(refused_time, 4 * allowed_time);
}

}  // namespace
}  // namespace veldmark
