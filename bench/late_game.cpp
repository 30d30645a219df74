/*
 * Plays a club forward by sending named commands through the command table to one optional game
 * slot, and keeps a few of the resulting games for the benchmarks. play_seasons makes the game,
 * advances until the draft can be committed, then advances day by day and renews contracts
 * whenever a message says that the season turned. The shared games sit in function-local statics,
 * and two of them go on from a copy of the three-season game, so the first request pays for the
 * play and later ones get the same object.
 */
#include "late_game.h"

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace veldmark::bench {

namespace {

// The advance's message, or nothing when it was refused.
std::optional<std::string> advance(std::optional<GameState>& slot, bool& draft_open) {
  std::vector<ArgValue> args{std::string("play")};
  auto answer = run_command(slot, "advance_day", args);
  if (!answer) return std::nullopt;
  AdvanceDayResult& advanced = std::get<AdvanceDayResult>(*answer);
  draft_open = advanced.state.founder_draft_available;
  return std::move(advanced.message);
}

// Every contract that runs out soon is renewed on generous terms, asked up
// to three times, so that the drafted squad is still there seasons later.
bool renew_contracts(std::optional<GameState>& slot) {
  auto contracts = run_command(slot, "contracts");
  if (!contracts) return false;
  for (const ContractRowView& row : std::get<ContractsView>(*contracts).rows) {
    if (!row.renewable) continue;
    // A suggested wage of 1,000 is offered as 1,500. A player who turns down all three offers is
    // simply left unrenewed; only a refused command makes the function return false.
    std::vector<ArgValue> offer{row.player_id, std::uint32_t{3}, row.suggested_wage + row.suggested_wage / 2};
    for (int attempt = 0; attempt < 3; ++attempt) {
      auto deal = run_command(slot, "offer_renewal", offer);
      if (!deal) return false;
      if (std::get<DealResult>(*deal).accepted) break;
    }
  }
  return true;
}

}  // namespace

std::optional<GameState> play_seasons(int seasons, const std::function<void(const GameState&)>& after_each_day) {
  std::optional<GameState> slot;
  NewGameOptions options;
  options.club_name = "Harbour City Rovers";
  options.country = "Iberia";
  options.difficulty = Difficulty::Medium;
  options.seed = 1'100;
  std::vector<ArgValue> new_game{options};
  if (!run_command(slot, "new_game", new_game)) return std::nullopt;

  // A missed gateway on medium replays the season; allow for a few.
  bool draft_open = false;
  for (int step = 0; step < 200 && !draft_open; ++step) {
    if (!advance(slot, draft_open)) return std::nullopt;
    if (after_each_day) after_each_day(*slot);
  }
  std::vector<ArgValue> commit{std::vector<std::uint64_t>{}, true};
  if (!draft_open || !run_command(slot, "founder_draft_commit", commit)) return std::nullopt;

  if (!renew_contracts(slot)) return std::nullopt;
  int played = 0;
  // The bound of 200 advances a season ends the loop even if no message ever matches: three
  // seasons allow 600. With zero seasons the loop is skipped, and the game comes back just after
  // the draft and its renewals.
  for (int step = 0; step < 200 * seasons && played < seasons; ++step) {
    const auto message = advance(slot, draft_open);
    if (!message) return std::nullopt;
    if (after_each_day) after_each_day(*slot);
    if (!message->ends_with(season_turned)) continue;
    ++played;
    if (!renew_contracts(slot)) return std::nullopt;
  }
  if (played < seasons) return std::nullopt;
  return slot;
}

Answer<Reply> run_command(std::optional<GameState>& slot, std::string_view name, std::span<ArgValue> args) {
  const CommandEntry* entry = find_command(name);
  if (entry == nullptr) return std::unexpected("no such command");
  return entry->handler(slot, args);
}

const std::optional<GameState>& three_seasons_game() {
  static const std::optional<GameState> game = play_seasons(3);
  return game;
}

const std::optional<GameState>& career_season_start(int season) {
  // Both games are built on the first call, whichever season is asked for. Nineteen seasons played
  // leave the club at the start of its twentieth.
  static const std::optional<GameState> first = play_seasons(0);
  static const std::optional<GameState> twentieth = play_seasons(19);
  return season == 1 ? first : twentieth;
}

const std::optional<GameState>& season_end_game() {
  static const std::optional<GameState> game = [] {
    std::optional<GameState> slot = three_seasons_game();
    bool draft_open = false;
    for (int step = 0; step < 400 && slot; ++step) {
      // Copied before each advance, because only the message afterwards tells that the season
      // turned, and by then the slot has moved past the day wanted.
      std::optional<GameState> before = slot;
      const auto message = advance(slot, draft_open);
      if (!message) break;
      if (message->ends_with(season_turned)) return before;
    }
    return std::optional<GameState>();
  }();
  return game;
}

const std::optional<GameState>& late_game() {
  static const std::optional<GameState> game = [] {
    std::optional<GameState> slot = three_seasons_game();
    bool draft_open = false;
    if (!slot || !advance(slot, draft_open)) return std::optional<GameState>();
    return slot;
  }();
  return game;
}

}  // namespace veldmark::bench
