#include "sim/seeds.h"

#include <string>

namespace veldmark {

namespace {

// 64-bit FNV-1a over the text, started from the world seed instead of the
// usual offset basis.
GameRng hashed_seed(std::uint64_t world_seed, std::string_view text) {
  std::uint64_t h = world_seed ^ 0xd1b54a32d192ed03ULL;
  for (const char c : text) {
    h ^= static_cast<unsigned char>(c);
    h *= 0x100000001b3ULL;
  }
  return GameRng{h ^ 0x9e3779b97f4a7c15ULL};
}

}  // namespace

GameRng action_seed(std::uint64_t world_seed, std::uint64_t nonce) {
  return hashed_seed(world_seed, "act:" + std::to_string(nonce));
}

GameRng topic_seed(std::uint64_t world_seed, std::string_view topic) {
  return hashed_seed(world_seed, topic);
}

}  // namespace veldmark
