#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "state/enums.h"

namespace veldmark {

// One movement of money; `amount` is negative for money paid out.
struct LedgerEntry {
  std::uint32_t day = 0;
  std::int64_t amount = 0;
  std::string reason{};

  bool operator==(const LedgerEntry&) const = default;
};

// A club's money, in whole euros. The ledger is oldest first.
struct Finance {
  std::int64_t balance = 0;
  std::int64_t weekly_wages = 0;
  std::int64_t transfer_budget = 0;
  std::vector<LedgerEntry> ledger{};

  bool operator==(const Finance&) const = default;
};

struct Club {
  std::uint64_t id = 0;
  std::string name{};
  std::string short_name{};
  std::uint64_t country = 0;
  std::string city{};
  std::string primary_color{};
  std::string secondary_color{};
  ClubIdentity identity{};
  std::uint8_t reputation = 0;
  bool is_player_club = false;
  std::vector<std::uint64_t> teams{};
  std::optional<std::uint64_t> stadium{};
  Finance finance{};
  std::vector<std::uint64_t> staff{};
  std::vector<std::uint64_t> facilities{};
  std::string founding_story{};

  bool operator==(const Club&) const = default;
};

}  // namespace veldmark
