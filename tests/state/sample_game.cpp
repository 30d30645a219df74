/*
 * Builds one fixed game that fills the state with records of many kinds, for the codec tests to
 * write, alter and compare. Nothing depends on a clock or on chance, so two calls give equal
 * games, and each caller gets its own copy to change. Records point to each other by id, for
 * example player 30 to club 10, team 20 and contract 50, and those numbers are repeated by hand on
 * both sides. Tests pick entries by index and rely on which fields those leave unset, so new
 * entries are best added at the end of a list.
 */
#include "state/sample_game.h"

namespace veldmark {
namespace {

// Fills the fields that the sample players share and leaves club, team, contract, secondary
// positions, minutes, injury and suspension at their defaults for the caller to set. The twelve
// attributes all differ, as do the ratings below them, so two fields swapped by the codec would
// not compare equal.
Player sample_player(std::uint64_t id, std::string first_name, Position position) {
  return Player{
      .id = id,
      .first_name = std::move(first_name),
      .last_name = "Okonkwo-Lindqvist",
      .country = 1,
      .age = 17,
      .position = position,
      .attributes = {.passing = 61, .dribbling = 58, .shooting = 44, .defending = 70, .pace = 66, .strength = 59,
                     .stamina = 72, .vision = 50, .decision_making = 55, .work_rate = 80, .composure = 47,
                     .goalkeeping = 12},
      .current_ability = 54,
      .potential_ability = 88,
      .talent_level = 7,
      .growth_speed = 64,
      .development_drive = 91,
      .training_sensitivity = 33,
      .peak_age_low = 24,
      .peak_age_high = 29,
      .development_volatility = 18,
      .role_flexibility = 70,
      .tactical_adaptability = 5,
      .morale = 75,
      .condition = 100,
  };
}

// Takes the player as an optional, because commentary lines belong to a team but to no player.
MatchEvent event(std::uint8_t minute, std::uint64_t team, std::optional<std::uint64_t> player, MatchEventKind kind,
                 std::string text) {
  return MatchEvent{.minute = minute, .team = team, .player = player, .kind = kind, .text = std::move(text)};
}

}  // namespace

GameState sample_game() {
  GameState game;
  game.version = "0.1.11";
  game.difficulty = Difficulty::Hard;
  // Above 2^53, so that a trip through a double would show.
  game.world_seed = 18'000'000'000'000'000'123ULL;
  // Lies above the ids handed out below, of which 110 is the highest.
  game.ids = {.next = 500};
  game.day = 21;
  game.season_index = 2;
  game.phase = Phase::Senior;
  game.rng_nonce = 37;
  game.training_focus = TrainingFocus::YouthDevelopment;
  game.training_delegated = true;
  game.founder_background = FounderBackground::AnalyticsMinded;
  // The seed is 2^53 + 1, the first whole number that a double cannot hold. The profile uses
  // uneven levels, so that neighbouring fields mostly differ.
  game.country = Country{
      .id = 1,
      .name = "Veldmark",
      .adjective = "Veldish",
      .profile = {.population_scale = Level::Medium, .football_culture = Level::High,
                  .youth_participation = Level::VeryHigh, .average_talent_quality = Level::MediumHigh,
                  .elite_talent_frequency = Level::Low, .coaching_quality = Level::MediumLow,
                  .club_infrastructure = Level::Medium, .financial_strength = Level::VeryLow,
                  .league_reputation = Level::Low, .scouting_visibility = Level::High,
                  .physical_bias = Level::MediumHigh, .technical_bias = Level::VeryHigh,
                  .tactical_bias = Level::Medium, .professionalism_bias = Level::MediumLow,
                  .export_culture = Level::High, .size = CountrySize::Large},
      .tier = SimTier::Full,
      .seed = 9'007'199'254'740'993ULL,
  };
  // These four ids must match the entries below: club 10 lists teams 20, 21 and 22, whose levels
  // are Senior, U16 and U14.
  game.player_club = 10;
  game.player_team_u16 = 21;
  game.player_team_u14 = 22;
  game.player_team_senior = 20;

  // The first club sets every field, with a negative balance and text beyond ASCII. The second
  // leaves its stadium, ledger, facilities and story unset, and a writing test compares its exact
  // text, so a change to it must be repeated there.
  game.clubs = {
      Club{.id = 10,
           .name = "Harbour Town Athletic",
           .short_name = "HTA",
           .country = 1,
           .city = "Harbour Town",
           .primary_color = "#2ecc71",
           .secondary_color = "#3498db",
           .identity = ClubIdentity::FounderProject,
           .reputation = 12,
           .is_player_club = true,
           .teams = {20, 21, 22},
           .stadium = 60,
           .finance = {.balance = -125'000,
                       .weekly_wages = 8'400,
                       .transfer_budget = 50'000,
                       .ledger = {{.day = 3, .amount = -300'000, .reason = "Stadium expansion"},
                                  {.day = 14, .amount = 75'000, .reason = "Player sale — Moreau"}}},
           .staff = {40, 41},
           .facilities = {70, 71},
           .founding_story = "Founded by a youth coach · on the quay."},
      Club{.id = 11,
           .name = "Kestrel Vale",
           .short_name = "KV",
           .country = 1,
           .city = "Vale",
           .primary_color = "#000000",
           .secondary_color = "#ffffff",
           .identity = ClubIdentity::SellingClub,
           .reputation = 40,
           .teams = {23},
           .finance = {.balance = 2'000'000, .weekly_wages = 30'000, .transfer_budget = 400'000},
           .staff = {}},
  };

  // Only the first team gets these. Its line-up must not be empty, because the test with shortened
  // arrays tells a kept line-up from a defaulted one by that.
  Tactics tactics{.formation = "4-3-3",
                  .mentality = Mentality::Attacking,
                  .pressing = 55,
                  .defensive_line = 50,
                  .tempo = 55,
                  .width = 55,
                  .lineup = {30, 31},
                  // One more position than line-up slots: the record does not tie them.
                  .positions = {{50, 10}, {30, 40}, {70, 40}}};
  // Includes an empty formation and a team without players, so that both pass through the round
  // trips.
  game.teams = {
      Team{.id = 20, .club = 10, .level = TeamLevel::Senior, .players = {30, 31}, .tactics = tactics},
      Team{.id = 21, .club = 10, .level = TeamLevel::U16, .players = {32}, .tactics = {.formation = ""}},
      Team{.id = 22, .club = 10, .level = TeamLevel::U14, .players = {}, .tactics = {.formation = "4-4-2"}},
      Team{.id = 23, .club = 11, .level = TeamLevel::Senior, .players = {33}, .tactics = {.formation = "3-5-2"}},
  };

  // The one player with every optional field set. It must stay first in the list: the test for
  // absent keys removes those fields from players[0] and expects defaults in their place.
  Player signed_player = sample_player(30, "Åsa", Position::CentralDefender);
  signed_player.secondary_positions = {Position::DefensiveMidfielder, Position::WideDefender};
  signed_player.distinct_talent = true;
  signed_player.season_minutes = 540;
  signed_player.injured_until_day = 25;
  signed_player.suspended_games = 1;
  signed_player.club = 10;
  signed_player.team = 20;
  signed_player.contract = 50;
  // This player and the next two have a club and a team but no contract, so set and empty
  // optionals occur in one record.
  Player keeper = sample_player(31, "Bram", Position::Goalkeeper);
  keeper.club = 10;
  keeper.team = 20;
  Player youth = sample_player(32, "Cas", Position::CentralForward);
  youth.club = 10;
  youth.team = 21;
  Player rival = sample_player(33, "Dario", Position::WideAttacker);
  rival.club = 11;
  rival.team = 23;
  // Belongs to no club and is the fifth entry, which the key-order test uses. The scouting pool,
  // the draft pool and the first scout report refer to it as 34.
  Player prospect = sample_player(34, "Emre", Position::AttackingMidfielder);
  game.players = {signed_player, keeper, youth, rival, prospect};

  // The last member has no club, and so appears in no club's staff list.
  game.staff = {
      StaffMember{.id = 40, .first_name = "Greta", .last_name = "Voss", .country = 1, .role = StaffRole::HeadCoach,
                  .club = 10, .ability = 63, .age = 48},
      StaffMember{.id = 41, .first_name = "Hugo", .last_name = "Marr", .country = 1, .role = StaffRole::Scout,
                  .club = 10, .ability = 41, .age = 55},
      StaffMember{.id = 42, .first_name = "Ines", .last_name = "Roth", .country = 1, .role = StaffRole::DataAnalyst,
                  .ability = 70, .age = 31},
  };

  // Participants are club ids (10 and 11), while fixtures and standings name teams (20 and 23).
  game.competitions = {
      Competition{.id = 80, .name = "Founders' Youth Gateway", .kind = CompetitionKind::YouthGateway, .country = 1,
                  .participants = {10, 11}, .reputation = 25},
      Competition{.id = 81, .name = "Regional U14 Development League", .kind = CompetitionKind::YouthU14,
                  .country = 1, .participants = {10}, .reputation = 15},
      Competition{.id = 82, .name = "Veldish Primary Division", .kind = CompetitionKind::PrimaryDivision,
                  .country = 1, .participants = {10, 11}, .reputation = 60},
  };

  // 7.1 and 5.8 have no exact float form, while 6.5 has, so the ratings test both cases. The score
  // is 2-1 with a single goal event, since the codec does not compare the two.
  MatchResult result{
      .home_goals = 2,
      .away_goals = 1,
      .stats = {.home_shots = 12, .away_shots = 8, .home_on_target = 5, .away_on_target = 3, .home_possession = 55},
      .events = {event(0, 20, std::nullopt, MatchEventKind::Commentary, "Kick-off!"),
                 event(17, 20, 30, MatchEventKind::Goal, "Åsa heads it in — 1-0."),
                 event(90, 20, std::nullopt, MatchEventKind::Commentary, "Full time.")},
      .ratings = {{30, 7.1f}, {31, 6.5f}, {33, 5.8f}},
  };
  // One played and one unplayed fixture. Tests open the result of the first without checking it,
  // and expect null for the second.
  game.fixtures = {
      Fixture{.id = 90, .competition = 82, .round = 0, .day = 14, .home = 20, .away = 23, .result = result},
      Fixture{.id = 91, .competition = 82, .round = 1, .day = 21, .home = 23, .away = 20},
  };

  game.contracts = {
      Contract{.id = 50, .player = 30, .club = 10, .start_season = 1, .end_season = 3, .wage = 1'200,
               .status = ContractStatus::Expiring},
  };
  game.stadiums = {Stadium{.id = 60, .name = "Quayside Ground", .capacity = 4'500, .quality = 35}};
  game.facilities = {
      Facility{.id = 70, .kind = FacilityKind::TrainingPitches, .level = 2},
      Facility{.id = 71, .kind = FacilityKind::YouthAcademy, .level = 1},
  };
  // The second report has no scout; a test reads it in array form to cover a null in the middle.
  game.scout_reports = {
      ScoutReport{.id = 100, .player = 34, .scout = 41, .current_ability_estimate = 50, .potential_estimate = 80,
                  .position_fit = Position::AttackingMidfielder, .confidence = 60, .notes = "Quick feet."},
      ScoutReport{.id = 101, .player = 33, .current_ability_estimate = 62, .potential_estimate = 64,
                  .position_fit = Position::WideAttacker, .confidence = 30, .notes = ""},
  };
  game.gateway_competition = 80;
  game.u14_competition = 81;
  game.primary_division = 82;
  // Agrees with fixture 90: team 20 won 2-1 and has three points. Counts that are not named stay
  // at their defaults.
  game.standings = {
      Standings{.competition = 82,
                .rows = {{.team = 20, .played = 1, .won = 1, .goals_for = 2, .goals_against = 1, .points = 3},
                         {.team = 23, .played = 1, .lost = 1, .goals_for = 1, .goals_against = 2}}},
  };
  // Day 14 stands before day 0, so a codec that sorted the items by day would be noticed.
  game.inbox = {
      InboxItem{.day = 14, .title = "Win", .body = "A first senior win.", .kind = "season"},
      InboxItem{.day = 0, .title = "Welcome", .body = "The club is founded.", .kind = "welcome"},
  };
  game.objectives = {
      Objective{.title = "Reach the gateway target", .detail = "Earn a senior licence.", .done = true},
      Objective{.title = "Stay up", .detail = "Finish outside the bottom two.", .done = false},
  };
  game.scouting_pool = {34};
  game.transfer_offers = {TransferOffer{.id = 110, .player = 30, .bidding_club = 11, .fee = 250'000}};
  // Follows fixture 91, where team 23 is at home and the player's team 20 is away; hence
  // player_is_home is false and players 30 and 31 are in the away line-up. Both card lists must
  // hold something, because tests remove them and expect them to come back empty.
  game.live_match = LiveMatch{
      .fixture_id = 91,
      .player_is_home = false,
      .home_lineup = {33},
      .away_lineup = {30, 31},
      .player_appeared = {30, 31, 32},
      .minute = 60,
      .home_goals = 0,
      .away_goals = 1,
      .events = {event(0, 23, std::nullopt, MatchEventKind::Commentary, "Kick-off!"),
                 event(44, 23, 33, MatchEventKind::Booking, "Dario is booked.")},
      .home_shots = 4,
      .away_shots = 7,
      .home_on_target = 1,
      .away_on_target = 4,
      .poss_weighted = 2'700,
      .poss_minutes = 60,
      .subs_used = 1,
      .yellows = {33},
      .sent_off = {33},
  };
  game.founder_draft_available = true;
  game.founder_draft_done = true;
  game.draft_pool = {34};
  game.founder_budget = 1'500'000;
  return game;
}

}  // namespace veldmark
