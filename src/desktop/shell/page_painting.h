#pragma once

// How the page's web process paints: on the processor where the display
// draws GL in software, since Mesa's software GL can crash the page's
// painting threads (as it does under Xvfb).

#include <gtk/gtk.h>

namespace veldmark {

// The environment variable that makes WebKit paint on the processor.
inline constexpr const char* cpu_painting_variable = "WEBKIT_SKIA_ENABLE_CPU_RENDERING";

// True when GL on `display` is drawn in software: Mesa is told to, or the
// renderer it names is one of its software ones.
bool draws_gl_in_software(GdkDisplay* display);

// Sets the variable where the display draws GL in software, unless the user
// has set it already. Must run before the first web process starts, which
// inherits the environment.
void choose_page_painting(GdkDisplay* display);

}  // namespace veldmark
