#pragma once

// The desktop's argument decoding: each argument must be exactly of its kind,
// and the first one that is missing or wrong ends the call before any lock
// is taken.

#include <expected>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "api/command_args.h"
#include "state/codec.h"

namespace veldmark {

// The arguments in the specs' order, or the sentence for the first bad one:
// "invalid args `{key}` for command `{command}`: {why}". Arguments that are
// not an object hold no keys.
std::expected<std::vector<ArgValue>, std::string> decode_strict_args(std::string_view command,
                                                                     std::span<const ArgSpec> specs, const Json& args);

}  // namespace veldmark
