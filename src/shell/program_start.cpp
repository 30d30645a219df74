/*
 * Reduces program start to a single call, keeping no state.
 */
#include "shell/program_start.h"

#include "shell/free_memory.h"

namespace veldmark {

void start_program() { keep_large_blocks_apart(); }

}  // namespace veldmark
