#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "sim/game_rng.h"

namespace veldmark {

// The engine's commentary lines. "{n}" stands where the player label goes;
// the order of each table is what a draw selects.

inline constexpr std::array<std::string_view, 5> chance_lines = {
    "Huge chance! {n} drags it just wide.",
    "{n} is through on goal but skies it over the bar!",
    "So close! {n} rattles the crossbar.",
    "{n} carves the defence open but the final touch lets him down.",
    "A gilt-edged opportunity spurned by {n}.",
};

inline constexpr std::array<std::string_view, 6> goal_lines = {
    "GOAL! {n} finds the back of the net!",
    "It's in! {n} slots it home with real composure.",
    "{n} rifles it past the keeper \u2014 what a finish!",
    "The net ripples! {n} makes no mistake.",
    "{n} rises highest and buries the header!",
    "A clinical strike from {n} \u2014 the crowd erupts!",
};

// The label is the saving side's keeper.
inline constexpr std::array<std::string_view, 5> save_lines = {
    "Brilliant save! {n} tips it over.",
    "{n} stands tall and smothers the effort.",
    "What a stop from {n} \u2014 point-blank denial!",
    "{n} flings himself across goal to keep it out.",
    "Superb reflexes from {n} to parry it clear.",
};

inline constexpr std::array<std::string_view, 4> injury_lines = {
    "{n} goes down clutching a knock and needs treatment.",
    "Concern for {n}, who is limping and can't continue.",
    "{n} pulls up sharply \u2014 that looks like a muscle problem.",
    "The physio is on for {n} after a heavy landing.",
};

inline constexpr std::array<std::string_view, 4> booking_lines = {
    "{n} goes into the book for a cynical challenge.",
    "The referee shows {n} a yellow card.",
    "Late and clumsy from {n} \u2014 booked.",
    "{n} is cautioned for dissent.",
};

// Every "{n}" of the text replaced by the label, which is inserted as it is
// and never searched again.
std::string fill_commentary(std::string_view text, std::string_view label);

// Each picker takes one step to choose a line, names the label in it and puts
// "{minute}' " in front: 67' GOAL! CF #12 finds the back of the net!
std::string chance_commentary(GameRng& rng, std::string_view label, std::uint8_t minute);
std::string goal_commentary(GameRng& rng, std::string_view label, std::uint8_t minute);
std::string save_commentary(GameRng& rng, std::string_view label, std::uint8_t minute);
std::string injury_commentary(GameRng& rng, std::string_view label, std::uint8_t minute);
std::string booking_commentary(GameRng& rng, std::string_view label, std::uint8_t minute);

}  // namespace veldmark
