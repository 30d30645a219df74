#pragma once

namespace veldmark {

// What every program that hosts the game does before anything else, so that
// the desktop program and the host without a window hold memory alike.
void start_program();

}  // namespace veldmark
