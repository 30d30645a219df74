/*
 * Checks how records are read from JSON and written back, using three small records declared here.
 * Each record comes with a field table, and the order and kind of its entries decide which failure
 * is reported first and what an absent field becomes. A text goes through parsed() into the codec,
 * and failure() turns a refused read into the message to compare. Messages are compared whole, so
 * any change of wording in the codec shows up here.
 */
#include "state/codec.h"

#include <gtest/gtest.h>

#include <string>

#include "json/reader.h"
#include "json/writer.h"

namespace veldmark {

// Small records that exercise every kind of field the game's records use.
struct Numbers {
  std::uint8_t small = 0;
  std::uint32_t medium = 0;
  std::uint64_t large = 0;
  std::int64_t money = 0;
  float rating = 0;
  bool flag = false;
  std::string text;
  std::optional<std::uint64_t> link;
  bool operator==(const Numbers&) const = default;
};

// The specialization must be declared before the codec is first used with Numbers, and in a
// namespace that encloses the primary template. That is why it stands outside the unnamed
// namespace further down.
template <>
struct RecordFields<Numbers> {
  static constexpr std::string_view name = "Numbers";
  static const auto& fields() {
    // Built once, on the first call; later calls return a reference to the same tuple.
    static const auto table = std::tuple{
        defaulted("small", &Numbers::small),  defaulted("medium", &Numbers::medium),
        defaulted("large", &Numbers::large),  defaulted("money", &Numbers::money),
        defaulted("rating", &Numbers::rating), defaulted("flag", &Numbers::flag),
        defaulted("text", &Numbers::text),    nothing("link", &Numbers::link)};
    return table;
  }
};

// Members and table entries are in the same order, so the brace lists in the tests, such as
// Squad{1, TeamLevel::U16, ...}, line up with the array form: id is position 0 and rounds is
// position 5.
struct Squad {
  std::uint64_t id = 0;
  TeamLevel level = TeamLevel::Senior;
  std::vector<std::uint64_t> players;
  std::vector<std::pair<std::uint8_t, std::uint8_t>> spots;
  std::optional<Numbers> extra;
  // Zero here but 38 in the field table. The difference lets a test tell a default applied by the
  // codec from a member that was merely left alone.
  std::uint32_t rounds = 0;
  bool operator==(const Squad&) const = default;
};

template <>
struct RecordFields<Squad> {
  static constexpr std::string_view name = "Squad";
  static const auto& fields() {
    // An absent required field fails the read, an absent defaulted one takes its default, and an
    // absent nothing field becomes nullopt. The last holds for objects only: in an array, a
    // missing position for extra is an error.
    static const auto table = std::tuple{
        required("id", &Squad::id),         required("level", &Squad::level),
        required("players", &Squad::players), defaulted("spots", &Squad::spots),
        nothing("extra", &Squad::extra),    defaulted("rounds", &Squad::rounds, std::uint32_t{38})};
    return table;
  }
};

// Has a single required field, which brings out the singular "1 element" in the length message.
struct Single {
  std::uint64_t next = 0;
  bool operator==(const Single&) const = default;
};

template <>
struct RecordFields<Single> {
  static constexpr std::string_view name = "Single";
  static const auto& fields() {
    static const auto table = std::tuple{required("next", &Single::next)};
    return table;
  }
};

namespace {

// A text that does not parse fails the test but does not stop it: the caller goes on with a null
// value.
Json parsed(std::string_view text) {
  auto value = json::parse(text);
  EXPECT_TRUE(value.has_value()) << text;
  return value.value_or(Json());
}

// Gives the message of a read that must fail. If the read succeeds, the expectation fails and
// "(read)" is returned, which matches no expected message.
template <class Record>
std::string failure(std::string_view text) {
  auto read = record_from_value<Record>(parsed(text));
  EXPECT_FALSE(read.has_value()) << text;
  return read ? std::string("(read)") : read.error();
}

struct FieldCase {
  const char* json;
  const char* message;  // empty when the read succeeds
};

// Limits are paired with the first number beyond them. The kind of message depends on how the
// number was parsed: 9223372036854775808 still fits u64, so it stays an integer and is an invalid
// value for i64, while 18446744073709551616 fits no integer type, becomes a real and is an invalid
// type. The text -0 also becomes a real, so u8 refuses it.
TEST(RecordCodec, FieldTypesAcceptTheirRangeAndNameWhatTheyFound) {
  const FieldCase cases[] = {
      {R"({"small":255})", ""},
      {R"({"small":256})", "invalid value: integer `256`, expected u8"},
      {R"({"small":-1})", "invalid value: integer `-1`, expected u8"},
      {R"({"small":5.0})", "invalid type: floating point `5.0`, expected u8"},
      {R"({"small":-0})", "invalid type: floating point `-0.0`, expected u8"},
      {R"({"small":"5"})", "invalid type: string \"5\", expected u8"},
      {R"({"medium":4294967295})", ""},
      {R"({"medium":4294967296})", "invalid value: integer `4294967296`, expected u32"},
      {R"({"large":18446744073709551615})", ""},
      {R"({"large":-1})", "invalid value: integer `-1`, expected u64"},
      {R"({"large":18446744073709551616})", "invalid type: floating point `1.8446744073709552e19`, expected u64"},
      {R"({"money":9223372036854775807})", ""},
      {R"({"money":9223372036854775808})", "invalid value: integer `9223372036854775808`, expected i64"},
      {R"({"money":-9223372036854775808})", ""},
      {R"({"money":1.5})", "invalid type: floating point `1.5`, expected i64"},
      {R"({"rating":7})", ""},
      {R"({"rating":null})", "invalid type: null, expected f32"},
      {R"({"flag":1})", "invalid type: integer `1`, expected a boolean"},
      {R"({"text":[]})", "invalid type: sequence, expected a string"},
      {R"({"link":null})", ""},
      {R"({"link":"7"})", "invalid type: string \"7\", expected u64"},
      {R"({"link":{}})", "invalid type: map, expected u64"},
  };
  for (const auto& c : cases) {
    auto read = record_from_value<Numbers>(parsed(c.json));
    if (std::string(c.message).empty()) {
      EXPECT_TRUE(read.has_value()) << c.json << ": " << (read ? "" : read.error());
    } else {
      // ASSERT leaves the test here, so error() is not asked of a read that succeeded.
      ASSERT_FALSE(read.has_value()) << c.json;
      EXPECT_EQ(read.error(), c.message) << c.json;
    }
  }
}

TEST(RecordCodec, ReadsValuesAtTheEdgesOfTheirRanges) {
  auto read = record_from_value<Numbers>(
      parsed(R"({"small":255,"medium":4294967295,"large":18446744073709551615,)"
             R"("money":-9223372036854775808,"rating":7,"flag":true,"text":"é","link":3})"));
  ASSERT_TRUE(read.has_value());
  EXPECT_EQ(read->small, 255);
  EXPECT_EQ(read->medium, 4294967295u);
  EXPECT_EQ(read->large, 18446744073709551615u);
  // The constant is needed because C++ has no negative literals: 9223372036854775808 would have to
  // fit a signed type before the minus is applied.
  EXPECT_EQ(read->money, INT64_MIN);
  EXPECT_EQ(read->rating, 7.0f);
  EXPECT_EQ(read->link, 3u);
}

// A plain conversion to float would turn 1e300 into infinity, which JSON cannot express, so the
// second half of the loop could not write it. The third case lies exactly halfway between the
// largest float and the next step up, where rounding to even would also give infinity.
TEST(RecordCodec, RealsBeyondThirtyTwoBitsStopAtTheLargestFloat) {
  struct RealCase {
    const char* json;
    float rating;
  };
  const RealCase cases[] = {
      {R"({"rating":1e300})", std::numeric_limits<float>::max()},
      {R"({"rating":-1e39})", std::numeric_limits<float>::lowest()},
      {R"({"rating":3.4028235677973366e38})", std::numeric_limits<float>::max()},
      {R"({"rating":3.4028234e38})", std::numeric_limits<float>::max()},
      {R"({"rating":6.7})", 6.7f},
  };
  for (const auto& c : cases) {
    auto read = record_from_value<Numbers>(parsed(c.json));
    ASSERT_TRUE(read.has_value()) << c.json;
    EXPECT_EQ(read->rating, c.rating) << c.json;
    // What was read can be written and read back.
    auto again = record_from_value<Numbers>(parsed(*json::write_compact(record_to_value(*read))));
    ASSERT_TRUE(again.has_value()) << c.json;
    EXPECT_EQ(again->rating, c.rating);
  }
}

// The first read shows that an unknown key is ignored, whatever it holds, and that key order in
// the text does not matter.
TEST(RecordCodec, ObjectFormSettlesAbsentFieldsInDeclarationOrder) {
  auto read = record_from_value<Squad>(parsed(R"({"players":[4,5],"id":1,"level":"U16","unknown":{"x":[null]}})"));
  ASSERT_TRUE(read.has_value());
  EXPECT_EQ(*read, (Squad{1, TeamLevel::U16, {4, 5}, {}, std::nullopt, 38}));

  // Both id and level are absent; id is named because it comes first in the table.
  EXPECT_EQ(failure<Squad>(R"({"players":[]})"), "missing field `id`");
  EXPECT_EQ(failure<Squad>(R"({"ID":1,"level":"U14","players":[]})"), "missing field `id`");
  EXPECT_EQ(failure<Squad>(R"({"id":1,"players":[]})"), "missing field `level`");
  // A bad value is reported before a missing field, and the first bad key in byte order wins.
  EXPECT_EQ(failure<Squad>(R"({"players":null})"), "invalid type: null, expected a sequence");
  // Here id sorts before level, so its -1 is reported although the bad level stands first in the
  // text.
  EXPECT_EQ(failure<Squad>(R"({"level":"x","id":-1})"), "invalid value: integer `-1`, expected u64");
  // A default covers only absence: null under a defaulted list is refused.
  EXPECT_EQ(failure<Squad>(R"({"id":1,"level":"U14","players":[],"spots":null})"),
            "invalid type: null, expected a sequence");
  // The innermost message travels up unchanged.
  EXPECT_EQ(failure<Squad>(R"({"id":1,"level":"U14","players":[1,"2"]})"),
            "invalid type: string \"2\", expected u64");
  // The message names neither extra nor small: a nested failure carries no path.
  EXPECT_EQ(failure<Squad>(R"({"id":1,"level":"U14","players":[],"extra":{"small":300}})"),
            "invalid value: integer `300`, expected u8");
  EXPECT_EQ(failure<Squad>("7"), "invalid type: integer `7`, expected struct Squad");
  EXPECT_EQ(failure<Squad>("null"), "invalid type: null, expected struct Squad");
}

TEST(RecordCodec, OptionalIsNothingWhenNullOrAbsentInObjectForm) {
  auto absent = record_from_value<Squad>(parsed(R"({"id":1,"level":"U14","players":[]})"));
  auto null = record_from_value<Squad>(parsed(R"({"id":1,"level":"U14","players":[],"extra":null})"));
  ASSERT_TRUE(absent.has_value());
  ASSERT_TRUE(null.has_value());
  EXPECT_FALSE(absent->extra.has_value());
  EXPECT_FALSE(null->extra.has_value());
  auto present = record_from_value<Squad>(parsed(R"({"id":1,"level":"U14","players":[],"extra":{"flag":true}})"));
  ASSERT_TRUE(present.has_value());
  ASSERT_TRUE(present->extra.has_value());
  EXPECT_TRUE(present->extra->flag);
}

// Elements are matched to table positions from 0. A bad element is reported before a surplus one:
// with "x" at position 5 and a seventh element, the message is about "x". Only when all six fields
// have been read does the length 7 count as too long.
TEST(RecordCodec, ArrayFormReadsFieldsByPosition) {
  auto full = record_from_value<Squad>(parsed(R"([1,"U16",[2],[[3,4]],null,5])"));
  ASSERT_TRUE(full.has_value());
  EXPECT_EQ(*full, (Squad{1, TeamLevel::U16, {2}, {{3, 4}}, std::nullopt, 5}));

  const FieldCase cases[] = {
      {R"([])", "invalid length 0, expected struct Squad with 6 elements"},
      {R"([1,"U16"])", "invalid length 2, expected struct Squad with 6 elements"},
      // The defaulted `spots` is skipped, so the position counts past the array's end.
      {R"([1,"U16",[]])", "invalid length 4, expected struct Squad with 6 elements"},
      {R"([1,"U16",[],[],null,5,6])", "invalid length 7, expected fewer elements in array"},
      {R"([1,"U16",[],[],null,"x",6])", "invalid type: string \"x\", expected u32"},
  };
  for (const auto& c : cases) EXPECT_EQ(failure<Squad>(c.json), c.message) << c.json;

  // Five elements are enough, since only position 5, rounds, is left and it has a default of 38.
  auto defaulted_tail = record_from_value<Squad>(parsed(R"([1,"U16",[],[],null])"));
  ASSERT_TRUE(defaulted_tail.has_value());
  EXPECT_EQ(defaulted_tail->rounds, 38u);

  EXPECT_EQ(failure<Single>("[]"), "invalid length 0, expected struct Single with 1 element");
  EXPECT_EQ(record_from_value<Single>(parsed("[9]"))->next, 9u);
}

// These arrays end at spots, position 3, so extra at position 4 would also fail. The bad pair is
// met first and its message wins.
TEST(RecordCodec, PairsNeedExactlyTwoElements) {
  const FieldCase cases[] = {
      {R"([1,"U16",[],[[]]])", "invalid length 0, expected a tuple of size 2"},
      {R"([1,"U16",[],[[1]]])", "invalid length 1, expected a tuple of size 2"},
      {R"([1,"U16",[],[[1,2,3]]])", "invalid length 3, expected fewer elements in array"},
      {R"([1,"U16",[],[[256,1]]])", "invalid value: integer `256`, expected u8"},
      {R"([1,"U16",[],[7]])", "invalid type: integer `7`, expected a tuple of size 2"},
  };
  for (const auto& c : cases) EXPECT_EQ(failure<Squad>(c.json), c.message) << c.json;
}

// The rating 7.1f is widened to double for writing, hence 7.099999904632568; narrowing it again
// gives the same float. The rounds value of 0 must be written out, because leaving it out would
// make the read below return 38.
TEST(RecordCodec, WritesEveryFieldWithKeysInByteOrder) {
  Squad squad{3, TeamLevel::U14, {1, 2}, {{120, 40}}, Numbers{.rating = 7.1f, .text = "", .link = std::nullopt}, 0};
  auto text = json::write_compact(record_to_value(squad));
  ASSERT_TRUE(text.has_value());
  EXPECT_EQ(*text,
            R"({"extra":{"flag":false,"large":0,"link":null,"medium":0,"money":0,"rating":7.099999904632568,)"
            R"("small":0,"text":""},"id":3,"level":"U14","players":[1,2],"rounds":0,"spots":[[120,40]]})");
  auto back = record_from_value<Squad>(parsed(*text));
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(*back, squad);
}

// The text parses without error and the record sees only the later value, so the codec has no
// duplicate to report.
TEST(RecordCodec, ARepeatedKeyInTheTextIsReadWithItsLaterValue) {
  auto read = record_from_value<Single>(parsed(R"({"next":1,"next":2})"));
  ASSERT_TRUE(read.has_value());
  EXPECT_EQ(read->next, 2u);
}

// The readers for single values can be called without a record and give the same messages as
// fields do.
TEST(RecordCodec, BaseReadersShareTheRules) {
  EXPECT_EQ(u8_from_value(Json(255u)).value(), 255);
  EXPECT_EQ(u32_from_value(Json(-5)).error(), "invalid value: integer `-5`, expected u32");
  EXPECT_EQ(text_from_value(Json(true)).error(), "invalid type: boolean `true`, expected a string");
  EXPECT_EQ(optional_id_from_value(Json(nullptr)).value(), std::nullopt);
  EXPECT_EQ(ids_from_value(Json::array({1u, 2u})).value(), (std::vector<std::uint64_t>{1, 2}));
}

}  // namespace
}  // namespace veldmark
