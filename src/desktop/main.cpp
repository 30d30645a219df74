/*
 * Hands control to the desktop program and returns its exit code.
 */
#include "desktop/shell/run_app.h"

int main() {
  return veldmark::run_app();
}
