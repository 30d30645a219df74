// A trickling caller: its head, its body's bytes a second apart, the next
// head behind the last, while it reads whatever comes at full speed.
#include "trickling_caller.h"

#include <chrono>
#include <string_view>

#include <boost/asio/write.hpp>

#include "loopback_server.h"

namespace veldmark::bench::host {

// The header declares body_ before head_, and must go on doing so, as the head is built from the
// finished body's size.
TricklingCaller::TricklingCaller(asio::io_context& io, asio::ip::address_v4 source, tcp::endpoint server,
                                 Tally& tally)
    : socket_(io),
      next_byte_(io),
      source_(source),
      server_(server),
      tally_(tally),
      body_(rpc_body("get_state", "{}")),
      head_(rpc_head(body_.size())) {}

void TricklingCaller::start() {
  boost::system::error_code error;
  // A reconnect comes through here too, and a failed connect may leave its socket open, so each
  // attempt takes a fresh one.
  socket_ = tcp::socket(socket_.get_executor());
  socket_.open(tcp::v4(), error);
  if (!error) socket_.bind({source_, 0}, error);
  if (error) return;
  socket_.async_connect(server_, [self = shared_from_this()](boost::system::error_code connected) {
    if (connected) return self->start();
    asio::async_write(self->socket_, asio::buffer(self->head_), [self](boost::system::error_code sent, std::size_t) {
      if (sent) return;
      // placed_ outlives a reconnect, so in_place counts each caller once, however often it is
      // dropped.
      if (!std::exchange(self->placed_, true)) ++self->tally_.in_place;
      self->body_sent_ = 0;
      self->trickle();
      self->read();
    });
  });
}

// Each write's handler arms the next wait, so writes never overlap, and the one-second pause runs
// from the end of the last write.
void TricklingCaller::trickle() {
  next_byte_.expires_after(std::chrono::seconds(1));
  next_byte_.async_wait([self = shared_from_this()](boost::system::error_code waited) {
    if (waited || !self->socket_.is_open()) return;
    const bool last = self->body_sent_ + 1 == self->body_.size();
    // With a body of 30 bytes, the byte at index 29 goes out together with the next head, and the
    // count returns to 0, where that head's own body begins.
    const std::string bytes = self->body_.substr(self->body_sent_, 1) + (last ? self->head_ : std::string());
    self->body_sent_ = last ? 0 : self->body_sent_ + 1;
    // The write outlasts this handler, so its handler shares ownership of the bytes.
    auto sending = std::make_shared<std::string>(bytes);
    asio::async_write(self->socket_, asio::buffer(*sending),
                      [self, sending](boost::system::error_code sent, std::size_t) {
                        if (!sent) self->trickle();
                      });
  });
}

void TricklingCaller::read() {
  socket_.async_read_some(asio::buffer(discarded_),
                          [self = shared_from_this()](boost::system::error_code error, std::size_t bytes) {
                            if (!error) {
                              if (std::string_view(self->discarded_.data(), bytes).starts_with("HTTP/1.1 ")) {
                                ++self->tally_.replies_begun;
                              }
                              return self->read();
                            }
                            ++self->tally_.closed_by_server;
                            // The wait is cancelled before start replaces the socket, because its
                            // handler tests the same socket_ member and would find the new
                            // connection's socket open there.
                            self->next_byte_.cancel();
                            boost::system::error_code ignored;
                            self->socket_.close(ignored);
                            self->start();
                          });
}

}  // namespace veldmark::bench::host
