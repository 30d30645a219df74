#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "state/club.h"
#include "state/competition.h"
#include "state/contract.h"
#include "state/country.h"
#include "state/enums.h"
#include "state/facility.h"
#include "state/fixture.h"
#include "state/id_index.h"
#include "state/inbox.h"
#include "state/live_match.h"
#include "state/objective.h"
#include "state/player.h"
#include "state/scout_report.h"
#include "state/staff_member.h"
#include "state/stadium.h"
#include "state/standings.h"
#include "state/team.h"
#include "state/transfer_offer.h"

namespace veldmark {

// The one id counter shared by every record kind (see allocate_id).
struct IdGen {
  std::uint64_t next = 0;

  bool operator==(const IdGen&) const = default;
};

// The whole game. Records name one another by id; every record is owned here.
struct GameState {
  std::string version{};
  Difficulty difficulty{};
  std::uint64_t world_seed = 0;
  IdGen ids{};
  std::uint32_t day = 0;
  std::uint32_t season_index = 0;
  Phase phase{};
  std::uint64_t rng_nonce = 0;
  TrainingFocus training_focus{};
  bool training_delegated = false;
  FounderBackground founder_background{};
  Country country{};
  std::uint64_t player_club = 0;
  std::uint64_t player_team_u16 = 0;
  std::uint64_t player_team_u14 = 0;
  std::optional<std::uint64_t> player_team_senior{};
  std::vector<Club> clubs{};
  std::vector<Team> teams{};
  std::vector<Player> players{};
  std::vector<StaffMember> staff{};
  std::vector<Competition> competitions{};
  std::vector<Fixture> fixtures{};
  std::vector<Contract> contracts{};
  std::vector<Stadium> stadiums{};
  std::vector<Facility> facilities{};
  std::vector<ScoutReport> scout_reports{};
  std::optional<std::uint64_t> gateway_competition{};
  std::optional<std::uint64_t> u14_competition;
  std::optional<std::uint64_t> primary_division{};
  std::vector<Standings> standings{};
  // Newest first; push_inbox keeps at most 200.
  std::vector<InboxItem> inbox{};
  std::vector<Objective> objectives{};
  std::vector<std::uint64_t> scouting_pool{};
  std::vector<TransferOffer> transfer_offers{};
  std::optional<LiveMatch> live_match{};
  bool founder_draft_available = false;
  bool founder_draft_done = false;
  std::vector<std::uint64_t> draft_pool{};
  std::int64_t founder_budget = 0;
  // Not part of the game: never saved, never compared. Mutable because
  // looking a record up from a const game may rebuild it.
  mutable IdIndex index{};

  bool operator==(const GameState&) const = default;
};

}  // namespace veldmark
