// A save is read as the general route, which builds a generic value of the
// game first, reads it: the same game, or the refusal in the same words.

#include <gtest/gtest.h>

#include <expected>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "save/load_bounds.h"
#include "save/save_loader.h"
#include "save/save_writer.h"
#include "state/game_state_codec.h"
#include "state/sample_game.h"

namespace veldmark {
namespace {

// The game as the general route reads it: the envelope read with a generic
// payload, migrated, the game decoded from that value and held to the load
// bounds; or its refusal.
std::expected<GameState, std::string> read_by_general_route(const std::string& text) {
  auto envelope = parse_save_envelope(text);
  if (!envelope) return std::unexpected(fmt_save_error(SerializationFailure{envelope.error()}));
  auto migrated = migrate_save(std::move(*envelope), {}, loader_game_version);
  if (!migrated) return std::unexpected(fmt_save_error(migrated.error()));
  auto game = game_state_from_value(migrated->payload);
  if (!game) return game;
  if (const LoadBound* passed = first_bound_passed(*game)) return std::unexpected(load_bound_refusal(*passed));
  return game;
}

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::string joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text.append(line).append("\n");
  return text;
}

// The sample save with one scalar after another given a value of the wrong
// kind or out of range: alone, before a fault of the text, beside another
// fault out of key order, and repeated with its own value after or before it.
std::vector<std::string> faulty_saves() {
  const std::vector<std::string> lines = lines_of(*write_save_text(sample_game(), "faults"));
  const std::regex member(R"(^(\s*"[^"]+": )([^\[{].*?)(,?)$)");
  std::string long_text = "\"" + std::string(60, 'x');
  for (int i = 0; i < 40; ++i) long_text += "\\n\\u00e9\xe2\x80\x94";
  long_text += "\"";
  const std::string replacements[] = {R"("x")", long_text, "-1", "1.5", "[1]", "{}", "null", "true",
                                      "99999999999999999999", R"({"a": null})"};
  std::vector<std::string> saves;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    std::smatch parts;
    if (!std::regex_match(lines[i], parts, member)) continue;
    for (const std::string& replacement : replacements) {
      std::vector<std::string> changed = lines;
      changed[i] = parts[1].str() + replacement + parts[3].str();
      saves.push_back(joined(changed));
      // A fault of the text after it, which the general route meets first.
      std::smatch after;
      if (i + 1 < lines.size() && std::regex_match(lines[i + 1], after, member)) {
        std::vector<std::string> broken = changed;
        broken[i + 1] = after[1].str() + "1.e" + after[3].str();
        saves.push_back(joined(broken));
      }
      if (parts[3] == ",") {
        for (const bool own_value_last : {true, false}) {
          std::vector<std::string> repeated = changed;
          repeated.insert(repeated.begin() + static_cast<std::ptrdiff_t>(i + (own_value_last ? 1 : 0)), lines[i]);
          saves.push_back(joined(repeated));
        }
      }
      // The member before it given a fault of its own and moved after it,
      // where both end with a comma: the straight reading then meets the
      // faults in the other order than the general route.
      std::smatch before;
      if (i > 0 && parts[3] == "," && std::regex_match(lines[i - 1], before, member) && before[3] == ",") {
        changed[i - 1] = before[1].str() + R"([])" + ",";
        std::swap(changed[i - 1], changed[i]);
        saves.push_back(joined(changed));
      }
    }
  }
  return saves;
}

TEST(FaultWording, EverySaveLoadsOrIsRefusedAsTheGeneralRouteReadsIt) {
  std::size_t refused = 0;
  std::size_t loaded_games = 0;
  for (const std::string& save : faulty_saves()) {
    const auto expected = read_by_general_route(save);
    const auto loaded = read_save_text(save);
    if (expected) {
      ++loaded_games;
      ASSERT_TRUE(loaded.has_value()) << loaded.error() << "\n" << save;
      EXPECT_EQ(*loaded, *expected) << save;
    } else {
      ++refused;
      ASSERT_FALSE(loaded.has_value()) << save;
      ASSERT_EQ(loaded.error(), expected.error()) << save;
    }
  }
  EXPECT_GT(refused, 1'000U);
  EXPECT_GT(loaded_games, 100U);
}

}  // namespace
}  // namespace veldmark
