/*
 * Finds the embedded file a request path names. The path is first normalized to a file name, which
 * is then looked up in a map of decompressed files built on the first lookup. The index page takes
 * the same way once, gets a script flag for the browser, and is kept.
 */
#include "net/served_files.h"

#include <map>

#include "json/utf8.h"
#include "shell/interface_files.h"

namespace veldmark {

namespace {

constexpr std::string_view remote_flag = "<head><script>window.__VELDMARK_REMOTE__=true;</script>";
// What splits a request path into components: the system's own separators.
#ifdef _WIN32
constexpr std::string_view separators = "/\\";
#else
constexpr std::string_view separators = "/";
#endif
constexpr std::string_view unbuilt_page = "<!doctype html><title>Veldmark</title><body>Frontend not built.</body>";

// Every embedded file, decompressed on first use and kept for the run.
const std::map<std::string_view, std::string>& decompressed_files() {
  // The map never changes once built, so pointers into it stay good for the run.
  static const auto files = [] {
    std::map<std::string_view, std::string> files;
    for (const InterfaceFile& file : interface_files()) files.emplace(file.name, decompress(file));
    return files;
  }();
  return files;
}

}  // namespace

// Empty components and any "." but a leading one are dropped, and ".." anywhere refuses the path:
// "/a//./b/" gives "a/b", while "./a" stays "./a".
std::optional<std::string> interface_file_name(std::string_view relative_path) {
  std::string name;
  bool first = true;
  while (true) {
    const std::size_t end = relative_path.find_first_of(separators);
    const std::string_view component = relative_path.substr(0, end);
    if (component == "..") return std::nullopt;
    const bool dropped = component.empty() || (component == "." && !first);
    if (!dropped) {
      if (!name.empty()) name.push_back('/');
      name += component;
    }
    first = false;
    if (end == std::string_view::npos) return name;
    relative_path.remove_prefix(end + 1);
  }
}

const std::string* served_file(std::string_view relative_path) {
  const auto name = interface_file_name(relative_path);
  if (!name) return nullptr;
  const auto& files = decompressed_files();
  auto found = files.find(*name);
  return found == files.end() ? nullptr : &found->second;
}

const std::string& remote_index_page() {
  static const std::string page = [] {
    const std::string* stored = served_file("index.html");
    std::string text = stored != nullptr && json::is_valid_utf8(*stored) ? *stored : std::string(unbuilt_page);
    // The replacement brings its own <head> tag, so the script runs ahead of the rest of the head;
    // the unbuilt page has no such tag and stays as it is.
    if (const std::size_t head = text.find("<head>"); head != std::string::npos) {
      text.replace(head, std::string_view("<head>").size(), remote_flag);
    }
    return text;
  }();
  return page;
}

}  // namespace veldmark
