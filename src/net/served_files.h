#pragma once

// What a browser can GET: the embedded interface files and the index page
// with the remote flag. Nothing is ever read from disk.

#include <optional>
#include <string>
#include <string_view>

namespace veldmark {

// The embedded file's name that a request path names once its leading '/'
// are removed: '/' separates components (on Windows '\' does too), empty
// and "." components after the first are dropped, and a ".." component
// names nothing.
std::optional<std::string> interface_file_name(std::string_view relative_path);

// The bytes of the embedded file that the path names, decompressed once;
// nullptr for a folder or nothing.
const std::string* served_file(std::string_view relative_path);

// The stored index page with the flag that puts the page in remote mode,
// or a plain page when the interface was not built.
const std::string& remote_index_page();

}  // namespace veldmark
