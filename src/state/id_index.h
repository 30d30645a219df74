#pragma once

// Where records sit in the game's longest lists, by id. The lists keep their
// own order (it is the save's order); the index only remembers positions in
// them. It is a cache that needs no upkeep from the code that appends or
// removes records: a remembered position counts only while the record there
// still carries the id, and an id it cannot place rebuilds it from the list.
// Record ids come from one counter and are never reused, so a list read from
// a save is the only place an id can repeat; such a list is searched from the
// front, as a plain scan would, so that its first record with the id wins.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace veldmark {

class IdPositions {
 public:
  // The position of the first record of `list` with this id.
  template <class List>
  std::optional<std::size_t> find(const List& list, std::uint64_t id) {
    if (!repeats_) {
      if (auto remembered = position_of(id); remembered && *remembered < list.size() && list[*remembered].id == id) {
        return remembered;
      }
      rebuild(list);
    }
    if (repeats_) return scan(list, id);
    return position_of(id);
  }

 private:
  using Entry = std::pair<std::uint64_t, std::size_t>;

  std::optional<std::size_t> position_of(std::uint64_t id) const {
    const auto found = std::ranges::lower_bound(entries_, id, {}, &Entry::first);
    if (found == entries_.end() || found->first != id) return std::nullopt;
    return found->second;
  }

  template <class List>
  void rebuild(const List& list) {
    entries_.clear();
    entries_.reserve(list.size());
    for (std::size_t i = 0; i < list.size(); ++i) entries_.emplace_back(list[i].id, i);
    // Lists grow in id order, so they are usually sorted already.
    if (!std::ranges::is_sorted(entries_, {}, &Entry::first)) std::ranges::stable_sort(entries_, {}, &Entry::first);
    repeats_ = std::ranges::adjacent_find(entries_, {}, &Entry::first) != entries_.end();
  }

  template <class List>
  static std::optional<std::size_t> scan(const List& list, std::uint64_t id) {
    for (std::size_t i = 0; i < list.size(); ++i) {
      if (list[i].id == id) return i;
    }
    return std::nullopt;
  }

  // By id, each with its position.
  std::vector<Entry> entries_;
  bool repeats_ = false;
};

// The positions of the lists looked up by id most often.
struct IdIndex {
  IdPositions players;
  IdPositions teams;
  IdPositions clubs;
  IdPositions fixtures;

  // Only a cache of the lists beside it: it never makes two games differ.
  bool operator==(const IdIndex&) const { return true; }
};

}  // namespace veldmark
