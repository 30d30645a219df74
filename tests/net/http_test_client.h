#pragma once

// A real HTTP client for the server tests, talking to 127.0.0.1 only. Every
// operation has a deadline, so a server that stops answering fails a test
// instead of hanging it.

#include <sys/socket.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

namespace veldmark::net_testing {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;

using Request = http::request<http::string_body>;
using Response = http::response<http::string_body>;

inline constexpr std::chrono::seconds client_deadline{10};

inline tcp::endpoint loopback(std::uint16_t port) { return {asio::ip::address_v4::loopback(), port}; }

class HttpTestClient {
 public:
  explicit HttpTestClient(std::uint16_t port) : HttpTestClient(port, unconnected) { connect(); }

  // A client whose socket is opened now and connected later, for one that
  // must hold its descriptor before the process runs out of them.
  struct Unconnected {};
  static constexpr Unconnected unconnected{};
  HttpTestClient(std::uint16_t port, Unconnected) : port_(port), stream_(io_) {
    stream_.socket().open(tcp::v4(), error_);
  }

  // A client connected from `source`, one of the loopback addresses: Linux
  // answers the whole of 127/8 on loopback.
  HttpTestClient(std::uint16_t port, asio::ip::address_v4 source) : HttpTestClient(port, unconnected) {
    if (!error_) stream_.socket().bind({source, 0}, error_);
    if (!error_) connect();
  }

  void connect() {
    stream_.expires_after(client_deadline);
    stream_.async_connect(loopback(port_), [this](beast::error_code error) { error_ = error; });
    run();
  }

  bool connected() const { return !error_; }
  // The address and port of this side of the connection.
  tcp::endpoint local_endpoint() const {
    beast::error_code ignored;
    return stream_.socket().local_endpoint(ignored);
  }
  beast::error_code error() const { return error_; }

  // Sends one request on this connection and reads its reply.
  beast::error_code round_trip(Request request, Response& response) {
    if (send(std::move(request))) return error_;
    return read(response);
  }

  // Sends one request on this connection, naming the server as a browser does.
  beast::error_code send(Request request) {
    request.set(http::field::host, "127.0.0.1:" + std::to_string(port_));
    request.prepare_payload();
    return write(request);
  }

  beast::error_code write(const Request& request) {
    stream_.expires_after(client_deadline);
    http::async_write(stream_, request, [this](beast::error_code error, std::size_t) { error_ = error; });
    run();
    return error_;
  }

  beast::error_code write_raw(std::string_view bytes) {
    stream_.expires_after(client_deadline);
    asio::async_write(stream_, asio::buffer(bytes), [this](beast::error_code error, std::size_t) { error_ = error; });
    run();
    return error_;
  }

  beast::error_code read(Response& response) {
    response = {};
    stream_.expires_after(client_deadline);
    http::async_read(stream_, buffer_, response, [this](beast::error_code error, std::size_t) { error_ = error; });
    run();
    return error_;
  }

  // Reads the reply to a HEAD request, which carries no content whatever length it tells.
  beast::error_code read_reply_to_head(Response& response) {
    http::response_parser<http::string_body> parser;
    parser.skip(true);
    stream_.expires_after(client_deadline);
    http::async_read(stream_, buffer_, parser, [this](beast::error_code error, std::size_t) { error_ = error; });
    run();
    response = parser.release();
    return error_;
  }

  // Reads until the server closes the connection: what it sent beyond the
  // replies read so far, or nothing when it did not close in time.
  std::optional<std::string> rest_until_closed() {
    std::string rest = beast::buffers_to_string(buffer_.data());
    buffer_.clear();
    char byte;
    stream_.expires_after(client_deadline);
    beast::error_code error;
    for (;;) {
      stream_.async_read_some(asio::buffer(&byte, 1), [&](beast::error_code read, std::size_t) { error = read; });
      run();
      if (error) break;
      rest += byte;
    }
    if (error == beast::error::timeout) return std::nullopt;
    return rest;
  }

  // Reads until the server closes the connection; true when it did so in time.
  bool closed_by_server() { return rest_until_closed().has_value(); }

  // Whether the server has closed the connection by now, waiting for nothing.
  bool closed_already() {
    char byte;
    const auto peeked = ::recv(stream_.socket().native_handle(), &byte, 1, MSG_PEEK | MSG_DONTWAIT);
    return peeked == 0 || (peeked < 0 && errno != EAGAIN && errno != EWOULDBLOCK);
  }

  void close() { stream_.close(); }

  // Ends this side's sending, as a client does that has sent all it will
  // and waits for the answer.
  beast::error_code shut_down_sending() {
    stream_.socket().shutdown(tcp::socket::shutdown_send, error_);
    return error_;
  }

  // Closes with a reset, as a client does that leaves without reading.
  void reset() {
    stream_.socket().set_option(asio::socket_base::linger(true, 0), error_);
    stream_.close();
  }

 private:
  void run() {
    io_.restart();
    io_.run();
  }

  std::uint16_t port_;
  asio::io_context io_;
  beast::tcp_stream stream_;
  beast::flat_buffer buffer_;
  beast::error_code error_;
};

inline Request make_request(http::verb method, std::string_view target, std::string body = {}) {
  Request request{method, target, 11};
  request.body() = std::move(body);
  return request;
}

inline Request rpc_request(std::string body) {
  Request request = make_request(http::verb::post, "/rpc", std::move(body));
  request.set(http::field::content_type, "application/json");
  return request;
}

// Whether a request failed because the server had closed the connection
// before any of its reply came, as a kept-alive connection shows when the
// server's idle deadline passed just as the request went out.
inline bool closed_before_answering(beast::error_code error) {
  return error == http::error::end_of_stream || error == asio::error::connection_reset ||
         error == asio::error::broken_pipe;
}

// A client that keeps its connection as a browser does: requests go one
// after another on a kept-alive connection, and one that finds it closed
// before answering goes once more on a new connection. A failure on a new
// connection, a refusal say, stands.
class BrowserClient {
 public:
  explicit BrowserClient(std::uint16_t port) : port_(port) {}

  beast::error_code round_trip(const Request& request, Response& response) {
    const bool kept_alive = connection_.has_value();
    beast::error_code error = on_a_connection(request, response);
    if (kept_alive && closed_before_answering(error)) {
      connection_.reset();
      error = on_a_connection(request, response);
    }
    if (error) connection_.reset();
    return error;
  }

 private:
  beast::error_code on_a_connection(const Request& request, Response& response) {
    if (!connection_) connection_.emplace(port_);
    if (!connection_->connected()) return connection_->error();
    return connection_->round_trip(request, response);
  }

  std::uint16_t port_;
  std::optional<HttpTestClient> connection_;
};

// One request on a connection of its own; an empty response with status 0
// when it failed.
inline Response fetch(std::uint16_t port, Request request) {
  HttpTestClient client(port);
  Response response;
  if (!client.connected() || client.round_trip(std::move(request), response)) return Response{};
  return response;
}

}  // namespace veldmark::net_testing
