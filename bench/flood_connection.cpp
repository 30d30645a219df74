// A flood's connection, from its connect to the answer that starts it again.
#include "flood_connection.h"

#include <string_view>

#include <boost/asio/write.hpp>
#include <boost/beast/core.hpp>

namespace veldmark::bench::net {

// Each pending handler holds a shared pointer to this object, so a shared_ptr must already own it.
// A failed connect or send starts over, while a failed open or bind returns with nothing pending.
void FloodConnection::start() {
  if (tally_.over) return;
  beast::error_code error;
  // After a failed connect the old socket is still open, and open() would refuse it; assigning a
  // new one closes it first.
  socket_ = tcp::socket(socket_.get_executor());
  socket_.open(tcp::v4(), error);
  if (!error) socket_.bind({source_, 0}, error);
  if (error) return;
  socket_.async_connect(server_, [self = shared_from_this()](beast::error_code connected) {
    if (connected) return self->start();
    asio::async_write(self->socket_, asio::buffer(self->request_), [self](beast::error_code sent, std::size_t) {
      if (sent) return self->start();
      ++self->tally_.sent;
      self->socket_.async_read_some(asio::buffer(self->answer_), [self](beast::error_code, std::size_t bytes) {
        if (std::string_view(self->answer_.data(), bytes).starts_with("HTTP/1.1 503")) ++self->tally_.refused;
        self->socket_.close();
        self->start();
      });
    });
  });
}

}  // namespace veldmark::bench::net
