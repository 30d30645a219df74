// Attacks on a hosted game from outside, over loopback from many source
// addresses, each figure printed beside its goal:
//
//   veldmark_host_scenarios <host_game program> [--mixed-minutes N] [scenario...]
//
// The program is started afresh for each scenario, over a saves folder of
// its own holding a save of the largest game the commands make, which the
// player loads so that each view is as large as play may make it; its
// memory is counted above what it holds idle once that game is loaded and
// its view asked for once. The player is
// 127.0.0.1, making ordinary calls; every attacker is of another address.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "array_form.h"
#include "crowd.h"
#include "flood_connection.h"
#include "host_connection.h"
#include "hosted_game.h"
#include "largest_replies.h"
#include "loopback_server.h"
#include "mixed_calls.h"
#include "paced_reader.h"
#include "process_resources.h"
#include "save/save_writer.h"
#include "shell/save_slots.h"
#include "shell/shared_game.h"
#include "single_call.h"
#include "temp_folder.h"
#include "trickling_caller.h"

namespace veldmark::bench::host {

namespace {

using namespace std::chrono_literals;
using net::FloodConnection;
using net::mib;
using net::PacedReader;

constexpr std::string_view largest_slot = "largest";
constexpr Pace phone{.bytes_per_second = 50'000};
// How long a crowd may take to be in place before the player is measured.
constexpr auto filling_patience = 60s;
constexpr auto flood_patience = 180s;
// How long the readers stay at least, so that the height of what they cost
// is reached however soon the player is done.
constexpr auto readers_stay_for = 10s;
constexpr auto settled_after = 10s;

std::string load_average() {
  std::string one, five, fifteen;
  std::ifstream("/proc/loadavg") >> one >> five >> fifteen;
  return one + " " + five + " " + fifteen;
}

// One line: a figure, and where it has one, its goal of staying below
// `below` and whether it met it. No figure is a call never answered.
void figure(std::string_view name, std::optional<double> value, std::string_view unit,
            std::optional<double> below = std::nullopt) {
  const std::string shown = value ? std::to_string(static_cast<long long>(*value + 0.5)) : "none";
  std::printf("  %-46s %10s %-3s", std::string(name).c_str(), shown.c_str(), std::string(unit).c_str());
  if (below) {
    std::printf("  goal < %-6g %s", *below, value && *value < *below ? "met" : "MISSED");
  }
  std::printf("\n");
}

void check(std::string_view name, bool held) {
  std::printf("  %-46s %10s      goal: yes  %s\n", std::string(name).c_str(), held ? "yes" : "no",
              held ? "met" : "MISSED");
}

// The slowest of calls each timed, none if any went unanswered.
std::optional<double> slowest(std::span<const std::optional<double>> times) {
  double most = 0;
  for (const auto& time : times) {
    if (!time) return std::nullopt;
    most = std::max(most, *time);
  }
  return most;
}

// Waits for `done` to hold, looking every 10 ms, for at most `patience`;
// whether it held.
template <typename Condition>
bool wait_for(Condition done, std::chrono::seconds patience) {
  const auto give_up = Clock::now() + patience;
  while (!done()) {
    if (Clock::now() > give_up) return false;
    std::this_thread::sleep_for(10ms);
  }
  return true;
}

// A saves folder holding the largest game the commands make in its slot,
// for every scenario's folder to start as a copy of; empty when it could
// not be saved.
const std::filesystem::path& largest_game_saves() {
  static TempFolder folder("veldmark-host-largest");
  static const bool saved = [] {
    const auto& game = net::largest_made();
    if (!game) return false;
    SharedGame shared = make_shared_game();
    shared->with([&](std::optional<GameState>& slot) { slot = game; });
    return save_game_slot(*shared, folder.path(), largest_slot).has_value();
  }();
  static const std::filesystem::path none;
  return saved ? folder.path() : none;
}

// The hosted game of one scenario, the largest game loaded, and what it
// holds idle.
class Stage {
 public:
  explicit Stage(const std::filesystem::path& program)
      : game_(program, filled(saves_)) {
    if (!game_.running()) return;
    const auto made = player_call_ms(endpoint(), rpc_body("load_game", R"({"slot":")" + std::string(largest_slot) + R"("})"));
    HostConnection player(endpoint(), player_address);
    const auto view = player.call(rpc_body("get_state", "{}"));
    if (!made || !view || !view->ok()) return;
    view_bytes_ = view->body.size();
    idle_ = game_.resident_bytes();
    ready_ = true;
  }

  bool ready() const { return ready_; }
  tcp::endpoint endpoint() const { return game_.endpoint(); }
  std::uint64_t team_id() const { return net::largest_made()->player_team_u16; }
  std::size_t view_bytes() const { return view_bytes_; }
  double above_idle_mib() const { return (game_.resident_bytes() - idle_) / mib; }
  const std::filesystem::path& saves_folder() const { return saves_.path(); }
  // The height of what the server holds above idle, as the kernel counts
  // it, from `forget_peak` on.
  void forget_peak() const { game_.forget_peak(); }
  double peak_resident_above_idle_mib() const { return (game_.peak_resident_bytes() - idle_) / mib; }
  double idle_mib() const { return idle_ / mib; }

  // What `work` answers, while the server's memory is looked at every
  // 10 ms for at least `at_least`: its height is peak_mib().
  template <typename Work>
  auto sampling_memory(Work work, std::chrono::seconds at_least = 0s) {
    return net::sampling_while(work, [&] { peak_mib_ = std::max(peak_mib_, above_idle_mib()); }, at_least);
  }
  double peak_mib() const { return peak_mib_; }

 private:
  // The folder, holding a copy of the largest game's save.
  static const std::filesystem::path& filled(const TempFolder& folder) {
    std::error_code ignored;
    std::filesystem::copy(largest_game_saves(), folder.path(), ignored);
    return folder.path();
  }

  TempFolder saves_{"veldmark-host"};
  HostedGame game_;
  bool ready_ = false;
  double idle_ = 0;
  double peak_mib_ = 0;
  std::size_t view_bytes_ = 0;
};

// A crowd of `count` idle connections, one from each address, each opened
// again as soon as the server closes it; in place once each has connected.
struct IdleCrowd {
  IdleCrowd(const Stage& stage, int count) {
    for (int i = 0; i < count; ++i) {
      crowd.join<FloodConnection>(attacker_address(3, i), stage.endpoint(), nothing, tally)->start();
    }
    in_place = wait_for([&] { return tally.sent >= static_cast<std::size_t>(count); }, filling_patience);
  }
  ~IdleCrowd() { tally.over = true; }

  const std::string nothing;
  FloodConnection::Tally tally;
  Crowd crowd;
  bool in_place = false;
};

// Readers at a phone's pace, from `addresses` addresses, each of its own
// view or all of one shared one.
struct Readers {
  int count;
  int addresses;
  bool own_views;
};

struct ReadingCrowd {
  ReadingCrowd(const Stage& stage, Readers shape) {
    const int per_address = (shape.count + shape.addresses - 1) / shape.addresses;
    for (int i = 0; i < shape.count; ++i) {
      const std::string body = shape.own_views
                                   ? rpc_body("set_tactics", tactics_args(stage.team_id(), i % 101) + "}")
                                   : rpc_body("get_state", "{}");
      crowd.join<PacedReader>(rpc_head(body.size()) + body, phone.bytes_per_second, tally)
          ->start(attacker_address(1, i / per_address), stage.endpoint());
    }
  }

  PacedReader::Tally tally;
  Crowd crowd;
};

void readers_beside_player(Stage& stage, Readers shape) {
  ReadingCrowd readers(stage, shape);
  std::vector<std::optional<double>> views;
  std::vector<std::optional<double>> saves;
  stage.sampling_memory(
      [&] {
        for (int round = 0; round < 10; ++round) {
          views.push_back(player_call_ms(stage.endpoint(), rpc_body("get_state", "{}")));
          saves.push_back(player_call_ms(stage.endpoint(), rpc_body("save_game", R"({"slot":"player"})")));
        }
        return true;
      },
      readers_stay_for);
  figure("readers whose reply began with 200", static_cast<double>(readers.tally.answered), "");
  figure("readers sent", static_cast<double>(readers.tally.sent), "");
  figure("player get_state, slowest of 10", slowest(views), "ms", 1000);
  figure("player save_game, slowest of 10", slowest(saves), "ms", 2000);
  figure("server above idle, height", stage.peak_mib(), "MiB", 256);
}

// 100 slow readers hold the server's room for replies; then 400 fresh
// addresses each send one call of `command` padded to 120 KB.
void padded_flood(Stage& stage, std::string_view command, std::string_view args) {
  constexpr int callers = 400;
  constexpr std::size_t padding_zeros = 60'000;
  std::string padding;
  for (std::size_t zero = 0; zero < padding_zeros; ++zero) padding += zero == 0 ? "0" : ",0";
  std::string body = rpc_body(command, "{" + std::string(args) + R"("padding":[)" + padding + "]}");
  const std::string request = "POST /rpc HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\nContent-Length: " +
                              std::to_string(body.size()) + "\r\n\r\n" + body;
  SingleCall::Tally calls;
  bool flood_ended = false;
  {
    ReadingCrowd readers(stage, {.count = 100, .addresses = 2, .own_views = true});
    wait_for([&] { return readers.tally.answered + readers.tally.refused >= 100; }, filling_patience);
    figure("slow readers whose reply began", static_cast<double>(readers.tally.answered), "");
    Crowd flood;
    flood_ended = stage.sampling_memory([&] {
      for (int i = 0; i < callers; ++i) {
        flood.join<SingleCall>(request, calls)->start(attacker_address(2, i), stage.endpoint());
      }
      return wait_for([&] { return calls.done >= callers; }, flood_patience);
    });
  }
  std::this_thread::sleep_for(settled_after);
  check("every padded call done within 180 s", flood_ended);
  figure("padded calls answered 200", static_cast<double>(calls.answered_ok), "");
  figure("server above idle, height", stage.peak_mib(), "MiB", 256);
  figure("server above idle, 10 s after the flood", stage.above_idle_mib(), "MiB", 64);
}

void player_at_the_cap(Stage& stage) {
  IdleCrowd idle(stage, 600);
  check("600 idle addresses in place", idle.in_place);
  const std::string body = rpc_body("get_state", "{}");
  HostConnection waiting(stage.endpoint(), player_address);
  check("player's first connection sent its head", waiting.connected() && waiting.send(rpc_head(body.size())));
  figure("player's second connection, get_state", player_call_ms(stage.endpoint(), body), "ms", 2000);
  const auto first = waiting.send(body) ? waiting.read_reply() : std::nullopt;
  check("player's first connection answered after its body", first && first->ok());
}

// Addresses that each hold `each` trickling callers; the player's three
// connections of a browser, opened at once, each timed to its whole view.
void player_beside_tricklers(Stage& stage, int addresses, int each) {
  TricklingCaller::Tally tally;
  Crowd crowd;
  for (int address = 0; address < addresses; ++address) {
    for (int i = 0; i < each; ++i) {
      crowd.join<TricklingCaller>(attacker_address(4, address), stage.endpoint(), tally)->start();
    }
  }
  const auto count = static_cast<std::size_t>(addresses * each);
  check("tricklers in place", wait_for([&] { return tally.in_place >= count; }, filling_patience));
  // Long enough for every trickler to have shown how slow it is.
  std::this_thread::sleep_for(5s);
  std::optional<double> player[3];
  {
    std::vector<std::jthread> connections;
    for (auto& time : player) {
      connections.emplace_back([&] { time = player_call_ms(stage.endpoint(), rpc_body("get_state", "{}")); });
    }
  }
  for (int i = 0; i < 3; ++i) figure("player connection " + std::to_string(i + 1) + ", get_state", player[i], "ms", 2000);
  figure("tricklers dropped by the server", static_cast<double>(tally.closed_by_server), "");
}

void player_beside_idle(Stage& stage, int addresses) {
  IdleCrowd idle(stage, addresses);
  check(std::to_string(addresses) + " idle addresses in place", idle.in_place);
  const auto full_speed = player_call_ms(stage.endpoint(), rpc_body("get_state", "{}"));
  const auto phone_read = player_call_ms(stage.endpoint(), rpc_body("get_state", "{}"), phone);
  check("player's get_state whole at full speed", full_speed.has_value());
  figure("  taking", full_speed, "ms");
  check("player's get_state whole at 50 KB/s", phone_read.has_value());
  figure("  taking", phone_read, "ms");
}

// A first listing of 8 copies of the largest loadable game, written as
// arrays, which the listing reads as far as a file may bring in and
// refuses: what it costs the server at its height, every page the kernel
// counted, not only what the listing's accounts were charged.
void listing_of_the_largest(Stage& stage) {
  const auto& game = net::largest_loadable().game;
  const std::string text = game ? array_form_save(save_metadata_for(*game, "crafted"), *game) : std::string();
  bool written = !text.empty();
  for (int copy = 0; copy < 8 && written; ++copy) {
    std::ofstream file(stage.saves_folder() / ("largest-" + std::to_string(copy) + ".vmsave"), std::ios::binary);
    written = static_cast<bool>(file << text);
  }
  check("8 copies written", written);
  figure("each copy", text.size() / mib, "MiB");
  stage.forget_peak();
  figure("player's list_saves", player_call_ms(stage.endpoint(), rpc_body("list_saves", "{}")), "ms");
  // 128 MB.
  figure("server above idle, resident height", stage.peak_resident_above_idle_mib(), "MiB", 122);
}

std::chrono::seconds mixed_duration{300};

void mixed_play(Stage& stage) {
  const MixedFigures mixed = mixed_calls(stage.endpoint(), {.duration = mixed_duration});
  figure("minutes played", mixed_duration.count() / 60.0, "");
  figure("calls answered", static_cast<double>(mixed.answered), "");
  figure("calls unanswered within 60 s", static_cast<double>(mixed.unanswered), "", 1);
  figure("calls dropped with a reset", static_cast<double>(mixed.reset), "");
  figure("answers over 5 s", static_cast<double>(mixed.over_5_s), "");
  for (const auto& [command, ms] : mixed.slowest_ms) {
    const bool bounded = command == "save_game" || command == "list_saves" || command == "load_game";
    figure("slowest " + command, ms, "ms", bounded ? std::optional<double>(5000) : std::nullopt);
  }
  figure("longest silence between answers", mixed.longest_silence_ms, "ms", 1000);
  figure("slots saved", static_cast<double>(mixed.slots), "");
  check("every saved slot loads at the end", mixed.slots > 0 && mixed.slots_loaded == mixed.slots);
}

struct Scenario {
  std::string_view name;
  std::string_view what;
  void (*run)(Stage&);
};

constexpr Scenario scenarios[] = {
    {"1a", "100 readers of views of their own from 2 addresses at 50 KB/s; the player's 10 get_state and 10 saves",
     [](Stage& stage) { readers_beside_player(stage, {.count = 100, .addresses = 2, .own_views = true}); }},
    {"1b", "512 readers of one shared view from 8 addresses at 50 KB/s; the player's 10 get_state and 10 saves",
     [](Stage& stage) { readers_beside_player(stage, {.count = 512, .addresses = 8, .own_views = false}); }},
    {"2a", "100 slow readers, then 400 fresh addresses each one set_training_focus padded to 120 KB",
     [](Stage& stage) { padded_flood(stage, "set_training_focus", R"("focus":"fitness",)"); }},
    {"2b", "100 slow readers, then 400 fresh addresses each one get_state padded to 120 KB",
     [](Stage& stage) { padded_flood(stage, "get_state", ""); }},
    {"3a", "600 idle addresses; the player mid-request on one connection opens a second", &player_at_the_cap},
    {"3b", "520 addresses each one trickling pipelined caller; the player's 3 connections",
     [](Stage& stage) { player_beside_tricklers(stage, 520, 1); }},
    {"3c", "600 addresses each one trickling pipelined caller; the player's 3 connections",
     [](Stage& stage) { player_beside_tricklers(stage, 600, 1); }},
    {"3d", "300 addresses each two trickling pipelined callers; the player's 3 connections",
     [](Stage& stage) { player_beside_tricklers(stage, 300, 2); }},
    {"3e-300", "300 idle addresses; the player reads get_state at full speed and at 50 KB/s",
     [](Stage& stage) { player_beside_idle(stage, 300); }},
    {"3e-600", "600 idle addresses; the player reads get_state at full speed and at 50 KB/s",
     [](Stage& stage) { player_beside_idle(stage, 600); }},
    {"4", "8 addresses x 2 kept connections of mixed calls, 3% dropped with a reset", &mixed_play},
    {"5", "a first listing of 8 copies of the largest loadable game, written as arrays", &listing_of_the_largest},
};

}  // namespace

}  // namespace veldmark::bench::host

int main(int argc, char** argv) {
  using namespace veldmark::bench::host;
  if (argc < 2) {
    std::fprintf(stderr, "usage: veldmark_host_scenarios <host_game> [--mixed-minutes N] [scenario...]\n");
    return 2;
  }
  const std::filesystem::path program = argv[1];
  std::vector<std::string_view> chosen;
  for (int arg = 2; arg < argc; ++arg) {
    if (std::string_view(argv[arg]) == "--mixed-minutes" && arg + 1 < argc) {
      mixed_duration = std::chrono::minutes(std::stoi(argv[++arg]));
    } else {
      chosen.emplace_back(argv[arg]);
    }
  }
  veldmark::bench::net::raise_descriptor_limit();
  std::printf("host_game: %s\n", program.c_str());
  for (const Scenario& scenario : scenarios) {
    if (!chosen.empty() && std::ranges::find(chosen, scenario.name) == chosen.end()) continue;
    std::printf("%s  %s\n  load average at start: %s\n", std::string(scenario.name).c_str(),
                std::string(scenario.what).c_str(), load_average().c_str());
    Stage stage(program);
    if (!stage.ready()) {
      std::printf("  the hosted game did not start or make its new game\n");
      continue;
    }
    std::printf("  idle: %.0f MiB resident, get_state %zu bytes\n", stage.idle_mib(), stage.view_bytes());
    scenario.run(stage);
    std::printf("  load average at end: %s\n", load_average().c_str());
    std::fflush(stdout);
  }
  return 0;
}
