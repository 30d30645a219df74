#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

namespace veldmark {

// One file of the interface build, kept inside the program Brotli-compressed.
struct InterfaceFile {
  std::string_view name;        // relative to the build's root: "index.html", "assets/index-3f2a.js"
  std::string_view compressed;  // Brotli stream
  std::size_t size;             // bytes once decompressed
};

// Every embedded interface file, in name order.
std::span<const InterfaceFile> interface_files();

// The embedded file with exactly that relative name, or nullptr.
const InterfaceFile* find_interface_file(std::string_view name);
// The same in another table of files kept in name order.
const InterfaceFile* find_interface_file(std::span<const InterfaceFile> files, std::string_view name);

// The file's bytes as the build wrote them.
std::string decompress(const InterfaceFile& file);

}  // namespace veldmark
