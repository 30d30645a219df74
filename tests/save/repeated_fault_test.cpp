// A game that gives one field a refused value again and again, far into the
// file. Counting the lines before every such fault would make the file cost
// the square of its length, so reading keeps each fault's offset and only
// the one a message reports is located.

#include <gtest/gtest.h>

#include <string>

#include "json/parse_error.h"
#include "json/reader.h"
#include "save/record_text_reader.h"
#include "save/save_loader.h"
#include "save/save_writer.h"
#include "state/game_state_codec.h"
#include "state/sample_game.h"

namespace veldmark {
namespace {

constexpr std::string_view day_as_text = R"(invalid type: string "", expected u32)";

// A game of `lines` lines of spaces, then `repeats` members `"day":""`.
std::string game_repeating_day(std::size_t lines, std::size_t repeats) {
  std::string game = "{";
  for (std::size_t i = 0; i < lines; ++i) game.append(64, ' ').append("\n");
  for (std::size_t i = 0; i < repeats; ++i) game.append(i == 0 ? "" : ",").append(R"("day":"")");
  return game.append("}");
}

TEST(RepeatedFault, ReadingLeavesEveryFaultAtItsOffsetAndLocatesOnlyTheOneReported) {
  const std::string game = game_repeating_day(100, 1'000);
  json::TextReader reader(game);
  reader.read_records_as_generic(true);
  const auto read = value_from_text<GameState>(reader);
  ASSERT_FALSE(read.has_value());
  // The later value of a repeated key is the one read, and its fault is named
  // just past its text.
  const std::size_t last_text_end = game.size() - 1;
  EXPECT_EQ(json::worded(read.error()),
            (json::ParseError{.message = std::string(day_as_text), .offset = last_text_end + 1}));
  EXPECT_EQ(json::locate(read.error(), game),
            (json::ParseError{std::string(day_as_text), 101, game.size() - game.rfind('\n') - 1}));
}

TEST(RepeatedFault, EveryRefusalIsLeftUnwordedAndOnlyTheOneReportedIsWorded) {
  const std::string game = game_repeating_day(0, 1'000);
  json::TextReader reader(game);
  reader.read_records_as_generic(true);
  const auto read = value_from_text<GameState>(reader);
  ASSERT_FALSE(read.has_value());
  EXPECT_TRUE(read.error().message.empty());
  ASSERT_TRUE(read.error().unworded.has_value());
  EXPECT_EQ(json::worded(read.error()).message, day_as_text);
}

TEST(RepeatedFault, ASaveRepeatingARefusedFieldIsRefusedInItsWords) {
  const std::string real = *write_save_text(sample_game(), "repeated");
  const std::string save =
      real.substr(0, real.find("\"payload\"")) + "\"payload\": " + game_repeating_day(1'000, 10'000) + "}";
  const auto loaded = read_save_text(save);
  ASSERT_FALSE(loaded.has_value());
  EXPECT_EQ(loaded.error(), day_as_text);
}

}  // namespace
}  // namespace veldmark
