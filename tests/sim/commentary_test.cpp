/*
 * Checks the match commentary: the texts of the five line tables, the filling of {n} with a
 * player's label, and the pickers that choose a line and put the minute in front. The pickers
 * share one signature, so two tests can run the same checks over a list of them. rng_giving sets
 * up a generator whose next output is known, which makes the chosen line predictable, and
 * steps_between counts the draws taken. The last test ties the longest line to the limit kept for
 * match events.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <limits>
#include <span>
#include <string>
#include <string_view>

#include "json/writer.h"
#include "rng_support.h"
#include "sim/commentary.h"
#include "sim/match_events.h"
#include "state/play_limits.h"

namespace veldmark {
namespace {

using testing::rng_giving;
using testing::steps_between;

using Picker = std::string (*)(GameRng&, std::string_view, std::uint8_t);

// The span only refers to the table and owns nothing, so the lines must outlive the case.
struct PickerCase {
  const char* name;
  Picker picker;
  std::span<const std::string_view> lines;
};

// The draw test and the length test see only what is listed here: a new picker needs an entry of
// its own and a larger array size.
const std::array<PickerCase, 5> pickers = {{
    {"chance", chance_commentary, chance_lines},
    {"goal", goal_commentary, goal_lines},
    {"save", save_commentary, save_lines},
    {"injury", injury_commentary, injury_lines},
    {"booking", booking_commentary, booking_lines},
}};

// Order counts as much as wording, since a picker turns the generator's output into an index. The
// dash is spelt as its UTF-8 bytes, so the expected text doesn't hang on the source file's
// encoding. Keep the space after it: a hex escape runs on over any hex digit that follows
// directly.
TEST(CommentaryTables, TextsByteForByte) {
  EXPECT_EQ(chance_lines[0], "Huge chance! {n} drags it just wide.");
  EXPECT_EQ(chance_lines[1], "{n} is through on goal but skies it over the bar!");
  EXPECT_EQ(chance_lines[2], "So close! {n} rattles the crossbar.");
  EXPECT_EQ(chance_lines[3], "{n} carves the defence open but the final touch lets him down.");
  EXPECT_EQ(chance_lines[4], "A gilt-edged opportunity spurned by {n}.");

  EXPECT_EQ(goal_lines[0], "GOAL! {n} finds the back of the net!");
  EXPECT_EQ(goal_lines[1], "It's in! {n} slots it home with real composure.");
  EXPECT_EQ(goal_lines[2], "{n} rifles it past the keeper \xE2\x80\x94 what a finish!");
  EXPECT_EQ(goal_lines[3], "The net ripples! {n} makes no mistake.");
  EXPECT_EQ(goal_lines[4], "{n} rises highest and buries the header!");
  EXPECT_EQ(goal_lines[5], "A clinical strike from {n} \xE2\x80\x94 the crowd erupts!");

  EXPECT_EQ(save_lines[0], "Brilliant save! {n} tips it over.");
  EXPECT_EQ(save_lines[1], "{n} stands tall and smothers the effort.");
  EXPECT_EQ(save_lines[2], "What a stop from {n} \xE2\x80\x94 point-blank denial!");
  EXPECT_EQ(save_lines[3], "{n} flings himself across goal to keep it out.");
  EXPECT_EQ(save_lines[4], "Superb reflexes from {n} to parry it clear.");

  EXPECT_EQ(injury_lines[0], "{n} goes down clutching a knock and needs treatment.");
  EXPECT_EQ(injury_lines[1], "Concern for {n}, who is limping and can't continue.");
  EXPECT_EQ(injury_lines[2], "{n} pulls up sharply \xE2\x80\x94 that looks like a muscle problem.");
  EXPECT_EQ(injury_lines[3], "The physio is on for {n} after a heavy landing.");

  EXPECT_EQ(booking_lines[0], "{n} goes into the book for a cynical challenge.");
  EXPECT_EQ(booking_lines[1], "The referee shows {n} a yellow card.");
  EXPECT_EQ(booking_lines[2], "Late and clumsy from {n} \xE2\x80\x94 booked.");
  EXPECT_EQ(booking_lines[3], "{n} is cautioned for dissent.");
}

TEST(FillCommentary, ReplacesEveryPlaceholderOnce) {
  struct Case {
    std::string_view text;
    std::string_view label;
    std::string_view expected;
  };
  // An empty label simply removes the placeholder. Doubled braces are no escape: in "{{n}}" the
  // match starts at the second brace and the outer pair stays. Without its closing brace, "{n" is
  // plain text.
  const Case cases[] = {
      {"GOAL! {n} finds the back of the net!", "CF #12", "GOAL! CF #12 finds the back of the net!"},
      {"{n} and {n}", "GK #1", "GK #1 and GK #1"},
      {"no placeholder", "X", "no placeholder"},
      {"{n}", "", ""},
      {"{n}{n}", "{n}", "{n}{n}"},  // an inserted label is never replaced again
      {"{{n}}", "a", "{a}"},
      {"{n", "a", "{n"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(fill_commentary(c.text, c.label), c.expected) << c.text;
  }
}

TEST(CommentaryPickers, DrawOnceAndPickTheOutputModuloTheTableSize) {
  for (const PickerCase& c : pickers) {
    // Output 7 gives index 2 in a table of five, 1 in a table of six and 3 in a table of four. ~0
    // is the largest 64-bit output and gives 0, 3 and 3.
    for (const std::uint64_t output : {0ULL, 7ULL, 123456789ULL, ~0ULL}) {
      GameRng rng = rng_giving(output);
      // The picker moves rng on in place, so the starting state is copied first to count the draws
      // from it.
      const GameRng before = rng;
      const std::string text = c.picker(rng, "WA #318", 67);
      const std::string expected = "67' " + fill_commentary(c.lines[output % c.lines.size()], "WA #318");
      EXPECT_EQ(text, expected) << c.name << " " << output;
      EXPECT_EQ(steps_between(before, rng), 1U) << c.name;
    }
  }
}

// Each call uses up the prepared output, so the generator is set anew before the next. 7 % 6 = 1
// picks the second goal line, 7 % 4 = 3 the fourth booking line and 2 % 5 = 2 the third save line.
// Minutes 0 and 255 are the ends of the byte, which must print as a number and not as a character.
TEST(CommentaryPickers, ExamplesWithOutputSeven) {
  GameRng rng = rng_giving(7);
  EXPECT_EQ(goal_commentary(rng, "CF #12", 67), "67' It's in! CF #12 slots it home with real composure.");
  rng = rng_giving(7);
  EXPECT_EQ(booking_commentary(rng, "The keeper", 91), "91' The keeper is cautioned for dissent.");
  rng = rng_giving(0);
  EXPECT_EQ(goal_commentary(rng, "CF #12", 67), "67' GOAL! CF #12 finds the back of the net!");
  rng = rng_giving(0);
  EXPECT_EQ(chance_commentary(rng, "The forward", 0), "0' Huge chance! The forward drags it just wide.");
  rng = rng_giving(2);
  EXPECT_EQ(save_commentary(rng, "GK #4", 255),
            "255' What a stop from GK #4 \xE2\x80\x94 point-blank denial!");
}

// Play's longest line: the last minute, the longest line of any table, and
// the widest label, a player whose id takes all 20 digits. A loaded game's
// players keep their ids, so such a label is made in play. The kept line's
// limit is exactly that long.
TEST(CommentaryPickers, TheLongestLineIsAMatchEventsLineLimit) {
  SidePlayer widest;
  widest.player_id = std::numeric_limits<std::uint64_t>::max();
  widest.position = Position::CentralForward;
  const std::string widest_label = player_label(widest);
  std::size_t longest = 0;
  for (const PickerCase& c : pickers) {
    for (std::uint64_t line = 0; line < c.lines.size(); ++line) {
      // An output below the table size is its own remainder, so counting up from 0 visits each
      // line once.
      GameRng rng = rng_giving(line);
      // Measured as written JSON and not by the string's own length, since the two differ where a
      // character has to be escaped.
      longest = std::max(longest, json::written_size(c.picker(rng, widest_label, 90)));
    }
  }
  // Equality and not an upper bound: a longer line fails here, and so does a limit left too large
  // after the longest line is cut.
  EXPECT_EQ(longest, match_line_bytes);
}

}  // namespace
}  // namespace veldmark
