/*
 * Decides whether the web process should paint on the processor, asking the environment first and
 * GL second. The GL question needs a throwaway window and context, so it is put only when neither
 * environment variable has settled the matter.
 */
#include "desktop/shell/page_painting.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <array>
#include <string>
#include <string_view>

namespace veldmark {

namespace {

bool software_forced() {
  const char* forced = g_getenv("LIBGL_ALWAYS_SOFTWARE");
  // Unset, empty, "0" and "false" in any letter case all count as not forced; "1" or "yes" forces.
  return forced != nullptr && *forced != '\0' && g_strcmp0(forced, "0") != 0 &&
         g_ascii_strcasecmp(forced, "false") != 0;
}

bool is_software_renderer(std::string_view renderer) {
  constexpr std::array software = {"llvmpipe", "softpipe", "software rasterizer", "swrast"};
  // Lower-casing lets "Software Rasterizer" match its entry, and the substring search accepts a
  // name with further details around it.
  std::string lower(renderer);
  std::ranges::transform(lower, lower.begin(), [](char letter) { return g_ascii_tolower(letter); });
  return std::ranges::any_of(software, [&](std::string_view name) { return lower.find(name) != std::string::npos; });
}

// The renderer's name as GL gives it for a context on a hidden window of the
// display; empty when the display offers no GL.
std::string gl_renderer(GdkDisplay* display) {
  GdkWindowAttr attributes{};
  attributes.window_type = GDK_WINDOW_TOPLEVEL;
  attributes.wclass = GDK_INPUT_OUTPUT;
  attributes.width = 1;
  attributes.height = 1;
  GdkWindow* root = gdk_screen_get_root_window(gdk_display_get_default_screen(display));
  GdkWindow* probe = gdk_window_new(root, &attributes, 0);
  std::string renderer;
  GdkGLContext* context = gdk_window_create_gl_context(probe, nullptr);
  if (context != nullptr && gdk_gl_context_realize(context, nullptr)) {
    gdk_gl_context_make_current(context);
    // glGetString needs the context to be current, so the name is copied before the context is
    // cleared.
    if (const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER))) renderer = name;
    gdk_gl_context_clear_current();
  }
  if (context != nullptr) g_object_unref(context);
  gdk_window_destroy(probe);
  return renderer;
}

}  // namespace

bool draws_gl_in_software(GdkDisplay* display) {
  if (software_forced()) return true;
  const std::string renderer = gl_renderer(display);
  // An empty name, left by any failed step of the probe, counts as not software, so the variable
  // stays unset.
  return !renderer.empty() && is_software_renderer(renderer);
}

void choose_page_painting(GdkDisplay* display) {
  // Any value already there, even "0" or an empty one, stands and also spares the GL probe.
  if (g_getenv(cpu_painting_variable) != nullptr || !draws_gl_in_software(display)) return;
  g_setenv(cpu_painting_variable, "1", FALSE);
}

}  // namespace veldmark
