#pragma once

// A map from name to value kept in one vector sorted by name. The views hold
// many small maps (a dozen attributes per player card), and one allocation per
// map instead of one per entry is what keeps building a view cheap. The names
// come from the program's own tables, so the map holds views of them and
// never copies them.

#include <algorithm>
#include <cassert>
#include <initializer_list>
#include <string_view>
#include <utility>
#include <vector>

namespace veldmark {

template <class V>
class SortedTextMap {
 public:
  using value_type = std::pair<std::string_view, V>;
  using const_iterator = typename std::vector<value_type>::const_iterator;

  SortedTextMap() = default;
  // Like a std::map built from a list: sorted, and a repeated name keeps its first value.
  SortedTextMap(std::initializer_list<value_type> entries) {
    entries_.reserve(entries.size());
    for (const auto& [name, value] : entries) emplace(name, value);
  }

  void reserve(std::size_t count) { entries_.reserve(count); }

  // Adds the name unless it is present.
  bool emplace(std::string_view name, V value) {
    auto at = lower_bound(name);
    if (at != entries_.end() && at->first == name) return false;
    entries_.emplace(at, name, std::move(value));
    return true;
  }

  // Adds a name that comes after every name held, as when filling the map
  // from a list already in order.
  void append_in_order(std::string_view name, V value) {
    assert(entries_.empty() || entries_.back().first < name);
    entries_.emplace_back(name, std::move(value));
  }

  bool contains(std::string_view name) const {
    auto at = lower_bound(name);
    return at != entries_.end() && at->first == name;
  }

  std::size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }
  const_iterator begin() const { return entries_.begin(); }
  const_iterator end() const { return entries_.end(); }

  bool operator==(const SortedTextMap&) const = default;

 private:
  const_iterator lower_bound(std::string_view name) const {
    return std::lower_bound(entries_.begin(), entries_.end(), name,
                            [](const value_type& entry, std::string_view wanted) { return entry.first < wanted; });
  }

  std::vector<value_type> entries_;
};

}  // namespace veldmark
