#pragma once

// The inputs that commands hand the game to keep, texts and the tactics'
// lists, each with its bound, the argument object of a call that carries it
// and the sentence that refuses it when it runs one past its bound. A
// dispatcher's test sends each at its bound and one past it, after a new game
// has given it a U16 team of id 26.

#include <cstddef>
#include <string>
#include <string_view>

namespace veldmark::testing_support {

struct KeptInputCase {
  std::string_view what;
  std::string_view command;
  std::size_t bound;
  // An input of that length, in the form the call carries it and the reply
  // shows it back.
  std::string (*input)(std::size_t length);
  std::string (*args)(const std::string& input);
  std::string_view refusal;
};

// A text of that many characters, each of the widest UTF-8 form (four bytes),
// so that a bound in bytes would refuse it at a quarter of its length.
inline std::string characters(std::size_t count) {
  std::string text;
  for (std::size_t i = 0; i < count; ++i) text += "\U0001D509";
  return text;
}

// A JSON list of that many entries, each written by `entry` from its index.
template <class Entry>
std::string json_list(std::size_t count, Entry entry) {
  std::string list = "[";
  for (std::size_t i = 0; i < count; ++i) list += (i == 0 ? "" : ",") + entry(i);
  return list + "]";
}

// Tactics for the U16 team with `members` added to the six fields it needs.
inline std::string tactics_args(std::string_view members) {
  return R"({"team_id":26,"tactics":{"mentality":"balanced","pressing":50,"defensive_line":50,"tempo":50,"width":50,)" +
         std::string(members) + "}}";
}

inline const KeptInputCase kept_input_cases[] = {
    {"club name", "new_game", 200, characters,
     [](const std::string& text) {
       return R"({"opts":{"club_name":")" + text + R"(","country":"Iberia","difficulty":"easy","seed":7}})";
     },
     "The club name is too long — keep it to 200 characters."},
    {"city", "new_game", 200, characters,
     [](const std::string& text) {
       return R"({"opts":{"club_name":"Harbour Town","country":"Iberia","difficulty":"easy","city":")" + text +
              R"(","seed":7}})";
     },
     "The city name is too long — keep it to 200 characters."},
    {"formation", "set_tactics", 200, characters,
     [](const std::string& text) { return tactics_args(R"("formation":")" + text + R"(")"); },
     "The formation is too long — keep it to 200 characters."},
    // Ids that repeat and name no player: the line-up is kept as given.
    {"line-up", "set_tactics", 64,
     [](std::size_t count) { return json_list(count, [](std::size_t i) { return std::to_string(9000 + i % 11); }); },
     [](const std::string& list) { return tactics_args(R"("formation":"4-4-2","lineup":)" + list); },
     "The line-up is too long — keep it to 64 players."},
    {"positions", "set_tactics", 64,
     [](std::size_t count) {
       return json_list(count, [](std::size_t i) { return "[" + std::to_string(i) + "," + std::to_string(99 - i) + "]"; });
     },
     [](const std::string& list) { return tactics_args(R"("formation":"4-4-2","positions":)" + list); },
     "The list of positions is too long — keep it to 64 positions."},
};

}  // namespace veldmark::testing_support
