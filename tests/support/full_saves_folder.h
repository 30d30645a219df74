#pragma once

// A saves folder filled with slots, and the sentence that refuses a save
// under a new slot once the folder holds as many as it keeps.

#include <gtest/gtest.h>

#include <cstddef>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

namespace veldmark::testing_support {

inline constexpr std::string_view full_saves_folder_refusal =
    "The saves folder is full — it keeps 500 saved games. Save over one of them, or delete a save file from the "
    "folder, to make room.";

// The slot of the filler file of that index.
inline std::string filler_slot(std::size_t index) { return "kept_" + std::to_string(index); }

// Puts the empty files of the slots "kept_0" to "kept_{count - 1}" into the
// folder, making it first. Empty files do, since the folder counts its
// slots by their file names alone.
inline void fill_saves_folder(const std::filesystem::path& saves, std::size_t count) {
  std::filesystem::create_directories(saves);
  for (std::size_t index = 0; index < count; ++index) {
    const std::filesystem::path file = saves / (filler_slot(index) + ".vmsave");
    EXPECT_TRUE(std::ofstream(file).good()) << file;
  }
}

}  // namespace veldmark::testing_support
