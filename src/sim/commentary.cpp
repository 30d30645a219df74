/*
 * Turns one random draw into a finished commentary line. Each public picker hands its own table to
 * pick, which draws an index, writes the minute and lets append_filled copy the line with the
 * label in place of the marker. fill_commentary uses the same copying without a draw or a minute.
 */
#include "sim/commentary.h"

#include <span>

#include "json/integer_text.h"

namespace veldmark {

namespace {

void append_filled(std::string& out, std::string_view text, std::string_view label) {
  constexpr std::string_view placeholder = "{n}";
  std::size_t from = 0;
  for (std::size_t at = text.find(placeholder); at != std::string_view::npos;
       at = text.find(placeholder, from)) {
    out.append(text.substr(from, at - from));
    out.append(label);
    // The search resumes in the text behind the marker, never in the output, so a label that
    // itself holds "{n}" cannot loop.
    from = at + placeholder.size();
  }
  out.append(text.substr(from));
}

// Every chance of every match gets a line, so it is built with plain appends.
std::string pick(GameRng& rng, std::span<const std::string_view> lines, std::string_view label,
                 std::uint8_t minute) {
  const std::string_view line = lines[rng.below(lines.size())];
  std::string out;
  // Five covers the longest prefix: three digits of a minute, the apostrophe and the space.
  out.reserve(5 + line.size() + label.size());
  json::append_integer(out, minute);
  out.append("' ");
  append_filled(out, line, label);
  return out;
}

}  // namespace

std::string fill_commentary(std::string_view text, std::string_view label) {
  std::string out;
  out.reserve(text.size() + label.size());
  append_filled(out, text, label);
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
