#pragma once

// The texts a player sends that the game keeps (the club's name, its city, a
// team's formation) come back in every reply that shows them and in every
// save, so each is bounded on the way in, far above any real name: the
// longest place names, Bangkok's ceremonial name among them, fit well within.
// Texts read from a save have bounds of their own, at least as wide.

#include <cstddef>
#include <expected>
#include <string>
#include <string_view>

#include "state/play_limits.h"

namespace veldmark {

// The refusal of a text longer than the limit, naming it as `what` ("club name").
std::expected<void, std::string> check_kept_text(std::string_view what, std::string_view text);

}  // namespace veldmark
