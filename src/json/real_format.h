#pragma once

#include <string>

namespace veldmark::json {

// Appends the shortest decimal text that reads back to the same value, with
// ".0" after a whole value ("7.0", "6.5", "1e21", "1.5e-7"). A value that is
// not finite has no JSON form and is written as null.
void append_real(std::string& out, double value);
// The same for a 32-bit real, with the shortest text of the 32-bit value.
void append_f32(std::string& out, float value);

std::string format_real(double value);

}  // namespace veldmark::json
