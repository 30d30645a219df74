#include "desktop/shell/run_app.h"
#include "shell/free_memory.h"

int main() {
  veldmark::keep_large_blocks_apart();
  return veldmark::run_app();
}
