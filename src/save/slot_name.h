#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace veldmark {

inline constexpr std::string_view save_extension = ".vmsave";

// The most characters a slot's name can have: each becomes one byte of its
// file name, which the file system holds to 255 bytes with the extension.
inline constexpr std::size_t slot_name_chars_limit = 255 - save_extension.size();

// The file-name form of a slot name: every character (not byte) other than
// an ASCII letter, an ASCII digit or '-' becomes one '_', so no slot name can
// reach outside the saves folder.
std::string sanitize_slot_name(std::string_view slot);

// The file name of a slot: the sanitised name followed by ".vmsave".
std::string save_file_name(std::string_view slot);

}  // namespace veldmark
