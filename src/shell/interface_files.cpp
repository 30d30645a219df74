#include "shell/interface_files.h"

#include <brotli/decode.h>

#include <algorithm>
#include <cstdint>
#include <stdexcept>

namespace veldmark {

// interface_files() itself is generated from the interface build.

const InterfaceFile* find_interface_file(std::string_view name) { return find_interface_file(interface_files(), name); }

const InterfaceFile* find_interface_file(std::span<const InterfaceFile> files, std::string_view name) {
  auto found = std::lower_bound(files.begin(), files.end(), name,
                                [](const InterfaceFile& file, std::string_view key) { return file.name < key; });
  return found != files.end() && found->name == name ? &*found : nullptr;
}

std::string decompress(const InterfaceFile& file) {
  std::string bytes(file.size, '\0');
  std::size_t size = bytes.size();
  const auto result =
      BrotliDecoderDecompress(file.compressed.size(), reinterpret_cast<const std::uint8_t*>(file.compressed.data()),
                              &size, reinterpret_cast<std::uint8_t*>(bytes.data()));
  // The stream was made by our own build, so a mismatch is a broken build.
  if (result != BROTLI_DECODER_RESULT_SUCCESS || size != file.size) {
    throw std::logic_error("embedded interface file does not decompress: " + std::string(file.name));
  }
  return bytes;
}

}  // namespace veldmark
