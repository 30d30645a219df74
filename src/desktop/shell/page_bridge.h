#pragma once

// The page's command bridge: a user script defines window[property].invoke,
// which posts each call to an endpoint of our own scheme, and the program
// answers it there, synchronously on the GTK main thread.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "desktop/app_config.h"
#include "desktop/dispatcher.h"

namespace veldmark {

// Answers one call of the page; nothing for a name it does not know.
using PageCommandHandler = std::function<std::optional<CommandOutcome>(std::string_view name, const Json& args)>;

// The path of the endpoint under our own origin.
inline constexpr std::string_view bridge_path = "__bridge";

// Defines window[property].invoke(command, args): a promise of the parsed
// reply that fails with the error sentence.
std::string bridge_script(const AppConfig& config);

// Answers the body of one call, {"command": name, "args": {...}}: the reply
// text or the sentence, "Command {name} not found" for a name no one knows.
CommandOutcome answer_bridge_call(const PageCommandHandler& handler, std::string_view body);

}  // namespace veldmark
