// A whole game played command by command through the command table, as a
// client without an interface plays it: a new club, the Youth Gateway by
// advances and live matches, the Founder Draft, two senior seasons with
// tactics, training, scouting, signings, offers, renewals and upgrades, a
// save and a load, and more play after it. Every answer is checked for shape;
// where the views say a command must succeed it must, and where they say it
// must be refused the sentence is checked word for word.

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <algorithm>
#include <cstdint>
#include <future>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "api/command_client.h"
#include "rules/run_invariants.h"
#include "save/save_loader.h"
#include "save/save_writer.h"

namespace veldmark {
namespace {

using api_testing::CommandClient;

// Both runs use this seed. The counts that play() checks at its end, such as at least one
// purchase, depend on how this one game turns out, so another seed or a change to the rules can
// fail them without any command being wrong.
constexpr std::uint64_t whole_game_seed = 20'260'611;
constexpr std::string_view save_label = "Whole game · slot 1";
constexpr std::string_view match_today = "You have a match today — play it.";
constexpr std::string_view matchday_reached = "Matchday reached — set your tactics, then play your match.";
// The leading space belongs to the sentence: it is matched as the end of a longer message, after
// whatever else the advance had to say.
constexpr std::string_view season_ended = " A new season begins.";

// What two runs are compared by. A run that stops on a failure gives back an empty one.
struct PlayedGame {
  std::string final_save;
  std::vector<std::string> messages;
};

// What the run got to do; the seed is fixed, so each must have happened.
struct Tally {
  int live_matches = 0;
  int substitutions = 0;
  int signings = 0;
  int purchases = 0;
  int renewals_offered = 0;
  int upgrades = 0;
};

std::string score_line(const MatchReportView& report) {
  return fmt::format("{} {}-{} {}", report.home_name, report.home_goals, report.away_goals, report.away_name);
}

// One client plays the game, and view_ holds the last answer that was remembered. Decisions and
// predictions are read from view_, so each command that changes the club must be followed by
// remember before the next prediction. The phases run in the order play() gives them, since each
// needs the squads and the calendar the one before it left.
class WholeGame {
 public:
  // The flag also switches off the check against the game's records in remember, which asks the
  // client for it. An unchecked run plays the same commands.
  explicit WholeGame(bool check_shapes) { client_.check_shapes = check_shapes; }

  // A failed ASSERT in a phase leaves only that phase, so play() asks for failures itself before
  // going on to steps that would build on a broken game.
  PlayedGame play() {
    start();
    youth_gateway();
    if (::testing::Test::HasFailure()) return {};
    founder_draft();
    senior_seasons(2);
    if (::testing::Test::HasFailure()) return {};
    save_and_load();
    // These matchdays show that the loaded game plays on. They go straight to senior_matchday, so
    // no season setup is done even if a season turns here.
    for (int i = 0; i < 6 && !::testing::Test::HasFailure(); ++i) senior_matchday();

    EXPECT_GT(tally_.live_matches, 4);
    EXPECT_GT(tally_.substitutions, 0);
    EXPECT_GT(tally_.signings, 0);
    EXPECT_GT(tally_.purchases, 0);
    EXPECT_GT(tally_.renewals_offered, 0);
    EXPECT_GT(tally_.upgrades, 0);
    // ASSERT cannot be used in a function that returns a value, so a failed save is recorded here
    // and an empty text is returned.
    auto saved = write_save_text(*client_.slot, save_label);
    EXPECT_TRUE(saved.has_value()) << saved.error();
    return {saved.value_or(""), messages_};
  }

 private:
  // The club's view of itself.

  // Every view the game answers is also checked against the game's records.
  void remember(const GameView& view) {
    // This replaces all of view_. References and pointers into the old one, such as a result of
    // squad(), must not be used afterwards; callers copy what they need first.
    view_ = view;
    ++views_;
    if (client_.check_shapes) testing::expect_run_invariants(*client_.slot, fmt::format("view {}", views_));
  }

  // The balance as of the last remembered view, not of the game itself. After a scouting sweep it
  // still shows the old amount until a fresh view is fetched.
  std::int64_t balance() const { return view_.finance.balance; }

  // The pointer leads into view_ and lasts until the next remember. It is null when the club has
  // no squad of that level, as with the senior one before the draft.
  const SquadView* squad(std::string_view level) const {
    const auto found = std::ranges::find(view_.squads, level, &SquadView::level);
    return found == view_.squads.end() ? nullptr : &*found;
  }

  // The user's fixtures of that team still to be played.
  bool has_open_fixture(std::uint64_t team_id) const {
    return std::ranges::any_of(view_.fixtures, [&](const FixtureView& fixture) {
      return !fixture.played && (fixture.home_id == team_id || fixture.away_id == team_id);
    });
  }

  // 0 stands for no senior side.
  std::uint64_t senior_team() const {
    const SquadView* senior = squad("senior");
    return senior == nullptr ? 0 : senior->team_id;
  }

  // The calendar.

  std::optional<AdvanceDayResult> advance(std::string_view mode) {
    auto advanced = client_.expect_ok<AdvanceDayResult>("advance_day", {std::string(mode)});
    if (!advanced) return std::nullopt;
    // The view must be remembered before the report is checked, because check_report looks for the
    // match in view_.fixtures and expects it to be marked as played there.
    remember(advanced->state);
    messages_.push_back(advanced->message);
    // The turn of a season is known only from the message. This count is what senior_seasons waits
    // for.
    if (advanced->message.ends_with(season_ended)) ++seasons_ended_;
    if (advanced->played_match_id) check_report(*advanced->played_match_id);
    return advanced;
  }

  // The stored report of a played match agrees with the fixture list.
  void check_report(std::uint64_t match_id) {
    auto report = client_.expect_ok<MatchReportView>("get_match", {match_id});
    if (!report) return;
    EXPECT_EQ(report->match_id, match_id);
    const auto row = std::ranges::find(view_.fixtures, match_id, &FixtureView::match_id);
    ASSERT_NE(row, view_.fixtures.end());
    EXPECT_TRUE(row->played);
    EXPECT_EQ(row->home_goals, report->home_goals);
    EXPECT_EQ(row->away_goals, report->away_goals);
  }

  // Plays the matchday at once; now and then walks up to it first, by the
  // match or by the week.
  void simulated_matchday() {
    // In each run of eight matchdays, number 1 walks up by the match and number 5 by the week; the
    // rest are played straight away. Live matches advance the same counter, so a number taken by a
    // live match skips its walk.
    const int way = matchdays_ % 8;
    ++matchdays_;
    if (way == 1) {
      if (auto reached = advance("match"); reached && reached->message == matchday_reached) {
        // Once the matchday is reached, a single day must not step over the match. The answer is
        // the reminder, and the play below then plays it.
        auto today = advance("day");
        if (today) {
          EXPECT_EQ(today->message, match_today);
        }
      }
    } else if (way == 5) {
      advance("week");
    }
    advance("play");
  }

  // Live matches.

  // A bench player who may come on: fit and not sent off in this match.
  static std::optional<std::uint64_t> available_substitute(const LiveMatchView& live) {
    // An event names its player and carries no player id, so a sending-off is matched by name. The
    // first bench row that passes is taken, and nullopt means nobody may come on.
    for (const LineupPlayerView& row : live.bench) {
      const bool sent_off = std::ranges::any_of(live.events, [&](const MatchEventView& event) {
        return event.kind == "redcard" && event.player == row.name;
      });
      if (!row.injured && !sent_off) return row.player_id;
    }
    return std::nullopt;
  }

  // Plays one match from kick-off to the end with at most one substitution. The caller must know
  // whether this is the gateway's last game, since the closing message is then a verdict and not a
  // score line.
  void live_match(bool ends_gateway) {
    ++matchdays_;
    auto live = client_.expect_ok<LiveMatchView>("start_match");
    if (!live) return;
    ++tally_.live_matches;
    EXPECT_EQ(live->minute, 0);
    // At minute 0 the kick-off must be the only event.
    ASSERT_EQ(live->events.size(), 1u);
    EXPECT_TRUE(live->events[0].text.starts_with("Kick-off! "));

    for (const std::uint8_t minute : {std::uint8_t{25}, std::uint8_t{60}, std::uint8_t{75}}) {
      live = client_.expect_ok<LiveMatchView>("sim_to", {minute});
      if (!live) return;
      EXPECT_EQ(live->minute, minute);
      const auto on = available_substitute(*live);
      // The substitution is made only at the stop at minute 60. The stops at 25 and 75 check the
      // clock before and after it.
      if (minute != 60 || !on || live->lineup.empty()) continue;
      // Kept aside because the answer to make_sub overwrites live. With 5 left before, 4 must be
      // left after.
      const std::uint8_t remaining = live->subs_remaining;
      live = client_.expect_ok<LiveMatchView>("make_sub", {live->lineup.back().player_id, *on});
      if (!live) return;
      ++tally_.substitutions;
      EXPECT_EQ(live->subs_remaining, remaining - 1);
      EXPECT_TRUE(std::ranges::any_of(live->lineup, [&](const LineupPlayerView& row) { return row.player_id == *on; }));
    }

    auto finished = client_.expect_ok<FinishMatchResult>("finish_match");
    if (!finished) return;
    EXPECT_EQ(finished->match_view.match_id, live->fixture_id);
    // Only the end of the gateway has anything to say after a live match;
    // otherwise the answer is the score line.
    if (ends_gateway) {
      EXPECT_TRUE(finished->message.starts_with("Gateway PASSED with ") ||
                  finished->message.starts_with("Gateway missed ("))
          << finished->message;
    } else {
      EXPECT_EQ(finished->message, score_line(finished->match_view));
    }
    messages_.push_back(finished->message);
    remember(finished->state);
    // As in advance, this comes after remember so that the fixture list already holds the result.
    check_report(live->fixture_id);
    // Finishing must also clear the match, so a further step finds none to play.
    client_.expect_refused("sim_to", {std::uint8_t{90}}, "No match is in progress.");
  }

  // The phases of the game.

  void start() {
    auto countries = client_.expect_ok<std::vector<CountryTemplateView>>("country_templates");
    ASSERT_TRUE(countries.has_value());
    ASSERT_TRUE(std::ranges::any_of(*countries, [](const auto& country) { return country.name == "Iberia"; }));
    // Before new_game the slot is empty, and even reading the state is refused.
    client_.expect_refused("get_state", {}, "No game in progress");

    NewGameOptions options;
    options.club_name = "Harbour Town Athletic";
    options.country = "Iberia";
    options.difficulty = Difficulty::Medium;
    options.seed = whole_game_seed;
    auto view = client_.expect_ok<GameView>("new_game", {options});
    ASSERT_TRUE(view.has_value());
    remember(*view);
    EXPECT_EQ(view_.club.name, "Harbour Town Athletic");
    EXPECT_EQ(view_.phase, "youth_gateway");
    ASSERT_TRUE(view_.gateway.has_value());
    auto again = client_.expect_ok<GameView>("get_state");
    ASSERT_TRUE(again.has_value());
    // Reading the state must not change it: the second view has to match the first in every byte
    // of the reply.
    EXPECT_EQ(reply_text(Reply(*again)), reply_text(Reply(view_)));
  }

  // What the youth club cannot do yet, and what a refusal costs.
  void youth_refusals() {
    // Refusals do not all cost the same. Asking for the pool leaves the nonce alone, while a
    // refused commit still moves it by one. A replay depends on this, since the nonce is part of
    // the saved game.
    const std::uint64_t nonce = client_.slot->rng_nonce;
    client_.expect_refused("founder_draft_pool", {}, "The Founder Draft is not available yet.");
    EXPECT_EQ(client_.slot->rng_nonce, nonce);
    client_.expect_refused("founder_draft_commit", {std::vector<std::uint64_t>{}, true},
                           "The Founder Draft is not available yet.");
    EXPECT_EQ(client_.slot->rng_nonce, nonce + 1);
    client_.expect_refused("make_sub", {std::uint64_t{1}, std::uint64_t{2}}, "No match is in progress.");
    client_.expect_refused("finish_match", {}, "No match is in progress.");
    client_.expect_refused("get_match", {std::uint64_t{0}}, "No such match");
    const auto open = std::ranges::find(view_.fixtures, false, &FixtureView::played);
    ASSERT_NE(open, view_.fixtures.end());
    client_.expect_refused("get_match", {open->match_id}, "Match has not been played");
    client_.expect_refused("make_offer", {std::uint64_t{1}, std::int64_t{1}},
                           "You need a senior squad before you can buy players (after the Founder Draft).");

    // Veterans found by a sweep cannot join a club without a senior side.
    ASSERT_GE(balance(), 20'000);
    auto found = client_.expect_ok<ScoutingView>("scout_search", {std::string("bargains")});
    ASSERT_TRUE(found.has_value());
    // view_ has not been refreshed since the sweep, so balance() is still the amount before it and
    // the price of 20000 must be taken off by hand.
    EXPECT_EQ(found->balance, balance() - 20'000);
    ASSERT_EQ(found->prospects.size(), 5u);
    EXPECT_FALSE(found->prospects[0].can_sign);
    client_.expect_refused("sign_player", {found->prospects[0].player_id},
                           "You can only sign senior players once you have a senior squad (after the Founder Draft).");
    // Brings view_ up to date with the money spent on the sweep before the season goes on.
    if (auto view = client_.expect_ok<GameView>("get_state")) remember(*view);
  }

  void youth_gateway() {
    youth_refusals();
    const std::uint64_t u16 = squad("u16") == nullptr ? 0 : squad("u16")->team_id;
    ASSERT_NE(u16, 0u);
    // A missed gateway on medium replays the season, so allow for two.
    for (int step = 0; step < 80 && !view_.founder_draft_available && !::testing::Test::HasFailure(); ++step) {
      // The reference leads into view_ and is dead once a match is played, so last_game is worked
      // out before either branch. With 10 games in total, the last one is next when 9 have been
      // played.
      const GatewayView& gateway = *view_.gateway;
      const bool last_game = gateway.played + 1 == gateway.total;
      // Every third step is played live while the U16 side has a fixture open, and the gateway's
      // last game is live at any step, so that its verdict is read from finish_match.
      if (has_open_fixture(u16) && (last_game || step % 3 == 2)) {
        live_match(last_game);
      } else {
        simulated_matchday();
      }
    }
    ASSERT_TRUE(view_.founder_draft_available);
    EXPECT_EQ(view_.gateway->status, "passed");
  }

  void founder_draft() {
    // While the draft waits, playing on must only repeat that it waits.
    auto waiting = advance("play");
    ASSERT_TRUE(waiting.has_value());
    EXPECT_EQ(waiting->message, "The Youth Gateway is complete. The Founder Draft awaits — build your senior squad.");

    auto pool = client_.expect_ok<FounderDraftPoolView>("founder_draft_pool");
    ASSERT_TRUE(pool.has_value());
    EXPECT_GE(pool->candidates.size(), 36u);
    EXPECT_TRUE(pool->projection.starts_with("Projected finish: ")) << pool->projection;
    // Looking at the pool twice must show the same candidates; otherwise a pick could name
    // somebody who is no longer there.
    auto shown_again = client_.expect_ok<FounderDraftPoolView>("founder_draft_pool");
    ASSERT_TRUE(shown_again.has_value());
    EXPECT_EQ(reply_text(Reply(*shown_again)), reply_text(Reply(*pool)));

    // Every other candidate picked by hand; the program fills the squad up.
    std::vector<std::uint64_t> picks;
    // Indexes 0, 2, 4 and so on up to 26 give 14 picks, well within the 36 candidates expected
    // above. The squad must come out at 28, so half of it is left to the program.
    for (std::size_t i = 0; i < pool->candidates.size() && picks.size() < 14; i += 2) {
      picks.push_back(pool->candidates[i].player_id);
    }
    auto senior = client_.expect_ok<GameView>("founder_draft_commit", {picks, false});
    ASSERT_TRUE(senior.has_value());
    remember(*senior);
    EXPECT_EQ(view_.phase, "senior");
    EXPECT_FALSE(view_.founder_draft_available);
    ASSERT_NE(squad("senior"), nullptr);
    EXPECT_EQ(squad("senior")->players.size(), 28u);
    for (std::uint64_t pick : picks) {
      EXPECT_TRUE(std::ranges::any_of(squad("senior")->players, [&](const PlayerView& p) { return p.id == pick; }));
    }
    client_.expect_refused("founder_draft_commit", {std::vector<std::uint64_t>{}, true},
                           "The Founder Draft has already been taken.");
  }

  void senior_seasons(std::uint32_t seasons) {
    // Counted from the seasons already ended, because a missed gateway may have used some up.
    const std::uint32_t target = seasons_ended_ + seasons;
    for (int step = 0; step < 200 && seasons_ended_ < target && !::testing::Test::HasFailure(); ++step) {
      // Setup runs once a season. At first season_started_ is 0 and the season in play is 1, so it
      // runs; after one season ends, 1 differs from 2 and it runs again. When the last wanted
      // season ends the loop stops, so the following season gets no setup here.
      if (season_started_ != seasons_ended_ + 1) {
        season_started_ = seasons_ended_ + 1;
        season_setup();
        // Starting again at 0 gives each season the same pattern of market rounds, live matches
        // and walks.
        matchdays_ = 0;
      }
      senior_matchday();
    }
    EXPECT_EQ(seasons_ended_, target);
  }

  void senior_matchday() {
    // This branch turns the season and returns without counting a matchday. The season's setup is
    // left to senior_seasons, which sees the new count on its next step.
    if (!has_open_fixture(senior_team())) {
      // Nothing left this season: the next Play turns it.
      advance("play");
      auto stale = advance("week");
      if (stale) {
        EXPECT_EQ(stale->message, match_today);
      }
      return;
    }
    // The two patterns overlap freely: matchday 3 has a market round, 4 a live match, and 19 both,
    // as 19 % 8 is 3 and 19 % 5 is 4. The market comes first, so a new signing is already in the
    // club when the match starts.
    if (matchdays_ % 8 == 3) market_round();
    if (matchdays_ % 5 == 4) {
      live_match(false);
    } else {
      simulated_matchday();
    }
  }

  // Club business.

  void season_setup() {
    // Odd and even seasons use different choices throughout, so two seasons in a row cover both,
    // along with the spellings in mixed and upper case.
    const std::uint32_t season = season_started_;
    set_tactics(season);
    const std::string focus = season % 2 == 1 ? "Technical" : "YOUTH_DEVELOPMENT";
    if (auto view = client_.expect_ok<GameView>("set_training_focus", {focus})) {
      remember(*view);
      EXPECT_EQ(view_.training_focus, season % 2 == 1 ? "technical" : "youth_development");
    }
    // A focus does not read a hyphen as an underscore, though the mentality "Very-Attacking" in
    // set_tactics does.
    client_.expect_refused("set_training_focus", {std::string("youth-development")}, "Unknown training focus");
    if (auto view = client_.expect_ok<GameView>("set_delegate_training", {season % 2 == 1})) {
      remember(*view);
      EXPECT_EQ(view_.training_delegated, season % 2 == 1);
    }
    upgrades();
    incoming_offers();
    renewal();
  }

  // A chosen eleven, an attacking plan and sliders the table caps at 100.
  void set_tactics(std::uint32_t season) {
    const SquadView* senior = squad("senior");
    ASSERT_NE(senior, nullptr);
    TacticsInput tactics{.formation = season % 2 == 1 ? "4-3-3" : "4-4-2",
                         .mentality = season % 2 == 1 ? "Very-Attacking" : "defensive",
                         .pressing = 255,
                         .defensive_line = 40,
                         .tempo = 70,
                         .width = 101,
                         .lineup = {},
                         .positions = {}};
    const auto keeper = std::ranges::find_if(senior->players, [](const PlayerView& p) {
      return p.position == "GK" && !p.injured;
    });
    // The keeper goes in first and the others follow in squad order until there are 11. With too
    // few fit players the lineup stays shorter, and the positions below follow its size.
    if (keeper != senior->players.end()) tactics.lineup.push_back(keeper->id);
    for (const PlayerView& player : senior->players) {
      if (tactics.lineup.size() == 11) break;
      if (player.position != "GK" && !player.injured) tactics.lineup.push_back(player.id);
    }
    // Eleven players get 0, 10, 20 and so on up to 100. The last position is then replaced by one
    // with 150 in it, which must be stored as 100.
    for (std::size_t i = 0; i < tactics.lineup.size(); ++i) {
      tactics.positions.emplace_back(static_cast<std::uint8_t>(10 * i), 50);
    }
    if (!tactics.positions.empty()) tactics.positions.back() = {100, 150};
    const std::vector<std::uint64_t> lineup = tactics.lineup;
    auto view = client_.expect_ok<GameView>("set_tactics", {senior->team_id, tactics});
    if (!view) return;
    remember(*view);
    // The squad is looked up again because senior pointed into the view that remember has just
    // replaced.
    const TacticsView& stored = squad("senior")->tactics;
    EXPECT_EQ(stored.mentality, season % 2 == 1 ? "very_attacking" : "defensive");
    EXPECT_EQ(stored.pressing, 100);
    EXPECT_EQ(stored.width, 100);
    EXPECT_EQ(stored.lineup, lineup);
    ASSERT_EQ(stored.positions.size(), lineup.size());
    if (!lineup.empty()) {
      EXPECT_EQ(stored.positions.back(), (std::pair<std::uint8_t, std::uint8_t>{100, 100}));
    }

    // A rival's tactics change the same way; a team that is nobody's is refused.
    ASSERT_TRUE(view_.league.has_value());
    const auto rival = std::ranges::find(view_.league->table, false, &TableRowView::is_player);
    ASSERT_NE(rival, view_.league->table.end());
    TacticsInput rival_tactics;
    rival_tactics.formation = "5-3-2";
    // Only success matters here. The answer is not remembered, since nothing later reads the
    // rival's tactics.
    client_.expect_ok<GameView>("set_tactics", {rival->team_id, rival_tactics});
    client_.expect_refused("set_tactics", {std::uint64_t{0}, TacticsInput{}}, "No such team");
  }

  void upgrades() {
    client_.expect_refused("upgrade_facility", {std::string("stadium")}, "Unknown facility");
    for (const FacilityView& facility : view_.facilities) {
      // Only the first facility that exists and can still be raised is tried, whether or not the
      // club can pay.
      if (facility.level == 0 || !facility.upgrade_cost) continue;
      // Cost, kind and level are copied because facility refers into view_, which remember
      // replaces. The break below is needed for the same reason: the list being walked is gone
      // after a successful upgrade.
      const std::int64_t cost = *facility.upgrade_cost;
      const std::string kind = facility.kind;
      const std::uint8_t level = facility.level;
      // The outcome is predicted from the view: an empty refusal means the command must succeed, a
      // sentence means it must be refused with exactly those words.
      const auto refusal = balance() < cost
                               ? std::optional(fmt::format("Not enough funds — an upgrade costs {}.", cost))
                               : std::nullopt;
      if (auto view = client_.expect_answer<GameView>("upgrade_facility", {kind}, refusal)) {
        remember(*view);
        ++tally_.upgrades;
        const auto raised = std::ranges::find(view_.facilities, kind, &FacilityView::kind);
        EXPECT_EQ(raised->level, level + 1);
        EXPECT_EQ(view_.finance.ledger.front().amount, -cost);
      }
      break;
    }
    if (!view_.club.stadium || !view_.club.stadium->upgrade_cost) return;
    const std::int64_t cost = *view_.club.stadium->upgrade_cost;
    const std::uint32_t capacity = view_.club.stadium->capacity;
    // The balance is read afresh, so a facility paid for just above already counts.
    const auto refusal = balance() < cost
                             ? std::optional(fmt::format("Not enough funds — expansion costs {}.", cost))
                             : std::nullopt;
    if (auto view = client_.expect_answer<GameView>("upgrade_stadium", {}, refusal)) {
      remember(*view);
      ++tally_.upgrades;
      EXPECT_GT(view_.club.stadium->capacity, capacity);
      EXPECT_EQ(view_.finance.ledger.front().reason, "Stadium expansion");
    }
  }

  // The first bid is taken; the others are turned down, and those for the
  // player just sold have gone with him.
  void incoming_offers() {
    auto market = client_.expect_ok<TransferMarketView>("transfer_market");
    if (!market || market->incoming.empty()) return;
    // The offers come from the market answer, which remember does not touch, so the list can still
    // be walked after the sale.
    const IncomingOfferView sold = market->incoming.front();
    if (auto deal = client_.expect_ok<DealResult>("accept_offer", {sold.offer_id})) {
      remember(deal->state);
      EXPECT_TRUE(deal->accepted);
      EXPECT_EQ(deal->message, fmt::format("Sold {} to {} for {}.", sold.player_name, sold.from_club, sold.fee));
    }
    for (std::size_t i = 1; i < market->incoming.size(); ++i) {
      const IncomingOfferView& offer = market->incoming[i];
      // If the same player drew two bids, taking the first must also have ended the second.
      const auto refusal = offer.player_id == sold.player_id ? std::optional<std::string>("That offer no longer stands.")
                                                             : std::nullopt;
      if (auto view = client_.expect_answer<GameView>("reject_offer", {offer.offer_id}, refusal)) remember(*view);
    }
    // An accepted offer is used up and cannot be taken twice.
    client_.expect_refused("accept_offer", {sold.offer_id}, "That offer no longer stands.");
  }

  void renewal() {
    auto contracts = client_.expect_ok<ContractsView>("contracts");
    if (!contracts || contracts->rows.empty()) return;
    const auto renewable = std::ranges::find(contracts->rows, true, &ContractRowView::renewable);
    // Falls back to the first contract when none is marked renewable, so an offer is made whenever
    // the club has contracts.
    const ContractRowView& row = renewable == contracts->rows.end() ? contracts->rows.front() : *renewable;
    // A fifth above the suggestion: 1200 becomes 1440, with the fraction dropped. The player may
    // still refuse, so both answers are allowed and only the wording is checked.
    const std::uint32_t wage = row.suggested_wage + row.suggested_wage / 5;
    auto deal = client_.expect_ok<DealResult>("offer_renewal", {row.player_id, std::uint32_t{2}, wage});
    if (!deal) return;
    ++tally_.renewals_offered;
    remember(deal->state);
    EXPECT_EQ(deal->message, deal->accepted ? fmt::format("{} accepted — tied down for 2 more year(s).", row.name)
                                            : fmt::format("{} rejected the offer — try improved terms.", row.name));
  }

  void market_round() {
    scouting();
    buying();
  }

  void scouting() {
    auto shortlist = client_.expect_ok<ScoutingView>("scouting");
    if (!shortlist) return;
    EXPECT_EQ(shortlist->balance, balance());
    static constexpr std::string_view focuses[] = {"domestic", "youth", "bargains"};
    // The index moves on with each round and is not reset between seasons, so the three kinds of
    // sweep take turns, and a refused one uses its turn as well.
    const std::string focus(focuses[searches_++ % std::size(focuses)]);
    const auto refusal = balance() < shortlist->scout_cost
                             ? std::optional<std::string>("A scouting sweep costs 20000 — not enough funds.")
                             : std::nullopt;
    if (auto found = client_.expect_answer<ScoutingView>("scout_search", {focus}, refusal)) {
      // A sweep adds five names up to a limit of 24: a list of 10 grows to 15, and one of 22 stops
      // at 24.
      EXPECT_EQ(found->prospects.size(), std::min<std::size_t>(shortlist->prospects.size() + 5, 24));
      shortlist = found;
    }
    if (shortlist->prospects.empty()) return;
    if (auto report = client_.expect_ok<ScoutReportView>("scout_player", {shortlist->prospects.back().player_id})) {
      EXPECT_EQ(report->player_id, shortlist->prospects.back().player_id);
    }
    client_.expect_refused("scout_player", {std::uint64_t{0}}, "No such player");

    const auto cheapest = std::ranges::min_element(shortlist->prospects, {}, &ProspectView::asking_fee);
    // The sweep's answer is not a full game view, so view_ may still hold the balance from before
    // it. Without this refresh the prediction below could expect a signing the club can no longer
    // afford.
    if (auto view = client_.expect_ok<GameView>("get_state")) remember(*view);
    const auto refusal_to_sign = balance() < cheapest->asking_fee
                                     ? std::optional(fmt::format("The fee is {} — not enough funds.", cheapest->asking_fee))
                                     : std::nullopt;
    const std::uint64_t signed_id = cheapest->player_id;
    if (auto view = client_.expect_answer<GameView>("sign_player", {signed_id}, refusal_to_sign)) {
      remember(*view);
      ++tally_.signings;
      EXPECT_TRUE(std::ranges::any_of(view_.squads, [&](const SquadView& squad) {
        return std::ranges::any_of(squad.players, [&](const PlayerView& p) { return p.id == signed_id; });
      }));
      // Signing takes the player off the shortlist, so a second try fails on that and not on the
      // fee.
      client_.expect_refused("sign_player", {signed_id}, "That player isn't on your scouting shortlist.");
    }
  }

  // One bid well below the value, which must fail, and one at the value of
  // the cheapest target, which must be taken when the club can pay it.
  void buying() {
    auto market = client_.expect_ok<TransferMarketView>("transfer_market");
    if (!market || market->targets.empty()) return;
    EXPECT_EQ(market->budget, balance());
    const TransferTargetView& dear = market->targets.front();
    const std::int64_t low_bid = dear.value / 2;
    // A bid above the budget would be refused for lack of money, which is not the rejection meant
    // here, so it is left out. The rejected bid costs nothing, and market->budget still holds for
    // the next one.
    if (low_bid <= market->budget) {
      if (auto deal = client_.expect_ok<DealResult>("make_offer", {dear.player_id, low_bid})) {
        EXPECT_FALSE(deal->accepted);
        EXPECT_EQ(deal->message, fmt::format("{} rejected the bid — they value {} at around {}.", dear.club,
                                             dear.name, dear.value));
      }
    }
    const auto cheapest = std::ranges::min_element(market->targets, {}, &TransferTargetView::value);
    // The bid is the full value, so money is all that can stop it. A value equal to the budget can
    // still be paid.
    const auto refusal = cheapest->value > market->budget
                             ? std::optional(fmt::format("You can't afford {} — check your balance.", cheapest->value))
                             : std::nullopt;
    if (auto deal = client_.expect_answer<DealResult>("make_offer", {cheapest->player_id, cheapest->value}, refusal)) {
      remember(deal->state);
      ++tally_.purchases;
      EXPECT_TRUE(deal->accepted);
      EXPECT_EQ(deal->message, fmt::format("{} accepted — {} is yours.", cheapest->club, cheapest->name));
      // A bid of 1 would be far too low for a player on sale, but the answer must be about
      // ownership.
      client_.expect_refused("make_offer", {cheapest->player_id, std::int64_t{1}}, "That player is already yours.");
    }
  }

  // Saving.

  void save_and_load() {
    // The view is taken before saving so that the loaded game can be compared by what a client
    // sees as well as by its records.
    auto before = client_.expect_ok<GameView>("get_state");
    ASSERT_TRUE(before.has_value());
    auto saved = write_save_text(*client_.slot, save_label);
    ASSERT_TRUE(saved.has_value()) << saved.error();
    auto loaded = read_save_text(*saved);
    ASSERT_TRUE(loaded.has_value()) << loaded.error();
    EXPECT_TRUE(*loaded == *client_.slot);
    // The loaded game replaces the running one, so all play after this point rests on what the
    // save text kept.
    client_.slot = std::move(*loaded);
    auto after = client_.expect_ok<GameView>("get_state");
    ASSERT_TRUE(after.has_value());
    EXPECT_EQ(reply_text(Reply(*after)), reply_text(Reply(*before)));
    remember(*after);
  }

  CommandClient client_;
  GameView view_;
  // Numbers the remembered views, so that a broken record can be traced to the answer it first
  // showed up in.
  int views_ = 0;
  std::vector<std::string> messages_;
  Tally tally_;
  std::uint32_t seasons_ended_ = 0;
  // The season whose setup has been done, counted from 1; 0 means none yet.
  std::uint32_t season_started_ = 0;
  // Live and simulated matchdays together. It runs through the youth phase and starts again with
  // each senior season's setup.
  int matchdays_ = 0;
  std::size_t searches_ = 0;
};

TEST(WholeGame, PlayedCommandByCommandTwiceFromOneSeedSavesTheSameBytes) {
  // The replay runs beside the checked game and skips the shape checks: the
  // two share nothing, and only have to come out the same.
  auto replay = std::async(std::launch::async, [] { return WholeGame(false).play(); });
  const PlayedGame first = WholeGame(true).play();
  const PlayedGame second = replay.get();
  // Two runs that both stopped early would return equal empty games and seem to agree, so failures
  // and an empty save are ruled out before the comparison.
  ASSERT_FALSE(HasFailure());
  ASSERT_FALSE(first.final_save.empty());
  EXPECT_EQ(second.messages, first.messages);
  // Compared whole rather than printed: a save runs to megabytes.
  EXPECT_TRUE(second.final_save == first.final_save);
}

}  // namespace
}  // namespace veldmark
