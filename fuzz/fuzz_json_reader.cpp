// Any bytes: the reader must answer a value or an error, never crash or
// recurse without bound, and what it reads must write and read back equal.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "json/reader.h"
#include "json/writer.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  auto value = veldmark::json::parse(text);
  if (!value) return 0;
  auto written = veldmark::json::write_compact(*value);
  if (!written) std::abort();
  auto again = veldmark::json::parse(*written);
  if (!again || *again != *value) std::abort();
  return 0;
}
