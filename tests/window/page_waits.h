#pragma once

#include <chrono>
#include <string>

namespace veldmark {

// How long a window test waits for the window, its page or the page's
// processes to show what it expects. The faults these waits guard against
// show nothing at all, so the bound sits far above what a busy machine takes.
inline constexpr std::chrono::seconds page_wait{120};

// The same in milliseconds, for the page's own scripts.
inline std::string page_wait_in_script() { return std::to_string(std::chrono::milliseconds(page_wait).count()); }

}  // namespace veldmark
