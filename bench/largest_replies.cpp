// How the largest games are built, once each, and how a command's calls on
// them are found and measured.
#include "largest_replies.h"

#include <cstdint>
#include <limits>
#include <map>
#include <string_view>
#include <utility>
#include <vector>

#include "api/game_commands.h"
#include "api/reply.h"
#include "api/squad_settings.h"
#include "late_game.h"
#include "loopback_server.h"
#include "net/remote_reply.h"
#include "rules/kept_text.h"
#include "save/save_writer.h"
#include "support/bounded_game.h"

namespace veldmark::bench::net {

namespace {

// The largest game the commands make: a new game whose club name and city,
// and the formation of every team of the game, hold as many characters as a
// kept text may, each of the widest UTF-8 form (four bytes), and every team's
// line-up and list of positions as many entries as they may, each of the
// widest number (the largest id, the coordinates at their cap).
std::optional<veldmark::GameState> largest_game() {
  std::string longest;
  for (std::size_t i = 0; i < veldmark::kept_text_limit; ++i) longest += "\U0001D509";
  std::optional<veldmark::GameState> slot;
  veldmark::NewGameOptions options;
  options.club_name = longest;
  options.city = longest;
  options.country = "Iberia";
  options.difficulty = veldmark::Difficulty::Easy;
  options.seed = 1;
  if (!veldmark::api_new_game(slot, options)) return std::nullopt;
  veldmark::TacticsInput tactics;
  tactics.formation = longest;
  tactics.mentality = "balanced";
  tactics.lineup.assign(veldmark::tactics_list_limit, std::numeric_limits<std::uint64_t>::max());
  tactics.positions.assign(veldmark::tactics_list_limit, {100, 100});
  for (const veldmark::Team& team : slot->teams) {
    if (!veldmark::api_set_tactics(*slot, team.id, tactics)) return std::nullopt;
  }
  return slot;
}

// The largest game that a save may bring in, as far as any view shows it:
// a senior game one matchday into its fourth season (with its contracts,
// its market and its draft history), with every text and list at its load
// bound at once. Its save is larger than the reading budget lets a file be,
// so no file brings in all of it; each view of a loadable game is at most
// its view. Nothing when its save cannot be written.
std::optional<veldmark::GameState> largest_loadable_game(std::size_t& save_bytes) {
  const auto& late = veldmark::bench::late_game();
  if (!late) return std::nullopt;
  veldmark::GameState game = veldmark::testing_support::every_bound_at_load_limit(*late);
  auto saved = veldmark::write_save_text(game, "largest");
  if (!saved) return std::nullopt;
  save_bytes = saved->size();
  return game;
}

// Whether a command takes a fixture's id alone, as the match report does.
bool takes_a_fixture(const veldmark::CommandEntry& entry) {
  return entry.args.size() == 1 && entry.args.front().key == "match_id";
}

// One call of a command: its decoded arguments, and the "/rpc" body that asks for it.
struct CommandCall {
  std::vector<veldmark::ArgValue> args;
  std::string body;
};

// One call of a command that takes no argument; one for each fixture of the
// game of a command that takes a fixture's id.
std::vector<CommandCall> calls_of(const veldmark::CommandEntry& entry, const veldmark::GameState& game) {
  if (entry.args.empty()) return {CommandCall{{}, rpc_body(entry.name, "{}")}};
  std::vector<CommandCall> calls;
  for (const veldmark::Fixture& fixture : game.fixtures) {
    const std::string args = R"({")" + std::string(entry.args.front().key) + R"(":)" + std::to_string(fixture.id) + "}";
    calls.push_back({{veldmark::ArgValue(fixture.id)}, rpc_body(entry.name, args)});
  }
  return calls;
}

}  // namespace

const LoadableGame& largest_loadable() {
  static const LoadableGame built = [] {
    LoadableGame loadable;
    loadable.game = largest_loadable_game(loadable.save_bytes);
    return loadable;
  }();
  return built;
}

const std::optional<veldmark::GameState>& largest_made() {
  static const std::optional<veldmark::GameState> built = largest_game();
  return built;
}

bool replies_measured(const veldmark::CommandEntry& entry) { return entry.args.empty() || takes_a_fixture(entry); }

const LargestReply& largest_reply(const veldmark::CommandEntry& entry, const veldmark::GameState& game) {
  static std::map<std::pair<const veldmark::GameState*, std::string_view>, LargestReply> measured;
  const auto [found, fresh] = measured.try_emplace({&game, entry.name});
  LargestReply& largest = found->second;
  if (!fresh) return largest;
  std::optional<veldmark::GameState> copy = game;
  for (CommandCall& call : calls_of(entry, game)) {
    const veldmark::Answer<veldmark::Reply> answer = entry.handler(copy, call.args);
    const std::size_t bytes = veldmark::remote_reply_body(answer).size();
    ++largest.calls;
    if (!answer) ++largest.refused;
    if (bytes > largest.bytes) {
      largest.bytes = bytes;
      largest.request = std::move(call.body);
    }
  }
  return largest;
}

}  // namespace veldmark::bench::net
