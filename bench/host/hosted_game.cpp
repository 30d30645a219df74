// The host_game child: started with pipes for its standard input and
// output, its port read from the first line it writes.
#include "hosted_game.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>

namespace veldmark::bench::host {

namespace {

// How long a stopping program may take to let its workers go before it is killed.
constexpr auto stop_patience = std::chrono::seconds(30);

// The first line the program writes, up to its newline.
std::string first_line(int output) {
  std::string line;
  char next = 0;
  while (::read(output, &next, 1) == 1 && next != '\n') line += next;
  return line;
}

}  // namespace

HostedGame::HostedGame(const std::filesystem::path& program, const std::filesystem::path& saves_dir) {
  int input[2];
  int output[2];
  if (::pipe(input) != 0) return;
  if (::pipe(output) != 0) {
    ::close(input[0]);
    ::close(input[1]);
    return;
  }
  pid_ = ::fork();
  if (pid_ == 0) {
    ::dup2(input[0], STDIN_FILENO);
    ::dup2(output[1], STDOUT_FILENO);
    for (int end : {input[0], input[1], output[0], output[1]}) ::close(end);
    ::execl(program.c_str(), program.c_str(), "0", saves_dir.c_str(), nullptr);
    ::_exit(127);
  }
  ::close(input[0]);
  ::close(output[1]);
  input_ = input[1];
  output_ = output[0];
  if (pid_ < 0) return;
  // The line is the server's URL, http://127.0.0.1:<port>.
  const std::string url = first_line(output_);
  const std::size_t colon = url.rfind(':');
  if (url.starts_with("http://") && colon != std::string::npos) {
    port_ = static_cast<std::uint16_t>(std::stoul(url.substr(colon + 1)));
  }
}

HostedGame::~HostedGame() {
  ::close(input_);
  if (pid_ > 0) {
    const auto give_up = std::chrono::steady_clock::now() + stop_patience;
    while (::waitpid(pid_, nullptr, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() > give_up) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
  }
  ::close(output_);
}

tcp::endpoint HostedGame::endpoint() const { return {net::asio::ip::address_v4::loopback(), port_}; }

double HostedGame::resident_bytes() const { return status_bytes("VmRSS:"); }

double HostedGame::peak_resident_bytes() const { return status_bytes("VmHWM:"); }

void HostedGame::forget_peak() const { std::ofstream("/proc/" + std::to_string(pid_) + "/clear_refs") << "5"; }

double HostedGame::status_bytes(std::string_view field) const {
  std::ifstream status("/proc/" + std::to_string(pid_) + "/status");
  for (std::string line; std::getline(status, line);) {
    if (line.starts_with(field)) return std::stod(line.substr(field.size())) * 1024;
  }
  return 0;
}

}  // namespace veldmark::bench::host
