#pragma once

// The one table of game commands that both dispatchers read: each command's
// name, its arguments (key and kind, in call order) and the operation it runs.
// The commands that work on files or the network (saving, loading, listing
// saves, hosting) belong to the shells and are added by them.

#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "api/command_args.h"
#include "api/game_commands.h"
#include "api/reply.h"

namespace veldmark {

// Runs a command on the game slot with its arguments decoded in call order.
using CommandHandler = Answer<Reply> (*)(std::optional<GameState>& game, std::span<ArgValue> args);

struct CommandEntry {
  std::string_view name;
  std::vector<ArgSpec> args;
  // Whether the command works on a running game ("No game in progress" without one).
  bool needs_game = true;
  CommandHandler handler = nullptr;
};

std::span<const CommandEntry> command_table();

// The entry of that name, or nullptr.
const CommandEntry* find_command(std::string_view name);

namespace command_detail {

template <class Result>
Answer<Reply> to_reply(Answer<Result> answer) {
  if (!answer) return std::unexpected(std::move(answer.error()));
  return Reply(std::move(*answer));
}

template <auto Operation>
struct Binding;

// An operation on the running game.
template <class Result, class Game, class... Params, Answer<Result> (*Operation)(Game&, Params...)>
struct Binding<Operation> {
  static constexpr std::size_t arity = sizeof...(Params);
  static constexpr bool needs_game = !std::is_same_v<Game, std::optional<GameState>>;

  static Answer<Reply> handle(std::optional<GameState>& slot, std::span<ArgValue> args) {
    return call(slot, args, std::index_sequence_for<Params...>{});
  }

  template <std::size_t... I>
  static Answer<Reply> call(std::optional<GameState>& slot, std::span<ArgValue> args, std::index_sequence<I...>) {
    if constexpr (needs_game) {
      if (!slot) return std::unexpected("No game in progress");
      return to_reply(Operation(*slot, std::move(std::get<arg_storage_t<Params>>(args[I]))...));
    } else {
      return to_reply(Operation(slot, std::move(std::get<arg_storage_t<Params>>(args[I]))...));
    }
  }

  static std::vector<ArgSpec> specs(std::span<const std::string_view> keys) {
    constexpr std::array<ArgType, arity> types = {arg_type_of<Params>()...};
    std::vector<ArgSpec> specs;
    for (std::size_t i = 0; i < arity; ++i) specs.push_back({keys[i], types[i]});
    return specs;
  }
};

// An operation that needs no game at all.
template <class Result, Answer<Result> (*Operation)()>
struct Binding<Operation> {
  static constexpr std::size_t arity = 0;
  static constexpr bool needs_game = false;
  static Answer<Reply> handle(std::optional<GameState>&, std::span<ArgValue>) { return to_reply(Operation()); }
  static std::vector<ArgSpec> specs(std::span<const std::string_view>) { return {}; }
};

}  // namespace command_detail

// A table entry for an operation, its argument kinds taken from the
// operation's parameters and named by `keys` in call order.
template <auto Operation, std::size_t KeyCount = 0>
CommandEntry command(std::string_view name, std::array<std::string_view, KeyCount> keys = {}) {
  using Bound = command_detail::Binding<Operation>;
  static_assert(KeyCount == Bound::arity, "one key per argument of the operation");
  return CommandEntry{name, Bound::specs(keys), Bound::needs_game, &Bound::handle};
}

}  // namespace veldmark
