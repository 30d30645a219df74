// A paced reader, from its connect to the last byte it reads.
#include "paced_reader.h"

#include <algorithm>
#include <chrono>
#include <string_view>
#include <utility>

#include <boost/asio/write.hpp>
#include <boost/beast/core.hpp>

namespace veldmark::bench::net {

PacedReader::PacedReader(asio::io_context& io, std::string request, std::size_t bytes_per_second, Tally& tally)
    : socket_(io),
      pace_(io),
      request_(std::move(request)),
      chunk_(std::max<std::size_t>(bytes_per_second / 10, 1)),
      reads_(bytes_per_second > 0),
      tally_(tally) {}

void PacedReader::start(asio::ip::address_v4 source, tcp::endpoint server) {
  beast::error_code error;
  socket_.open(tcp::v4(), error);
  if (!error) socket_.set_option(asio::socket_base::receive_buffer_size(16 * 1024), error);
  if (!error) socket_.bind({source, 0}, error);
  if (error) return;
  // The server may keep a client past its cap waiting in the system's
  // queue, so no reader waits for its connect before the next asks.
  socket_.async_connect(server, [self = shared_from_this()](beast::error_code connected) {
    if (connected) return;
    asio::async_write(self->socket_, asio::buffer(self->request_), [self](beast::error_code sent, std::size_t) {
      if (sent) return;
      ++self->tally_.sent;
      if (self->reads_) return self->read();
      beast::error_code ignored;
      self->socket_.shutdown(tcp::socket::shutdown_send, ignored);
    });
  });
}

void PacedReader::read() {
  const auto paced = Clock::now() + std::chrono::milliseconds(100);
  auto self = shared_from_this();
  socket_.async_read_some(asio::buffer(chunk_), [self, paced](beast::error_code error, std::size_t bytes) {
    self->take_status(bytes);
    if (error) return;
    self->pace_.expires_at(paced);
    self->pace_.async_wait([self](beast::error_code waited) {
      if (!waited) self->read();
    });
  });
}

void PacedReader::take_status(std::size_t bytes) {
  constexpr std::string_view ok = "HTTP/1.1 200";
  if (status_.size() >= ok.size()) return;
  status_.append(chunk_.data(), std::min(bytes, ok.size() - status_.size()));
  if (status_.size() == ok.size()) ++(status_ == ok ? tally_.answered : tally_.refused);
}

}  // namespace veldmark::bench::net
