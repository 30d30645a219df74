#pragma once

// Arguments of a command sent by a browser, read leniently: an id that is
// absent or not a non-negative integer fails the call, a structured record
// fails with its reader's sentence, and every other argument falls back to a
// default instead of refusing the call.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "api/command_args.h"
#include "api/game_commands.h"
#include "state/codec.h"

namespace veldmark {

// The id rule: the value when it is a non-negative integer, else "missing '{key}'".
Answer<std::uint64_t> arg_u64(const Json& args, std::string_view key);

// The text rule: a copy of the text, else `fallback`.
std::string arg_str(const Json& args, std::string_view key, std::string_view fallback = {});

// The id list rule: the non-negative integers of an array, in order; other
// elements are skipped, and anything but an array gives no ids.
std::vector<std::uint64_t> collect_ids(const Json& list);

// Reads a command's arguments in the order its table entry lists them. When
// `args` is not an object every key is absent. The first failure ends the
// reading with its sentence.
Answer<std::vector<ArgValue>> read_lenient_args(std::span<const ArgSpec> specs, const Json& args);

}  // namespace veldmark
