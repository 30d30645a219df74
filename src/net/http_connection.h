#pragma once

// One client connection of the remote server: it reads requests one after
// another within their deadlines, answers each, and closes when the client
// goes, a deadline passes, or the server stops.

#include <array>
#include <atomic>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include "net/http_routes.h"
#include "net/remote_server.h"

namespace veldmark {

// What every connection of one server shares.
struct ServerContext {
  SharedGame game;
  std::filesystem::path saves_dir;
  ConnectionLimits limits;
  // This machine's host name, which a "/rpc" call's Host may name.
  std::string machine_name;
  // Set once the workers have noticed the stop flag.
  std::atomic<bool> stopping{false};
};

class HttpConnection : public std::enable_shared_from_this<HttpConnection> {
 public:
  HttpConnection(boost::asio::ip::tcp::socket socket, std::shared_ptr<ServerContext> context);

  // Starts reading the first request.
  void start();
  // The server is stopping: a connection between requests, or still
  // receiving one, closes now; one that is answering closes after its reply.
  void stop();
  // Closes the connection if it is waiting for a request to begin, to make
  // room for a new client; false when it was busy with one.
  bool close_if_idle();

 private:
  enum class Phase { receiving, answering, closing };
  enum class After { next_request, close };

  void read_head();
  void on_head(boost::beast::error_code error, std::size_t);
  void read_body();
  void on_body(boost::beast::error_code error, std::size_t);
  void answer();
  void send(HttpResponse response, After after);
  void on_sent(After after, boost::beast::error_code error, std::size_t);
  void close_gracefully();
  void discard_until_closed();
  void close();

  boost::beast::tcp_stream stream_;
  boost::beast::flat_buffer buffer_;
  std::optional<http::request_parser<http::string_body>> parser_;
  HttpResponse response_;
  std::shared_ptr<ServerContext> context_;
  Phase phase_ = Phase::receiving;
  // Waiting for a request head; read from the acceptor's strand too.
  std::atomic<bool> idle_{false};
  std::array<char, 4096> discarded_{};
};

}  // namespace veldmark
