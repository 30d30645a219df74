#pragma once

// Files told apart by one 64-bit number each, so that what is kept about
// any number of them stays small whatever their names.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace veldmark {

// A set of fingerprints in one flat table that grows as they come, up to
// `max_fingerprints`. One more than that empties it, and the files it forgot
// are read again by the next listing: a folder of more files than that costs
// time, never memory.
class FileFingerprints {
 public:
  static constexpr std::size_t max_fingerprints = std::size_t{3} << 18;

  bool contains(std::uint64_t fingerprint) const;
  void insert(std::uint64_t fingerprint);

  std::size_t size() const { return size_; }

 private:
  // The place of `fingerprint` in the table, or of the empty place where it
  // would go. The table is never more than three quarters full.
  std::size_t place_of(std::uint64_t fingerprint) const;

  // Zero marks an empty place; a fingerprint of zero is kept as one.
  std::vector<std::uint64_t> table_;
  std::size_t size_ = 0;
};

}  // namespace veldmark
