#pragma once

// One client connection of the remote server: it reads requests one after
// another within their deadlines, answers each, and closes when the client
// goes, a deadline passes, or the server stops.

#include <array>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include "net/address_ledger.h"
#include "net/http_routes.h"
#include "net/turns.h"
#include "net/remote_server.h"
#include "shell/free_memory.h"

namespace veldmark {

// A request head larger than this is refused.
inline constexpr std::size_t max_head_bytes = 8 * 1024;

// Body bytes leave the read buffer as they arrive; only a request head, a
// chunk-size line with its extensions, or the trailer section of a chunked
// body waits there whole. So beside one read of 64 KiB the buffer needs room
// for no more than a head, and an endless chunk line or trailer ends there.
inline constexpr std::size_t read_buffer_limit = max_head_bytes + 64 * 1024;

// The threads that serve every connection of a server.
inline constexpr std::size_t server_workers = 4;

// Calls on the saves folder run on all workers but one at most, so that
// however many clients load and list at once, the player's other commands
// always find a worker. A page has one or two calls on the saves folder out
// at a time and waits for their answers, so even several browsers behind
// one address line up a few calls at most, and the players of one game
// never a few dozen; past that a call is refused at once rather than kept,
// with its connection, for a turn that may come minutes later. Addresses
// take turns, and a full line is made room in by the address that has
// weighed most on it of late, so that a few that keep it full never turn
// away one that asks now and then.
inline constexpr Turns::Bounds saves_folder_bounds{
    .places = server_workers - 1, .waiting_per_address = 8, .waiting_in_all = 32};

// Game commands wait for their turn in a line of their own, holding no
// thread, rather than each on a worker at the game lock: a flood of them
// would otherwise take every worker, and the player's command would wait
// unread behind all of theirs. Either line alone leaves a worker to read
// requests, which then join the lines in turns by address; when both run
// their three calls, all four workers may be taken, and a request is read
// once one of those calls ends. A connection has one call out at a time, so
// the line holds at most one call of each, and none is ever refused for
// want of room in it.
inline constexpr Turns::Bounds game_command_bounds{.places = server_workers - 1,
                                                   .waiting_per_address = max_connections_per_address,
                                                   .waiting_in_all = max_connections + places_past_the_cap};

// The most the system is asked to hold of a connection's unsent replies
// (it keeps twice this for its own bookkeeping). Left to itself it grows a
// connection's buffer up to 4 MiB for a client that does not read; this
// still fills a LAN link, a round trip of 1 ms passing 128 MB a second.
inline constexpr int connection_send_buffer_bytes = 64 * 1024;
// The most of a connection's reply that the system is asked to keep beyond
// what is on its way to the client; the rest waits in the reply itself. The
// server learns that a slow client took more of its reply each time the
// system has room for more, here every half second or so for a phone
// reading 50 KB/s; left to itself the system makes room only once a third
// of the send buffer is free, a second apart at that pace and several
// seconds for a slower client, which would look as if it read nothing.
inline constexpr int connection_unsent_bytes = 16 * 1024;
// The same for what a client has sent and the server not yet read: requests
// it sent behind the one being answered, which left to itself the system
// takes in up to 6 MiB. The listening socket asks for it.
inline constexpr int connection_receive_buffer_bytes = 64 * 1024;

// What every connection of one server shares.
struct ServerContext {
  SharedGame game;
  std::filesystem::path saves_dir;
  ConnectionLimits limits;
  // This machine's host name, which a "/rpc" call's Host may name.
  std::string machine_name;
  // Set once the workers have noticed the stop flag.
  std::atomic<bool> stopping{false};
  // Past what connections may hold, a call of an address past its part
  // waits in its line before it builds its reply.
  Turns saves_folder_turns{saves_folder_bounds, std::chrono::steady_clock::now,
                           [this](const Asker& asker) { return ledger.may_build(asker); }};
  Turns game_turns{game_command_bounds, std::chrono::steady_clock::now,
                   [this](const Asker& asker) { return ledger.may_build(asker); }};
  AddressLedger ledger{{.held_bytes = limits.held_bytes, .least_rate = limits.least_rate,
                        .rate_window = limits.rate_window, .paid_ahead = limits.paid_ahead},
                       [] { give_back_after_client_work(); },
                       [this] {
                         saves_folder_turns.room_came();
                         game_turns.room_came();
                       }};
};

class HttpConnection final : public Seat, public std::enable_shared_from_this<HttpConnection> {
 public:
  // Asks the system to hold no more than connection_send_buffer_bytes of
  // the connection's unsent replies, and connection_unsent_bytes of them
  // beyond what is on its way.
  HttpConnection(boost::asio::ip::tcp::socket socket, boost::asio::ip::address peer,
                 std::shared_ptr<ServerContext> context);

  // Takes its place in the server's ledger, and starts reading the first request.
  void start();
  // Closes the connection if it is idle, waiting for a request of which
  // nothing has arrived yet, to make room for a new client, and then calls
  // `closed`; false when a request has begun.
  bool close_if_idle(std::function<void()> closed) override;
  // Closes the connection now, in the middle of a request or a reply too:
  // the server is stopping, so that no client can keep it running.
  void close_now() override;
  // The same, and the system throws away what it holds of the connection's
  // replies, rather than keeping it for a client that does not read, and
  // tells the client by a reset: its place or its memory goes to others.
  void drop() override;

 private:
  enum class Phase { receiving, answering, closing };
  enum class After { next_request, close };

  void read_head();
  void on_first_bytes(boost::beast::error_code error, std::size_t received);
  void read_rest_of_head();
  bool request_waiting_unread() const;
  void on_head(boost::beast::error_code error, std::size_t head_bytes);
  void read_body();
  void read_more_body();
  void on_body_bytes(boost::beast::error_code error, std::size_t body_bytes);
  // Whether the request may be taken in further now; if not, it is once
  // room comes, with `then`. Meanwhile the wait keeps the connection, until
  // it closes.
  bool room_for_request(void (HttpConnection::*then)());
  void forget_request_body();
  // A call waiting in one of the server's lines for its turn.
  struct InLine {
    Turns& turns;
    Turns::Ticket ticket;
  };

  void answer();
  void answer_in_turn(Turns& turns, After after);
  // Its call gave way in the full line to one of an address that holds less.
  void turned_away(After after);
  void watch_for_departure();
  bool peer_has_left() const;
  void send(HttpResponse response, After after);
  void write_more(After after);
  void on_written(After after, boost::beast::error_code error, std::size_t written);
  void close_gracefully();
  void discard_until_closed();
  std::size_t socket_bytes();
  void close();

  // Declared first, so that it is let go last, once everything the
  // connection held has been freed.
  AddressLedger::Place place_;
  boost::beast::tcp_stream stream_;
  boost::beast::flat_buffer buffer_{read_buffer_limit};
  // The request being read, and then answered: a "/rpc" call keeps its body
  // while it waits for its turn, since what a call parsed from it holds may
  // be many times its bytes.
  std::optional<http::request_parser<ReceivedBody>> parser_;
  HttpResponse response_;
  std::optional<http::response_serializer<SharedTextBody>> serializer_;
  // Whom its calls are for: the client's address.
  const Asker asker_;
  std::shared_ptr<ServerContext> context_;
  // The call this connection has in line, until its turn.
  std::optional<InLine> in_line_;
  Phase phase_ = Phase::receiving;
  // Waiting for a request of which no byte has been read yet; read from the
  // acceptor's strand too.
  std::atomic<bool> idle_{false};
  // The socket's descriptor, which the acceptor's strand asks whether a
  // request waits unread; the number stays this socket's while it is open.
  const int descriptor_;
  std::array<char, 4096> discarded_{};
};

}  // namespace veldmark
