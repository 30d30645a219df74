#include "save/save_writer.h"

#include <utility>

#include "json/writer.h"
#include "state/game_state_codec.h"

namespace veldmark {

namespace {

template <class T>
constexpr bool is_record_list = false;
template <DescribedRecord Record>
constexpr bool is_record_list<std::vector<Record>> = true;

template <class T>
bool append_in_declaration_order(std::string& out, const T& value, int depth);

template <DescribedRecord Record>
bool append_record(std::string& out, const Record& record, int depth) {
  bool ok = true;
  bool first = true;
  out.push_back('{');
  std::apply(
      [&](const auto&... field) {
        ((ok = ok && [&] {
           out += first ? "\n" : ",\n";
           first = false;
           json::append_indent(out, depth + 1);
           json::append_string(out, field.key);
           out += ": ";
           return append_in_declaration_order(out, record.*(field.member), depth + 1);
         }()),
         ...);
      },
      RecordFields<Record>::fields());
  out.push_back('\n');
  json::append_indent(out, depth);
  out.push_back('}');
  return ok;
}

// Records written straight from their fields keep their declaration order;
// anything else goes through the generic value.
template <class T>
bool append_in_declaration_order(std::string& out, const T& value, int depth) {
  if constexpr (std::is_same_v<T, Json>) {
    return json::append_pretty(out, value, depth);
  } else if constexpr (DescribedRecord<T>) {
    return append_record(out, value, depth);
  } else if constexpr (is_record_list<T>) {
    if (value.empty()) {
      out += "[]";
      return true;
    }
    out.push_back('[');
    for (std::size_t i = 0; i < value.size(); ++i) {
      out += i == 0 ? "\n" : ",\n";
      json::append_indent(out, depth + 1);
      if (!append_record(out, value[i], depth + 1)) return false;
    }
    out.push_back('\n');
    json::append_indent(out, depth);
    out.push_back(']');
    return true;
  } else {
    return json::append_pretty(out, value_to_json(value), depth);
  }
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
  metadata.save_schema_version = current_save_schema;
  SaveEnvelope envelope{std::move(metadata), std::move(payload)};
  std::string out;
  if (!append_record(out, envelope, 0)) {
    return std::unexpected(SerializationFailure{json::ParseError{std::string(json::invalid_utf8_message)}});
  }
  return out;
}

std::expected<std::string, std::string> write_save_text(const GameState& game, std::string_view label) {
  SaveMetadata metadata = new_save_metadata(game.version, game.world_seed);
  metadata.country_generation_seeds = {game.country.seed};
  metadata.label = std::string(label);
  auto text = encode_save_json(std::move(metadata), game_state_to_value(game));
  if (!text) return std::unexpected(fmt_save_error(text.error()));
  return std::move(*text);
}

}  // namespace veldmark
