/*
 * Checks how read_lenient_args turns a JSON value into typed values, guided by argument specs that
 * pair a key with a kind. Each table row names one spec, the JSON text sent and the outcome
 * wanted, and a single parameterised test body parses the text, reads it and compares. The tables
 * are grouped by kind, since the kind decides whether bad input is an error, a default or a
 * shortened number. A separate test passes several specs at once, to fix the order in which they
 * are read and how defaults fill the result.
 */
#include "net/lenient_args.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "support/parsed_json.h"

namespace veldmark {
namespace {

using testing_support::parse;

// One row of the tables below: a single spec, so a failure points at one rule for one kind.
struct LenientCase {
  ArgSpec spec;
  std::string_view args;  // the whole argument object (or other value) as sent
  // Holds either the value read or the exact error text; which of the two it holds picks the
  // branch the test takes.
  Answer<ArgValue> expected;
};

using Ids = std::vector<std::uint64_t>;
constexpr auto u64_max = std::numeric_limits<std::uint64_t>::max();
constexpr auto i64_min = std::numeric_limits<std::int64_t>::min();
constexpr auto i64_max = std::numeric_limits<std::int64_t>::max();

// The failure wanted for a required argument. The same text stands for an absent key and for a
// value of the wrong type, so rows for both share it.
Answer<ArgValue> missing(std::string_view key) { return std::unexpected("missing '" + std::string(key) + "'"); }

class LenientArgs : public ::testing::TestWithParam<LenientCase> {};

TEST_P(LenientArgs, ReadsEachKindByItsRule) {
  const LenientCase& c = GetParam();
  // The reader takes a list of specs, so the row's one spec is wrapped in an array.
  const ArgSpec specs[] = {c.spec};
  auto read = read_lenient_args(specs, parse(c.args));
  if (!c.expected) {
    // ASSERT rather than EXPECT: error() may be called only when no value is held, so the test
    // must stop here if the read succeeded.
    ASSERT_FALSE(read.has_value()) << c.args;
    EXPECT_EQ(read.error(), c.expected.error()) << c.args;
    return;
  }
  ASSERT_TRUE(read.has_value()) << c.args << ": " << read.error();
  // Guards front() below, which is undefined on an empty list.
  ASSERT_EQ(read->size(), 1u);
  EXPECT_EQ(read->front(), *c.expected) << c.args;
}

// An id has no default: a string, a negative, null, a key in another case or a value that is no
// object all fail. Numbers written as 7.0 or 1e3 fail too, though they are whole.
INSTANTIATE_TEST_SUITE_P(Ids, LenientArgs, ::testing::Values(
    LenientCase{{"match_id", ArgType::u64}, R"({"match_id":7})", ArgValue(std::uint64_t{7})},
    LenientCase{{"match_id", ArgType::u64}, R"({"match_id":18446744073709551615})", ArgValue(u64_max)},
    LenientCase{{"match_id", ArgType::u64}, R"({"match_id":"7"})", missing("match_id")},
    LenientCase{{"match_id", ArgType::u64}, R"({"match_id":-7})", missing("match_id")},
    LenientCase{{"match_id", ArgType::u64}, R"({"match_id":7.0})", missing("match_id")},
    LenientCase{{"match_id", ArgType::u64}, R"({"match_id":1e3})", missing("match_id")},
    LenientCase{{"match_id", ArgType::u64}, R"({"match_id":null})", missing("match_id")},
    LenientCase{{"match_id", ArgType::u64}, R"({"Match_id":7})", missing("match_id")},
    LenientCase{{"player_id", ArgType::u64}, R"([7])", missing("player_id")},
    LenientCase{{"player_id", ArgType::u64}, R"(7)", missing("player_id")}));

// Text never fails here: a wrong type counts as absent. The fallback depends on the key, so "mode"
// gives "day" where "focus" and "kind" give a default-constructed string.
INSTANTIATE_TEST_SUITE_P(Texts, LenientArgs, ::testing::Values(
    LenientCase{{"focus", ArgType::text}, R"({"focus":"fitness"})", ArgValue(std::string("fitness"))},
    LenientCase{{"focus", ArgType::text}, R"({"focus":5})", ArgValue(std::string())},
    LenientCase{{"kind", ArgType::text}, R"({})", ArgValue(std::string())},
    LenientCase{{"mode", ArgType::text}, R"({})", ArgValue(std::string("day"))},
    LenientCase{{"mode", ArgType::text}, R"({"mode":null})", ArgValue(std::string("day"))},
    LenientCase{{"mode", ArgType::text}, R"({"mode":["week"]})", ArgValue(std::string("day"))},
    LenientCase{{"mode", ArgType::text}, R"({"mode":""})", ArgValue(std::string())},
    LenientCase{{"mode", ArgType::text}, R"(null)", ArgValue(std::string("day"))}));

// Only a JSON true reads as true; 1 and the string "true" give false without an error.
INSTANTIATE_TEST_SUITE_P(Flags, LenientArgs, ::testing::Values(
    LenientCase{{"delegated", ArgType::flag}, R"({"delegated":true})", ArgValue(true)},
    LenientCase{{"delegated", ArgType::flag}, R"({"delegated":false})", ArgValue(false)},
    LenientCase{{"delegated", ArgType::flag}, R"({"delegated":1})", ArgValue(false)},
    LenientCase{{"auto_build", ArgType::flag}, R"({"auto_build":"true"})", ArgValue(false)},
    LenientCase{{"auto_build", ArgType::flag}, R"({})", ArgValue(false)}));

// Non-negative integers too large for the kind keep their low 8 bits: 300 - 256 = 44. A negative
// or a fraction is not wrapped but gives 0, as an absent key does.
INSTANTIATE_TEST_SUITE_P(Bytes, LenientArgs, ::testing::Values(
    LenientCase{{"minute", ArgType::u8}, R"({"minute":45})", ArgValue(std::uint8_t{45})},
    LenientCase{{"minute", ArgType::u8}, R"({"minute":300})", ArgValue(std::uint8_t{44})},
    LenientCase{{"minute", ArgType::u8}, R"({"minute":18446744073709551615})", ArgValue(std::uint8_t{255})},
    LenientCase{{"minute", ArgType::u8}, R"({"minute":-5})", ArgValue(std::uint8_t{0})},
    LenientCase{{"minute", ArgType::u8}, R"({"minute":45.5})", ArgValue(std::uint8_t{0})},
    LenientCase{{"minute", ArgType::u8}, R"({})", ArgValue(std::uint8_t{0})}));

// Large values keep their low 32 bits: 4294967298 - 4294967296 = 2. Everything else that does not
// fit the kind gives the key's default, 1 for "years" and 0 for "wage".
INSTANTIATE_TEST_SUITE_P(Counts, LenientArgs, ::testing::Values(
    LenientCase{{"years", ArgType::u32}, R"({"years":3})", ArgValue(std::uint32_t{3})},
    LenientCase{{"years", ArgType::u32}, R"({"years":4294967298})", ArgValue(std::uint32_t{2})},
    LenientCase{{"years", ArgType::u32}, R"({})", ArgValue(std::uint32_t{1})},
    LenientCase{{"years", ArgType::u32}, R"({"years":-1})", ArgValue(std::uint32_t{1})},
    LenientCase{{"years", ArgType::u32}, R"({"years":2.0})", ArgValue(std::uint32_t{1})},
    LenientCase{{"wage", ArgType::u32}, R"({})", ArgValue(std::uint32_t{0})},
    LenientCase{{"wage", ArgType::u32}, R"({"wage":"900"})", ArgValue(std::uint32_t{0})}));

// Unlike the unsigned counts, an amount out of range is not wrapped: 9223372036854775808, one
// above the maximum, gives 0 and not the minimum.
INSTANTIATE_TEST_SUITE_P(Amounts, LenientArgs, ::testing::Values(
    LenientCase{{"fee", ArgType::i64}, R"({"fee":1500})", ArgValue(std::int64_t{1500})},
    LenientCase{{"fee", ArgType::i64}, R"({"fee":-5})", ArgValue(std::int64_t{-5})},
    LenientCase{{"fee", ArgType::i64}, R"({"fee":9223372036854775807})", ArgValue(i64_max)},
    LenientCase{{"fee", ArgType::i64}, R"({"fee":-9223372036854775808})", ArgValue(i64_min)},
    LenientCase{{"fee", ArgType::i64}, R"({"fee":9223372036854775808})", ArgValue(std::int64_t{0})},
    LenientCase{{"fee", ArgType::i64}, R"({"fee":1500.5})", ArgValue(std::int64_t{0})},
    LenientCase{{"fee", ArgType::i64}, R"({"fee":"1500"})", ArgValue(std::int64_t{0})},
    LenientCase{{"fee", ArgType::i64}, R"({})", ArgValue(std::int64_t{0})}));

// Elements are filtered one by one and keep their order, so a bad one drops out without failing
// the list: of the five sent, only 3 and 7 remain. A value that is no array gives an empty list.
INSTANTIATE_TEST_SUITE_P(IdLists, LenientArgs, ::testing::Values(
    LenientCase{{"picks", ArgType::id_list}, R"({"picks":[3,"4",-5,6.0,7]})", ArgValue(Ids{3, 7})},
    LenientCase{{"picks", ArgType::id_list}, R"({"picks":{"a":1}})", ArgValue(Ids{})},
    LenientCase{{"picks", ArgType::id_list}, R"({"picks":5})", ArgValue(Ids{})},
    LenientCase{{"picks", ArgType::id_list}, R"({})", ArgValue(Ids{})}));

// Records are strict, and their own error text comes through. An absent key is read as null, so
// the message speaks of null and not of a missing argument. An array fills the fields by position.
INSTANTIATE_TEST_SUITE_P(Records, LenientArgs, ::testing::Values(
    LenientCase{{"opts", ArgType::new_game_options}, R"({})",
                std::unexpected("invalid type: null, expected struct NewGameOptions")},
    LenientCase{{"opts", ArgType::new_game_options}, R"({"opts":"club"})",
                std::unexpected("invalid type: string \"club\", expected struct NewGameOptions")},
    LenientCase{{"opts", ArgType::new_game_options}, R"({"opts":["A","Iberia","easy"]})",
                ArgValue(NewGameOptions{.club_name = "A", .country = "Iberia", .difficulty = Difficulty::Easy})},
    LenientCase{{"tactics", ArgType::tactics_input}, R"({"tactics":5})",
                std::unexpected("invalid type: integer `5`, expected struct TacticsInput")}));

TEST(LenientArgsOrder, TheFirstFailingArgumentEndsTheReading) {
  const ArgSpec make_sub[] = {{"off", ArgType::u64}, {"on", ArgType::u64}};
  EXPECT_EQ(read_lenient_args(make_sub, parse("{}")).error(), "missing 'off'");
  EXPECT_EQ(read_lenient_args(make_sub, parse(R"({"off":1})")).error(), "missing 'on'");
  // Both arguments are bad here, and the spec order decides which error is reported: "team_id"
  // comes first, though only "tactics" is in the JSON.
  const ArgSpec set_tactics[] = {{"team_id", ArgType::u64}, {"tactics", ArgType::tactics_input}};
  EXPECT_EQ(read_lenient_args(set_tactics, parse(R"({"tactics":"bad"})")).error(), "missing 'team_id'");
  const ArgSpec renewal[] = {{"player_id", ArgType::u64}, {"years", ArgType::u32}, {"wage", ArgType::u32}};
  // One value for each spec, in spec order, with defaults standing in for the absent "years" and
  // "wage".
  const std::vector<ArgValue> defaults = {std::uint64_t{9}, std::uint32_t{1}, std::uint32_t{0}};
  EXPECT_EQ(*read_lenient_args(renewal, parse(R"({"player_id":9})")), defaults);
}

}  // namespace
}  // namespace veldmark
