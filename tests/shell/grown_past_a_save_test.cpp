// Play can grow a game that loaded past what a save can keep. Saving it must
// then either write a file that loads or refuse, leaving the slot's file as
// it was.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "api/game_commands.h"
#include "json/reader.h"
#include "save/load_bounds.h"
#include "save/save_loader.h"
#include "save/save_measure.h"
#include "save/slot_name.h"
#include "shell/game_access.h"
#include "shell/save_slots.h"
#include "state/play_limits.h"
#include "state/state_helpers.h"
#include "support/bounded_game.h"
#include "support/temp_folder.h"

namespace veldmark {
namespace {

using testing_support::load_limit;

constexpr std::string_view slot_name = "career";

// What `what` measures in the game, as the loader measures it.
std::size_t measured(const GameState& game, std::string_view what) {
  const auto bounds = load_bounds();
  return std::ranges::find(bounds, what, &LoadBound::what)->largest(game);
}

// A club of the largest league, rich enough for any number of sweeps.
GameState new_club() {
  std::optional<GameState> slot;
  NewGameOptions options;
  options.club_name = "Harbour City Rovers";
  options.country = "Iberia";
  options.seed = 1'100;
  EXPECT_TRUE(api_new_game(slot, options).has_value());
  find_by_id(slot->clubs, slot->player_club)->finance.balance = 1'000'000'000;
  return *slot;
}

std::uint64_t rival_team(const GameState& game) {
  return std::ranges::find_if(game.teams, [&](const Team& team) { return team.club != game.player_club; })->id;
}

// Players that no team lists, as a file may bring in, up to `count` in all.
void add_players(GameState& game, std::size_t count) {
  const Player model = game.players.front();
  while (game.players.size() < count) {
    Player player = model;
    player.id = game.ids.next++;
    player.team = std::nullopt;
    game.players.push_back(player);
  }
}

// Matches of two rivals played on the first day, each with the most events
// a match may keep, until the kept results hold `events` in all.
void add_kept_events(GameState& game, std::size_t events) {
  const std::size_t per_match = load_limit("a match's events");
  const std::uint64_t rival = rival_team(game);
  std::size_t kept = measured(game, "the list of all kept match events");
  while (kept < events) {
    Fixture fixture{.id = game.ids.next++, .competition = game.fixtures.front().competition, .day = 0,
                    .home = rival, .away = rival, .result = MatchResult{}};
    const std::size_t count = std::min(per_match, events - kept);
    fixture.result->events.assign(count, MatchEvent{.minute = 30, .team = rival, .kind = MatchEventKind::Chance});
    kept += count;
    game.fixtures.push_back(std::move(fixture));
  }
}

// The events of the rivals' added matches, each text made longer in turn,
// at most a line's bound, by `bytes` bytes in all. Each text takes whole
// units of the reading budget but the last, so the save spends one unit
// more for every `json::text_bytes_per_unit` bytes added.
void lengthen_kept_texts(GameState& game, std::size_t bytes) {
  const std::size_t line_limit =
      load_limit("a match event's text") / json::text_bytes_per_unit * json::text_bytes_per_unit;
  for (Fixture& fixture : game.fixtures) {
    if (!fixture.result || fixture.day != 0 || bytes == 0) continue;
    for (MatchEvent& event : fixture.result->events) {
      const std::size_t added = std::min(bytes, line_limit - event.text.size());
      event.text.append(added, 'x');
      bytes -= added;
    }
  }
}

// Advances day by day until a match is played and kept.
void play_a_matchday(GameState& game) {
  const auto played = [&] {
    return std::ranges::count_if(game.fixtures, [](const Fixture& fixture) { return fixture.result.has_value(); });
  };
  const auto before = played();
  for (int day = 0; day < 60 && played() == before; ++day) ASSERT_TRUE(api_advance_day(game, "play").has_value());
  ASSERT_GT(played(), before);
}

void sweep(GameState& game, int sweeps) {
  for (int i = 0; i < sweeps; ++i) ASSERT_TRUE(api_scout_search(game, "domestic").has_value());
}

// The units the save of the game spends, under the longest slot name.
std::size_t save_units(const GameState& game) {
  return measure_save(game, std::string(4 * slot_name_chars_limit, '\x01')).units;
}

// Matches of two rivals played on the first day, each with the most
// ratings a match may keep, until the game holds the most fixtures a save may.
void add_rated_matches(GameState& game) {
  for (Fixture& fixture : game.fixtures) {
    if (fixture.result && fixture.day == 0) fixture.result->ratings.assign(load_limit("a match's ratings"), {1, 6.5f});
  }
  while (game.fixtures.size() < load_limit("the list of fixtures")) {
    Fixture fixture = game.fixtures.back();
    fixture.id = game.ids.next++;
    fixture.result->events.clear();
    game.fixtures.push_back(std::move(fixture));
  }
}

struct GrownCase {
  std::string_view name;
  GameState (*at_bound)();
  void (*play)(GameState& game);
  std::string_view refusal;
};

const GrownCase grown_cases[] = {
    {"the players at their bound, then scouting sweeps",
     [] {
       GameState game = new_club();
       game.scouting_pool.clear();
       add_players(game, load_limit("the list of players"));
       return game;
     },
     [](GameState& game) { sweep(game, 5); },
     "This game cannot be saved: the list of players holds more than 6,014 entries, more than a save can keep. "
     "Nothing was written, and your saves stay as they were: load one to play on from there."},
    {"the contracts at their bound, then youth signings",
     [] {
       GameState game = new_club();
       const Contract model{.club = game.player_club, .end_season = 9};
       while (game.contracts.size() < load_limit("the list of contracts")) {
         Contract contract = model;
         contract.id = game.ids.next++;
         game.contracts.push_back(contract);
       }
       return game;
     },
     [](GameState& game) {
       for (int search = 0; search < 2; ++search) {
         const auto scouted = api_scout_search(game, "youth");
         ASSERT_TRUE(scouted.has_value());
         for (const ProspectView& prospect : scouted->prospects) {
           ASSERT_TRUE(api_sign_player(game, prospect.player_id).has_value());
         }
       }
     },
     "This game cannot be saved: the list of contracts holds more than 256 entries, more than a save can keep. "
     "Nothing was written, and your saves stay as they were: load one to play on from there."},
    {"all clubs' ledgers at their bound, then scouting sweeps",
     [] {
       GameState game = new_club();
       std::size_t entries = load_limit("the list of all ledger entries");
       for (Club& club : game.clubs) {
         club.finance.ledger.clear();
         if (club.id == game.player_club) continue;
         const std::size_t booked = std::min(entries, ledger_limit);
         club.finance.ledger.assign(booked, LedgerEntry{1, -1, "Scouting sweep"});
         entries -= booked;
       }
       return game;
     },
     [](GameState& game) { sweep(game, 3); },
     "This game cannot be saved: the list of all ledger entries holds more than 2,000 entries, more than a save can "
     "keep. Nothing was written, and your saves stay as they were: load one to play on from there."},
    {"the kept match events at their bound, then a matchday",
     [] {
       GameState game = new_club();
       add_kept_events(game, load_limit("the list of all kept match events"));
       return game;
     },
     play_a_matchday,
     "This game cannot be saved: the list of all kept match events holds more than 75,348 entries, more than a save "
     "can keep. Nothing was written, and your saves stay as they were: load one to play on from there."},
    {"the save just within the reading budget, then scouting sweeps",
     [] {
       // The most kept events with their ratings, the most fixtures and
       // nearly the most players: the texts of the events make up the rest.
       GameState game = new_club();
       add_kept_events(game, load_limit("the list of all kept match events"));
       add_rated_matches(game);
       add_players(game, load_limit("the list of players") - 100);
       const std::size_t below = save_read_budget - 500 - save_units(game);
       lengthen_kept_texts(game, below * json::text_bytes_per_unit);
       return game;
     },
     [](GameState& game) { sweep(game, 5); },
     "This game cannot be saved: its save would make a file too large to load. Nothing was written, and your saves "
     "stay as they were: load one to play on from there."},
    {"the text of the kept match events at its bound, then a matchday",
     [] {
       GameState game = new_club();
       add_kept_events(game, load_limit("the list of all kept match events"));
       lengthen_kept_texts(game, load_limit("the text of all kept match events") -
                                     measured(game, "the text of all kept match events"));
       return game;
     },
     play_a_matchday,
     "This game cannot be saved: the text of all kept match events holds more than 7,389,516 bytes, more than a save "
     "can keep. Nothing was written, and your saves stay as they were: load one to play on from there."},
};

std::string file_bytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

std::vector<std::string> names_in(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
  return names;
}

TEST(GrownPastASave, APlayedGameSavesAFileThatLoadsOrIsRefusedWithTheSlotLeftAsItWas) {
  for (const GrownCase& tested : grown_cases) {
    SCOPED_TRACE(tested.name);
    testing_support::TempFolder folder;
    const std::filesystem::path saves = folder.path() / "saves";
    GameSlot slot;
    ASSERT_TRUE(replace_game(slot, tested.at_bound()));
    const auto first = save_game_slot(slot, saves, slot_name);
    ASSERT_TRUE(first.has_value()) << first.error();
    const std::filesystem::path file = save_slot_path(saves, slot_name);
    const std::string before = file_bytes(file);

    ASSERT_TRUE(with_running_game(slot, [&](GameState& running) -> Answer<bool> {
      tested.play(running);
      return true;
    }));
    const auto saved = save_game_slot(slot, saves, slot_name);
    if (saved) {
      const auto loaded = load_game_slot(slot, saves, slot_name);
      EXPECT_TRUE(loaded.has_value()) << "a save was written that does not load: " << loaded.error();
      continue;
    }
    EXPECT_EQ(saved.error(), tested.refusal);
    EXPECT_EQ(file_bytes(file), before);
    EXPECT_EQ(names_in(saves), std::vector<std::string>{file.filename()});
  }
}

}  // namespace
}  // namespace veldmark
