#pragma once

// Careers that push through the commands what play grows, each the fastest a
// player can grow it: a buyer of every cheap rival, a signer of every youth
// prospect, a trader who accepts every bid and spends it on scouting sweeps,
// and a club that renews every contract for one year so that all run out
// together. Each plays a club of the largest league from its founding,
// through the Founder Draft and then season after season.

#include <algorithm>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "api/game_commands.h"
#include "rules/scouting_search.h"
#include "rules/transfers_values.h"
#include "state/state_helpers.h"

namespace veldmark::testing_support {

// Sees the game after every command a career gives.
using CareerObserver = std::function<void(const GameState& game)>;

struct CareerPlay {
  // The game as the career left it; nothing when a command the career
  // counts on was refused.
  std::optional<GameState> game;
  // The last refusal the career met on purpose (a full squad, say).
  std::string last_refusal;
  int seasons = 0;
};

namespace career_detail {

inline constexpr std::string_view season_turned = " A new season begins.";

inline const Team* team_of(const GameState& game, std::optional<std::uint64_t> id) {
  return id ? find_by_id(game.teams, *id) : nullptr;
}

// A club of the largest league through the Youth Gateway and the Founder
// Draft, its squad built by the program.
inline std::optional<GameState> founded_club(const CareerObserver& observe) {
  std::optional<GameState> slot;
  NewGameOptions options;
  options.club_name = "Harbour City Rovers";
  options.country = "Iberia";
  options.difficulty = Difficulty::Easy;
  options.seed = 1'100;
  if (!api_new_game(slot, options)) return std::nullopt;
  for (int day = 0; day < 400 && !slot->founder_draft_available; ++day) {
    if (!api_advance_day(*slot, "play")) return std::nullopt;
    observe(*slot);
  }
  if (!slot->founder_draft_available || !api_founder_draft_commit(*slot, {}, true)) return std::nullopt;
  observe(*slot);
  return slot;
}

// Plays on to the end of the season; false when an advance was refused.
inline bool play_season(GameState& game, const CareerObserver& observe) {
  for (int day = 0; day < 400; ++day) {
    auto advanced = api_advance_day(game, "play");
    if (!advanced) return false;
    observe(game);
    if (advanced->message.ends_with(season_turned)) return true;
  }
  return false;
}

inline std::int64_t balance(const GameState& game) { return find_by_id(game.clubs, game.player_club)->finance.balance; }

// The rivals' players, their youths among them, cheapest first.
inline std::vector<std::pair<std::int64_t, std::uint64_t>> cheapest_rivals(const GameState& game) {
  std::vector<std::pair<std::int64_t, std::uint64_t>> rivals;
  for (const Team& team : game.teams) {
    if (team.club == game.player_club) continue;
    for (std::uint64_t id : team.players) {
      if (const Player* player = find_by_id(game.players, id)) rivals.emplace_back(market_value(*player), id);
    }
  }
  std::ranges::sort(rivals);
  return rivals;
}

// Buys the cheapest rivals at their value until a purchase is refused.
inline std::string buy_until_refused(GameState& game, const CareerObserver& observe) {
  for (const auto& [value, id] : cheapest_rivals(game)) {
    auto deal = api_make_offer(game, id, value);
    if (!deal) return deal.error();
    observe(game);
  }
  return {};
}

// Scouts for youths and signs every one, until a signing or a sweep is
// refused.
inline std::string sign_youths_until_refused(GameState& game, const CareerObserver& observe) {
  for (int sweep = 0; sweep < 100; ++sweep) {
    auto scouted = api_scout_search(game, "youth");
    if (!scouted) return scouted.error();
    observe(game);
    for (const ProspectView& prospect : scouted->prospects) {
      auto signed_up = api_sign_player(game, prospect.player_id);
      if (!signed_up) return signed_up.error();
      observe(game);
    }
  }
  return {};
}

// Renews every contract of the club for `years` at the wage asked, asking a
// few times over.
inline void renew_every_contract(GameState& game, std::uint32_t years, const CareerObserver& observe) {
  auto contracts = api_contracts(game);
  if (!contracts) return;
  for (const ContractRowView& row : contracts->rows) {
    for (int attempt = 0; attempt < 4; ++attempt) {
      auto deal = api_offer_renewal(game, row.player_id, years, row.suggested_wage * 2);
      observe(game);
      if (!deal || deal->accepted) break;
    }
  }
}

// Accepts every bid that stands.
inline std::string accept_every_bid(GameState& game, const CareerObserver& observe) {
  std::string refusal;
  std::vector<std::uint64_t> offers;
  for (const TransferOffer& offer : game.transfer_offers) offers.push_back(offer.id);
  for (std::uint64_t id : offers) {
    auto sold = api_accept_offer(game, id);
    if (!sold) refusal = sold.error();
    observe(game);
  }
  return refusal;
}

// Spends the balance on scouting sweeps.
inline void sweep_while_affordable(GameState& game, const CareerObserver& observe) {
  while (balance(game) >= scouting_sweep_cost) {
    if (!api_scout_search(game, "domestic")) return;
    observe(game);
  }
}

using SeasonStep = std::string (*)(GameState& game, const CareerObserver& observe);

// A founded club that takes the step at its founding and at every season's
// start, for `seasons` seasons.
inline CareerPlay play_career(SeasonStep step, int seasons, const CareerObserver& observe) {
  CareerPlay play;
  play.game = founded_club(observe);
  if (!play.game) return play;
  for (; play.seasons <= seasons; ++play.seasons) {
    play.last_refusal = step(*play.game, observe);
    if (play.seasons == seasons) break;
    if (!play_season(*play.game, observe)) {
      play.game.reset();
      return play;
    }
  }
  return play;
}

}  // namespace career_detail

struct Career {
  std::string_view name;
  career_detail::SeasonStep step;
};

inline const Career careers[] = {
    {"buyer", [](GameState& game, const CareerObserver& observe) {
       return career_detail::buy_until_refused(game, observe);
     }},
    {"youth_signer", [](GameState& game, const CareerObserver& observe) {
       return career_detail::sign_youths_until_refused(game, observe);
     }},
    {"trader", [](GameState& game, const CareerObserver& observe) {
       career_detail::renew_every_contract(game, 3, observe);
       std::string refusal = career_detail::accept_every_bid(game, observe);
       career_detail::sweep_while_affordable(game, observe);
       return refusal;
     }},
    {"contracts_aligned", [](GameState& game, const CareerObserver& observe) {
       std::string refusal = career_detail::sign_youths_until_refused(game, observe);
       career_detail::renew_every_contract(game, 1, observe);
       return refusal;
     }},
};

inline CareerPlay play_career(const Career& career, int seasons, const CareerObserver& observe = [](const GameState&) {}) {
  return career_detail::play_career(career.step, seasons, observe);
}

}  // namespace veldmark::testing_support
