// A single call, from its connect to the server's close.
#include "single_call.h"

#include <algorithm>
#include <string_view>

#include <boost/asio/write.hpp>

namespace veldmark::bench::host {

SingleCall::SingleCall(asio::io_context& io, const std::string& request, Tally& tally)
    : socket_(io), request_(request), tally_(tally) {}

// The done count rises once however the call ends: here if the socket cannot be opened or bound,
// in the handler if the connect fails, or in read. The object must already be held by a
// shared_ptr, for shared_from_this.
void SingleCall::start(asio::ip::address_v4 source, tcp::endpoint server) {
  boost::system::error_code error;
  socket_.open(tcp::v4(), error);
  if (!error) socket_.bind({source, 0}, error);
  if (error) {
    ++tally_.done;
    return;
  }
  socket_.async_connect(server, [self = shared_from_this()](boost::system::error_code connected) {
    if (connected) {
      ++self->tally_.done;
      return;
    }
    // The reply is read while the call is still being sent: a server that
    // answers early, refusing it, must be heard.
    self->read();
    // The write's outcome is left aside, as the read loop sees the connection end and does the
    // counting. That loop's pending handler also keeps the object alive.
    asio::async_write(self->socket_, asio::buffer(self->request_), [](boost::system::error_code, std::size_t) {});
  });
}

void SingleCall::read() {
  socket_.async_read_some(asio::buffer(discarded_),
                          [self = shared_from_this()](boost::system::error_code error, std::size_t bytes) {
                            constexpr std::string_view ok = "HTTP/1.1 200";
                            // The status may come in pieces: reads of 5 and then 4000 bytes add 5
                            // and 7 to make the 12 compared. Once 12 are held this block is
                            // skipped, so a call counts as answered at most once.
                            if (self->status_.size() < ok.size()) {
                              self->status_.append(self->discarded_.data(),
                                                   std::min(bytes, ok.size() - self->status_.size()));
                              if (self->status_ == ok) ++self->tally_.answered_ok;
                            }
                            if (!error) return self->read();
                            ++self->tally_.done;
                            boost::system::error_code ignored;
                            self->socket_.close(ignored);
                          });
}

}  // namespace veldmark::bench::host
