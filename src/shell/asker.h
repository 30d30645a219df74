#pragma once

// Whom a piece of work is done for: the desktop window, or a remote client
// known by its address. Shared capacity (the saves folder's line, the
// reading gates, the game lock) is handed out in turns by asker, so that a
// few clients that keep asking cannot crowd out one that asks now and then.

#include <array>
#include <compare>
#include <cstdint>

namespace veldmark {

class Asker {
 public:
  // An IPv6 address, or an IPv4 address mapped into one.
  using Address = std::array<std::uint8_t, 16>;

  // Work that no window or client asked for on its own: this process.
  Asker() = default;

  static Asker window() {
    Asker asker;
    asker.window_ = true;
    return asker;
  }
  static Asker at(const Address& address) {
    Asker asker;
    asker.address_ = address;
    return asker;
  }

  // The window's work goes ahead of every other: the player sits there.
  bool is_window() const { return window_; }

  auto operator<=>(const Asker&) const = default;

 private:
  bool window_ = false;
  Address address_{};
};

// Whom the work on this thread is done for now; this process where nothing
// said otherwise.
const Asker& current_asker();

// Marks the work on this thread, while it lives, as done for `asker`.
class AskingFor {
 public:
  explicit AskingFor(const Asker& asker);
  AskingFor(const AskingFor&) = delete;
  AskingFor& operator=(const AskingFor&) = delete;
  ~AskingFor();

 private:
  Asker before_;
};

}  // namespace veldmark
