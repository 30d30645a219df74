#include "rules/kept_text.h"

#include <algorithm>

#include <fmt/format.h>

#include "json/utf8.h"

namespace veldmark {

std::expected<void, std::string> check_kept_text(std::string_view what, std::string_view text) {
  // Counting stops one past the limit, so a text of any length costs no more.
  std::size_t characters = 0;
  while (!text.empty() && characters <= kept_text_limit) {
    text.remove_prefix(std::max<std::size_t>(json::utf8_sequence_length(text), 1));
    ++characters;
  }
  if (characters <= kept_text_limit) return {};
  return std::unexpected(fmt::format("The {} is too long — keep it to {} characters.", what, kept_text_limit));
}

}  // namespace veldmark
