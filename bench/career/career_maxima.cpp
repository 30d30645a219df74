// Plays careers through the commands for 60 seasons, or as long as they
// last: the scripted career of the benchmarks, and the careers that push
// what play grows as fast as a player can (a buyer, a youth signer, a trader
// and a club whose contracts all run out together). Prints, for every bound
// on what a loaded game holds, the largest each career reached on any day
// beside the play limit and the load bound; and the largest game view reply
// and save on the way, the save in bytes and in units of the reading budget,
// beside the save of the scripted career's last game grown to every play
// limit at once and the bounds a file must keep. A measurement to run by
// hand when a bound is chosen.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "api/build_game_view.h"
#include "api/reply.h"
#include "late_game.h"
#include "save/load_bounds.h"
#include "save/save_loader.h"
#include "save/save_measure.h"
#include "save/save_writer.h"
#include "support/bounded_game.h"
#include "support/careers.h"

namespace {

struct Reach {
  std::string name;
  std::vector<std::size_t> largest;
  std::size_t view_bytes = 0;
  std::size_t save_bytes = 0;
  std::size_t save_units = 0;
  int seasons = 0;
};

// Measures every game a career passes through; the save once a season.
class Measure {
 public:
  explicit Measure(std::string name) : reach_{std::move(name), std::vector<std::size_t>(bounds_.size(), 0)} {}

  void operator()(const veldmark::GameState& game) {
    for (std::size_t i = 0; i < bounds_.size(); ++i) {
      reach_.largest[i] = std::max(reach_.largest[i], bounds_[i].largest(game));
    }
    if (game.season_index == last_season_) return;
    last_season_ = game.season_index;
    std::string reply;
    veldmark::append_reply_key_ordered(reply, veldmark::Reply(veldmark::build_game_view(game)));
    reach_.view_bytes = std::max(reach_.view_bytes, reply.size());
    if (auto text = veldmark::write_save_text(game, "career")) reach_.save_bytes = std::max(reach_.save_bytes, text->size());
    reach_.save_units = std::max(reach_.save_units, veldmark::measure_save(game, "career").units);
  }

  Reach& reach() { return reach_; }

 private:
  std::span<const veldmark::LoadBound> bounds_ = veldmark::load_bounds();
  Reach reach_;
  std::uint32_t last_season_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
  const int seasons = argc > 1 ? std::atoi(argv[1]) : 60;
  std::vector<Reach> reaches;

  Measure scripted("scripted");
  const auto game = veldmark::bench::play_seasons(seasons, [&](const veldmark::GameState& g) { scripted(g); });
  scripted.reach().seasons = game ? seasons : -1;
  reaches.push_back(scripted.reach());
  for (const auto& career : veldmark::testing_support::careers) {
    Measure measure{std::string(career.name)};
    const auto played =
        veldmark::testing_support::play_career(career, seasons, [&](const veldmark::GameState& g) { measure(g); });
    measure.reach().seasons = played.game ? played.seasons : -1;
    reaches.push_back(measure.reach());
    std::fprintf(stderr, "%s: %d seasons\n", measure.reach().name.c_str(), measure.reach().seasons);
  }

  std::printf("%-42s", "bounded");
  for (const Reach& reach : reaches) std::printf(" %17s", reach.name.c_str());
  std::printf(" %10s %10s\n", "play", "load");
  const auto bounds = veldmark::load_bounds();
  for (std::size_t i = 0; i < bounds.size(); ++i) {
    std::printf("%-42s", std::string(bounds[i].what).c_str());
    for (const Reach& reach : reaches) std::printf(" %17zu", reach.largest[i]);
    std::printf(" %10zu %10zu %s\n", bounds[i].play_limit, bounds[i].limit, std::string(bounds[i].unit).c_str());
  }
  std::printf("%-42s", "largest game view reply (bytes)");
  for (const Reach& reach : reaches) std::printf(" %17zu", reach.view_bytes);
  std::size_t playable_bytes = 0;
  std::size_t playable_units = 0;
  if (game) {
    const veldmark::GameState playable = veldmark::testing_support::largest_playable_game(*game);
    playable_bytes = veldmark::write_save_text(playable, "career").value_or(std::string()).size();
    playable_units = veldmark::measure_save(playable, "career").units;
  }
  std::printf("\n%-42s", "largest save (bytes)");
  for (const Reach& reach : reaches) std::printf(" %17zu", reach.save_bytes);
  std::printf(" %10zu %10zu", playable_bytes, veldmark::save_file_limit);
  std::printf("\n%-42s", "largest save (units of the budget)");
  for (const Reach& reach : reaches) std::printf(" %17zu", reach.save_units);
  std::printf(" %10zu %10zu", playable_units, veldmark::save_read_budget);
  std::printf("\n%-42s", "seasons played (-1: a command was refused)");
  for (const Reach& reach : reaches) std::printf(" %17d", reach.seasons);
  std::printf("\n");
  return 0;
}
