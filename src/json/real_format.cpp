/*
 * Turns a double or a float into the shortest decimal text that reads back the same.
 * append_shortest settles non-finite values, the sign and zero, then takes the digits and the
 * exponent from std::to_chars; lay_out only places the point, so no digit is rounded here.
 */
#include "json/real_format.h"

#include <charconv>
#include <cmath>
#include <string_view>

namespace veldmark::json {

namespace {

// Lays out the significant digits of a value 0.d1d2... x 10^point; whole
// numbers of up to `max_plain` digits are written without an exponent.
void lay_out(std::string& out, std::string_view digits, int point, int max_plain) {
  const int length = static_cast<int>(digits.size());
  // 1200 arrives as digits "12" with point 4 and becomes "12", "00", ".0".
  if (point >= length && point <= max_plain) {
    out.append(digits);
    out.append(static_cast<std::size_t>(point - length), '0');
    out.append(".0");
  } else if (point > 0 && point <= max_plain) {
    out.append(digits.substr(0, static_cast<std::size_t>(point)));
    out.push_back('.');
    out.append(digits.substr(static_cast<std::size_t>(point)));
  } else if (point > -5 && point <= 0) {
    // 0.00001234 has point -4, so four zeros go before "1234"; 1.5e-7 has point -6 and falls to
    // the exponent form.
    out.append("0.");
    out.append(static_cast<std::size_t>(-point), '0');
    out.append(digits);
  } else {
    out.push_back(digits.front());
    if (length > 1) {
      out.push_back('.');
      out.append(digits.substr(1));
    }
    out.push_back('e');
    out.append(std::to_string(point - 1));
  }
}

template <class Real>
void append_shortest(std::string& out, Real value, int max_plain) {
  if (!std::isfinite(value)) {
    out.append("null");
    return;
  }
  if (std::signbit(value)) out.push_back('-');
  if (value == 0) {
    out.append("0.0");
    return;
  }
  // The shortest scientific form, "d.ddde-07": its digits without the point, and its exponent.
  char buffer[64];
  // std::fabs keeps the type of Real, so a float gets its own shortest digits and not the longer
  // ones of the double it would widen to.
  const char* const end = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value),
                                        std::chars_format::scientific).ptr;
  char digits[sizeof buffer];
  std::size_t length = 0;
  const char* at = buffer;
  for (; *at != 'e'; ++at) {
    if (*at != '.') digits[length++] = *at;
  }
  ++at;
  // std::from_chars takes a minus sign but no plus.
  if (*at == '+') ++at;
  int exponent = 0;
  std::from_chars(at, end, exponent);
  // Scientific form has its point after the first digit, lay_out before it, hence the one added:
  // "6.5e+00" gives digits "65" and point 1.
  lay_out(out, std::string_view(digits, length), exponent + 1, max_plain);
}

}  // namespace

void append_real(std::string& out, double value) { append_shortest(out, value, 16); }

void append_f32(std::string& out, float value) { append_shortest(out, value, 13); }

std::string format_real(double value) {
  std::string out;
  append_real(out, value);
  return out;
}

}  // namespace veldmark::json
