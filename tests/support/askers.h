#pragma once

// Client addresses for tests of work that takes turns by asker, told apart
// by their last bytes.

#include <cstddef>
#include <cstdint>

#include "shell/asker.h"

namespace veldmark::testing_support {

inline Asker address_ending_in(std::uint8_t last) {
  Asker::Address address{};
  address.back() = last;
  return Asker::at(address);
}

inline Asker address_numbered(std::uint32_t number) {
  Asker::Address address{};
  for (std::size_t byte = 0; byte < 4; ++byte) {
    address[address.size() - 1 - byte] = static_cast<std::uint8_t>(number >> (8 * byte));
  }
  return Asker::at(address);
}

}  // namespace veldmark::testing_support
