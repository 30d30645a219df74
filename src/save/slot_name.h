#pragma once

#include <string>
#include <string_view>

namespace veldmark {

// The file-name form of a slot name: every character (not byte) other than
// an ASCII letter, an ASCII digit or '-' becomes one '_', so no slot name can
// reach outside the saves folder.
std::string sanitize_slot_name(std::string_view slot);

// The file name of a slot: the sanitised name followed by ".vmsave".
std::string save_file_name(std::string_view slot);

}  // namespace veldmark
