// Any file text: loading it must never crash, must answer a game or a
// sentence, and a game it accepts must save and load back equal. Loading it
// under an account too small for it must stop with a sentence too.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "memory/memory_account.h"
#include "save/save_loader.h"
#include "save/save_writer.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  {
    veldmark::MemoryAccount account(16 * size);
    const veldmark::ChargingTo charging(account);
    const auto stopped = veldmark::read_save_text(text);
    if (stopped && account.stopped()) std::abort();
  }
  auto game = veldmark::read_save_text(text);
  if (!game) return 0;
  auto saved = veldmark::write_save_text(*game, "fuzz");
  if (!saved) std::abort();
  auto again = veldmark::read_save_text(*saved);
  if (!again || !(*again == *game)) std::abort();
  return 0;
}
