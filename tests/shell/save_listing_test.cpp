#include "shell/save_listing.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <fstream>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "memory/memory_account.h"
#include "shell/asker.h"
#include "shell/save_file.h"
#include "shell/save_slots.h"
#include "support/allocated_bytes.h"
#include "support/new_game_save.h"
#include "support/temp_folder.h"

namespace veldmark {
namespace {

namespace fs = std::filesystem;

void write_bytes(const fs::path& path, std::string_view bytes) { std::ofstream(path, std::ios::binary) << bytes; }

std::vector<std::string> slots_of(const std::vector<SaveSlotSummary>& summaries) {
  std::vector<std::string> slots;
  for (const auto& summary : summaries) slots.push_back(summary.slot);
  return slots;
}

// Stands in for decoding a save: a file that reads "damaged" holds none,
// any other holds a save of the club it names. Counts the files it decodes,
// by slot, and can hold the first decoding of one slot until it is let go.
class CountingSummarizer {
 public:
  explicit CountingSummarizer(std::string held_slot = {}) : held_slot_(std::move(held_slot)) {}

  SaveSummarizer summarizer() {
    return [this](std::string_view bytes, const std::string& slot) -> std::optional<SaveSlotSummary> {
      std::unique_lock hold(mutex_);
      const bool first_of_held = slot == held_slot_ && decodes_[slot] == 0;
      ++decodes_[slot];
      changed_.notify_all();
      if (first_of_held) changed_.wait(hold, [&] { return let_go_; });
      if (bytes == "damaged") return std::nullopt;
      return SaveSlotSummary{.slot = slot, .club_name = std::string(bytes)};
    };
  }

  // Waits until the slot has been decoded at least once.
  void wait_for_decoding(const std::string& slot) {
    std::unique_lock hold(mutex_);
    changed_.wait(hold, [&] { return decodes_[slot] > 0; });
  }

  void let_go() {
    const std::lock_guard hold(mutex_);
    let_go_ = true;
    changed_.notify_all();
  }

  std::map<std::string, int> decodes() {
    const std::lock_guard hold(mutex_);
    std::map<std::string, int> counted;
    for (const auto& [slot, count] : decodes_) {
      if (count > 0) counted.emplace(slot, count);
    }
    return counted;
  }

 private:
  std::string held_slot_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::map<std::string, int> decodes_;
  bool let_go_ = false;
};

// A listing under a budget of its own, which decodes through a
// CountingSummarizer holding `held_slot`.
struct CountedListing {
  explicit CountedListing(std::string held_slot = {}) : counting(std::move(held_slot)) {}

  CountingSummarizer counting;
  ByteBudget budget{save_reading_budget_bytes};
  SaveListing listing{budget, counting.summarizer()};
};

// A listing starts on the save "first" and is held in its decoding. Then
// "second" is saved, and more listings start while the first is still held:
// each finds "first" in the first listing's hands and waits for it, and the
// one that decodes "second" lets the first go on.
TEST(SaveListing, ListingsAtOnceDecodeEachFileOnce) {
  struct Case {
    unsigned later_listings;
    unsigned threads;
  };
  for (const Case c : {Case{1, 1}, Case{1, 4}, Case{3, 1}, Case{3, 4}}) {
    SCOPED_TRACE(fmt::format("{} later listings on {} threads", c.later_listings, c.threads));
    testing_support::TempFolder folder;
    write_bytes(folder.path() / "first.vmsave", "First Club");
    CountedListing counted("first");
    auto& [counting, budget, listing] = counted;
    std::vector<SaveSlotSummary> first_listed;
    std::thread first([&] { first_listed = listing.list(folder.path(), c.threads); });
    counting.wait_for_decoding("first");
    write_bytes(folder.path() / "second.vmsave", "Second Club");
    std::vector<std::vector<SaveSlotSummary>> later_listed(c.later_listings);
    std::vector<std::thread> later;
    for (auto& listed : later_listed) later.emplace_back([&] { listed = listing.list(folder.path(), c.threads); });
    counting.wait_for_decoding("second");
    counting.let_go();
    first.join();
    for (std::thread& thread : later) thread.join();
    EXPECT_EQ(counting.decodes(), (std::map<std::string, int>{{"first", 1}, {"second", 1}}));
    EXPECT_EQ(slots_of(first_listed), (std::vector<std::string>{"first"}));
    for (const auto& listed : later_listed) {
      EXPECT_EQ(slots_of(listed), (std::vector<std::string>{"first", "second"}));
      ASSERT_EQ(listed.size(), 2u);
      EXPECT_EQ(listed[0].club_name, "First Club");
    }
  }
}

// A client's listing is held while it decodes "career". The window's listing
// meanwhile decodes the file itself and answers: the client's decoding may
// wait behind every other client at the reading gates, which the window
// goes ahead of.
TEST(SaveListing, TheWindowAwaitsNoFileThatAClientsListingDecodes) {
  testing_support::TempFolder folder;
  write_bytes(folder.path() / "career.vmsave", "Career Club");
  CountedListing counted("career");
  auto& [counting, budget, listing] = counted;
  std::thread client([&] {
    const AskingFor asking(Asker::at(Asker::Address{10, 0, 0, 1}));
    listing.list(folder.path(), 1);
  });
  counting.wait_for_decoding("career");
  auto window = std::async(std::launch::async, [&] {
    const AskingFor asking(Asker::window());
    return listing.list(folder.path(), 1);
  });
  const bool answered_meanwhile = window.wait_for(std::chrono::seconds(60)) == std::future_status::ready;
  counting.let_go();
  client.join();
  EXPECT_TRUE(answered_meanwhile);
  const auto listed = window.get();
  ASSERT_EQ(listed.size(), 1u);
  EXPECT_EQ(listed[0].club_name, "Career Club");
}

// The slot of the save of that index: their byte order is their order.
std::string numbered_slot(std::size_t index) { return fmt::format("save-{:04}", index); }

TEST(SaveListing, ListsAtMostTheSlotLimitFirstBySlotAndDecodesOnlyWhatItLooksAt) {
  struct Case {
    std::string_view what;
    std::size_t saves;
    // How many of the first slots hold no save.
    std::size_t damaged;
    std::size_t listed;
  };
  const Case cases[] = {
      {"fewer than the limit", save_slot_limit - 1, 0, save_slot_limit - 1},
      {"more than the limit", save_slot_limit + 200, 0, save_slot_limit},
      {"more than the limit, the first of them no saves", save_slot_limit + 200, 30, save_slot_limit},
      {"more than the limit, most of them no saves", save_slot_limit + 200, 600, 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing_support::TempFolder folder;
    // Written last first, so that the order the system lists them in is
    // less likely to be theirs.
    for (std::size_t index = c.saves; index-- > 0;) {
      write_bytes(folder.path() / (numbered_slot(index) + ".vmsave"), index < c.damaged ? "damaged" : "Club");
    }
    CountedListing counted;
    auto& [counting, budget, listing] = counted;
    std::vector<std::string> expected;
    for (std::size_t index = c.damaged; index < c.damaged + c.listed; ++index) expected.push_back(numbered_slot(index));
    std::map<std::string, int> decoded;
    for (std::size_t index = 0; index < c.damaged + c.listed; ++index) decoded.emplace(numbered_slot(index), 1);
    // Listed again, nothing is decoded again.
    for (const int listing_number : {1, 2}) {
      SCOPED_TRACE(fmt::format("listing {}", listing_number));
      EXPECT_EQ(slots_of(listing.list(folder.path(), 4)), expected);
      EXPECT_EQ(counting.decodes(), decoded);
    }
  }
}

constexpr std::size_t mib = std::size_t{1} << 20;

// Stands in for decoding a save that builds as many MiB as the file names,
// a quarter of a MiB at a time, asking its account at each step as the
// reader does, and holding what it built until it is done. Counts its
// decodings by slot, and the most that they held at once between them.
class BuildingSummarizer {
 public:
  SaveSummarizer summarizer() {
    return [this](std::string_view bytes, const std::string& slot) -> std::optional<SaveSlotSummary> {
      const std::size_t to_build = std::stoul(std::string(bytes)) * mib;
      std::vector<std::unique_ptr<char[]>> built;
      bool stopped = false;
      {
        const std::lock_guard hold(mutex_);
        ++decodes_[slot];
      }
      while (built.size() * (mib / 4) < to_build) {
        stopped = !memory_allows_building(mib / 4);
        if (stopped) break;
        built.push_back(std::make_unique_for_overwrite<char[]>(mib / 4));
        const std::lock_guard hold(mutex_);
        held_now_ += mib / 4;
        most_at_once_ = std::max(most_at_once_, held_now_);
      }
      const std::lock_guard hold(mutex_);
      held_now_ -= built.size() * (mib / 4);
      if (stopped) return std::nullopt;
      return SaveSlotSummary{.slot = slot, .club_name = std::string(bytes)};
    };
  }

  std::map<std::string, int> decodes() {
    const std::lock_guard hold(mutex_);
    return decodes_;
  }
  std::size_t most_at_once() {
    const std::lock_guard hold(mutex_);
    return most_at_once_;
  }

 private:
  std::mutex mutex_;
  std::map<std::string, int> decodes_;
  std::size_t held_now_ = 0;
  std::size_t most_at_once_ = 0;
};

// Files that build more than their first share grow it while the budget has
// room; one that finds none stops, gives back what it built, and is decoded
// again alone with the whole budget, so that what they build at once never
// passes the budget by more than a step. A file that builds more than the
// whole budget is left out, and not decoded again by the next listing.
TEST(SaveListing, AFileThatFindsNoRoomForWhatItBuildsIsDecodedAgainAloneOrLeftOut) {
  constexpr std::size_t budget_bytes = 40 * mib;
  struct Case {
    std::string_view what;
    std::vector<std::string> files;
    std::vector<std::string> listed;
  };
  const Case cases[] = {
      {"all fit at once", {"4", "5", "6"}, {"a", "b", "c"}},
      {"each fits alone, not all at once", {"30", "30", "30"}, {"a", "b", "c"}},
      {"one fits in no budget", {"30", "50", "5"}, {"a", "c"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing_support::TempFolder folder;
    std::vector<std::string> slots;
    for (std::size_t file = 0; file < c.files.size(); ++file) {
      slots.push_back(std::string(1, static_cast<char>('a' + file)));
      write_bytes(folder.path() / (slots.back() + ".vmsave"), c.files[file]);
    }
    BuildingSummarizer building;
    ByteBudget budget(budget_bytes);
    SaveListing listing(budget, building.summarizer());
    EXPECT_EQ(slots_of(listing.list(folder.path(), 3)), c.listed);
    EXPECT_LE(building.most_at_once(), budget_bytes + mib);
    const auto decoded_first = building.decodes();
    for (const std::string& slot : slots) EXPECT_GE(decoded_first.at(slot), 1) << slot;
    EXPECT_EQ(slots_of(listing.list(folder.path(), 3)), c.listed);
    EXPECT_EQ(building.decodes(), decoded_first) << "decoded again by the next listing";
  }
}

// Real saves listed on several threads decode side by side, one on each
// thread, each once: the budget that every load and listing shares admits
// them all at once, and none outgrows what it is given.
TEST(SaveListing, RealSavesDecodeOnEveryThreadAtOnceAndEachOnce) {
  constexpr int threads = 8;
  const std::string save = testing_support::new_game_save("Side By Side");
  testing_support::TempFolder folder;
  for (int file = 0; file < threads; ++file) write_bytes(folder.path() / fmt::format("{}.vmsave", file), save);
  ByteBudget budget(save_reading_budget_bytes);
  std::mutex mutex;
  int decoding_now = 0;
  int most_at_once = 0;
  bool all_met = false;
  std::map<std::string, int> decodes;
  // Each decode waits until every thread decodes, or one waits for its
  // share; a thread the system is slow to start is given a minute.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
  const SaveSummarizer summarize = [&](std::string_view bytes, const std::string& slot) {
    {
      const std::lock_guard hold(mutex);
      most_at_once = std::max(most_at_once, ++decoding_now);
      ++decodes[slot];
    }
    auto summary = summarize_save(bytes, slot);
    for (;; std::this_thread::yield()) {
      const std::lock_guard hold(mutex);
      all_met = all_met || decoding_now == threads || budget.waiting() > 0 ||
                std::chrono::steady_clock::now() > deadline;
      if (all_met) break;
    }
    const std::lock_guard hold(mutex);
    --decoding_now;
    return summary;
  };
  SaveListing listing(budget, summarize);
  EXPECT_EQ(listing.list(folder.path(), threads).size(), std::size_t{threads});
  EXPECT_EQ(most_at_once, threads);
  for (const auto& [slot, count] : decodes) EXPECT_EQ(count, 1) << slot;
}

// A folder may hold any number of files under saves' names that hold no
// save, left there by other programs, with names as long as the system
// allows. The listing goes through them all to find the saves among them,
// and keeps no more than a few bytes of each: a later listing finds them
// known and decodes none of them again.
TEST(SaveListing, KeepsLittleOfManyFilesThatHoldNoSave) {
  constexpr std::size_t no_saves = 30'000;
  testing_support::TempFolder folder;
  for (std::size_t index = 0; index < no_saves; ++index) {
    write_bytes(folder.path() / fmt::format("{:0>248}.vmsave", index), "{}");
  }
  // Among them in the listing's order: first, amid them and last.
  const std::vector<std::string> saves = {"0", fmt::format("{:0>247}5", no_saves / 2), "save"};
  for (const std::string& slot : saves) write_bytes(folder.path() / (slot + ".vmsave"), "Club");
  std::atomic<std::size_t> decoded = 0;
  const SaveSummarizer summarize = [&](std::string_view bytes, const std::string& slot) {
    ++decoded;
    return bytes == "{}" ? std::nullopt : std::optional(SaveSlotSummary{.slot = slot, .club_name = std::string(bytes)});
  };
  ByteBudget budget(save_reading_budget_bytes);
  const std::size_t held_before = testing_support::allocated_bytes();
  SaveListing listing(budget, summarize);
  for (const int listing_number : {1, 2}) {
    SCOPED_TRACE(fmt::format("listing {}", listing_number));
    EXPECT_EQ(slots_of(listing.list(folder.path(), 4)), saves);
    EXPECT_EQ(decoded, no_saves + saves.size());
    // Far less than their names alone.
    EXPECT_LT(testing_support::allocated_bytes() - held_before, no_saves * 32);
  }
}

}  // namespace
}  // namespace veldmark
