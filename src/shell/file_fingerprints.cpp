/*
 * Keeps a set of numbers in one open-addressed table, where a lookup walks from a number's own
 * place to the number or the first empty place.
 */
#include "shell/file_fingerprints.h"

#include <algorithm>
#include <utility>

namespace veldmark {

namespace {

constexpr std::size_t first_table_size = 1024;

// A fingerprint of zero marks an empty place.
std::uint64_t stored(std::uint64_t fingerprint) { return fingerprint == 0 ? 1 : fingerprint; }

}  // namespace

bool FileFingerprints::contains(std::uint64_t fingerprint) const {
  return !table_.empty() && table_[place_of(stored(fingerprint))] != 0;
}

void FileFingerprints::insert(std::uint64_t fingerprint) {
  fingerprint = stored(fingerprint);
  if (contains(fingerprint)) return;
  if (size_ == max_fingerprints) {
    table_ = {};
    size_ = 0;
  }
  // Growing at three quarters leaves empty places for the walk to end on: 1024 places hold 768,
  // and the next one doubles the table.
  if (4 * (size_ + 1) > 3 * table_.size()) {
    std::vector<std::uint64_t> kept = std::move(table_);
    table_.assign(std::max(first_table_size, 2 * kept.size()), 0);
    for (const std::uint64_t old : kept) {
      if (old != 0) table_[place_of(old)] = old;
    }
  }
  table_[place_of(fingerprint)] = fingerprint;
  ++size_;
}

std::size_t FileFingerprints::place_of(std::uint64_t fingerprint) const {
  // The mask works only because the table's size is a power of two, 1024 doubled as needed.
  const std::size_t mask = table_.size() - 1;
  std::size_t place = static_cast<std::size_t>(fingerprint) & mask;
  while (table_[place] != 0 && table_[place] != fingerprint) place = (place + 1) & mask;
  return place;
}

}  // namespace veldmark
