#pragma once

// A map from text to value kept in one vector sorted by key. The views hold
// many small maps (a dozen attributes per player card), and one allocation per
// map instead of one per entry is what keeps building a view cheap.

#include <algorithm>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace veldmark {

template <class V>
class SortedTextMap {
 public:
  using value_type = std::pair<std::string, V>;
  using const_iterator = typename std::vector<value_type>::const_iterator;

  SortedTextMap() = default;
  // Like a std::map built from a list: sorted, and a repeated key keeps its first value.
  SortedTextMap(std::initializer_list<value_type> entries) {
    entries_.reserve(entries.size());
    for (const auto& [key, value] : entries) emplace(key, value);
  }

  void reserve(std::size_t count) { entries_.reserve(count); }

  // Adds the key unless it is present; keys given in order go in at the end without a search.
  bool emplace(std::string_view key, V value) {
    if (entries_.empty() || entries_.back().first < key) {
      entries_.emplace_back(std::string(key), std::move(value));
      return true;
    }
    auto at = lower_bound(key);
    if (at != entries_.end() && at->first == key) return false;
    entries_.emplace(at, std::string(key), std::move(value));
    return true;
  }

  bool contains(std::string_view key) const {
    auto at = lower_bound(key);
    return at != entries_.end() && at->first == key;
  }

  std::size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }
  const_iterator begin() const { return entries_.begin(); }
  const_iterator end() const { return entries_.end(); }

  bool operator==(const SortedTextMap&) const = default;

 private:
  const_iterator lower_bound(std::string_view key) const {
    return std::lower_bound(entries_.begin(), entries_.end(), key,
                            [](const value_type& entry, std::string_view wanted) { return entry.first < wanted; });
  }

  std::vector<value_type> entries_;
};

}  // namespace veldmark
