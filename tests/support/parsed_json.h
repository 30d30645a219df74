#pragma once

#include <gtest/gtest.h>

#include <string_view>

#include "json/reader.h"
#include "state/codec.h"

namespace veldmark::testing_support {

// The value of a JSON text that a test writes out; a text that does not read fails the test.
inline Json parse(std::string_view text) {
  auto value = json::parse(text);
  EXPECT_TRUE(value.has_value()) << text;
  return value ? *value : Json();
}

}  // namespace veldmark::testing_support
