// Closing the window while the program is busy: its own page keeps bridge
// calls in flight, and clients keep calling "/rpc" of the game it hosts.
// Every run must end with status 0 and, in the sanitizer build, no report.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <charconv>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "net/http_test_client.h"
#include "support/temp_folder.h"
#include "window/page_waits.h"

extern char** environ;

namespace veldmark {
namespace {

using namespace net_testing;
using namespace std::chrono_literals;

constexpr int runs = 20;
constexpr int runs_at_once = 4;
constexpr int clients = 2;

// One run of the busy program (tests/window/closing), its standard input
// and output piped to the test, its errors kept in a file.
class ClosingRun {
 public:
  explicit ClosingRun(const std::filesystem::path& folder) : errors_path_(folder / "errors.txt") {
    int input[2];
    int output[2];
    if (pipe2(input, O_CLOEXEC) != 0 || pipe2(output, O_CLOEXEC) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, input[0], 0);
    posix_spawn_file_actions_adddup2(&actions, output[1], 1);
    posix_spawn_file_actions_addopen(&actions, 2, errors_path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // Its saves go to a folder of this run's own.
    const std::string data_home = "XDG_DATA_HOME=" + folder.string();
    std::vector<char*> environment;
    for (char** entry = environ; *entry != nullptr; ++entry) {
      if (!std::string_view(*entry).starts_with("XDG_DATA_HOME=")) environment.push_back(*entry);
    }
    environment.push_back(const_cast<char*>(data_home.c_str()));
    environment.push_back(nullptr);
    char* arguments[] = {const_cast<char*>(VELDMARK_WINDOW_CLOSING), nullptr};
    if (posix_spawn(&pid_, VELDMARK_WINDOW_CLOSING, &actions, nullptr, arguments, environment.data()) != 0) pid_ = 0;
    posix_spawn_file_actions_destroy(&actions);
    close(input[0]);
    close(output[1]);
    input_ = input[1];
    output_ = output[0];
  }
  ClosingRun(const ClosingRun&) = delete;
  ClosingRun& operator=(const ClosingRun&) = delete;
  ~ClosingRun() {
    if (pid_ != 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (input_ >= 0) close(input_);
    if (output_ >= 0) close(output_);
  }

  bool started() const { return pid_ != 0; }

  // The first line the program wrote, without its end.
  std::optional<std::string> first_line(std::chrono::milliseconds limit) {
    std::string line;
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      pollfd ready{output_, POLLIN, 0};
      if (left.count() <= 0 || poll(&ready, 1, static_cast<int>(left.count())) <= 0) return std::nullopt;
      char byte;
      if (read(output_, &byte, 1) != 1) return std::nullopt;
      if (byte == '\n') return line;
      line += byte;
    }
  }

  void close_window() { (void)!write(input_, "\n", 1); }

  // The exit status; nothing when the program did not end in time, or was killed.
  std::optional<int> wait(std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    int status = 0;
    while (waitpid(pid_, &status, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() > deadline) return std::nullopt;
      std::this_thread::sleep_for(10ms);
    }
    pid_ = 0;
    if (!WIFEXITED(status)) return std::nullopt;
    return WEXITSTATUS(status);
  }

  std::string errors() const {
    std::ifstream file(errors_path_);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  }

 private:
  std::filesystem::path errors_path_;
  pid_t pid_ = 0;
  int input_ = -1;
  int output_ = -1;
};

// Clients that call get_state over and over, each on a connection of its
// own, reconnecting when one fails, until told to stop.
class RpcCallers {
 public:
  explicit RpcCallers(std::uint16_t port) {
    for (int i = 0; i < clients; ++i) {
      threads_.emplace_back([this, port] {
        std::optional<HttpTestClient> connection;
        while (!stop_) {
          if (!connection || !connection->connected()) connection.emplace(port);
          Response response;
          if (connection->round_trip(rpc_request(R"({"command":"get_state"})"), response)) {
            connection.reset();
            std::this_thread::sleep_for(5ms);
            continue;
          }
          if (response.result() == http::status::ok) ++answered_;
        }
      });
    }
  }
  ~RpcCallers() {
    stop_ = true;
    for (auto& thread : threads_) thread.join();
  }

  int answered() const { return answered_; }

 private:
  std::atomic<bool> stop_{false};
  std::atomic<int> answered_{0};
  std::vector<std::thread> threads_;
};

bool has_sanitizer_report(const std::string& errors) {
  return errors.find("Sanitizer") != std::string::npos || errors.find("runtime error") != std::string::npos;
}

// One run: the program gets busy, its window is closed, and it must end cleanly.
void close_while_busy(int run) {
  SCOPED_TRACE("run " + std::to_string(run));
  testing_support::TempFolder folder;
  ClosingRun program(folder.path());
  ASSERT_TRUE(program.started());
  const auto line = program.first_line(page_wait);
  ASSERT_TRUE(line.has_value()) << program.errors();
  std::uint16_t port = 0;
  const auto parsed = std::from_chars(line->data(), line->data() + line->size(), port);
  ASSERT_TRUE(parsed.ec == std::errc{} && port != 0) << *line << "\n" << program.errors();

  std::optional<int> status;
  {
    RpcCallers callers(port);
    const auto deadline = std::chrono::steady_clock::now() + page_wait;
    while (callers.answered() < 2 * clients && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(5ms);
    }
    ASSERT_GE(callers.answered(), 2 * clients) << "the hosted game did not answer";
    // The close lands at a different point of the calls in each run.
    std::this_thread::sleep_for(std::chrono::milliseconds(run % 5 * 15));
    program.close_window();
    status = program.wait(page_wait);
  }
  const std::string errors = program.errors();
  EXPECT_EQ(status, 0) << errors;
  EXPECT_FALSE(has_sanitizer_report(errors)) << errors;
}

TEST(ClosingTheWindow, EndsCleanlyWhileCallsAreInFlight) {
  if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no display to open the window on";
  // A few runs at once, each with its own program, port and clients, so
  // that all of them take little more than the start of one window each.
  for (int first = 0; first < runs; first += runs_at_once) {
    std::vector<std::thread> batch;
    for (int run = first; run < first + runs_at_once; ++run) batch.emplace_back(close_while_busy, run);
    for (auto& thread : batch) thread.join();
  }
}

}  // namespace
}  // namespace veldmark
