// A blocking client connection whose reads wait in poll, each within what
// is left of its deadline.
#include "host_connection.h"

#include <poll.h>

#include <cstddef>
#include <thread>
#include <vector>

#include <boost/asio/write.hpp>

#include "loopback_server.h"

namespace veldmark::bench::host {

namespace {

constexpr std::string_view head_end = "\r\n\r\n";
constexpr std::string_view length_field = "Content-Length: ";
constexpr std::string_view status_start = "HTTP/1.1 ";

// The length of the whole reply at the head of `received` once its head is
// in, with its body's length.
std::optional<std::size_t> reply_length(std::string_view received) {
  const std::size_t head = received.find(head_end);
  if (head == std::string_view::npos) return std::nullopt;
  // A missing field gives npos, which is greater than any head, so it is handled like a match
  // inside the body: the reply ends with its head. With the head's end at 40 and a length of 12,
  // the whole is 40 + 4 + 12 = 56 bytes.
  const std::size_t length = received.find(length_field);
  if (length > head) return head + head_end.size();
  return head + head_end.size() + std::stoul(std::string(received.substr(length + length_field.size())));
}

}  // namespace

HostConnection::HostConnection(tcp::endpoint server, asio::ip::address_v4 source) : socket_(io_) {
  boost::system::error_code error;
  socket_.open(tcp::v4(), error);
  if (!error) socket_.bind({source, 0}, error);
  if (!error) socket_.connect(server, error);
  connected_ = !error;
}

bool HostConnection::send(std::string_view bytes) {
  boost::system::error_code error;
  asio::write(socket_, asio::buffer(bytes), error);
  return !error;
}

std::optional<Reply> HostConnection::read_reply(const Pace& pace, std::chrono::seconds deadline) {
  const auto give_up = Clock::now() + deadline;
  // A paced read takes at most a tenth of a second's bytes, so 50,000 a second gives pieces of
  // 5,000.
  std::vector<char> piece(pace.bytes_per_second > 0 ? pace.bytes_per_second / 10 : 256 * 1024);
  // An earlier read may have brought this reply in already, and then the loop never touches the
  // socket.
  std::optional<std::size_t> whole = reply_length(received_);
  while (!whole || received_.size() < *whole) {
    // Taken before the wait, so time spent in poll counts towards the 100 ms and a slow server is
    // not slowed further.
    const auto paced = Clock::now() + std::chrono::milliseconds(100);
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(give_up - Clock::now()).count();
    pollfd readable{socket_.native_handle(), POLLIN, 0};
    // The time left is worked out anew each round, so a server sending a few bytes at a time
    // cannot stretch the deadline. A timeout gives 0 and a failure -1, and both end the read.
    if (left <= 0 || ::poll(&readable, 1, static_cast<int>(left)) != 1) return std::nullopt;
    boost::system::error_code error;
    const std::size_t read = socket_.read_some(asio::buffer(piece), error);
    if (error) return std::nullopt;
    received_.append(piece.data(), read);
    if (!whole) whole = reply_length(received_);
    if (pace.bytes_per_second > 0) std::this_thread::sleep_until(paced);
  }
  Reply reply;
  if (received_.starts_with(status_start)) reply.status = std::stoi(received_.substr(status_start.size(), 3));
  const std::size_t body = received_.find(head_end) + head_end.size();
  reply.body = received_.substr(body, *whole - body);
  // Only this reply goes; bytes past it stay as the start of the next. In the 56-byte example the
  // body is the 12 bytes from 44 on.
  received_.erase(0, *whole);
  return reply;
}

std::optional<Reply> HostConnection::call(std::string_view body, const Pace& pace) {
  if (!send(rpc_head(body.size()) + std::string(body))) return std::nullopt;
  return read_reply(pace);
}

void HostConnection::reset() {
  boost::system::error_code ignored;
  // Lingering for zero seconds makes close drop unsent data and send a reset, so it must be set
  // before the close.
  socket_.set_option(asio::socket_base::linger(true, 0), ignored);
  socket_.close(ignored);
  connected_ = false;
  received_.clear();
}

std::optional<double> player_call_ms(tcp::endpoint server, std::string_view body, const Pace& pace) {
  // The clock starts before the constructor, which connects, so a slow accept counts in the
  // figure.
  const auto asked = Clock::now();
  HostConnection player(server, player_address);
  if (!player.connected()) return std::nullopt;
  const auto reply = player.call(body, pace);
  if (!reply || !reply->ok()) return std::nullopt;
  return std::chrono::duration<double, std::milli>(Clock::now() - asked).count();
}

}  // namespace veldmark::bench::host
