#include "net/remote_server.h"

#include <fmt/format.h>

#include <system_error>
#include <thread>
#include <utility>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>

#include "net/http_connection.h"
#include "net/lan_address.h"
#include "shell/save_slots.h"

namespace veldmark {

namespace asio = boost::asio;
using asio::ip::tcp;

namespace {

constexpr int worker_count = 4;
// The only periodic wake-up: how soon the workers notice the stop flag.
constexpr std::chrono::milliseconds stop_poll{400};
// How long to wait before accepting again after a failed accept (out of
// descriptors, say), so that the failure does not spin a worker.
constexpr std::chrono::milliseconds accept_retry{50};

// The listening socket and the connections it accepted, shared by the four
// workers only: the last worker to leave releases it and with it the port.
class RemoteServer {
 public:
  RemoteServer(std::shared_ptr<ServerContext> context, std::shared_ptr<std::atomic<bool>> stop)
      : io_(worker_count),
        acceptor_(asio::make_strand(io_)),
        stop_watch_(acceptor_.get_executor()),
        retry_(acceptor_.get_executor()),
        context_(std::move(context)),
        stop_(std::move(stop)) {}

  // Binds every IPv4 interface at `port`; answers the port bound.
  std::expected<std::uint16_t, std::string> listen(std::uint16_t port) {
    const tcp::endpoint endpoint(asio::ip::address_v4::any(), port);
    boost::system::error_code error;
    acceptor_.open(endpoint.protocol(), error);
    if (!error) acceptor_.set_option(asio::socket_base::reuse_address(true), error);
    if (!error) acceptor_.bind(endpoint, error);
    if (!error) acceptor_.listen(asio::socket_base::max_listen_connections, error);
    const tcp::endpoint bound = error ? tcp::endpoint() : acceptor_.local_endpoint(error);
    if (error) return std::unexpected(io_error_text(error));
    return bound.port();
  }

  // Arms accepting and the stop watch; called before any worker runs.
  void start() {
    accept();
    watch_stop();
  }

  // The body of each worker. A request that failed outside the game lock
  // takes only its own connection down; the worker goes on serving.
  void run() {
    for (;;) {
      try {
        io_.run();
        return;
      } catch (...) {
      }
    }
  }

 private:
  void accept() {
    acceptor_.async_accept(asio::make_strand(io_),
                           [this](boost::system::error_code error, tcp::socket socket) {
                             on_accept(error, std::move(socket));
                           });
  }

  void on_accept(boost::system::error_code error, tcp::socket socket) {
    if (context_->stopping) return;
    if (error) {
      retry_.expires_after(accept_retry);
      retry_.async_wait([this](boost::system::error_code) {
        if (!context_->stopping) accept();
      });
      return;
    }
    auto connection = std::make_shared<HttpConnection>(std::move(socket), context_);
    std::erase_if(connections_, [](const auto& known) { return known.expired(); });
    connections_.push_back(connection);
    connection->start();
    accept();
  }

  void watch_stop() {
    stop_watch_.expires_after(stop_poll);
    stop_watch_.async_wait([this](boost::system::error_code) {
      if (!stop_->load()) return watch_stop();
      // With nothing left to wait for, the workers' run() returns.
      context_->stopping = true;
      boost::system::error_code ignored;
      acceptor_.cancel(ignored);
      retry_.cancel();
      for (const auto& known : connections_) {
        if (auto connection = known.lock()) connection->stop();
      }
      connections_.clear();
    });
  }

  // Declared first so that it is destroyed last, after every object that uses it.
  asio::io_context io_;
  tcp::acceptor acceptor_;
  asio::steady_timer stop_watch_;
  asio::steady_timer retry_;
  std::shared_ptr<ServerContext> context_;
  std::shared_ptr<std::atomic<bool>> stop_;
  // Touched only on the acceptor's strand.
  std::vector<std::weak_ptr<HttpConnection>> connections_;
};

void remote_worker_loop(std::shared_ptr<RemoteServer> server) { server->run(); }

std::vector<std::string> host_urls(std::uint16_t port, std::string_view lan_probe_target) {
  std::vector<std::string> urls;
  if (auto lan = find_lan_address(lan_probe_target)) urls.push_back(fmt::format("http://{}:{}", *lan, port));
  urls.push_back(fmt::format("http://localhost:{}", port));
  return urls;
}

}  // namespace

std::expected<HostHandle, std::string> start_remote_server(SharedGame game, std::filesystem::path saves_dir,
                                                           std::uint16_t port, std::string_view lan_probe_target,
                                                           ConnectionLimits limits) {
  auto context = std::make_shared<ServerContext>(std::move(game), std::move(saves_dir), limits);
  auto stop = std::make_shared<std::atomic<bool>>(false);
  auto server = std::make_shared<RemoteServer>(context, stop);
  auto bound = server->listen(port);
  if (!bound) return std::unexpected(std::move(bound.error()));
  server->start();
  for (int started = 0; started < worker_count; ++started) {
    try {
      std::thread(remote_worker_loop, server).detach();
    } catch (const std::system_error& failure) {
      // The workers already started leave at their next look at the flag.
      stop->store(true);
      return std::unexpected(io_error_text(failure.code()));
    }
  }
  return HostHandle{host_urls(*bound, lan_probe_target), std::move(stop), *bound};
}

}  // namespace veldmark
