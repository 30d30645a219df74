// Each connection a thread of its own, drawing its next call at random; the
// answers to all of them timed under one lock.
#include "mixed_calls.h"

#include <algorithm>
#include <mutex>
#include <optional>
#include <random>
#include <string_view>
#include <thread>
#include <vector>

#include "crowd.h"
#include "loopback_server.h"

namespace veldmark::bench::host {

namespace {

constexpr std::chrono::seconds slow_answer{5};
constexpr std::uint8_t mixed_block = 5;

struct Call {
  std::string_view command;
  // The arguments, given the client's own save slot.
  std::string (*args)(const std::string& slot);
};

std::string no_args(const std::string&) { return "{}"; }
std::string slot_args(const std::string& slot) { return R"({"slot":")" + slot + R"("})"; }
std::string one_day(const std::string&) { return R"({"mode":"day"})"; }

// Kept apart from the list because play makes it the first call and compares replies against its
// name. The list holds it too, so later saves are drawn like the other calls, one in five.
constexpr Call save{"save_game", &slot_args};
constexpr Call calls[] = {
    {"get_state", &no_args}, {"list_saves", &no_args}, save, {"load_game", &slot_args}, {"advance_day", &one_day},
};

class Tally {
 public:
  // The silence is measured between answers to any of the clients: answers at 0, 40 and 100 ms
  // leave 60 as the longest. The first answer only sets the mark, so the wait before it is not
  // counted, nor the one after the last.
  void answered(std::string_view command, Clock::duration took) {
    const auto now = Clock::now();
    const double ms = std::chrono::duration<double, std::milli>(took).count();
    std::scoped_lock hold(lock_);
    ++figures_.answered;
    if (took > slow_answer) ++figures_.over_5_s;
    auto& slowest = figures_.slowest_ms[std::string(command)];
    slowest = std::max(slowest, ms);
    if (last_answer_) {
      figures_.longest_silence_ms = std::max(
          figures_.longest_silence_ms, std::chrono::duration<double, std::milli>(now - *last_answer_).count());
    }
    last_answer_ = now;
  }
  void unanswered() {
    std::scoped_lock hold(lock_);
    ++figures_.unanswered;
  }
  void reset() {
    std::scoped_lock hold(lock_);
    ++figures_.reset;
  }
  MixedFigures figures() {
    std::scoped_lock hold(lock_);
    return figures_;
  }

 private:
  std::mutex lock_;
  MixedFigures figures_;
  std::optional<Clock::time_point> last_answer_;
};

// One client's connection until `until`; whether its slot was ever saved.
bool play(tcp::endpoint server, asio::ip::address_v4 source, const std::string& slot, const MixedShape& shape,
          Clock::time_point until, unsigned seed, Tally& tally) {
  std::mt19937 random(seed);
  std::uniform_int_distribution<std::size_t> next_call(0, std::size(calls) - 1);
  std::bernoulli_distribution resets(shape.reset_share);
  std::optional<HostConnection> connection;
  bool saved = false;
  while (Clock::now() < until) {
    if (!connection || !connection->connected()) connection.emplace(server, source);
    if (!connection->connected()) continue;
    // The first call saves, so that every load has its slot.
    const Call& call = saved ? calls[next_call(random)] : save;
    const std::string body = rpc_body(call.command, call.args(slot));
    const auto asked = Clock::now();
    // This reset belongs to the optional and destroys the connection, while connection->reset()
    // below acts on the connection itself. A call that could not be sent is counted nowhere, and
    // the next turn connects anew.
    if (!connection->send(rpc_head(body.size()) + body)) {
      connection.reset();
      continue;
    }
    if (resets(random)) {
      connection->reset();
      tally.reset();
      continue;
    }
    const auto reply = connection->read_reply();
    if (!reply) {
      tally.unanswered();
      connection->reset();
      continue;
    }
    tally.answered(call.command, Clock::now() - asked);
    // A save that is reset, unanswered or refused leaves this false, so the client asks for
    // nothing but saves until one succeeds.
    if (call.command == save.command && reply->ok()) saved = true;
  }
  return saved;
}

}  // namespace

MixedFigures mixed_calls(tcp::endpoint server, const MixedShape& shape) {
  Tally tally;
  const auto until = Clock::now() + shape.duration;
  std::vector<std::string> slots;
  for (int address = 0; address < shape.addresses; ++address) {
    for (int each = 0; each < shape.connections_each; ++each) {
      slots.push_back("mixed_" + std::to_string(address) + "_" + std::to_string(each));
    }
  }
  // A char for each client, since the threads write neighbouring elements at once; vector<bool>
  // packs its elements into shared bytes, where such writes would race.
  std::vector<char> saved(slots.size(), 0);
  {
    // The threads hold references to saved, slots and tally. Leaving this block joins them, so the
    // figures and flags read below are final.
    std::vector<std::jthread> clients;
    for (std::size_t client = 0; client < slots.size(); ++client) {
      // Slots were named address by address, so the division finds the address again: with two
      // connections each, client 5 is mixed_2_1 and takes address 2.
      const auto source = attacker_address(mixed_block, static_cast<int>(client) / shape.connections_each);
      clients.emplace_back([&, client, source] {
        saved[client] = play(server, source, slots[client], shape, until, static_cast<unsigned>(client), tally);
      });
    }
  }
  MixedFigures figures = tally.figures();
  for (std::size_t client = 0; client < slots.size(); ++client) {
    // Slots without a confirmed save are left out, so slots_loaded falls short of slots only when
    // a saved game gives no result on loading.
    if (!saved[client]) continue;
    ++figures.slots;
    if (player_call_ms(server, rpc_body("load_game", slot_args(slots[client])))) ++figures.slots_loaded;
  }
  return figures;
}

}  // namespace veldmark::bench::host
