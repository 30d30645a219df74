#pragma once

// The texts that commands hand the game to keep, each with the argument object
// of a call that carries it and the sentence that refuses it when it runs one
// character past its bound. A dispatcher's test sends each at its bound and
// one past it, after a new game has given it a U16 team of id 26.

#include <cstddef>
#include <string>
#include <string_view>

namespace veldmark::testing_support {

struct KeptTextCase {
  std::string_view what;
  std::string_view command;
  std::string (*args)(const std::string& text);
  std::string_view refusal;
};

inline constexpr std::size_t kept_text_bound = 200;

// A text of that many characters, each of the widest UTF-8 form (four bytes),
// so that a bound in bytes would refuse it at a quarter of its length.
inline std::string characters(std::size_t count) {
  std::string text;
  for (std::size_t i = 0; i < count; ++i) text += "\U0001D509";
  return text;
}

inline const KeptTextCase kept_text_cases[] = {
    {"club name", "new_game",
     [](const std::string& text) {
       return R"({"opts":{"club_name":")" + text + R"(","country":"Iberia","difficulty":"easy","seed":7}})";
     },
     "The club name is too long — keep it to 200 characters."},
    {"city", "new_game",
     [](const std::string& text) {
       return R"({"opts":{"club_name":"Harbour Town","country":"Iberia","difficulty":"easy","city":")" + text +
              R"(","seed":7}})";
     },
     "The city name is too long — keep it to 200 characters."},
    {"formation", "set_tactics",
     [](const std::string& text) {
       return R"({"team_id":26,"tactics":{"formation":")" + text +
              R"(","mentality":"balanced","pressing":50,"defensive_line":50,"tempo":50,"width":50}})";
     },
     "The formation is too long — keep it to 200 characters."},
};

}  // namespace veldmark::testing_support
