#pragma once

#include <chrono>
#include <cstddef>

namespace veldmark {

// How much more than the least it has held, beside what work in progress
// holds, the process may hold once work that read outside input has ended.
// An ordinary save's load or listing builds a few MB that the next one
// reuses; giving them back after each would only fault them in again at the
// next, and a fault costs far more than the copy it makes room for.
inline constexpr std::size_t kept_after_reading_bytes = std::size_t{32} << 20;

// How long memory that a reading left past what may be kept stays before it
// goes back. Readings one after another, such as a listing and the load
// after it, or the first listings of several folders, reuse what the one
// before built, and each trim makes the next fault all its pages in again.
inline constexpr auto kept_at_most_for = std::chrono::seconds(2);

// How a reading ended.
enum class ReadingEnd {
  ordinary,
  // It found no more room in its share and stopped: a crafted input left
  // much behind at once, and a reading that follows at once would add as
  // much again.
  found_no_room,
};

// The rule by which what reading builds goes back to the system. Decoding a
// crafted file can build many times its size, and a flood of requests
// parses many values; once freed, glibc keeps those pages for their next
// use, so that a process that once read them would hold them for good.
// So as work that read outside input ends (an attempt to read a save, a
// request, a connection's holdings going), when the process holds more than
// `kept_after_reading_bytes` above the least it has held, both beside what
// work in progress holds (what memory accounts hold now, and what is held
// by work in progress below), the allocator's free memory goes back within
// `kept_at_most_for`, however many readings follow meanwhile; at once after
// one that found no room. Telling what the process holds reads one small
// file of the kernel's.
void return_free_memory_past_kept(ReadingEnd end = ReadingEnd::ordinary);

// What work in progress holds beyond what memory accounts hold now (what a
// server's connections hold for their clients), told to the rule above
// while it lives, so that memory in use is not taken for memory kept free.
class HeldByWork {
 public:
  HeldByWork() = default;
  HeldByWork(const HeldByWork&) = delete;
  HeldByWork& operator=(const HeldByWork&) = delete;
  ~HeldByWork() { hold(0); }

  // Holds `bytes` in place of what it held.
  void hold(std::size_t bytes);

 private:
  std::size_t bytes_ = 0;
};

// Gives the memory that the allocator holds free back to the system at once.
void return_free_memory();

}  // namespace veldmark
