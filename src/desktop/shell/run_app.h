#pragma once

namespace veldmark {

// Builds the configuration, opens the window and runs the GTK main loop until
// the window closes. A failure before the window opens ends the process with
// status 101 and a line on the standard error stream.
int run_app();

}  // namespace veldmark
