/*
 * Builds a slot's file name one character at a time, then adds the extension.
 */
#include "save/slot_name.h"

#include <algorithm>

#include "json/utf8.h"

namespace veldmark {

namespace {

bool kept_in_file_name(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-';
}

}  // namespace

std::string sanitize_slot_name(std::string_view slot) {
  std::string name;
  name.reserve(slot.size());
  while (!slot.empty()) {
    // A malformed byte counts as one character of its own.
    std::size_t length = std::max<std::size_t>(json::utf8_sequence_length(slot), 1);
    // Only a one-byte character can be kept: "Ab é" gives "Ab__", the two-byte é becoming a single
    // '_' like the space.
    name.push_back(length == 1 && kept_in_file_name(slot.front()) ? slot.front() : '_');
    slot.remove_prefix(length);
  }
  return name;
}

std::string save_file_name(std::string_view slot) { return sanitize_slot_name(slot).append(save_extension); }

}  // namespace veldmark
