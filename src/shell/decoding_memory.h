#pragma once

// What decoding a save file may build in memory, told before it is decoded,
// so that loads and listings at once are admitted by that and not by the
// bytes of their files: a file of a few MB can decode to many times its size.

#include <cstddef>
#include <string_view>

namespace veldmark {

// The most that each unit of the reading budget builds, with the allocator's
// own words around each block, on either route a save is read by: straight
// into the game's records (a list of the smallest records with texts builds
// the most, about 41 bytes a unit), and the general route's generic value
// (a list of empty texts, about 85 bytes a unit), which spends no more than
// its own smaller budget. A test decodes files of every shape and holds what
// they build to the bound these give.
inline constexpr std::size_t straight_bytes_per_unit = 48;
inline constexpr std::size_t general_bytes_per_unit = 96;

// An upper bound of the memory that loading `text` as a save builds beside
// the text itself, whatever the text holds. What the text may spend of the
// reading budget is counted from its bytes, without reading it as JSON, so
// that telling it costs a small part of a load; only the metadata is read,
// for the schema it claims. A save of the current schema is bounded by the
// straight route alone, so that real saves decode side by side.
std::size_t decoding_memory_bound(std::string_view text);

// A closer bound for a save of the current schema, told by walking its
// structure along the game's field tables, which knows that a member of a
// record builds nothing beside it: a real save is bounded at about what its
// records and texts take, rather than at what the smallest records would
// take for as many bytes. It costs about a quarter of decoding the save, so
// it is told only where saves decode side by side. Any other text is
// bounded as decoding_memory_bound bounds it. Only what decoding and
// summarizing build is counted, not a view of the game.
std::size_t walked_decoding_memory_bound(std::string_view text);

}  // namespace veldmark
