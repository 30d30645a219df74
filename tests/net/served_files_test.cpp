/*
 * Checks how requested paths become names of embedded interface files, which names are found, and
 * how the index page is marked for remote clients. Names are cleaned by `interface_file_name` and
 * looked up by `served_file`, which are tested separately.
 */
#include "net/served_files.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "shell/interface_files.h"

namespace veldmark {
namespace {

TEST(InterfaceFileName, WalksComponentsAndRefusesParents) {
  struct Case {
    std::string_view path;
    std::optional<std::string> name;
  };
  // Only a forward slash separates components: backslashes and percent escapes are ordinary
  // characters. A leading "./" stays, and ".." is refused even where the path would remain inside.
  // The explicit length 12 carries the zero byte along; without it the view would end at 10.
  const Case cases[] = {
      {"index.html", "index.html"},
      {"assets//app.js", "assets/app.js"},
      {"assets/./app.js", "assets/app.js"},
      {"assets\\app.js", "assets\\app.js"},
      {"assets/", "assets"},
      {"./index.html", "./index.html"},
      {"..", std::nullopt},
      {"../index.html", std::nullopt},
      {"assets/../index.html", std::nullopt},
      {"assets\\..\\index.html", "assets\\..\\index.html"},
      {"\\index.html", "\\index.html"},
      {"%2e%2e/index.html", "%2e%2e/index.html"},
      {std::string_view("index.html\0x", 12), std::string("index.html\0x", 12)},
  };
  for (const Case& c : cases) EXPECT_EQ(interface_file_name(c.path), c.name) << c.path;
}

TEST(ServedFile, OnlyEmbeddedFilesAreFound) {
  for (const InterfaceFile& file : interface_files()) {
    const std::string* bytes = served_file(file.name);
    ASSERT_NE(bytes, nullptr) << file.name;
    EXPECT_EQ(*bytes, decompress(file)) << file.name;
  }
  // The lookup is exact and cleans nothing, so "assets/" and other spellings find no file.
  for (std::string_view outside : {"etc/passwd", "../index.html", "assets", "assets/", "./index.html",
                                   "%2e%2e/index.html", "INDEX.HTML", "\\index.html"}) {
    EXPECT_EQ(served_file(outside), nullptr) << outside;
  }
}

TEST(RemoteIndexPage, FlagsTheFirstHeadOnly) {
  const std::string* stored = served_file("index.html");
  ASSERT_NE(stored, nullptr);
  const std::string& page = remote_index_page();
  const std::string flag = "<head><script>window.__VELDMARK_REMOTE__=true;</script>";
  const std::size_t head = stored->find("<head>");
  ASSERT_NE(head, std::string::npos);
  std::string expected = *stored;
  // Six is the length of "<head>"; only its first occurrence is replaced.
  expected.replace(head, 6, flag);
  EXPECT_EQ(page, expected);
  EXPECT_EQ(stored->find("__VELDMARK_REMOTE__"), std::string::npos);
}

}  // namespace
}  // namespace veldmark
