/*
 * Turns a game into save text with its summary, and save text back into a game, answering a
 * sentence whenever either cannot be done. Saving checks capacity, writes the text and then
 * summarises; loading decodes the text and then checks that the ids the game depends on name real
 * records. Both work on text in memory and leave files to the caller.
 */
#include "api/save_commands.h"

#include <fmt/format.h>

#include "api/save_slot_views.h"
#include "save/save_capacity.h"
#include "save/save_error.h"
#include "save/save_loader.h"
#include "save/save_writer.h"
#include "state/state_helpers.h"

namespace veldmark {

namespace {

template <class List>
bool names_record(List& list, std::uint64_t id) {
  return find_by_id(list, id) != nullptr;
}

// Wraps a reason as InvalidSave, so that a failed run check is worded like the save format's own
// errors.
std::string invalid(std::string reason) { return fmt_save_error(InvalidSave{std::move(reason)}); }

// Play can grow a game past what a save can keep. A game loaded from any
// save always fits, since loading holds it to the same check, so the player
// can go on from a save.
std::string save_refusal(const PastSaveCapacity& past) {
  // The bound is empty when no single limit was passed but the text as a whole would be too large,
  // hence the second wording.
  const std::string what = past.bound
                               ? fmt::format("{}, more than a save can keep", bound_passed_text(*past.bound))
                               : std::string("its save would make a file too large to load");
  return fmt::format(
      "This game cannot be saved: {}. Nothing was written, and your saves stay as they were: load one to play on "
      "from there.",
      what);
}

}  // namespace

Answer<SavedGame> api_save_game(const GameState& game, std::string_view slot) {
  // Checked before the writer runs, so an oversized game costs no text and gets the friendlier
  // refusal.
  if (auto kept = check_save_capacity(game); !kept) return std::unexpected(save_refusal(kept.error()));
  auto text = write_save_text(game, slot);
  if (!text) return std::unexpected(std::move(text.error()));
  return SavedGame{std::move(*text), save_slot_summary(game, std::string(slot))};
}

Answer<GameState> api_load_game(std::string_view text) {
  auto game = read_save_text(text);
  if (!game) return game;
  if (auto runnable = check_runnable(*game); !runnable) return std::unexpected(std::move(runnable.error()));
  return game;
}

// Stops at the first id that names nothing, so the message covers one problem even if there are
// several.
std::expected<void, std::string> check_runnable(const GameState& game) {
  if (!names_record(game.clubs, game.player_club)) {
    return std::unexpected(invalid(fmt::format("player_club {} names no club", game.player_club)));
  }
  if (!names_record(game.teams, game.player_team_u16)) {
    return std::unexpected(invalid(fmt::format("player_team_u16 {} names no team", game.player_team_u16)));
  }
  // An unset senior team is valid; only an id that is set has to name a team. The same holds for
  // the competitions below.
  if (game.player_team_senior && !names_record(game.teams, *game.player_team_senior)) {
    return std::unexpected(invalid(fmt::format("player_team_senior {} names no team", *game.player_team_senior)));
  }
  // Each key travels with its id for the message: a primary_division of 7 with no such competition
  // gives "primary_division 7 names no competition".
  const std::pair<const char*, const std::optional<std::uint64_t>*> competitions[] = {
      {"gateway_competition", &game.gateway_competition},
      {"u14_competition", &game.u14_competition},
      {"primary_division", &game.primary_division},
  };
  for (const auto& [key, id] : competitions) {
    if (*id && !names_record(game.competitions, **id)) {
      return std::unexpected(invalid(fmt::format("{} {} names no competition", key, **id)));
    }
  }
  // A match in progress is tied to its fixture by id, so without that fixture the game is refused.
  if (game.live_match && !names_record(game.fixtures, game.live_match->fixture_id)) {
    return std::unexpected(invalid(fmt::format("live_match {} names no fixture", game.live_match->fixture_id)));
  }
  return {};
}

}  // namespace veldmark
