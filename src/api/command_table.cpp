/*
 * Binds command names and argument keys to the operations that carry them out, and looks up
 * entries by name. Each row goes through command<>, which derives the argument kinds and the need
 * for a running game from the operation's signature, so a row states only its names.
 */
#include "api/command_table.h"

#include <algorithm>

namespace veldmark {

namespace {

using Keys1 = std::array<std::string_view, 1>;
using Keys2 = std::array<std::string_view, 2>;
using Keys3 = std::array<std::string_view, 3>;

// The function-local static is built once, on first use, with thread-safe initialisation. The
// vector is const and never grows, so pointers and spans into it stay valid, as ShellCommandTable
// requires of the rows it keeps.
const std::vector<CommandEntry>& entries() {
  // Keys must follow the parameter order. Only their number is checked at compile time: swapping
  // "off" and "on" in make_sub would still build, as both are 64-bit ids, and would exchange the
  // two players.
  static const std::vector<CommandEntry> table = {
      command<&api_new_game>("new_game", Keys1{"opts"}),
      command<&api_get_state>("get_state"),
      command<&api_advance_day>("advance_day", Keys1{"mode"}),
      command<&api_get_match>("get_match", Keys1{"match_id"}),
      command<&api_start_match>("start_match"),
      command<&api_sim_to>("sim_to", Keys1{"minute"}),
      command<&api_make_sub>("make_sub", Keys2{"off", "on"}),
      command<&api_finish_match>("finish_match"),
      command<&api_set_tactics>("set_tactics", Keys2{"team_id", "tactics"}),
      command<&api_set_training_focus>("set_training_focus", Keys1{"focus"}),
      command<&api_set_delegate_training>("set_delegate_training", Keys1{"delegated"}),
      command<&api_founder_draft_pool>("founder_draft_pool"),
      command<&api_founder_draft_commit>("founder_draft_commit", Keys2{"picks", "auto_build"}),
      command<&api_scout_player>("scout_player", Keys1{"player_id"}),
      command<&api_upgrade_facility>("upgrade_facility", Keys1{"kind"}),
      command<&api_upgrade_stadium>("upgrade_stadium"),
      command<&api_scouting>("scouting"),
      command<&api_scout_search>("scout_search", Keys1{"focus"}),
      command<&api_sign_player>("sign_player", Keys1{"player_id"}),
      command<&api_contracts>("contracts"),
      command<&api_offer_renewal>("offer_renewal", Keys3{"player_id", "years", "wage"}),
      command<&api_transfer_market>("transfer_market"),
      command<&api_make_offer>("make_offer", Keys2{"player_id", "fee"}),
      command<&api_accept_offer>("accept_offer", Keys1{"offer_id"}),
      command<&api_reject_offer>("reject_offer", Keys1{"offer_id"}),
      command<&api_country_templates>("country_templates"),
  };
  return table;
}

}  // namespace

std::span<const CommandEntry> command_table() { return entries(); }

const CommandEntry* find_command(std::string_view name) {
  const auto& table = entries();
  // The comparison is exact and case-sensitive, and the first match wins, so names must stay
  // unique.
  auto found = std::find_if(table.begin(), table.end(), [&](const CommandEntry& entry) { return entry.name == name; });
  return found == table.end() ? nullptr : &*found;
}

}  // namespace veldmark
