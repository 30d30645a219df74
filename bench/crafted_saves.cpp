#include "crafted_saves.h"

#include <algorithm>
#include <array>
#include <functional>

#include <fmt/format.h>

#include "save/save_loader.h"

namespace veldmark::bench {

namespace {

// The real save's metadata, then a payload of `before`, `unit(i)` for i from
// 0 with commas between as many times as fit, and `after`.
std::string filled_payload(std::string_view real_save, std::size_t bytes, std::string_view before,
                           const std::function<std::string(std::size_t)>& unit, std::string_view after) {
  std::string text(real_save.substr(0, real_save.find("\"payload\"")));
  text.append("\"payload\": ").append(before);
  const std::size_t room = bytes - after.size() - 1;
  for (std::size_t i = 0;; ++i) {
    const std::string next = unit(i);
    const std::size_t comma = i == 0 ? 0 : 1;
    if (text.size() + comma + next.size() > room) break;
    text.append(comma, ',').append(next);
  }
  return text.append(after).append("}");
}

// The real save with the value of its game's `day` made of as many `unit`s
// as fit, between `before` and `after`.
std::string long_day(std::string_view real_save, std::size_t bytes, std::string_view before, std::string_view unit,
                     std::string_view after) {
  const std::string key = "\n    \"day\": ";
  const std::size_t value = real_save.find(key, real_save.find("\"payload\"")) + key.size();
  const std::size_t value_end = real_save.find(',', value);
  std::string text(real_save.substr(0, value));
  text.append(before);
  const std::size_t room = bytes - after.size() - (real_save.size() - value_end);
  while (text.size() + unit.size() <= room) text.append(unit);
  return text.append(after).append(real_save.substr(value_end));
}

// The real save's metadata, then a game that names its `day` `repeats`
// times, each time as an empty text, after as many spaces as fill the file:
// every fault lies past the spaces.
std::string repeated_fault(std::string_view real_save, std::size_t bytes, std::size_t repeats) {
  constexpr std::string_view fault = R"("day":"")";
  std::string text(real_save.substr(0, real_save.find("\"payload\"")));
  text.append("\"payload\": {");
  const std::size_t faults_bytes = repeats * (fault.size() + 1) - 1;
  const std::size_t closing_bytes = 2;
  text.append(bytes - text.size() - faults_bytes - closing_bytes, ' ');
  for (std::size_t i = 0; i < repeats; ++i) text.append(i == 0 ? "" : ",").append(fault);
  return text.append("}}");
}

constexpr std::string_view day_not_a_number = R"(invalid type: string "", expected u32)";

constexpr auto shapes = std::to_array<CraftedSave>({
    {"members", "a game of members with 16-byte keys and texts",
     [](std::string_view save, std::size_t bytes) {
       return filled_payload(save, bytes, "{", [](std::size_t i) { return fmt::format(R"("k{0:015}":"t{0:015}")", i); },
                             "}");
     }, too_many_values},
    {"backslashes", "a save whose day is a text of escaped backslashes",
     [](std::string_view save, std::size_t bytes) { return long_day(save, bytes, "\"", "\\\\", "\""); },
     too_many_values},
    {"short_members", "a game of members with short keys and empty texts",
     [](std::string_view save, std::size_t bytes) {
       return filled_payload(save, bytes, "{", [](std::size_t i) { return fmt::format(R"("{:x}":"")", i); }, "}");
     }, too_many_values},
    {"empty_texts", "a game of empty texts",
     [](std::string_view save, std::size_t bytes) {
       return filled_payload(save, bytes, "[", [](std::size_t) { return std::string(R"("")"); }, "]");
     }, too_many_values},
    // Past the budget, a file is refused before anything is built; this one
    // is just within it, and fails only once it is built.
    {"empty_texts_in_budget", "a game of as many empty texts as the reading budget allows",
     [](std::string_view save, std::size_t bytes) {
       constexpr std::size_t texts = general_read_budget - 10'000;
       return filled_payload(save, std::min(bytes, save.find("\"payload\"") + texts * 3), "[",
                             [](std::size_t) { return std::string(R"("")"); }, "]");
     }, "unknown variant ``"},
    // Its keys out of order, so that only a reading that names the fault a
    // generic value would name words it as the general route does.
    {"unsorted_members", "a game whose keys come out of order, one holding as many empty texts as the budget allows",
     [](std::string_view save, std::size_t bytes) {
       constexpr std::size_t texts = general_read_budget - 10'000;
       return filled_payload(save, std::min(bytes, save.find("\"payload\"") + texts * 3), R"({"zz": 0, "aa": [)",
                             [](std::size_t) { return std::string(R"("")"); }, "]}");
     }, "missing field `version`"},
    {"empty_objects", "a game of empty objects",
     [](std::string_view save, std::size_t bytes) {
       return filled_payload(save, bytes, "[", [](std::size_t) { return std::string("{}"); }, "]");
     }, too_many_values},
    {"long_number", "a save whose day is a number of millions of digits",
     [](std::string_view save, std::size_t bytes) { return long_day(save, bytes, "1", "0000000000", ""); },
     "serialization error: number out of range at line"},
    // The same refused field, again and again, far into the file.
    {"repeated_fault_1000", "a game naming its day as a text 1,000 times after spaces",
     [](std::string_view save, std::size_t bytes) { return repeated_fault(save, bytes, 1'000); }, day_not_a_number},
    {"repeated_fault_10000", "a game naming its day as a text 10,000 times after spaces",
     [](std::string_view save, std::size_t bytes) { return repeated_fault(save, bytes, 10'000); }, day_not_a_number},
    {"repeated_fault_100000", "a game naming its day as a text 100,000 times after spaces",
     [](std::string_view save, std::size_t bytes) { return repeated_fault(save, bytes, 100'000); }, day_not_a_number},
    // As many as the budget of a straight reading allows.
    {"repeated_fault_999000", "a game naming its day as a text 999,000 times after spaces",
     [](std::string_view save, std::size_t bytes) { return repeated_fault(save, bytes, 999'000); }, too_many_values},
});

}  // namespace

std::span<const CraftedSave> crafted_saves() { return shapes; }

}  // namespace veldmark::bench
