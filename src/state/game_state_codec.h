/*
 * Maps the whole game and its id counter to keyed fields for the generic record codec. The
 * included codec headers supply the descriptions of the nested records, so the game's table only
 * has to name its top-level members. That table is the one list of what a save holds, and a member
 * left out of it is neither read nor written.
 */
#pragma once

#include "state/club_codec.h"
#include "state/codec.h"
#include "state/country_codec.h"
#include "state/game_state.h"
#include "state/live_match_codec.h"
#include "state/match_codec.h"
#include "state/office_codec.h"
#include "state/people_codec.h"
#include "state/team_codec.h"

namespace veldmark {

template <>
struct RecordFields<IdGen> {
  static constexpr std::string_view name = "IdGen";
  static const auto& fields() {
    // The counter is required because falling back to the struct's 0 would put it behind the ids
    // already held by the loaded records.
    static const auto table = std::tuple{required("next", &IdGen::next)};
    return table;
  }
};

template <>
struct RecordFields<GameState> {
  static constexpr std::string_view name = "GameState";
  static const auto& fields() {
    using G = GameState;
    // Follows the member order of GameState and lists all its members except `index`, which is a
    // lookup cache. A save can also take an array form, where position identifies a field, so
    // inserting or moving an entry changes how such data is read. `defaulted` marks members that
    // may be absent, such as `rng_nonce`, which then stays 0; `nothing` marks optional ids that
    // may be left empty. A new member needs an entry here, and `required` would turn away saves
    // written before it existed.
    static const auto table = std::tuple{
        required("version", &G::version),
        required("difficulty", &G::difficulty),
        required("world_seed", &G::world_seed),
        required("ids", &G::ids),
        required("day", &G::day),
        required("season_index", &G::season_index),
        required("phase", &G::phase),
        defaulted("rng_nonce", &G::rng_nonce),
        required("training_focus", &G::training_focus),
        required("training_delegated", &G::training_delegated),
        required("founder_background", &G::founder_background),
        required("country", &G::country),
        required("player_club", &G::player_club),
        required("player_team_u16", &G::player_team_u16),
        defaulted("player_team_u14", &G::player_team_u14),
        nothing("player_team_senior", &G::player_team_senior),
        required("clubs", &G::clubs),
        required("teams", &G::teams),
        required("players", &G::players),
        required("staff", &G::staff),
        required("competitions", &G::competitions),
        required("fixtures", &G::fixtures),
        required("contracts", &G::contracts),
        required("stadiums", &G::stadiums),
        defaulted("facilities", &G::facilities),
        required("scout_reports", &G::scout_reports),
        nothing("gateway_competition", &G::gateway_competition),
        // Unlike the other optional fields, this one and `live_match` also
        // take their default when an array form ends before them.
        defaulted("u14_competition", &G::u14_competition),
        nothing("primary_division", &G::primary_division),
        required("standings", &G::standings),
        required("inbox", &G::inbox),
        required("objectives", &G::objectives),
        defaulted("scouting_pool", &G::scouting_pool),
        defaulted("transfer_offers", &G::transfer_offers),
        defaulted("live_match", &G::live_match),
        required("founder_draft_available", &G::founder_draft_available),
        required("founder_draft_done", &G::founder_draft_done),
        required("draft_pool", &G::draft_pool),
        required("founder_budget", &G::founder_budget)};
    return table;
  }
};

// Handles the counter by itself; within a full game it is nested under the key "ids".
Read<IdGen> id_gen_from_value(const Json& value);
Json id_gen_to_value(const IdGen& ids);

// The whole game. Building the value cannot fail; only printing it as text
// can (a text that is not valid UTF-8).
Read<GameState> game_state_from_value(const Json& value);
Json game_state_to_value(const GameState& game);

}  // namespace veldmark
