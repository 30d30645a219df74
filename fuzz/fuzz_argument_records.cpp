// Any JSON text as the argument of new_game and set_tactics: both readers
// must answer a record or a non-empty sentence and never crash, and only an
// object or an array can give a record.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "json/reader.h"
#include "shell/argument_records.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  auto value = veldmark::json::parse(text);
  if (!value) return 0;
  auto options = veldmark::read_new_game_options(*value);
  if (!options && options.error().empty()) std::abort();
  auto tactics = veldmark::read_tactics_input(*value);
  if (!tactics && tactics.error().empty()) std::abort();
  // A record is read only from an object or an array.
  if ((options || tactics) && !value->is_object() && !value->is_array()) std::abort();
  return 0;
}
