#pragma once

#include <string>

namespace veldmark {

// The answer to a bid or a renewal offer: the sentence for the player and
// whether the other side agreed. A refusal is an answer, not an error.
struct DealOutcome {
  std::string message;
  bool accepted = false;
};

}  // namespace veldmark
