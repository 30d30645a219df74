#include "shell/free_memory.h"

#include <malloc.h>

namespace veldmark {

void return_free_memory() { ::malloc_trim(0); }

}  // namespace veldmark
