#pragma once

// Files under a save's name that no save of the game makes, each shaped so
// that reading it costs as much as its bytes can make it: a sound save's
// metadata around a payload of many members, many texts or long escapes
// that fills the file to a given size. For the benchmarks that load them
// beside a real save of the same size.

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

namespace veldmark::bench {

struct CraftedSave {
  std::string_view name;
  // What the file holds, as the benchmarks print it.
  std::string_view holds;
  // The file, made from a real save's text, at most `bytes` long.
  std::string (*make)(std::string_view real_save, std::size_t bytes);
  // How loading the file must begin its refusal, so that a benchmark times
  // the reading it means to.
  std::string_view refusal;
};

std::span<const CraftedSave> crafted_saves();

}  // namespace veldmark::bench
