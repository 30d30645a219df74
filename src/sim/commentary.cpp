#include "sim/commentary.h"

#include <span>

#include <fmt/format.h>

namespace veldmark {

namespace {

std::string pick(GameRng& rng, std::span<const std::string_view> lines, std::string_view label,
                 std::uint8_t minute) {
  const std::string_view line = lines[rng.below(lines.size())];
  return fmt::format("{}' {}", minute, fill_commentary(line, label));
}

}  // namespace

std::string fill_commentary(std::string_view text, std::string_view label) {
  constexpr std::string_view placeholder = "{n}";
  std::string out;
  out.reserve(text.size() + label.size());
  std::size_t from = 0;
  for (std::size_t at = text.find(placeholder); at != std::string_view::npos;
       at = text.find(placeholder, from)) {
    out.append(text.substr(from, at - from));
    out.append(label);
    from = at + placeholder.size();
  }
  out.append(text.substr(from));
  return out;
}

std::string chance_commentary(GameRng& rng, std::string_view label, std::uint8_t minute) {
  return pick(rng, chance_lines, label, minute);
}

std::string goal_commentary(GameRng& rng, std::string_view label, std::uint8_t minute) {
  return pick(rng, goal_lines, label, minute);
}

std::string save_commentary(GameRng& rng, std::string_view label, std::uint8_t minute) {
  return pick(rng, save_lines, label, minute);
}

std::string injury_commentary(GameRng& rng, std::string_view label, std::uint8_t minute) {
  return pick(rng, injury_lines, label, minute);
}

std::string booking_commentary(GameRng& rng, std::string_view label, std::uint8_t minute) {
  return pick(rng, booking_lines, label, minute);
}

}  // namespace veldmark
