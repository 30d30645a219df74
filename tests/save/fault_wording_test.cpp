// A save the game's own reading refuses is worded as the general route words
// it, whichever way the loader comes to the sentence.

#include <gtest/gtest.h>

#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "save/save_loader.h"
#include "save/save_writer.h"
#include "state/game_state_codec.h"
#include "state/sample_game.h"

namespace veldmark {
namespace {

// The sentence of the general route: the envelope read with a generic
// payload, migrated, and the game decoded from that value; empty when the
// game decodes.
std::string general_route_sentence(const std::string& text) {
  auto envelope = parse_save_envelope(text);
  if (!envelope) return fmt_save_error(SerializationFailure{envelope.error()});
  auto migrated = migrate_save(std::move(*envelope), {}, loader_game_version);
  if (!migrated) return fmt_save_error(migrated.error());
  auto game = game_state_from_value(migrated->payload);
  return game ? std::string() : game.error();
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
// kind or out of range, alone or beside another fault out of key order.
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

TEST(FaultWording, EveryRefusedSaveIsWordedAsTheGeneralRouteWordsIt) {
  std::size_t refused = 0;
  for (const std::string& save : faulty_saves()) {
    const std::string expected = general_route_sentence(save);
    if (expected.empty()) continue;
    ++refused;
    const auto loaded = read_save_text(save);
    ASSERT_FALSE(loaded.has_value()) << save;
    ASSERT_EQ(loaded.error(), expected) << save;
  }
  EXPECT_GT(refused, 1'000U);
}

}  // namespace
}  // namespace veldmark
