/*
 * Feeds parsed JSON to the readers of new-game options and of tactics, and checks the record or
 * the exact error sentence that comes back. Each table row pairs a text with its sentence, and the
 * loops turn the text into a value with `parse` before a reader sees it. Both records may come as
 * an object by key or as an array by position, whose last, optional places may be left off. The
 * sentences are compared whole, so a change of wording in a reader fails here.
 */
#include "shell/argument_records.h"

#include <gtest/gtest.h>

#include "support/parsed_json.h"

namespace veldmark {
namespace {

using testing_support::parse;

struct DecodeCase {
  std::string_view json;
  std::string_view error;  // empty when the value reads
};

TEST(NewGameOptionsReader, RefusesEachWrongShapeWithItsSentence) {
  // Rows with two faults fix which one is told. A value of the wrong type comes before a missing
  // key: `{"difficulty":1}` names the integer though `club_name` is missing too. With `nope` and 7
  // both wrong, the 7 of `club_name` is told, although `difficulty` is written first. Unknown keys
  // are passed over and keys are case-sensitive, so `Seed` is ignored and `Club_name` leaves
  // `club_name` missing. In array form three values are enough and eight are the most.
  const DecodeCase cases[] = {
      {R"({"club_name":"","country":"","difficulty":"easy"})", ""},
      {R"(["A","Nederland","hard"])", ""},
      {R"(["A","B","medium",null,null,null,null,5])", ""},
      {R"({"club_name":"A","country":"B","difficulty":{"hard":null},"Seed":"x","zzz":[]})", ""},
      {R"({"club_name":"A","country":"B","difficulty":"easy","seed":18446744073709551615})", ""},
      {R"({})", "missing field `club_name`"},
      {R"({"club_name":"A","difficulty":"easy"})", "missing field `country`"},
      {R"({"Club_name":"A","country":"B","difficulty":"easy"})", "missing field `club_name`"},
      {R"({"difficulty":1})", "invalid type: integer `1`, expected string or map"},
      {R"({"difficulty":"nope","club_name":7,"country":"B"})", "invalid type: integer `7`, expected a string"},
      {R"({"club_name":"A","country":"B","difficulty":"Easy"})",
       "unknown variant `Easy`, expected one of `easy`, `medium`, `hard`"},
      {R"({"club_name":"A","country":"B","difficulty":"easy "})",
       "unknown variant `easy `, expected one of `easy`, `medium`, `hard`"},
      {R"({"club_name":"A","country":"B","difficulty":{"hard":1}})", "invalid type: integer `1`, expected unit"},
      {R"({"club_name":"A","country":"B","difficulty":{}})", "invalid value: map, expected map with a single key"},
      {R"({"club_name":"A","country":"B","difficulty":{"easy":null,"hard":null}})",
       "invalid value: map, expected map with a single key"},
      {R"({"club_name":"A","country":"B","difficulty":2})", "invalid type: integer `2`, expected string or map"},
      {R"({"club_name":"A","country":"B","difficulty":null})", "invalid type: null, expected string or map"},
      {R"({"club_name":"A","country":"B","difficulty":"easy","seed":-1})", "invalid value: integer `-1`, expected u64"},
      {R"({"club_name":"A","country":"B","difficulty":"easy","seed":1.5})",
       "invalid type: floating point `1.5`, expected u64"},
      {R"({"club_name":"A","country":"B","difficulty":"easy","seed":-0})",
       "invalid type: floating point `-0.0`, expected u64"},
      {R"({"club_name":"A","country":"B","difficulty":"easy","city":3})",
       "invalid type: integer `3`, expected a string"},
      {R"({"club_name":"tab\there\u0001\"\\","country":5,"difficulty":"easy"})",
       "invalid type: integer `5`, expected a string"},
      {R"({"club_name":"A","country":"line\nfeed\u0000\u001f\"","difficulty":7})",
       "invalid type: integer `7`, expected string or map"},
      {R"(["A","B"])", "invalid length 2, expected struct NewGameOptions with 8 elements"},
      {R"([])", "invalid length 0, expected struct NewGameOptions with 8 elements"},
      {R"(["A","B","easy",null,null,null,null,1,0])", "invalid length 9, expected fewer elements in array"},
      {R"("club")", "invalid type: string \"club\", expected struct NewGameOptions"},
      {R"(null)", "invalid type: null, expected struct NewGameOptions"},
      {R"(["A",["x"],"easy"])", "invalid type: sequence, expected a string"},
      {R"([{"a":1},"B","easy"])", "invalid type: map, expected a string"},
      {R"([true,"B","easy"])", "invalid type: boolean `true`, expected a string"},
      {R"({"club_name":"A","country":"B","difficulty":"easy","seed":"tab\t\r\n\u0000\u0007q\"\\"})",
       R"(invalid type: string "tab\t\r\n\0\u{7}q\"\\", expected u64)"},
  };
  for (const auto& c : cases) {
    auto read = read_new_game_options(parse(c.json));
    if (c.error.empty()) {
      EXPECT_TRUE(read.has_value()) << c.json << ": " << (read ? "" : read.error());
    } else {
      // ASSERT leaves the test when a wrong shape reads after all, so `error()` is asked only of a
      // refused result; the rows after it do not run then.
      ASSERT_FALSE(read.has_value()) << c.json;
      EXPECT_EQ(read.error(), c.error) << c.json;
    }
  }
}

TEST(NewGameOptionsReader, ReadsBothFormsIntoTheSameRecord) {
  // The keys stand in another order than the array's values, and `secondary_color` is absent
  // rather than null, so equality below shows that neither makes a difference.
  auto by_key = read_new_game_options(
      parse(R"({"seed":5,"city":"Port","country":"Iberia","club_name":"Harbour","difficulty":"medium",)"
            R"("primary_color":null,"founder_background":"Ex-Player"})"));
  // By position the values are club name, country, difficulty, the two colours, city, founder
  // background and seed. A null holds the place of a colour not given, since the later values
  // would shift without it.
  auto by_position = read_new_game_options(parse(R"(["Harbour","Iberia","medium",null,null,"Port","Ex-Player",5])"));
  ASSERT_TRUE(by_key.has_value()) << by_key.error();
  ASSERT_TRUE(by_position.has_value()) << by_position.error();
  // Equality alone would also hold if both forms were read wrongly in the same way, so the checks
  // after it pin the values themselves.
  EXPECT_EQ(*by_key, *by_position);
  EXPECT_EQ(by_key->club_name, "Harbour");
  EXPECT_EQ(by_key->difficulty, Difficulty::Medium);
  EXPECT_EQ(by_key->seed, 5u);
  EXPECT_EQ(by_key->city, "Port");
  // The object gives this colour as null and leaves the next one out; both must read as no colour.
  EXPECT_FALSE(by_key->primary_color.has_value());
  EXPECT_FALSE(by_key->secondary_color.has_value());
}

TEST(TacticsInputReader, RefusesEachWrongShapeWithItsSentence) {
  // The six required fields without their braces, so that `object` can add more members before
  // closing. What is added must bring its own leading comma.
  const std::string base =
      R"("formation":"4-4-2","mentality":"balanced","pressing":50,"defensive_line":50,"tempo":50,"width":50)";
  auto object = [&](std::string_view extra) { return "{" + base + std::string(extra) + "}"; };
  // The texts are owned strings because `object` returns temporaries, which a view would outlive;
  // the sentences are literals and may stay views. The row that adds `"pressing":256` writes that
  // key twice and counts on the parsed value keeping the later one, not the 50 of `base`. An
  // optional list may be absent but not null, and a position must hold exactly two numbers from 0
  // to 255.
  const std::vector<std::pair<std::string, std::string_view>> cases = {
      {object(""), ""},
      {R"(["4-3-3","attacking",0,255,1,2])", ""},
      {object(R"(,"lineup":[1,2],"positions":[[10,20],[255,0]])"), ""},
      {R"({"formation":"4-4-2","mentality":"x","pressing":1,"defensive_line":1})", "missing field `tempo`"},
      {object(R"(,"pressing":256)"), "invalid value: integer `256`, expected u8"},
      {R"({"formation":"4","mentality":"x","pressing":-1,"defensive_line":1,"tempo":1,"width":1})",
       "invalid value: integer `-1`, expected u8"},
      {R"({"formation":"4","mentality":"x","pressing":50.0,"defensive_line":1,"tempo":1,"width":1})",
       "invalid type: floating point `50.0`, expected u8"},
      {R"({"formation":"4","mentality":"x","pressing":"50","defensive_line":1,"tempo":1,"width":1})",
       R"(invalid type: string "50", expected u8)"},
      {object(R"(,"lineup":null)"), "invalid type: null, expected a sequence"},
      {object(R"(,"lineup":[1,-2])"), "invalid value: integer `-2`, expected u64"},
      {object(R"(,"lineup":[1,null])"), "invalid type: null, expected u64"},
      {object(R"(,"positions":null)"), "invalid type: null, expected a sequence"},
      {object(R"(,"positions":[[10,20],[30]])"), "invalid length 1, expected a tuple of size 2"},
      {object(R"(,"positions":[[]])"), "invalid length 0, expected a tuple of size 2"},
      {object(R"(,"positions":[[1,2,3]])"), "invalid length 3, expected fewer elements in array"},
      {object(R"(,"positions":[[300,1]])"), "invalid value: integer `300`, expected u8"},
      {object(R"(,"positions":[5])"), "invalid type: integer `5`, expected a tuple of size 2"},
      {R"(["4-3-3","attacking",0,255,1])", "invalid length 5, expected struct TacticsInput with 8 elements"},
      {R"(["4","x",0,0,0,0,[],[],1])", "invalid length 9, expected fewer elements in array"},
      {"7", "invalid type: integer `7`, expected struct TacticsInput"},
  };
  for (const auto& [text, error] : cases) {
    auto read = read_tactics_input(parse(text));
    if (error.empty()) {
      EXPECT_TRUE(read.has_value()) << text << ": " << (read ? "" : read.error());
    } else {
      ASSERT_FALSE(read.has_value()) << text;
      EXPECT_EQ(read.error(), error) << text;
    }
  }
}

TEST(TacticsInputReader, LeavesOutListsAsEmpty) {
  // Six values are the shortest array that reads: the two lists come last and may be left off. The
  // 0 and 255 are the ends of what a u8 holds.
  auto read = read_tactics_input(parse(R"(["4-3-3","attacking",0,255,1,2])"));
  ASSERT_TRUE(read.has_value()) << read.error();
  EXPECT_EQ(read->pressing, 0);
  EXPECT_EQ(read->defensive_line, 255);
  EXPECT_TRUE(read->lineup.empty());
  EXPECT_TRUE(read->positions.empty());
  // 18446744073709551615 is the largest 64-bit number. It must come through exactly, which it
  // would not by way of a double, whose nearest value is one higher. The formation `4` and the
  // mentality `x` read as well: this reader takes them as plain texts and does not check what they
  // say.
  auto full = read_tactics_input(parse(R"(["4","x",1,2,3,4,[9,18446744073709551615],[[1,2]]])"));
  ASSERT_TRUE(full.has_value()) << full.error();
  EXPECT_EQ(full->lineup, (std::vector<std::uint64_t>{9, 18446744073709551615u}));
  EXPECT_EQ(full->positions, (std::vector<std::pair<std::uint8_t, std::uint8_t>>{{1, 2}}));
}

}  // namespace
}  // namespace veldmark
