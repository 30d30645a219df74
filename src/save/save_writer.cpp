#include "save/save_writer.h"

#include <array>
#include <atomic>
#include <bit>
#include <cstdint>
#include <utility>

#include "json/integer_text.h"
#include "json/real_format.h"
#include "json/writer.h"
#include "memory/memory_account.h"
#include "state/game_state_codec.h"

namespace veldmark {

namespace {

// The envelope's own records keep their declaration order in the file; every
// game record is written with its keys in byte order, exactly as its generic
// value would print, but straight from the record without building the value.
template <class Record>
constexpr bool saved_in_declaration_order = false;
template <>
constexpr bool saved_in_declaration_order<SaveMetadata> = true;
template <>
constexpr bool saved_in_declaration_order<FeatureFlags> = true;
template <>
constexpr bool saved_in_declaration_order<MigrationRecord> = true;

// The text of each 32-bit real as append_real writes it (widened to 64 bits),
// remembered by its bits in a small table.
class RealTexts {
 public:
  void append(std::string& out, float value) {
    const auto bits = std::bit_cast<std::uint32_t>(value);
    Entry& entry = entries_[(bits * 0x9e3779b1u) >> (32 - table_bits)];
    if (!entry.filled || entry.bits != bits) {
      entry.text.clear();
      json::append_real(entry.text, static_cast<double>(value));
      entry.bits = bits;
      entry.filled = true;
    }
    out.append(entry.text);
  }

 private:
  static constexpr int table_bits = 8;
  struct Entry {
    std::uint32_t bits = 0;
    bool filled = false;
    std::string text;
  };
  std::array<Entry, std::size_t{1} << table_bits> entries_;
};

// A save as it is written, and the texts of the reals written so far: a
// save repeats the same few ratings many thousand times.
struct SaveText {
  std::string text;
  RealTexts reals;
};

template <class T>
bool append_saved(SaveText& out, const T& value, int depth);

// Each variant's name in quotes, ready to append: the names are plain ASCII
// and need no escaping.
template <NamedEnum E>
std::string_view quoted_name(E value) {
  static const auto texts = [] {
    std::array<std::string, std::size(EnumNames<E>::texts)> quoted;
    for (std::size_t i = 0; i < quoted.size(); ++i) {
      quoted[i].append("\"").append(EnumNames<E>::texts[i]).append("\"");
    }
    return quoted;
  }();
  return texts[static_cast<std::size_t>(value)];
}

// A comma, a line feed and the indent of the levels a save reaches, so that
// starting a line is one append.
constexpr std::size_t preset_depth = 16;
constexpr auto line_starts = [] {
  std::array<char, 2 + 2 * preset_depth> text{};
  text.fill(' ');
  text[0] = ',';
  text[1] = '\n';
  return text;
}();

// A line break and the indent of `depth` levels, after a comma unless the
// line is the first of its container.
void begin_line(SaveText& out, bool& first, int depth) {
  const std::size_t skip = first ? 1 : 0;
  first = false;
  const auto levels = static_cast<std::size_t>(depth);
  if (levels > preset_depth) {
    out.text.append(line_starts.data() + skip, 2 - skip);
    json::append_indent(out.text, depth);
    return;
  }
  out.text.append(line_starts.data() + skip, 2 - skip + 2 * levels);
}

// The line that closes a container opened `depth` levels in.
void end_container(SaveText& out, int depth, char closing) {
  bool first = true;
  begin_line(out, first, depth);
  out.text.push_back(closing);
}

// The line before each field's value, for a record that starts `depth`
// levels in: the comma, the line break, the indent, the quoted key and ": ".
// The keys are plain ASCII names, so writing them cannot fail.
template <DescribedRecord Record>
const auto& member_lines() {
  static const auto lines = [] {
    std::array<std::array<std::string, codec_detail::field_count<Record>>, preset_depth> table;
    for (std::size_t levels = 0; levels < preset_depth; ++levels) {
      for (std::size_t i = 0; i < codec_detail::field_count<Record>; ++i) {
        std::string& line = table[levels][i];
        line.assign(line_starts.data(), 2 + 2 * (levels + 1));
        json::append_string(line, codec_detail::field_key<Record>(i));
        line.append(": ");
      }
    }
    return table;
  }();
  return lines;
}

// Whether the text may go on growing: it doubles once it is full, and no
// element of a list takes more than this of it.
constexpr std::size_t largest_element_bytes = std::size_t{1} << 20;
bool room_to_grow(const std::string& text) {
  return text.capacity() - text.size() > largest_element_bytes || memory_allows_building(2 * text.capacity());
}

template <class List>
bool append_elements(SaveText& out, const List& elements, int depth) {
  if (elements.empty()) {
    out.text.append("[]");
    return true;
  }
  out.text.push_back('[');
  bool first = true;
  for (const auto& element : elements) {
    // The capacity check of a loaded game writes it out under the load's
    // memory account: writing stops here once the text, about to double,
    // would pass the account's share.
    if (!room_to_grow(out.text)) return false;
    begin_line(out, first, depth + 1);
    if (!append_saved(out, element, depth + 1)) return false;
  }
  end_container(out, depth, ']');
  return true;
}

template <DescribedRecord Record>
bool append_record(SaveText& out, const Record& record, int depth) {
  bool ok = true;
  bool first = true;
  std::size_t index = 0;
  const bool preset = static_cast<std::size_t>(depth) < preset_depth;
  const auto& lines = member_lines<Record>()[preset ? static_cast<std::size_t>(depth) : 0];
  auto write = [&](const auto& field) {
    if (preset) {
      // The first line of a record has no comma before it.
      const std::string& line = lines[index];
      const std::size_t skip = first ? 1 : 0;
      first = false;
      out.text.append(line.data() + skip, line.size() - skip);
    } else {
      begin_line(out, first, depth + 1);
      ok = json::append_string(out.text, field.key) && ok;
      out.text.append(": ");
    }
    ok = append_saved(out, record.*(field.member), depth + 1) && ok;
  };
  out.text.push_back('{');
  if constexpr (saved_in_declaration_order<Record>) {
    std::apply([&](const auto&... field) { ((write(field), ++index), ...); }, RecordFields<Record>::fields());
  } else {
    for (const std::size_t position : codec_detail::fields_by_key<Record>()) {
      index = position;
      codec_detail::with_field<Record>(position, write);
    }
  }
  end_container(out, depth, '}');
  return ok;
}

template <class T>
bool append_saved(SaveText& out, const T& value, int depth) {
  if constexpr (std::is_same_v<T, Json>) {
    return json::append_pretty(out.text, value, depth);
  } else if constexpr (DescribedRecord<T>) {
    return append_record(out, value, depth);
  } else if constexpr (codec_detail::IsVector<T>::value) {
    return append_elements(out, value, depth);
  } else if constexpr (codec_detail::IsPair<T>::value) {
    out.text.push_back('[');
    bool first = true;
    begin_line(out, first, depth + 1);
    bool ok = append_saved(out, value.first, depth + 1);
    begin_line(out, first, depth + 1);
    ok = append_saved(out, value.second, depth + 1) && ok;
    end_container(out, depth, ']');
    return ok;
  } else if constexpr (codec_detail::IsOptional<T>::value) {
    if (!value) {
      out.text.append("null");
      return true;
    }
    return append_saved(out, *value, depth);
  } else if constexpr (std::is_same_v<T, bool>) {
    out.text.append(value ? std::string_view("true") : std::string_view("false"));
    return true;
  } else if constexpr (std::is_integral_v<T>) {
    json::append_integer(out.text, value);
    return true;
  } else if constexpr (std::is_same_v<T, float>) {
    out.reals.append(out.text, value);
    return true;
  } else if constexpr (std::is_same_v<T, std::string>) {
    return json::append_string(out.text, value);
  } else {
    out.text.append(quoted_name(value));
    return true;
  }
}

template <class Payload>
std::expected<std::string, SaveError> write_envelope(SaveMetadata metadata, const Payload& payload) {
  metadata.save_schema_version = current_save_schema;
  // Saves of one game grow slowly, so the last one's size spares the next
  // one from regrowing (and copying) its text as it is written.
  static std::atomic<std::size_t> last_size{0};
  const std::size_t expected_size = last_size.load(std::memory_order_relaxed);
  SaveText out;
  // A load's check of the game it read writes under the load's memory
  // account, which is charged only what that text takes.
  if (charged_account == nullptr) out.text.reserve(expected_size + expected_size / 16);
  out.text = "{\n  \"metadata\": ";
  bool ok = append_record(out, metadata, 1);
  out.text += ",\n  \"payload\": ";
  ok = append_saved(out, payload, 1) && ok;
  out.text += "\n}";
  if (!ok) return std::unexpected(SerializationFailure{json::ParseError{std::string(json::invalid_utf8_message)}});
  last_size.store(out.text.size(), std::memory_order_relaxed);
  return std::move(out.text);
}

}  // namespace

SaveMetadata new_save_metadata(std::string_view version, std::uint64_t world_seed) {
  SaveMetadata metadata;
  metadata.save_schema_version = current_save_schema;
  metadata.game_version_created = std::string(version);
  metadata.last_game_version_loaded = std::string(version);
  metadata.world_seed = world_seed;
  return metadata;
}

std::expected<std::string, SaveError> encode_save_json(SaveMetadata metadata, Json payload) {
  return write_envelope(std::move(metadata), payload);
}

SaveMetadata save_metadata_for(const GameState& game, std::string_view label) {
  SaveMetadata metadata = new_save_metadata(game.version, game.world_seed);
  metadata.country_generation_seeds = {game.country.seed};
  metadata.label = std::string(label);
  return metadata;
}

std::size_t saved_bytes_at_most(const SaveMeasure& measure) {
  // Every unit starts at most one line (a comma, a line feed and the indent)
  // and puts at most one key, number, name or word on it, or a container's
  // opening or closing mark; a text's own bytes come on top, each written
  // as at most a six-byte escape.
  const std::size_t line = 2 + 2 * measure.deepest + measure.widest_token;
  return measure.units * line + 6 * measure.text_bytes;
}

std::expected<std::string, std::string> write_save_text(const GameState& game, std::string_view label) {
  auto text = write_envelope(save_metadata_for(game, label), game);
  if (!text) return std::unexpected(fmt_save_error(text.error()));
  return std::move(*text);
}

}  // namespace veldmark
