/*
 * Checks the text that veldmark::json produces: integers and reals appended to a string, whole
 * values in both layouts, and the sentences that describe a value or refuse it. Expected texts are
 * spelled out byte for byte, so a change of format shows up here first. Reals and one escaped
 * string are also parsed back, which ties the writer to the reader. Text that is not UTF-8 comes
 * back as an error in the result, not as an exception. The tests share no state and can run in any
 * order.
 */
#include "json/writer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "json/integer_text.h"
#include "json/reader.h"
#include "json/real_format.h"
#include "json/value_messages.h"

namespace veldmark::json {
namespace {

// Digits are written in place, so the widest values and a text that must
// grow on each append are the cases that could cut or misplace them.
TEST(IntegerText, AppendsEveryWidthAfterWhatIsThere) {
  // The leading x shows whether an append keeps what is there. Both 64-bit extremes take 20
  // characters, one as a sign and 19 digits, the other as 20 digits.
  std::string text = "x";
  json::append_integer(text, std::numeric_limits<std::int64_t>::min());
  text += ' ';
  json::append_integer(text, std::numeric_limits<std::uint64_t>::max());
  text += ' ';
  // The 8-bit types are character types in C++, so these two would show an overload that appended
  // one character instead of digits.
  json::append_integer(text, std::uint8_t{255});
  text += ' ';
  json::append_integer(text, std::int8_t{-128});
  text += ' ';
  json::append_integer(text, 0);
  EXPECT_EQ(text, "x-9223372036854775808 18446744073709551615 255 -128 0");

  // Nothing is reserved, so the string reallocates as it grows, while the numbers widen from one
  // digit to the eight of 1999 * 7919 = 15830081.
  std::string grown;
  std::string expected;
  for (std::uint64_t i = 0; i < 2000; ++i) {
    json::append_integer(grown, i * 7919);
    expected += std::to_string(i * 7919);
  }
  EXPECT_EQ(grown, expected);
}

TEST(RealFormat, WritesTheShortestTextThatReadsBack) {
  struct RealCase {
    double value;
    const char* text;
  };
  // The cases sit on both sides of each change of notation: 16 digits before the point stay plain
  // while 1e16 takes an exponent, and 0.00001 stays plain while 0.000001 becomes 1e-6. A float
  // widened to double shows its rounding, as 7.3f does.
  const RealCase cases[] = {
      {7.0, "7.0"},
      {6.5, "6.5"},
      {0.0, "0.0"},
      {-0.0, "-0.0"},
      {static_cast<double>(7.3f), "7.300000190734863"},
      {static_cast<double>(7.1f), "7.099999904632568"},
      {0.1, "0.1"},
      {-2.5, "-2.5"},
      {1234567890123456.0, "1234567890123456.0"},
      {1e16, "1e16"},
      {1e21, "1e21"},
      {1.5e300, "1.5e300"},
      {0.0001, "0.0001"},
      {0.00001, "0.00001"},
      {0.000001, "1e-6"},
      {1.5e-7, "1.5e-7"},
      {18446744073709551616.0, "1.8446744073709552e19"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(format_real(c.value), c.text) << c.text;
    auto back = parse(format_real(c.value));
    ASSERT_TRUE(back.has_value());
    // Negative zero equals zero here, so only the comparison of texts above catches a lost sign.
    EXPECT_EQ(back->get<double>(), c.value);
  }
  // JSON has no number for these, so they become null and cannot join the loop, which reads each
  // text back as a double.
  EXPECT_EQ(format_real(std::numeric_limits<double>::quiet_NaN()), "null");
  EXPECT_EQ(format_real(std::numeric_limits<double>::infinity()), "null");
}

TEST(RealFormat, ThirtyTwoBitRealsUseTheirOwnShortestText) {
  struct FloatCase {
    float value;
    const char* text;
  };
  // 6.7f must not be widened first, or it would gain digits as 7.3f does above. The exponent also
  // starts sooner than for a double: 1e13f already has one.
  const FloatCase cases[] = {
      {6.7f, "6.7"}, {7.0f, "7.0"}, {10.0f, "10.0"}, {1234567.0f, "1234567.0"}, {1e13f, "1e13"}, {0.25f, "0.25"},
  };
  for (const auto& c : cases) {
    std::string out;
    append_f32(out, c.value);
    EXPECT_EQ(out, c.text);
  }
}

TEST(JsonWriter, PrettyLayoutIndentsTwoSpacesAndKeepsEmptyContainersInline) {
  // The input names b before a, yet both layouts put a first. The 2.0 keeps its fraction and so
  // stays apart from an integer.
  auto value = parse(R"({"b":[1,{"c":[]}],"a":{},"d":"x","e":2.0,"f":-3,"g":null,"h":true})");
  ASSERT_TRUE(value.has_value());
  EXPECT_EQ(*write_pretty(*value),
            "{\n"
            "  \"a\": {},\n"
            "  \"b\": [\n"
            "    1,\n"
            "    {\n"
            "      \"c\": []\n"
            "    }\n"
            "  ],\n"
            "  \"d\": \"x\",\n"
            "  \"e\": 2.0,\n"
            "  \"f\": -3,\n"
            "  \"g\": null,\n"
            "  \"h\": true\n"
            "}");
  EXPECT_EQ(*write_compact(*value), R"({"a":{},"b":[1,{"c":[]}],"d":"x","e":2.0,"f":-3,"g":null,"h":true})");
  EXPECT_EQ(*write_pretty(Value::array()), "[]");
}

TEST(JsonWriter, EscapesQuotesBackslashesAndControlCharactersOnly) {
  // The space after \x7f is needed: a hex escape takes in every hex digit that follows, and c, a
  // and f are all hex digits.
  std::string text = "q\" b\\ \b\t\n\f\r \x01\x1f \x7f caf\xc3\xa9 \xe2\x80\x94 /";
  std::string out;
  ASSERT_TRUE(append_string(out, text));
  EXPECT_EQ(out, "\"q\\\" b\\\\ \\b\\t\\n\\f\\r \\u0001\\u001f \x7f caf\xc3\xa9 \xe2\x80\x94 /\"");
  EXPECT_EQ(parse(out)->get<std::string>(), text);
}

// Texts are measured 16 or 8 bytes at a time, the last look overlapping the
// one before, so one escaped byte is put at every place of texts of every
// length up to three looks.
TEST(JsonWriter, MeasuresATextAsItIsWritten) {
  // The filler is a space, 0x20, the first byte past the control characters, so 0x1f beside it
  // tests the exact boundary.
  for (const std::string_view escaped : {"\"", "\\", "\x01", "\x1f", "\n"}) {
    for (std::size_t size = 1; size <= 48; ++size) {
      for (std::size_t at = 0; at < size; ++at) {
        std::string text(size, ' ');
        text.replace(at, 1, escaped);
        std::string out;
        ASSERT_TRUE(append_string(out, text));
        // The two bytes taken off are the quotes. A lone \x01 is written as eight bytes, quotes
        // included, and measures six.
        EXPECT_EQ(written_size(text), out.size() - 2) << size << " bytes, escaped at " << at;
      }
    }
  }
  // 40 + 3 + 2 bytes: the two bytes of the accented letter are above 0x7f and must not be taken
  // for control characters, as a signed comparison would.
  EXPECT_EQ(written_size(std::string(40, 'x') + "caf\xc3\xa9"), 45u);
}

TEST(JsonWriter, RefusesTextThatIsNotUtf8InsteadOfThrowing) {
  Value value = {{"name", std::string("bad \xff byte")}};
  auto compact = write_compact(value);
  ASSERT_FALSE(compact.has_value());
  EXPECT_EQ(compact.error(), invalid_utf8_message);
  EXPECT_FALSE(write_pretty(value).has_value());
  // 0xc3 opens a two-byte character that never ends, and it stands in a key, so keys must be
  // checked as well as values.
  Value bad_key = {{std::string("k\xc3"), 1}};
  EXPECT_FALSE(write_compact(bad_key).has_value());
}

TEST(ValueMessages, DescribeEveryKindOfValue) {
  struct DescribeCase {
    Value value;
    const char* text;
  };
  const DescribeCase cases[] = {
      {Value(nullptr), "null"},
      {Value(true), "boolean `true`"},
      {Value(false), "boolean `false`"},
      {Value(256u), "integer `256`"},
      {Value(-1), "integer `-1`"},
      {Value(5.0), "floating point `5.0`"},
      {Value(1e21), "floating point `1e21`"},
      {Value("5"), "string \"5\""},
      {Value(std::string("a\"b\\c\nd\te\rf\0g\x01h", 15)), "string \"a\\\"b\\\\c\\nd\\te\\rf\\0g\\u{1}h\""},
      {Value::array(), "sequence"},
      {Value::object(), "map"},
  };
  for (const auto& c : cases) EXPECT_EQ(describe_value(c.value), c.text);
}

TEST(ValueMessages, QuoteALongTextByAnExcerptCutWithAnEllipsis) {
  struct ExcerptCase {
    std::string text;
    std::string described;
    std::string unknown;
  };
  const std::string_view levels[] = {"Senior", "U16", "U14"};
  const std::string expected = ", expected one of `Senior`, `U16`, `U14`";
  const std::string hundred(100, 'a');
  // The limit is 100 bytes, not characters: 99 letters and a two-byte one make 101 bytes, so the
  // last is dropped whole. The cut comes before escaping, so 100 backslashes are described as 200.
  const ExcerptCase cases[] = {
      {hundred, "string \"" + hundred + "\"", "unknown variant `" + hundred + "`" + expected},
      {hundred + "b", "string \"" + hundred + "\u2026\"", "unknown variant `" + hundred + "\u2026`" + expected},
      // A character is never cut in two.
      {hundred.substr(1) + "\u00e9", "string \"" + hundred.substr(1) + "\u2026\"",
       "unknown variant `" + hundred.substr(1) + "\u2026`" + expected},
      {std::string(std::size_t{1} << 24, '\\'), "string \"" + std::string(200, '\\') + "\u2026\"",
       "unknown variant `" + std::string(100, '\\') + "\u2026`" + expected},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(describe_value(Value(c.text)), c.described) << c.text.size() << " bytes";
    EXPECT_EQ(unknown_variant(c.text, levels), c.unknown) << c.text.size() << " bytes";
  }
}

TEST(ValueMessages, SentenceTemplates) {
  EXPECT_EQ(invalid_type(Value(nullptr), "f32"), "invalid type: null, expected f32");
  // 256 is the right kind but one past what a u8 holds, hence an invalid value and not an invalid
  // type.
  EXPECT_EQ(invalid_value(Value(256u), "u8"), "invalid value: integer `256`, expected u8");
  EXPECT_EQ(invalid_length(2, "struct Team with 5 elements"), "invalid length 2, expected struct Team with 5 elements");
  EXPECT_EQ(missing_field("payload"), "missing field `payload`");
  EXPECT_EQ(duplicate_field("metadata"), "duplicate field `metadata`");
  const std::string_view levels[] = {"Senior", "U16", "U14"};
  EXPECT_EQ(unknown_variant("senior", levels), "unknown variant `senior`, expected one of `Senior`, `U16`, `U14`");
}

}  // namespace
}  // namespace veldmark::json
