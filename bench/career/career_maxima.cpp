// Plays a career of 60 seasons through the command table, as the late game of
// the benchmarks does, and prints the largest each bounded text and list of a
// loaded game reached on any day, beside its bound; and the largest reply to
// the game view and save on the way. A measurement to run by hand when a
// bound is chosen: it takes a few seconds.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "api/build_game_view.h"
#include "api/reply.h"
#include "late_game.h"
#include "save/load_bounds.h"
#include "save/save_writer.h"

int main(int argc, char** argv) {
  const int seasons = argc > 1 ? std::atoi(argv[1]) : 60;
  const auto bounds = veldmark::load_bounds();
  std::vector<std::size_t> largest(bounds.size(), 0);
  std::size_t view_bytes = 0;
  std::size_t save_bytes = 0;
  std::uint32_t last_season = 0;

  auto measure = [&](const veldmark::GameState& game) {
    for (std::size_t i = 0; i < bounds.size(); ++i) largest[i] = std::max(largest[i], bounds[i].largest(game));
    std::string reply;
    veldmark::append_reply_key_ordered(reply, veldmark::Reply(veldmark::build_game_view(game)));
    view_bytes = std::max(view_bytes, reply.size());

    if (game.season_index != last_season) {
      last_season = game.season_index;
      if (auto text = veldmark::write_save_text(game, "career")) save_bytes = std::max(save_bytes, text->size());
      std::fprintf(stderr, "season %u\n", game.season_index);
    }
  };
  const auto game = veldmark::bench::play_seasons(seasons, measure);
  if (!game) {
    std::fprintf(stderr, "a command of the career was refused\n");
    return 1;
  }
  std::printf("%-44s %12s %12s\n", "bounded", "largest", "bound");
  for (std::size_t i = 0; i < bounds.size(); ++i) {
    std::printf("%-44s %12zu %12zu %s\n", std::string(bounds[i].what).c_str(), largest[i], bounds[i].limit,
                std::string(bounds[i].unit).c_str());
  }
  std::printf("largest game view reply: %zu bytes; largest save: %zu bytes; seasons: %d\n", view_bytes, save_bytes,
              seasons);
  return 0;
}
