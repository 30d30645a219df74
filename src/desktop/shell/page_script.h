#pragma once

// Drives the page from the program's side: runs an async function body in
// the page, with `property` bound to the bridge's name, and waits for it on
// the GTK main loop. The window test and the bridge benchmark use it.

#include <webkit2/webkit2.h>

#include <chrono>
#include <expected>
#include <functional>
#include <string>
#include <string_view>

namespace veldmark {

// Iterates the GTK main loop until `done` holds; false when the time ran out.
bool run_loop_until(const std::function<bool()>& done, std::chrono::milliseconds limit);

// What the function returned, as a string, or the text of what it threw.
std::expected<std::string, std::string> run_in_page(WebKitWebView* view, std::string_view body,
                                                    std::string_view property,
                                                    std::chrono::milliseconds limit = std::chrono::seconds(60));

}  // namespace veldmark
