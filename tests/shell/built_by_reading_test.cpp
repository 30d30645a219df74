// What reading a text builds, told from its structure alone, is never less
// than what reading it really builds, counted by this test program's own
// operator new, nor much more; and it is told of no text that reading stops
// in or builds a generic value of.

#include "save/built_by_reading.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "json/reader.h"
#include "save/record_text_reader.h"
#include "state/enums.h"
#include "state/office_codec.h"
#include "support/counted_allocations.h"

namespace veldmark {
namespace {

using Inbox = std::vector<InboxItem>;

// The title is pasted in as it stands, so a caller must pass it already escaped for JSON.
std::string item(std::string_view title) {
  return R"({"day":1,"title":")" + std::string(title) + R"(","body":"b","kind":"k"})";
}

// A size of 1 means that only the opening bracket is there, so the first element gets no comma
// before it.
std::string list_of(const std::vector<std::string>& elements) {
  std::string list = "[";
  for (const std::string& element : elements) list.append(list.size() == 1 ? "" : ",").append(element);
  return list + "]";
}

// Reads `text` as a `T` and gives the most bytes held at once while doing so. The peak is what
// counts, because the value is gone again before the measured work ends.
template <class T>
std::size_t built_reading(std::string_view text) {
  return testing_support::peak_held_by([&] {
    json::TextReader reader(text);
    EXPECT_TRUE(value_from_text<T>(reader).has_value()) << text.substr(0, 80);
  });
}

TEST(BuiltByReading, CoversWhatReadingBuildsAndLittleMore) {
  if (!testing_support::allocations_counted) GTEST_SKIP() << "the sanitizer's own operator new counts nothing";
  // Forty characters are more than the usual standard libraries keep inside a string object, so
  // this title needs a block of its own, while a title of one letter does not.
  const std::string long_title(40, 't');
  // Stands three times under unknown keys, so a figure that counted skipped texts would be some
  // 900 bytes too high.
  const std::string skipped_text(300, 's');
  const struct {
    std::string_view name;
    std::string text;
  } cases[] = {
      {"an empty list", "[]"},
      {"a list of white space", "[ \n\t ]"},
      {"items with short texts", list_of({item("t"), item("u")})},
      {"an item with a long text", list_of({item(long_title)})},
      {"an item in array form", R"([[1,")" + long_title + R"(","",""]])"},
      {"texts with escapes", list_of({item(R"(\u00e9\n\"quoted\" and a long tail)")})},
      {"unknown keys holding texts and lists",
       R"([{"day":1,"extra":{"title":")" + skipped_text + R"(","list":[[")" + skipped_text +
           R"("]]},"title":"","body":"","kind":"","more":[")" + skipped_text + R"("]}])"},
      {"white space around every mark", " [ { \"day\" : 1 , \"title\" : \"" + long_title +
                                            "\" , \"body\" : \"\" , \"kind\" : \"\" } ] "},
      {"a thousand items", list_of(std::vector<std::string>(1000, item(long_title)))},
  };
  for (const auto& [name, text] : cases) {
    const auto told = bytes_built_reading(text, value_shape<Inbox>());
    ASSERT_TRUE(told) << name;
    const std::size_t built = built_reading<Inbox>(text);
    EXPECT_LE(built, *told) << name;
    // The fixed 256 leaves room where little or nothing is built: a text that builds nothing may
    // be told as 256 at most, one that builds 10,000 bytes as 20,256.
    EXPECT_LE(*told, 2 * built + 256) << name;
  }
  const std::string phases = R"(["senior", "youth_gateway"])";
  // An empty optional compares less than any number, so this fails as well when no figure is told.
  EXPECT_LE(built_reading<std::vector<Phase>>(phases), bytes_built_reading(phases, value_shape<std::vector<Phase>>()));
}

TEST(BuiltByReading, IsToldOfNoTextThatReadingStopsInOrBuildsAGenericValueOf) {
  const struct {
    std::string_view name;
    std::string text;
  } cases[] = {
      {"a key with an escape", R"([{"d\u0061y":1,"title":"","body":"","kind":""}])"},
      {"a list left open", "[" + item("t")},
      {"a text left open", R"([{"day":1,"title":"abc)"},
      {"a closing of the other kind", "[}"},
      {"a closing with nothing open", "[]]"},
      {"a comma outside every container", "[],[]"},
      {"a second value after the whole", "[] []"},
      {"nesting deeper than any reader reads", std::string(200, '[') + std::string(200, ']')},
  };
  for (const auto& [name, text] : cases) EXPECT_FALSE(bytes_built_reading(text, value_shape<Inbox>())) << name;
  // This text is well formed. It gets no figure because an object stands where a phase is read,
  // and its list would be built as a generic value.
  EXPECT_FALSE(bytes_built_reading(R"([{"senior":[1,2,3]}])", value_shape<std::vector<Phase>>()));
}

// A value of another kind than the one it is read as is read past, and
// builds nothing whatever it holds.
TEST(BuiltByReading, AValueOfAnotherKindBuildsNothing) {
  const std::string text = '"' + std::string(100, 'x') + '"';
  const ValueShape& lists = value_shape<std::vector<std::vector<std::uint32_t>>>();
  // The figure to match: an outer list with one inner list that holds nothing. Each element below
  // also takes one place in the outer list, so an equal figure means its 100 characters added
  // nothing.
  const auto nothing_inside = bytes_built_reading("[[]]", lists);
  ASSERT_TRUE(nothing_inside);
  for (const std::string& element : {"{\"title\":[" + text + "]}", text}) {
    EXPECT_EQ(bytes_built_reading("[" + element + "]", lists), nothing_inside) << element;
  }
  // `day` holds a text and `title` a list, so both are read past. The item compared with has
  // one-letter texts for body and kind where this one has empty ones, so the equality also needs
  // such short texts to cost nothing.
  EXPECT_EQ(bytes_built_reading(list_of({R"({"day":)" + text + R"(,"title":[)" + text + R"(],"body":"","kind":""})"}),
                                value_shape<Inbox>()),
            bytes_built_reading(list_of({item("")}), value_shape<Inbox>()));
}

}  // namespace
}  // namespace veldmark
