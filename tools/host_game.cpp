// Hosts one new game slot over HTTP with no window, as `start_host` does from
// the desktop window, so that the interface's end-to-end tests can drive the
// real game from a browser:
//
//   host_game <port> <saves folder>
//
// Port 0 lets the system choose. The first line written is the loopback
// address the server answers on; the server runs until standard input closes.

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <string>
#include <string_view>
#include <system_error>

#include "net/remote_server.h"

namespace {

bool parse_port(std::string_view text, std::uint16_t& port) {
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), port);
  return error == std::errc{} && end == text.data() + text.size();
}

}  // namespace

int main(int argc, char** argv) {
  std::uint16_t port = 0;
  if (argc != 3 || !parse_port(argv[1], port)) {
    std::fprintf(stderr, "usage: host_game <port> <saves folder>\n");
    return 2;
  }
  std::error_code ignored;
  std::filesystem::create_directories(argv[2], ignored);

  // A loopback probe target keeps the address list to this machine.
  auto host = veldmark::start_remote_server(veldmark::make_shared_game(), argv[2], port, "127.0.0.1");
  if (!host) {
    std::fprintf(stderr, "%s\n", host.error().c_str());
    return 1;
  }
  std::printf("http://127.0.0.1:%u\n", static_cast<unsigned>(host->port));
  std::fflush(stdout);

  for (std::string line; std::getline(std::cin, line);) {
  }
  // The workers are detached: they must have left before the process tears
  // down what they use.
  if (!veldmark::stop_and_wait(*host)) {
    std::fprintf(stderr, "the server's workers did not stop\n");
    return 1;
  }
  return 0;
}
