/*
 * Cuts a name at its last dot, so "cup.old.vmsave" gives "cup.old", a view into the caller's
 * characters.
 */
#include "shell/saves_folder.h"

namespace veldmark {

std::optional<std::string_view> save_stem(std::string_view name) {
  const std::size_t dot = name.rfind('.');
  if (dot == std::string_view::npos || dot == 0 || name.substr(dot + 1) != "vmsave") return std::nullopt;
  return name.substr(0, dot);
}

}  // namespace veldmark
