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
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "shell/asker.h"
#include "shell/decoding_memory.h"
#include "shell/save_file.h"
#include "shell/save_slots.h"
#include "support/counted_allocations.h"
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

// A listing under budgets of its own, which decodes through a
// CountingSummarizer holding `held_slot`.
struct CountedListing {
  explicit CountedListing(std::string held_slot = {}) : counting(std::move(held_slot)) {}

  CountingSummarizer counting;
  ByteBudget bytes{save_reading_budget_bytes};
  ByteBudget decoding{save_decoding_budget_bytes};
  SaveListing listing{{bytes, decoding}, counting.summarizer()};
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
    auto& [counting, bytes, decoding, listing] = counted;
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
  auto& [counting, bytes, decoding, listing] = counted;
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
    auto& [counting, bytes, decoding, listing] = counted;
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

// Two small files that may each build more than half of what decoding may
// hold at once are decoded one at a time, however many threads the listing
// has and however little of the byte budget they take: the first waits in
// its decoding until the other either waits for its share or is decoded
// beside it, and the last goes on once the first is done.
TEST(SaveListing, FilesAreDecodedAtOnceOnlyAsFarAsWhatTheyMayBuildFits) {
  testing_support::TempFolder folder;
  std::string many_texts = "[\"\"";
  for (int text = 1; text < 30'000; ++text) many_texts += ",\"\"";
  many_texts += "]";
  write_bytes(folder.path() / "a.vmsave", many_texts);
  write_bytes(folder.path() / "b.vmsave", many_texts);
  const std::size_t each = decoding_memory_bound(many_texts);
  ByteBudget bytes(save_reading_budget_bytes);
  ByteBudget decoding(each + each / 2);
  std::mutex mutex;
  int decoding_now = 0;
  int most_at_once = 0;
  int decoded = 0;
  const SaveSummarizer summarize = [&](std::string_view, const std::string& slot) {
    {
      const std::lock_guard hold(mutex);
      most_at_once = std::max(most_at_once, ++decoding_now);
    }
    for (;; std::this_thread::yield()) {
      const std::lock_guard hold(mutex);
      if (decoding_now > 1 || decoding.waiting() > 0 || decoded > 0) break;
    }
    const std::lock_guard hold(mutex);
    --decoding_now;
    ++decoded;
    return std::optional<SaveSlotSummary>(SaveSlotSummary{.slot = slot, .club_name = "Club"});
  };
  SaveListing listing({bytes, decoding}, summarize);
  EXPECT_EQ(slots_of(listing.list(folder.path(), 2)), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(most_at_once, 1);
}

// Real saves listed on several threads decode side by side, one on each
// thread, within a decoding budget that the quick count of their bytes
// would have let only two of them share: walked, each is bounded at about
// what its records and texts take.
TEST(SaveListing, RealSavesDecodeOnEveryThreadAtOnce) {
  constexpr int threads = 8;
  const std::string save = testing_support::new_game_save("Side By Side");
  testing_support::TempFolder folder;
  for (int file = 0; file < threads; ++file) write_bytes(folder.path() / fmt::format("{}.vmsave", file), save);
  ByteBudget bytes(save_reading_budget_bytes);
  const std::size_t room = threads * walked_decoding_memory_bound(save);
  ASSERT_LT(room, 3 * decoding_memory_bound(save));
  ByteBudget decoding(room);
  std::mutex mutex;
  int decoding_now = 0;
  int most_at_once = 0;
  bool all_met = false;
  // Each decode waits until every thread decodes, or one waits for its
  // share; a thread the system is slow to start is given a minute.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
  const SaveSummarizer summarize = [&](std::string_view, const std::string& slot) {
    {
      const std::lock_guard hold(mutex);
      most_at_once = std::max(most_at_once, ++decoding_now);
    }
    for (;; std::this_thread::yield()) {
      const std::lock_guard hold(mutex);
      all_met = all_met || decoding_now == threads || decoding.waiting() > 0 || bytes.waiting() > 0 ||
                std::chrono::steady_clock::now() > deadline;
      if (all_met) break;
    }
    const std::lock_guard hold(mutex);
    --decoding_now;
    return std::optional<SaveSlotSummary>(SaveSlotSummary{.slot = slot, .club_name = "Club"});
  };
  SaveListing listing({bytes, decoding}, summarize);
  EXPECT_EQ(listing.list(folder.path(), threads).size(), std::size_t{threads});
  EXPECT_EQ(most_at_once, threads);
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
  ByteBudget bytes(save_reading_budget_bytes);
  ByteBudget decoding(save_decoding_budget_bytes);
  const std::size_t held_before = testing_support::held_bytes();
  SaveListing listing({bytes, decoding}, summarize);
  for (const int listing_number : {1, 2}) {
    SCOPED_TRACE(fmt::format("listing {}", listing_number));
    EXPECT_EQ(slots_of(listing.list(folder.path(), 4)), saves);
    EXPECT_EQ(decoded, no_saves + saves.size());
    // Far less than their names alone.
    if (testing_support::allocations_counted) {
      EXPECT_LT(testing_support::held_bytes() - held_before, no_saves * 32);
    }
  }
}

}  // namespace
}  // namespace veldmark
