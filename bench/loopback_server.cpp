/*
 * Starts the remote server over its own copy of a game, and builds the requests and raw text that
 * are sent to it. The constructor fills a shared game, starts the server on it and keeps the
 * handle, through which the destructor later stops it.
 */
#include "loopback_server.h"

#include <optional>
#include <utility>

#include "shell/shared_game.h"

namespace veldmark::bench {

BenchServer::BenchServer(const GameState& game, const std::filesystem::path& saves_dir) {
  SharedGame shared = make_shared_game();
  shared->with([&](std::optional<GameState>& slot) { slot = game; });
  // Port 0 lets the system pick a free port, which endpoint() reads from the handle. After a
  // failed start the handle stays as it was first made.
  auto started = start_remote_server(shared, saves_dir, 0, "127.0.0.1");
  if (started) handle_ = std::move(*started);
}

BenchServer::~BenchServer() {
  // None of the workers may outlive the program.
  if (handle_.stop) stop_and_wait(handle_);
}

boost::asio::ip::tcp::endpoint BenchServer::endpoint() const {
  return {boost::asio::ip::address_v4::loopback(), handle_.port};
}

boost::beast::http::request<boost::beast::http::string_body> loopback_request(boost::beast::http::verb method,
                                                                              std::string_view target,
                                                                              std::string body) {
  boost::beast::http::request<boost::beast::http::string_body> request{method, target, 11};
  request.set(boost::beast::http::field::host, "127.0.0.1");
  request.body() = std::move(body);
  // Comes after the body is set, because it derives Content-Length from it.
  request.prepare_payload();
  return request;
}

std::string rpc_body(std::string_view command, std::string_view args) {
  // Nothing is escaped, so args must already be valid JSON: get_state with {} gives
  // {"command":"get_state","args":{}}.
  return std::string(R"({"command":")") + std::string(command) + R"(","args":)" + std::string(args) + "}";
}

std::string rpc_head(std::size_t length) {
  return "POST /rpc HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: " + std::to_string(length) + "\r\n\r\n";
}

std::string tactics_args(std::uint64_t team_id, int pressing) {
  return R"({"team_id":)" + std::to_string(team_id) + R"(,"tactics":{"formation":"4-4-2","mentality":"balanced",)" +
         R"("pressing":)" + std::to_string(pressing) + R"(,"defensive_line":50,"tempo":50,"width":50})";
}

}  // namespace veldmark::bench
