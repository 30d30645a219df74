#include "net/http_connection.h"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/ioctl.h>
#include <sys/socket.h>

#include <cerrno>
#include <utility>

#include <boost/asio/dispatch.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/write.hpp>

#include "net/remote_reply.h"

namespace veldmark {

namespace beast = boost::beast;
namespace asio = boost::asio;

namespace {

// How long a closing connection waits for its client to finish sending,
// so that a reply sent before the request was read whole is not cut off by
// a reset.
constexpr std::chrono::milliseconds linger_time{500};

constexpr std::string_view continue_interim = "HTTP/1.1 100 Continue\r\n\r\n";

HttpResponse bad_request() { return json_response(http::status::bad_request, remote_error_body("bad request")); }

HttpResponse forbidden(std::string_view what) {
  return json_response(http::status::forbidden, remote_error_body(what));
}

HttpResponse busy() { return json_response(http::status::service_unavailable, remote_error_body("server busy")); }

}  // namespace

HttpConnection::HttpConnection(asio::ip::tcp::socket socket, asio::ip::address peer,
                               std::shared_ptr<ServerContext> context)
    : stream_(std::move(socket)),
      asker_(remote_asker(peer)),
      context_(std::move(context)),
      descriptor_(stream_.socket().native_handle()) {
  // Refused, the connection is served all the same, only with the system's own bound.
  beast::error_code ignored;
  stream_.socket().set_option(asio::socket_base::send_buffer_size(connection_send_buffer_bytes), ignored);
  ::setsockopt(descriptor_, IPPROTO_TCP, TCP_NOTSENT_LOWAT, &connection_unsent_bytes, sizeof connection_unsent_bytes);
}

void HttpConnection::start() {
  place_ = AddressLedger::Place(std::shared_ptr<AddressLedger>(context_, &context_->ledger), asker_, socket_bytes(),
                                std::weak_ptr<Seat>(weak_from_this()));
  asio::dispatch(stream_.get_executor(), beast::bind_front_handler(&HttpConnection::read_head, shared_from_this()));
}

void HttpConnection::close_now() {
  asio::dispatch(stream_.get_executor(), [self = shared_from_this()] { self->close(); });
}

void HttpConnection::drop() {
  asio::dispatch(stream_.get_executor(), [self = shared_from_this()] {
    beast::error_code ignored;
    self->stream_.socket().set_option(asio::socket_base::linger(true, 0), ignored);
    self->close();
  });
}

bool HttpConnection::close_if_idle(std::function<void()> closed) {
  if (!idle_ || request_waiting_unread()) return false;
  // Whoever clears the mark first, this or the first bytes read, decides.
  if (!idle_.exchange(false)) return false;
  asio::dispatch(stream_.get_executor(), [self = shared_from_this(), closed = std::move(closed)] {
    self->close();
    closed();
  });
  return true;
}

void HttpConnection::read_head() {
  if (context_->stopping) return close();
  phase_ = Phase::receiving;
  parser_.emplace();
  parser_->header_limit(max_head_bytes);
  parser_->body_limit(max_body_bytes);
  stream_.expires_after(context_->limits.head_time);
  // A request sent behind the last one is in hand already.
  if (buffer_.size() > 0) return read_rest_of_head();
  idle_ = true;
  place_.idle();
  stream_.async_read_some(buffer_.prepare(beast::read_size(buffer_, 64 * 1024)),
                          beast::bind_front_handler(&HttpConnection::on_first_bytes, shared_from_this()));
}

void HttpConnection::on_first_bytes(beast::error_code error, std::size_t received) {
  // Closed to make room before anything arrived.
  if (!idle_.exchange(false)) return;
  if (error) return close();
  buffer_.commit(received);
  place_.began();
  read_rest_of_head();
}

void HttpConnection::read_rest_of_head() {
  http::async_read_header(stream_, buffer_, *parser_,
                          beast::bind_front_handler(&HttpConnection::on_head, shared_from_this()));
}

bool HttpConnection::request_waiting_unread() const {
  // The number may have been closed since, and even taken by another
  // socket; but then this connection has cleared its idle mark already and
  // does not close here, whatever the answer.
  int unread = 0;
  return ::ioctl(descriptor_, FIONREAD, &unread) == 0 && unread > 0;
}

void HttpConnection::on_head(beast::error_code error, std::size_t head_bytes) {
  // The announced length is over the cap: refused before any of it is read.
  if (error == http::error::body_limit) return send(bad_body(), After::close);
  if (error) return close();
  const HttpRequest& request = parser_->get();
  if (says_two_things(request)) return send(bad_request(), After::close);
  if (request.method() == http::verb::post && request_path(request.target()) == "/rpc") {
    if (!names_this_machine(request[http::field::host], context_->machine_name)) {
      return send(forbidden("forbidden host"), After::close);
    }
    if (is_foreign_origin(request)) return send(forbidden("forbidden origin"), After::close);
  }
  place_.moved(head_bytes);
  if (parser_->is_done()) return answer();
  if (!beast::iequals(request[http::field::expect], "100-continue")) return read_body();
  asio::async_write(stream_, asio::buffer(continue_interim),
                    [self = shared_from_this()](beast::error_code sent, std::size_t) {
                      if (sent) return self->close();
                      self->read_body();
                    });
}

// Past the held total, the body of an address past its part is read no
// further until room comes, and its client then has the time for the rest
// of it: it was the server that waited.
void HttpConnection::read_body() {
  // The deadline is for the whole body, or what is left of it.
  stream_.expires_after(context_->limits.body_time);
  if (room_for_request(&HttpConnection::read_body)) read_more_body();
}

// Piece by piece, so that what the body takes is counted as it arrives.
void HttpConnection::read_more_body() {
  http::async_read_some(stream_, buffer_, *parser_,
                        beast::bind_front_handler(&HttpConnection::on_body_bytes, shared_from_this()));
}

void HttpConnection::on_body_bytes(beast::error_code error, std::size_t body_bytes) {
  // A client that went away or timed out gets the answer only if it still listens.
  if (error) {
    forget_request_body();
    return send(bad_body(), After::close);
  }
  place_.moved(body_bytes);
  place_.hold_body(parser_->get().body().capacity());
  if (parser_->is_done()) return answer();
  if (room_for_request(&HttpConnection::read_body)) read_more_body();
}

bool HttpConnection::room_for_request(void (HttpConnection::*then)()) {
  return place_.may_take_more([self = shared_from_this(), then] {
    asio::dispatch(self->stream_.get_executor(), [self, then] { (self.get()->*then)(); });
  });
}

// Once answered, the body goes, rather than with the next request: the
// reply may wait long for a client that does not read it.
void HttpConnection::forget_request_body() {
  std::string().swap(parser_->get().body());
  place_.release_body();
}

void HttpConnection::answer() {
  // Closed while its body waited for room.
  if (phase_ == Phase::closing) return;
  phase_ = Phase::answering;
  const HttpRequest& request = parser_->get();
  const After after = request.keep_alive() ? After::next_request : After::close;
  if (request.method() != http::verb::post || request_path(request.target()) != "/rpc") {
    forget_request_body();
    return send(handle_request(request, *context_->game, context_->saves_dir), after);
  }
  // Parsed now to answer a body that is no call at once, and to know its
  // line; what parsing built goes at once, and the call waits for its turn
  // as its text, which holds no more than its bytes.
  Turns* turns = nullptr;
  {
    auto call = read_rpc_call(request.body());
    if (!call) {
      forget_request_body();
      return send(std::move(call.error()), after);
    }
    turns = calls_saves_folder(*call) ? &context_->saves_folder_turns : &context_->game_turns;
  }
  place_.waits_for_server();
  const auto ticket = turns->enter(
      asker_,
      [self = shared_from_this(), turns, after] {
        asio::post(self->stream_.get_executor(), [self, turns, after] { self->answer_in_turn(*turns, after); });
      },
      [self = shared_from_this(), after] {
        asio::post(self->stream_.get_executor(), [self, after] { self->turned_away(after); });
      });
  if (!ticket) {
    forget_request_body();
    return send(busy(), after);
  }
  in_line_.emplace(*turns, *ticket);
  watch_for_departure();
}

void HttpConnection::turned_away(After after) {
  in_line_.reset();
  if (phase_ == Phase::closing) return;
  beast::error_code ignored;
  stream_.socket().cancel(ignored);
  forget_request_body();
  send(busy(), after);
}

void HttpConnection::answer_in_turn(Turns& turns, After after) {
  // Gives the turn back however the call ends.
  struct Leave {
    Turns& turns;
    const Asker& asker;
    ~Leave() { turns.leave(asker); }
  } leave{turns, asker_};
  in_line_.reset();
  // The client left, or its place went to another, before the turn came;
  // or it left so soon after sending its call that the turn came before
  // the watch saw it go.
  if (phase_ == Phase::closing) return;
  if (peer_has_left()) return close();
  beast::error_code ignored;
  stream_.socket().cancel(ignored);
  // Parsed again, as it was when it came, which it passed.
  HttpResponse response = [&] {
    auto call = read_rpc_call(parser_->get().body());
    return call ? answer_rpc_call(*call, *context_->game, context_->saves_dir, asker_) : std::move(call.error());
  }();
  forget_request_body();
  send(std::move(response), after);
}

// A client that leaves while its call waits for a turn takes the call with
// it. Bytes it sends meanwhile are a request behind this one: it is still
// there, and what it sends is read once this call is answered.
void HttpConnection::watch_for_departure() {
  stream_.socket().async_wait(asio::ip::tcp::socket::wait_read, [self = shared_from_this()](beast::error_code error) {
    if (!error && self->in_line_ && self->peer_has_left()) self->close();
  });
}

// A client that has ended its sending (an orderly end, which reads as no
// bytes) may still read its answer; only a reset or another error says it
// has gone.
bool HttpConnection::peer_has_left() const {
  char byte = 0;
  const ssize_t peeked = ::recv(descriptor_, &byte, 1, MSG_PEEK | MSG_DONTWAIT);
  return peeked < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR;
}

void HttpConnection::send(HttpResponse response, After after) {
  phase_ = Phase::answering;
  response_ = std::move(response);
  if (parser_->is_header_done()) response_.version(parser_->get().version());
  response_.keep_alive(after == After::next_request);
  // A reply without content carries no length either.
  if (response_.result() != http::status::no_content) response_.prepare_payload();
  // A reply to HEAD tells the length of its content but carries none; the
  // method is known even of a head refused for the length it announced.
  if (parser_->get().method() == http::verb::head) response_.body().clear();
  place_.hold_reply(response_.body());
  stream_.expires_after(context_->limits.body_time);
  serializer_.emplace(response_);
  write_more(after);
}

// Piece by piece, so that each piece the client takes counts as progress.
void HttpConnection::write_more(After after) {
  http::async_write_some(stream_, *serializer_,
                         beast::bind_front_handler(&HttpConnection::on_written, shared_from_this(), after));
}

void HttpConnection::on_written(After after, beast::error_code error, std::size_t written) {
  if (error) return close();
  // A client that takes its reply has the time again, however long the
  // whole takes at its pace.
  if (written > 0) {
    place_.moved(written);
    stream_.expires_after(context_->limits.body_time);
  }
  if (!serializer_->is_done()) return write_more(after);
  serializer_.reset();
  // The reply goes now, not when the next one takes its place.
  response_.body().clear();
  place_.release_reply();
  if (after == After::next_request) return read_head();
  close_gracefully();
}

void HttpConnection::close_gracefully() {
  phase_ = Phase::closing;
  if (context_->stopping) return close();
  beast::error_code ignored;
  stream_.socket().shutdown(asio::ip::tcp::socket::shutdown_send, ignored);
  stream_.expires_after(linger_time);
  discard_until_closed();
}

void HttpConnection::discard_until_closed() {
  stream_.async_read_some(asio::buffer(discarded_), [self = shared_from_this()](beast::error_code error, std::size_t) {
    if (error) return self->close();
    self->discard_until_closed();
  });
}

// The most the system keeps of the socket: its send and receive buffers,
// as it gave them.
std::size_t HttpConnection::socket_bytes() {
  asio::socket_base::send_buffer_size send_buffer;
  asio::socket_base::receive_buffer_size receive_buffer;
  beast::error_code ignored;
  stream_.socket().get_option(send_buffer, ignored);
  stream_.socket().get_option(receive_buffer, ignored);
  return static_cast<std::size_t>(send_buffer.value()) + static_cast<std::size_t>(receive_buffer.value());
}

void HttpConnection::close() {
  phase_ = Phase::closing;
  place_.stop_waiting();
  // What the call in line holds, this connection first of all, goes now.
  if (in_line_) {
    const InLine leaving = *std::exchange(in_line_, std::nullopt);
    leaving.turns.withdraw(leaving.ticket);
  }
  beast::error_code ignored;
  stream_.socket().shutdown(asio::ip::tcp::socket::shutdown_both, ignored);
  stream_.close();
}

}  // namespace veldmark
