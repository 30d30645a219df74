#include "desktop/shell/run_app.h"
#include "shell/program_start.h"

int main() {
  veldmark::start_program();
  return veldmark::run_app();
}
