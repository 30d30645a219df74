#pragma once

// Client addresses for tests of work that takes turns by asker, told apart
// by their last byte.

#include <cstdint>

#include "shell/asker.h"

namespace veldmark::testing_support {

inline Asker address_ending_in(std::uint8_t last) {
  Asker::Address address{};
  address.back() = last;
  return Asker::at(address);
}

}  // namespace veldmark::testing_support
