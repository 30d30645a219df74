#pragma once

// The texts that views show for enumerations, positions, names and dates.

#include <cstdint>
#include <string>
#include <string_view>

#include "state/enums.h"
#include "state/player.h"

namespace veldmark {

// A variant name in lower-case snake_case: "VeryDefensive" gives
// "very_defensive", "U16" gives "u16"; names already in that form stay.
std::string snake_case_text(std::string_view variant);

template <NamedEnum E>
std::string view_text(E value) {
  return snake_case_text(enum_name(value));
}

// The kind of a match event in lower case without separators ("redcard").
std::string event_kind_text(MatchEventKind kind);

// "Goalkeeper", "Wide Defender", ...
std::string_view full_position_name(Position position);


// "Season 1 · Week 0" for season index 0 and days 0 to 6.
std::string date_label(std::uint32_t season_index, std::uint32_t day);

}  // namespace veldmark
