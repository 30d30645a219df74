#pragma once

// What a refusal's banner does to the control the mouse just pressed: the
// control stays where it stood, and the banner shows in sight and clear of it.

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "json/reader.h"

namespace veldmark {

// The last lines of a page script that has found the refusal's banner, as
// the variable `banner`, and drawn it: where the control that `pressed`
// finds stands now, the banner's text, whether it is in sight and whether it
// covers the control, as JSON.
inline std::string banner_beside_pressed(std::string_view pressed) {
  return R"(
    const cover = banner.getBoundingClientRect();
    const used = ()" + std::string(pressed) + R"().getBoundingClientRect();
    return JSON.stringify({
      text: banner.querySelector('span').textContent,
      top: used.top,
      shown: cover.top >= 0 && cover.bottom <= innerHeight,
      covers: used.top < cover.bottom && cover.top < used.bottom,
    });)";
}

// `before` holds where the control stood (`top`), `after` what
// banner_beside_pressed told once the banner showed.
inline void expect_pressed_kept_clear(const Json& before, const Json& after, std::string_view control) {
  EXPECT_EQ(after["top"], before["top"]) << control << " moved";
  EXPECT_EQ(after["shown"], true) << "the banner is out of sight";
  EXPECT_EQ(after["covers"], false) << "the banner covers " << control;
}

}  // namespace veldmark
