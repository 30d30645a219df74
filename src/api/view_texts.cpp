/*
 * Turns enumeration values, positions and dates into the texts that views show. The case changes
 * work on single ASCII characters, so the result does not depend on the locale.
 */
#include "api/view_texts.h"

#include <array>
#include <cstddef>

#include <fmt/format.h>

namespace veldmark {

namespace {

bool is_upper(char c) { return c >= 'A' && c <= 'Z'; }
char to_lower(char c) { return is_upper(c) ? static_cast<char>(c - 'A' + 'a') : c; }

// Indexed by the numeric value of Position, so the order here must follow the enumeration's.
constexpr std::array<std::string_view, 8> position_names = {
    "Goalkeeper",         "Wide Defender",        "Central Defender", "Defensive Midfielder",
    "Central Midfielder", "Attacking Midfielder", "Wide Attacker",    "Central Forward"};

}  // namespace

std::string snake_case_text(std::string_view variant) {
  std::string text;
  text.reserve(variant.size() + 4);
  for (std::size_t i = 0; i < variant.size(); ++i) {
    // Each capital after the first character starts a new word, so adjacent capitals are split
    // too: "ABc" gives "a_bc".
    if (i > 0 && is_upper(variant[i])) text.push_back('_');
    text.push_back(to_lower(variant[i]));
  }
  return text;
}

std::string event_kind_text(MatchEventKind kind) {
  std::string text(enum_name(kind));
  for (char& c : text) c = to_lower(c);
  return text;
}

std::string_view full_position_name(Position position) {
  return position_names[static_cast<std::size_t>(position)];
}

std::string date_label(std::uint32_t season_index, std::uint32_t day) {
  // Widened so that the last season index still gets its successor.
  return fmt::format("Season {} · Week {}", std::uint64_t{season_index} + 1, day / 7);
}

}  // namespace veldmark
