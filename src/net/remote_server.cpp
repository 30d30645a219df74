#include "net/remote_server.h"

#include <fmt/format.h>

#include <algorithm>
#include <functional>
#include <map>
#include <iterator>
#include <ranges>
#include <system_error>
#include <thread>
#include <utility>

#include <boost/asio/io_context.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/ip/host_name.hpp>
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

// The only periodic wake-up: how soon the workers notice the stop flag, and
// how often what the connections hold, and a new client that waits for a
// place, are looked at for clients that stalled.
constexpr std::chrono::milliseconds stop_poll{400};
// Beyond one look at the stop flag, how long a worker may take to finish
// the command in hand when the program waits for it to leave.
constexpr std::chrono::milliseconds leave_margin{600};
// How long to wait before accepting again after a failed accept, so that it
// does not spin a worker.
constexpr std::chrono::milliseconds accept_retry{50};
// The most connections taken in at one turn of the acceptor: the system's
// own default for how many it holds ready.
constexpr std::size_t admitted_per_turn = 4096;
// Clients that wait for a place at once: as many as one address may hold.
// Past it, the newest of the address holding the most gives way, so that a
// flood fills the line with its own only until someone lighter comes.
constexpr std::size_t max_newcomers_waiting = max_connections_per_address;

// Whether an accept failed for want of a descriptor, for this process or the system.
bool out_of_descriptors(const boost::system::error_code& error) {
  return error == asio::error::no_descriptors || error == boost::system::errc::too_many_files_open_in_system;
}

// The listening socket and the connections it accepted, shared by the four
// workers only: both close once the workers see the stop flag, and the last
// worker to leave releases the rest.
class RemoteServer {
 public:
  RemoteServer(std::shared_ptr<ServerContext> context, std::shared_ptr<std::atomic<bool>> stop)
      : io_(static_cast<int>(server_workers)),
        acceptor_(asio::make_strand(io_)),
        watch_(acceptor_.get_executor()),
        retry_(acceptor_.get_executor()),
        context_(std::move(context)),
        stop_(std::move(stop)) {
    context_->ledger.call_when_a_place_may_free([this] {
      asio::post(acceptor_.get_executor(), [this] { admit_newcomers(); });
    });
  }

  // Binds every IPv4 interface at `port`; answers the port bound.
  std::expected<std::uint16_t, std::string> listen(std::uint16_t port) {
    const tcp::endpoint endpoint(asio::ip::address_v4::any(), port);
    boost::system::error_code error;
    acceptor_.open(endpoint.protocol(), error);
    if (!error) acceptor_.set_option(asio::socket_base::reuse_address(true), error);
    // Set before listening, so that the window the system offers fits it
    // from the first, and every connection inherits it, those the system
    // takes in before the server accepts them too.
    if (!error) {
      acceptor_.set_option(asio::socket_base::receive_buffer_size(connection_receive_buffer_bytes), error);
    }
    if (!error) acceptor_.bind(endpoint, error);
    if (!error) acceptor_.listen(asio::socket_base::max_listen_connections, error);
    // So that taking in the connections the system holds ready never waits for the next.
    if (!error) acceptor_.non_blocking(true, error);
    const tcp::endpoint bound = error ? tcp::endpoint() : acceptor_.local_endpoint(error);
    if (error) return std::unexpected(io_error_text(error));
    return bound.port();
  }

  // Arms accepting and the watch; called before any worker runs.
  void start() {
    accept();
    keep_watch();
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
  struct Newcomer {
    Asker asker;
    tcp::socket socket;
  };

  void accept() {
    acceptor_.async_accept(asio::make_strand(io_),
                           [this](boost::system::error_code error, tcp::socket socket) {
                             on_accept(error, std::move(socket));
                           });
  }

  void on_accept(boost::system::error_code error, tcp::socket socket) {
    if (context_->stopping) return;
    // Out of descriptors, the longest idle connection gives way, of whatever
    // address, since the client waiting for a place is not known yet;
    // accepting goes on once it has closed.
    if (out_of_descriptors(error) && context_->ledger.close_longest_idle(resume_accepting())) return;
    if (error) {
      retry_.expires_after(accept_retry);
      retry_.async_wait([this](boost::system::error_code) {
        if (!context_->stopping) accept();
      });
      return;
    }
    admit(std::move(socket));
    admit_those_ready();
  }

  // Takes in the connections the system holds ready all in one turn: one
  // turn each would put a client behind a flood of connections once for
  // every one ahead of it, each time after all the work their requests give
  // the workers. A bounded number, so that the watch, which shares the
  // acceptor's strand, still has its turns while connections keep coming.
  // Taking in never stops for a client that waits for a place: the system's
  // queue would keep everyone behind it waiting in the order they came.
  void admit_those_ready() {
    for (std::size_t taken = 0; taken < admitted_per_turn; ++taken) {
      tcp::socket socket(asio::make_strand(io_));
      boost::system::error_code error;
      acceptor_.accept(socket, error);
      // None ready; a failure is met again, and answered, by the next accept.
      if (error) break;
      admit(std::move(socket));
    }
    accept();
  }

  // A new connection joins the clients that wait for a place, and takes one
  // in its turn.
  void admit(tcp::socket socket) {
    boost::system::error_code error;
    const asio::ip::address peer = socket.remote_endpoint(error).address();
    // A client gone already.
    if (error) return;
    newcomers_.push_back({remote_asker(peer), std::move(socket)});
    admit_newcomers();
    if (newcomers_.size() > max_newcomers_waiting) newcomers_.erase(heaviest_newcomer());
  }

  // Gives the clients that wait for a place one each while places can be
  // had, the client of the address holding the fewest first, and the
  // earliest of those: a player's first connection goes ahead of a flood's
  // next.
  void admit_newcomers() {
    while (!context_->stopping && !newcomers_.empty()) {
      const auto next = newcomers_.size() == 1 ? newcomers_.begin() : lightest_newcomer();
      if (context_->ledger.make_room_for(next->asker, connection_places) == AddressLedger::Room::none_yet) break;
      Newcomer admitted = std::move(*next);
      newcomers_.erase(next);
      boost::system::error_code error;
      const asio::ip::address peer = admitted.socket.remote_endpoint(error).address();
      if (!error) std::make_shared<HttpConnection>(std::move(admitted.socket), peer, context_)->start();
    }
    context_->ledger.newcomers_wait(!context_->stopping && !newcomers_.empty());
  }

  // Of the clients that wait for a place, the earliest of the address that
  // holds the fewest places.
  std::vector<Newcomer>::iterator lightest_newcomer() {
    const std::map<Asker, std::size_t> places = context_->ledger.places_by_address();
    return std::ranges::min_element(newcomers_, {}, [&](const Newcomer& newcomer) {
      const auto held = places.find(newcomer.asker);
      return held == places.end() ? 0 : held->second;
    });
  }

  // Of the clients that wait for a place, the newest of the address that
  // holds the most places and waits with the most clients.
  std::vector<Newcomer>::iterator heaviest_newcomer() {
    std::map<Asker, std::size_t> weight = context_->ledger.places_by_address();
    for (const Newcomer& newcomer : newcomers_) ++weight[newcomer.asker];
    auto newest_first = newcomers_ | std::views::reverse;
    const auto heaviest = std::ranges::max_element(newest_first, {}, [&](const Newcomer& newcomer) {
      return weight[newcomer.asker];
    });
    return std::prev(heaviest.base());
  }

  // Accepts again, on the acceptor's strand, from wherever it is called.
  std::function<void()> resume_accepting() {
    return [this] {
      asio::post(acceptor_.get_executor(), [this] {
        if (!context_->stopping) accept();
      });
    };
  }

  void keep_watch() {
    watch_.expires_after(stop_poll);
    watch_.async_wait([this](boost::system::error_code) {
      if (!stop_->load()) {
        // Clients stall without a word: only time tells when one has fallen
        // behind long enough to be closed past the held total, or to give
        // its place to a newcomer.
        context_->ledger.close_stalled();
        admit_newcomers();
        return keep_watch();
      }
      // The port is free at once, and every connection closes, even one
      // whose client does not read its reply; with nothing left to wait
      // for, the workers' run() returns.
      context_->stopping = true;
      context_->saves_folder_turns.close();
      context_->game_turns.close();
      boost::system::error_code ignored;
      acceptor_.close(ignored);
      retry_.cancel();
      context_->ledger.close_all();
      newcomers_.clear();
      context_->ledger.newcomers_wait(false);
    });
  }

  // Declared first so that it is destroyed last, after every object that uses it.
  asio::io_context io_;
  tcp::acceptor acceptor_;
  asio::steady_timer watch_;
  asio::steady_timer retry_;
  std::shared_ptr<ServerContext> context_;
  std::shared_ptr<std::atomic<bool>> stop_;
  // Clients that wait for a place, accepted but not yet served, in the order
  // they came; touched only on the acceptor's strand.
  std::vector<Newcomer> newcomers_;
};

void remote_worker_loop(std::shared_ptr<RemoteServer> server, std::shared_ptr<RunningWorkers> workers) {
  server->run();
  // The last worker releases the server before it is counted out.
  server.reset();
  workers->leave();
}

// Empty when the system will not say.
std::string machine_name() {
  boost::system::error_code error;
  std::string name = asio::ip::host_name(error);
  return error ? std::string() : name;
}

std::vector<std::string> host_urls(std::uint16_t port, std::string_view lan_probe_target) {
  std::vector<std::string> urls;
  if (auto lan = find_lan_address(lan_probe_target)) urls.push_back(fmt::format("http://{}:{}", *lan, port));
  urls.push_back(fmt::format("http://localhost:{}", port));
  return urls;
}

}  // namespace

std::expected<HostHandle, std::string> start_remote_server(SharedGame game, std::filesystem::path saves_dir,
                                                           std::uint16_t port, std::string_view lan_probe_target,
                                                           ConnectionLimits limits) try {
  auto context = std::make_shared<ServerContext>(std::move(game), std::move(saves_dir), limits, machine_name());
  auto stop = std::make_shared<std::atomic<bool>>(false);
  auto server = std::make_shared<RemoteServer>(context, stop);
  auto bound = server->listen(port);
  if (!bound) return std::unexpected(std::move(bound.error()));
  // Everything that can fail comes before the first worker, so that a
  // failure has only the listening socket to release.
  HostHandle host{host_urls(*bound, lan_probe_target), std::move(stop), *bound, std::make_shared<RunningWorkers>()};
  server->start();
  for (std::size_t started = 0; started < server_workers; ++started) {
    host.workers->arrive();
    try {
      std::thread(remote_worker_loop, server, host.workers).detach();
    } catch (const std::system_error& failure) {
      host.workers->leave();
      stop_and_wait(host);
      return std::unexpected(io_error_text(failure.code()));
    }
  }
  return host;
} catch (const boost::system::system_error& failure) {
  // No descriptor was left for the event loop, say.
  return std::unexpected(io_error_text(failure.code()));
} catch (const std::exception& failure) {
  return std::unexpected(failure.what());
}

bool stop_and_wait(const HostHandle& host) {
  host.stop->store(true);
  return host.workers->wait_until_none(stop_poll + leave_margin);
}

}  // namespace veldmark
