#pragma once

// The remote server on a free loopback port over a copy of a game, and the
// requests a client sends it, for the benchmarks that time it from outside.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/http.hpp>

#include "net/remote_server.h"
#include "state/game_state.h"

namespace veldmark::bench {

// Stopped, every worker gone, when the benchmark is done with it.
class BenchServer {
 public:
  explicit BenchServer(const GameState& game,
                       const std::filesystem::path& saves_dir = std::filesystem::temp_directory_path());
  ~BenchServer();
  BenchServer(const BenchServer&) = delete;
  BenchServer& operator=(const BenchServer&) = delete;

  bool running() const { return handle_.stop != nullptr; }
  boost::asio::ip::tcp::endpoint endpoint() const;

 private:
  HostHandle handle_;
};

boost::beast::http::request<boost::beast::http::string_body> loopback_request(boost::beast::http::verb method,
                                                                              std::string_view target,
                                                                              std::string body);

// The "/rpc" body that calls `command` with `args`, a JSON object.
std::string rpc_body(std::string_view command, std::string_view args);

// The "/rpc" head of a body of `length` bytes.
std::string rpc_head(std::size_t length);

// The arguments of set_tactics for the team, without the closing brace, so
// that more may follow: a pressing of each caller's own gives each a game
// view of its own.
std::string tactics_args(std::uint64_t team_id, int pressing);

}  // namespace veldmark::bench
