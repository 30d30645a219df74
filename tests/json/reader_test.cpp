#include "json/reader.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "json/parse_error.h"
#include "memory/memory_account.h"

namespace veldmark::json {
namespace {

struct SyntaxCase {
  std::string text;
  std::string message;
  std::size_t line;
  std::size_t column;
};

TEST(JsonReader, SyntaxErrorsCarryTheirMessageAndPosition) {
  const SyntaxCase cases[] = {
      {"", "EOF while parsing a value", 1, 0},
      {"   \n  ", "EOF while parsing a value", 2, 2},
      {"[", "EOF while parsing a list", 1, 1},
      {"[1", "EOF while parsing a list", 1, 2},
      {"[1,", "EOF while parsing a value", 1, 3},
      {"{", "EOF while parsing an object", 1, 1},
      {"{\"a\"", "EOF while parsing an object", 1, 4},
      {"{\"a\":", "EOF while parsing a value", 1, 5},
      {"{\"a\":1", "EOF while parsing an object", 1, 6},
      {"\"abc", "EOF while parsing a string", 1, 4},
      {"\"\\u12", "EOF while parsing a string", 1, 5},
      {"{\"a\" 1}", "expected `:`", 1, 6},
      {"[1 2]", "expected `,` or `]`", 1, 4},
      {"{\"a\":1 \"b\":2}", "expected `,` or `}`", 1, 8},
      {"nul", "EOF while parsing a value", 1, 3},
      {"nulx", "expected ident", 1, 4},
      {"trve", "expected ident", 1, 3},
      {"x", "expected value", 1, 1},
      {"[,1]", "expected value", 1, 2},
      {"\"\\x\"", "invalid escape", 1, 3},
      {"\"\\u12g4\"", "invalid escape", 1, 6},
      {"01", "invalid number", 1, 2},
      {"-x", "invalid number", 1, 2},
      {"1.x", "invalid number", 1, 3},
      {"1.", "EOF while parsing a value", 1, 2},
      {"1e", "EOF while parsing a value", 1, 2},
      {"1e+x", "invalid number", 1, 4},
      {"1e400", "number out of range", 1, 5},
      {"-12e999999999999", "number out of range", 1, 16},
      {"\"a\x01\"", "control character (\\u0000-\\u001F) found while parsing a string", 1, 3},
      {"{1:2}", "key must be a string", 1, 2},
      {"\"\\udc00\"", "lone leading surrogate in hex escape", 1, 7},
      {"\"\\ud800\\u0041\"", "lone leading surrogate in hex escape", 1, 13},
      {"\"\\ud800x\"", "unexpected end of hex escape", 1, 7},
      {"\"\\ud800\\n\"", "unexpected end of hex escape", 1, 8},
      {"\"\xff\"", "invalid unicode code point", 1, 2},
      {"\"\xc3\"", "invalid unicode code point", 1, 2},
      {"\"\xed\xa0\x80\"", "invalid unicode code point", 1, 2},
      {"\"\xc0\xaf\"", "invalid unicode code point", 1, 2},
      {"[1,]", "trailing comma", 1, 4},
      {"{\"a\":1,}", "trailing comma", 1, 8},
      {"[\n  1,\n  ]", "trailing comma", 3, 3},
      {"{} x", "trailing characters", 1, 4},
      {"1 2", "trailing characters", 1, 3},
      {"{}\n\n}", "trailing characters", 3, 1},
  };
  for (const auto& c : cases) {
    auto result = parse(c.text);
    ASSERT_FALSE(result.has_value()) << c.text;
    EXPECT_EQ(result.error(), (ParseError{c.message, c.line, c.column})) << c.text;
    // Skipping a value fails where reading it does.
    TextReader skipping(c.text);
    auto skipped = skipping.skip_value();
    if (skipped) skipped = skipping.finish();
    ASSERT_FALSE(skipped.has_value()) << c.text;
    EXPECT_EQ(locate(skipped.error(), c.text), result.error()) << c.text;
  }
}

struct BudgetCase {
  std::string text;
  std::size_t budget;
  // Where reading past the budget stops; nothing when the text is within it.
  std::optional<std::size_t> refused_at_column;
};

TEST(JsonReader, ValuesKeysAndTextBytesPastTheBudgetAreRefusedWhetherReadOrSkipped) {
  const BudgetCase cases[] = {
      // Each value counts once, an array or an object twice.
      {"[1,2]", 4, std::nullopt},
      {"[1,2]", 3, 4},
      {R"([{},[[]]])", 8, std::nullopt},
      {R"([{},[[]]])", 7, 6},
      {"7", 0, 1},
      // Each key counts once, as its value does.
      {R"({"a":1,"b":"x"})", 6, std::nullopt},
      {R"({"a":1,"b":"x"})", 5, 12},
      {R"({"a":1,"b":"x"})", 4, 8},
      // Every whole 16 bytes of a text or a key count once more, as built.
      {R"(["0123456789abcde"])", 3, std::nullopt},
      {R"(["0123456789abcdef"])", 4, std::nullopt},
      {R"(["0123456789abcdef"])", 3, 20},
      {"[\"" + std::string(32, '\\') + "\"]", 4, std::nullopt},
      // An escaped text counts as it is built, so reading stops inside it.
      {"[\"" + std::string(32, '\\') + "\"]", 3, 34},
      {R"({"0123456789abcdef":0})", 5, std::nullopt},
      {R"({"0123456789abcdef":0})", 4, 21},
      {R"({"0123456789abcdef":0})", 3, 20},
  };
  for (const auto& c : cases) {
    TextReader reading(c.text, c.budget);
    TextReader skipping(c.text, c.budget);
    const auto read = reading.read_value();
    const auto skipped = skipping.skip_value();
    if (!c.refused_at_column) {
      EXPECT_TRUE(read.has_value() && skipped.has_value()) << c.text << " within " << c.budget;
      continue;
    }
    const ParseError refusal{"reading budget exceeded", 1, *c.refused_at_column};
    ASSERT_FALSE(read.has_value() || skipped.has_value()) << c.text << " within " << c.budget;
    EXPECT_EQ(locate(read.error(), c.text), refusal) << c.text << " within " << c.budget;
    EXPECT_EQ(locate(skipped.error(), c.text), refusal) << c.text << " within " << c.budget;
  }
}

// `[element,element,...]`, of `count` elements.
std::string array_of(std::size_t count, std::string_view element) {
  std::string text = "[";
  for (std::size_t index = 0; index < count; ++index) {
    if (index > 0) text += ',';
    text += element;
  }
  return text + "]";
}

// Under a memory account that has no room left, reading stops at the next
// value, before an array grows or is moved to its place at its end, or at
// the next escape of a text, as it stops past the budget, building no more;
// outside it, the same text reads whole. Each shape of text builds where
// only one of these asks of the account can stop it in time.
TEST(JsonReader, ReadingStopsWhereItsMemoryAccountHasNoRoom) {
  constexpr std::size_t kib = 1024;
  std::string many_members = R"({"k0":0)";
  for (int value = 1; value < 100'000; ++value) many_members += fmt::format(R"(,"k{}":0)", value);
  many_members += "}";
  std::string escapes = "\"";
  for (int escape = 0; escape < 500'000; ++escape) escapes += "\\u00e9";
  escapes += "\"";
  struct Room {
    std::string_view what;
    std::string text;
    std::size_t limit;
  };
  const Room cases[] = {
      {"values that each build storage of their own", array_of(100'000, "{}"), 256 * kib},
      {"members, each built as its key is read", std::move(many_members), 256 * kib},
      {"numbers, kept inside their values, so that only their array's growth builds", array_of(100'000, "0"),
       256 * kib},
      // Its 16384 elements gather in 256 KiB, grown from 128 KiB, in 448 KiB
      // at most at once, with the pool's chunk of small blocks; the array
      // that they are moved into at its end takes another 256 KiB beside them.
      {"an array whose elements fit as they gather but not where they are moved at its end", array_of(16384, "0"),
       480 * kib},
      {"one text of escapes, built as they are read", std::move(escapes), 480 * kib},
  };
  for (const Room& room : cases) {
    SCOPED_TRACE(room.what);
    ASSERT_TRUE(parse(room.text).has_value());
    MemoryAccount account(room.limit);
    {
      const ChargingTo charging(account);
      const auto read = parse(room.text);
      ASSERT_FALSE(read.has_value());
      EXPECT_EQ(read.error().message, "reading budget exceeded");
    }
    EXPECT_TRUE(account.stopped());
    // Letting go of what it built takes a little more for a moment: a
    // value's teardown lists its members. And a text allowed a few bytes
    // more may take them in its next doubling.
    EXPECT_LT(account.peak(), account.limit() + account.limit() / 4);
  }
}

TEST(JsonReader, NestingBeyond127LevelsIsRefused) {
  std::string deepest_allowed = std::string(127, '[') + std::string(127, ']');
  EXPECT_TRUE(parse(deepest_allowed).has_value());

  auto too_deep = parse(std::string(128, '[') + std::string(128, ']'));
  ASSERT_FALSE(too_deep.has_value());
  EXPECT_EQ(too_deep.error(), (ParseError{"recursion limit exceeded", 1, 128}));

  // Far deeper input must fail the same way, not exhaust the stack.
  auto hostile = parse(std::string(1'000'000, '{'));
  ASSERT_FALSE(hostile.has_value());
  EXPECT_EQ(hostile.error().message, "key must be a string");
  auto hostile_arrays = parse(std::string(1'000'000, '['));
  ASSERT_FALSE(hostile_arrays.has_value());
  EXPECT_EQ(hostile_arrays.error().message, "recursion limit exceeded");
}

TEST(JsonReader, ErrorTextAddsThePositionOnlyWhenThereIsOne) {
  EXPECT_EQ(error_text(ParseError{"trailing comma", 3, 7}), "trailing comma at line 3 column 7");
  EXPECT_EQ(error_text(ParseError{"missing field `id`", 0, 0}), "missing field `id`");
}

TEST(JsonReader, NumbersKeepTheirClass) {
  using Type = Value::value_t;
  struct NumberCase {
    std::string text;
    Type type;
  };
  const NumberCase cases[] = {
      {"0", Type::number_unsigned},
      {"255", Type::number_unsigned},
      {"18446744073709551615", Type::number_unsigned},
      {"18446744073709551616", Type::number_float},
      {"-1", Type::number_integer},
      {"-9223372036854775808", Type::number_integer},
      {"-9223372036854775809", Type::number_float},
      {"-0", Type::number_float},
      {"5.0", Type::number_float},
      {"5e0", Type::number_float},
      {"5E+0", Type::number_float},
      {"1e-400", Type::number_float},
  };
  for (const auto& c : cases) {
    auto value = parse(c.text);
    ASSERT_TRUE(value.has_value()) << c.text;
    EXPECT_EQ(value->type(), c.type) << c.text;
  }
  EXPECT_EQ(parse("18446744073709551615")->get<std::uint64_t>(), 18446744073709551615u);
  EXPECT_EQ(parse("-9223372036854775808")->get<std::int64_t>(), INT64_MIN);
  EXPECT_TRUE(std::signbit(parse("-0")->get<double>()));
  EXPECT_EQ(parse("0.1")->get<double>(), 0.1);
  EXPECT_EQ(parse("1e-400")->get<double>(), 0.0);
}

TEST(JsonReader, ReadsStringsWithEscapesAndUnicode) {
  auto value = parse(R"("a\"\\\/\b\f\n\r\t\u00e9\ud83d\ude00 café")");
  ASSERT_TRUE(value.has_value());
  EXPECT_EQ(value->get<std::string>(), "a\"\\/\b\f\n\r\t\xc3\xa9\xf0\x9f\x98\x80 caf\xc3\xa9");
}

// Strings and white space are scanned a word of eight bytes at a time, so
// each special byte is tried at every offset across two words.
TEST(JsonReader, FindsTheFirstSpecialByteAtAnyOffsetInAString) {
  const std::string tail = "0123456789";
  for (std::size_t offset = 0; offset < 17; ++offset) {
    const std::string plain(offset, 'a');
    EXPECT_EQ(parse("\"" + plain + "\\n" + tail + "\"")->get<std::string>(), plain + "\n" + tail) << offset;
    EXPECT_EQ(parse("\"" + plain + "\xc3\xa9" + tail + "\"")->get<std::string>(), plain + "\xc3\xa9" + tail) << offset;
    EXPECT_EQ(*parse("[\"" + plain + "\",\"" + tail + "\"]"), Value::array({plain, tail})) << offset;
    for (const auto& [bad, message] :
         {std::pair{"\x1f", "control character (\\u0000-\\u001F) found while parsing a string"},
          std::pair{"\xff", "invalid unicode code point"}}) {
      auto result = parse("\"" + plain + bad + tail + "\"");
      ASSERT_FALSE(result.has_value()) << offset;
      EXPECT_EQ(result.error(), (ParseError{message, 1, offset + 2})) << offset;
    }
  }
}

TEST(JsonReader, SkipsRunsOfWhiteSpaceOfAnyLength) {
  for (std::size_t length = 0; length < 18; ++length) {
    const std::string space = "\n" + std::string(length, ' ') + "\t" + std::string(length / 2, ' ');
    EXPECT_EQ(*parse(space + "[1," + space + "2" + space + "]" + space), Value::array({1, 2})) << length;
    auto result = parse("[1," + space + "x]");
    ASSERT_FALSE(result.has_value()) << length;
    EXPECT_EQ(result.error(), (ParseError{"expected value", 2, length + length / 2 + 2})) << length;
  }
}

TEST(JsonReader, RepeatedKeyKeepsTheLaterValueAndKeysSortByBytes) {
  auto value = parse(R"({"identity":1,"id":2,"_x":3,"B":4,"id":5})");
  ASSERT_TRUE(value.has_value());
  EXPECT_EQ(value->size(), 4u);
  EXPECT_EQ((*value)["id"], 5);
  std::string keys;
  for (const auto& [key, member] : value->items()) keys += key + ",";
  EXPECT_EQ(keys, "B,_x,id,identity,");
}

TEST(JsonReader, NestedArraysAndRepeatedContainerKeysKeepTheirShape) {
  auto value = parse(R"({"a":[[1,[2,3]],[],[[4]],5],"b":{"x":[6]},"b":[7,{"y":8}],"c":[9],"c":{}})");
  ASSERT_TRUE(value.has_value());
  EXPECT_EQ(*value, Value::parse(R"({"a":[[1,[2,3]],[],[[4]],5],"b":[7,{"y":8}],"c":{}})"));
}

TEST(JsonReader, PullReaderWalksAnObjectFieldByField) {
  TextReader reader(R"( {"a": [1, 2], "b": {"c": null}} )");
  ASSERT_EQ(reader.peek_token(), '{');
  ASSERT_TRUE(reader.enter().has_value());
  bool first = true;
  std::string seen;
  for (;;) {
    auto key = reader.next_key(first);
    ASSERT_TRUE(key.has_value());
    if (!*key) break;
    ASSERT_TRUE(reader.expect_colon().has_value());
    auto value = reader.read_value();
    ASSERT_TRUE(value.has_value());
    seen += **key + "=" + value->dump() + ";";
  }
  ASSERT_TRUE(reader.leave('}').has_value());
  EXPECT_TRUE(reader.finish().has_value());
  EXPECT_EQ(seen, R"(a=[1,2];b={"c":null};)");
}

TEST(JsonReader, PullReaderPlacesFailuresAfterTheValueRead) {
  const std::string text = "{\"n\": -1,\n \"m\": [1]}";
  TextReader reader(text);
  ASSERT_TRUE(reader.enter().has_value());
  bool first = true;
  ASSERT_EQ(*reader.next_key(first), "n");
  ASSERT_TRUE(reader.expect_colon().has_value());
  reader.peek_token();
  std::size_t start = reader.offset();
  ASSERT_TRUE(reader.read_value().has_value());
  EXPECT_EQ(locate(reader.error_after_value(start, "bad"), text), (ParseError{"bad", 1, 9}));

  ASSERT_EQ(*reader.next_key(first), "m");
  ASSERT_TRUE(reader.expect_colon().has_value());
  reader.peek_token();
  start = reader.offset();
  ASSERT_TRUE(reader.read_value().has_value());
  // A container is blamed at its opening bracket.
  EXPECT_EQ(locate(reader.error_after_value(start, "bad"), text), (ParseError{"bad", 2, 7}));
}

}  // namespace
}  // namespace veldmark::json
