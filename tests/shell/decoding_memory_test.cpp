// The memory that loading and listing a save build, counted by this test
// program's own operator new, stays within the bound told before decoding,
// for files of every shape: a real save, games of the older schema made of
// the values that build the most for their bytes, and games of the current
// schema whose lists are filled with the smallest records. A listing stays
// within the closer bound told by walking the file, too.

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "api/build_game_view.h"
#include "api/save_commands.h"
#include "save/save_loader.h"
#include "shell/decoding_memory.h"
#include "shell/save_file.h"
#include "shell/save_listing.h"
#include "support/counted_allocations.h"
#include "support/new_game_save.h"
#include "support/parsed_json.h"

namespace veldmark {
namespace {

struct Shape {
  std::string name;
  std::string text;
};

// A real save's metadata at `schema` around a game of `value` repeated
// `count` times inside `open` and `close`.
std::string filled_game(const Json& save, std::uint32_t schema, char open, std::string_view value, std::size_t count,
                        char close) {
  Json envelope = save;
  envelope["metadata"]["save_schema_version"] = schema;
  envelope["payload"] = nullptr;
  std::string text = envelope.dump();
  std::string game(1, open);
  for (std::size_t i = 0; i < count; ++i) game.append(i == 0 ? "" : ",").append(value);
  game.push_back(close);
  return text.replace(text.rfind("null"), 4, game);
}

// As many repeats as spend the general route's budget, so that the file is
// built whole on that route and refused only then.
std::size_t within_general(std::size_t units_each) { return general_read_budget / units_each - 1'000; }

std::vector<Shape> shapes() {
  const std::string real = testing_support::new_game_save("Counted");
  const Json save = testing_support::parse(real);
  std::vector<Shape> all = {{"a real save", real}};
  const std::vector<std::pair<std::string_view, std::size_t>> older_values = {
      {R"("")", 1}, {"{}", 2}, {"[]", 2}, {"0", 1}, {"-1", 1}, {"0.5", 1}, {"true", 1}, {"null", 1},
      {R"("abcdefghijklmnopqrstuvwxyz")", 2}, {R"([[[[[[[[]]]]]]]])", 16}, {R"({"a":""})", 5}};
  for (const auto& [value, units] : older_values) {
    all.push_back({fmt::format("an older game of {}", value), filled_game(save, 0, '[', value, within_general(units), ']')});
  }
  all.push_back({"an older game of short members", [&] {
                   std::string text = filled_game(save, 0, '{', "", 0, '}');
                   std::string members;
                   for (std::size_t i = 0; i < within_general(3); ++i) {
                     members.append(i == 0 ? "" : ",").append(fmt::format(R"("{:x}":"")", i));
                   }
                   return text.insert(text.rfind('}', text.size() - 2), members);
                 }()});
  all.push_back({"an older game of one long text", filled_game(save, 0, '[', '"' + std::string(8 << 20, 'x') + '"', 1, ']')});
  all.push_back({"an older game of one long number", filled_game(save, 0, '[', "1" + std::string(8 << 20, '0'), 1, ']')});
  // Each list of the current game filled with records of no fields, and
  // the inbox with items of every field, as many as the straight reading's
  // budget holds.
  for (const auto& [key, value] : save["payload"].items()) {
    if (!value.is_array()) continue;
    for (const std::string_view record : {"{}", "[]", R"([0,"","",""])"}) {
      Json envelope = save;
      envelope["payload"][key] = nullptr;
      std::string text = envelope.dump();
      const std::size_t count = save_read_budget / (record.size() == 2 ? 2 : 6) - 10'000;
      std::string list = "[";
      for (std::size_t i = 0; i < count; ++i) list.append(i == 0 ? "" : ",").append(record);
      list.push_back(']');
      const std::string placed = fmt::format(R"("{}":null)", key);
      text.replace(text.find(placed), placed.size(), fmt::format(R"("{}":{})", key, list));
      all.push_back({fmt::format("a game whose {} holds {}", key, record), std::move(text)});
    }
  }
  return all;
}

TEST(DecodingMemory, LoadingAndListingAFileBuildNoMoreThanItsBound) {
  if (!testing_support::allocations_counted) GTEST_SKIP() << "the sanitizer's own operator new counts nothing";
  for (const Shape& shape : shapes()) {
    const std::size_t bound = decoding_memory_bound(shape.text);
    const std::size_t loading = testing_support::peak_held_by([&] {
      if (auto loaded = api_load_game(shape.text)) (void)build_game_view(*loaded);
    });
    const std::size_t listing = testing_support::peak_held_by([&] { (void)summarize_save(shape.text, "slot"); });
    EXPECT_LE(loading, bound) << shape.name;
    EXPECT_LE(listing, bound) << shape.name;
    EXPECT_LE(listing, walked_decoding_memory_bound(shape.text)) << shape.name;
  }
}

// A text that is no save of the current schema is bounded by the general
// route, from what reading it may spend: counted 64 bytes at a time, so the
// cases put backslashes and quotes on either side of a block's edge.
TEST(DecodingMemory, ATextIsCountedAsTheReaderSpendsIt) {
  const std::string to_edge(62, 'x');
  const auto repeated = [](std::string_view element, std::size_t count) {
    std::string list = "[";
    for (std::size_t i = 0; i < count; ++i) list.append(element);
    return list;
  };
  const std::string separators(20, ':');
  const struct {
    std::string name;
    std::string text;
    std::size_t units;
  } cases[] = {
      {"an empty list", "[]", 3},
      {"a list of two", R"(["a","b"])", 4},
      {"a text of 16 bytes", '"' + std::string(16, 'x') + '"', 2},
      {"a separator inside a text", R"(["a\",b:"])", 3},
      {"an escaped quote on the block's edge", '"' + to_edge + "\\\"" + separators + '"', 6},
      {"two backslashes before the edge", '"' + to_edge.substr(1) + "\\\\\"" + separators, 24},
      {"three backslashes before the edge", '"' + to_edge.substr(2) + "\\\\\\\"" + separators + '"', 6},
      {"two backslashes across the edge", '"' + to_edge + "\\\\\"" + separators, 25},
      {"a text ending inside a text", "[\"" + std::string(40, 'x'), 5},
      {"a text ending in a backslash", '"' + std::string(31, 'x') + '\\', 3},
      {"a list over many blocks", repeated("1,", 999) + "1]", 1 + 2 + 999},
  };
  for (const auto& [name, text, units] : cases) {
    EXPECT_EQ(decoding_memory_bound(text), units * general_bytes_per_unit + text.size()) << name;
  }
}

// The general route builds a generic value only for a save of another
// schema, so a save of the current one is held to what the straight route
// builds: many real saves decode side by side within the decoding budget,
// and three times as many again once they are walked, which tells what
// their records and texts take. A save of another schema is bounded as
// closely either way.
TEST(DecodingMemory, SavesOfTheCurrentSchemaDecodeSideBySide) {
  const std::string save = testing_support::new_game_save("Counted");
  Json older = testing_support::parse(save);
  older["metadata"]["save_schema_version"] = 0;
  const std::string older_save = older.dump();
  EXPECT_LE(16 * decoding_memory_bound(save), save_decoding_budget_bytes);
  EXPECT_LE(48 * walked_decoding_memory_bound(save), save_decoding_budget_bytes);
  EXPECT_LT(decoding_memory_bound(save), decoding_memory_bound(older_save));
  EXPECT_EQ(walked_decoding_memory_bound(older_save), decoding_memory_bound(older_save));
}

}  // namespace
}  // namespace veldmark
