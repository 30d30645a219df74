#pragma once

#include <cstdint>

namespace veldmark {

// Another club's bid for one of the user's players.
struct TransferOffer {
  std::uint64_t id = 0;
  std::uint64_t player = 0;
  std::uint64_t bidding_club = 0;
  std::int64_t fee = 0;

  bool operator==(const TransferOffer&) const = default;
};

}  // namespace veldmark
