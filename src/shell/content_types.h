#pragma once

#include <string_view>

namespace veldmark {

// The Content-Type of an interface file, by the text after the last '.' of
// its path (the whole path without one), compared exactly;
// "application/octet-stream" for anything unknown.
std::string_view content_type_for(std::string_view path);

}  // namespace veldmark
