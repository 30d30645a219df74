#pragma once

// The one table of game commands that both dispatchers read: each command's
// name, its arguments (key and kind, in call order) and the operation it runs.
// The commands that work on files or the network (saving, loading, listing
// saves, hosting) belong to the shells and are added by them.

#include <algorithm>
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

// The argument specs of an operation's parameters, named by `keys` in call order.
template <class... Params>
std::vector<ArgSpec> arg_specs(std::span<const std::string_view> keys) {
  constexpr std::array<ArgType, sizeof...(Params)> types = {arg_type_of<Params>()...};
  std::vector<ArgSpec> specs;
  for (std::size_t i = 0; i < types.size(); ++i) specs.push_back({keys[i], types[i]});
  return specs;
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

  static std::vector<ArgSpec> specs(std::span<const std::string_view> keys) { return arg_specs<Params...>(keys); }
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

// A command that a shell adds beside the game commands (saving, loading,
// hosting). It works on the shell's own state `Context` and takes whatever
// lock it needs itself; its arguments are decoded by the same kinds.
template <class Context>
struct ShellCommandEntry {
  std::string_view name;
  std::vector<ArgSpec> args;
  Answer<Reply> (*handler)(Context& context, std::span<ArgValue> args) = nullptr;
};

namespace command_detail {

template <auto Operation>
struct ShellBinding;

template <class Result, class Context, class... Params, Answer<Result> (*Operation)(Context&, Params...)>
struct ShellBinding<Operation> {
  using context_type = Context;
  static constexpr std::size_t arity = sizeof...(Params);

  static Answer<Reply> handle(Context& context, std::span<ArgValue> args) {
    return call(context, args, std::index_sequence_for<Params...>{});
  }

  template <std::size_t... I>
  static Answer<Reply> call(Context& context, [[maybe_unused]] std::span<ArgValue> args,
                            std::index_sequence<I...>) {
    return to_reply(Operation(context, std::move(std::get<arg_storage_t<Params>>(args[I]))...));
  }

  static std::vector<ArgSpec> specs(std::span<const std::string_view> keys) { return arg_specs<Params...>(keys); }
};

}  // namespace command_detail

// A shell table entry for an operation on the shell's state, its argument
// kinds taken from the operation's parameters after the state.
template <auto Operation, std::size_t KeyCount = 0>
auto shell_command(std::string_view name, std::array<std::string_view, KeyCount> keys = {}) {
  using Bound = command_detail::ShellBinding<Operation>;
  static_assert(KeyCount == Bound::arity, "one key per argument of the operation");
  return ShellCommandEntry<typename Bound::context_type>{name, Bound::specs(keys), &Bound::handle};
}

// Every command one shell answers: the game commands in table order, then the
// shell's own. A shell command named like a game command takes its place, for
// a command whose work the shell splits around the game lock.
template <class Context>
class ShellCommandTable {
 public:
  // Exactly one of `game` and `shell` is set.
  struct Row {
    std::string_view name;
    std::span<const ArgSpec> args;
    const CommandEntry* game = nullptr;
    const ShellCommandEntry<Context>* shell = nullptr;
  };

  explicit ShellCommandTable(std::vector<ShellCommandEntry<Context>> shell_entries)
      : shell_entries_(std::move(shell_entries)) {
    for (const CommandEntry& entry : command_table()) rows_.push_back({entry.name, entry.args, &entry, nullptr});
    for (const auto& entry : shell_entries_) {
      const Row row{entry.name, entry.args, nullptr, &entry};
      auto same = std::find_if(rows_.begin(), rows_.end(), [&](const Row& other) { return other.name == row.name; });
      if (same == rows_.end()) {
        rows_.push_back(row);
      } else {
        *same = row;
      }
    }
  }

  // The rows point into the table's own entries.
  ShellCommandTable(const ShellCommandTable&) = delete;
  ShellCommandTable& operator=(const ShellCommandTable&) = delete;

  std::span<const Row> rows() const { return rows_; }

  // The row of exactly that name, or nullptr.
  const Row* find(std::string_view name) const {
    auto found = std::find_if(rows_.begin(), rows_.end(), [&](const Row& row) { return row.name == name; });
    return found == rows_.end() ? nullptr : &*found;
  }

 private:
  std::vector<ShellCommandEntry<Context>> shell_entries_;
  std::vector<Row> rows_;
};

}  // namespace veldmark
