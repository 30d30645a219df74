#include "save/save_writer.h"

#include <charconv>
#include <utility>

#include "json/real_format.h"
#include "json/writer.h"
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

template <class T>
bool append_saved(std::string& out, const T& value, int depth);

template <class List>
bool append_elements(std::string& out, const List& elements, int depth) {
  if (elements.empty()) {
    out += "[]";
    return true;
  }
  out.push_back('[');
  bool first = true;
  for (const auto& element : elements) {
    out += first ? "\n" : ",\n";
    first = false;
    json::append_indent(out, depth + 1);
    if (!append_saved(out, element, depth + 1)) return false;
  }
  out.push_back('\n');
  json::append_indent(out, depth);
  out.push_back(']');
  return true;
}

template <DescribedRecord Record>
bool append_record(std::string& out, const Record& record, int depth) {
  bool ok = true;
  bool first = true;
  auto write = [&](const auto& field) {
    out += first ? "\n" : ",\n";
    first = false;
    json::append_indent(out, depth + 1);
    ok = json::append_string(out, field.key) && ok;
    out += ": ";
    ok = append_saved(out, record.*(field.member), depth + 1) && ok;
  };
  out.push_back('{');
  if constexpr (saved_in_declaration_order<Record>) {
    std::apply([&](const auto&... field) { (write(field), ...); }, RecordFields<Record>::fields());
  } else {
    for (const std::size_t index : codec_detail::fields_by_key<Record>()) codec_detail::with_field<Record>(index, write);
  }
  out.push_back('\n');
  json::append_indent(out, depth);
  out.push_back('}');
  return ok;
}

template <class T>
bool append_saved(std::string& out, const T& value, int depth) {
  if constexpr (std::is_same_v<T, Json>) {
    return json::append_pretty(out, value, depth);
  } else if constexpr (DescribedRecord<T>) {
    return append_record(out, value, depth);
  } else if constexpr (codec_detail::IsVector<T>::value) {
    return append_elements(out, value, depth);
  } else if constexpr (codec_detail::IsPair<T>::value) {
    out += "[\n";
    json::append_indent(out, depth + 1);
    bool ok = append_saved(out, value.first, depth + 1);
    out += ",\n";
    json::append_indent(out, depth + 1);
    ok = append_saved(out, value.second, depth + 1) && ok;
    out.push_back('\n');
    json::append_indent(out, depth);
    out.push_back(']');
    return ok;
  } else if constexpr (codec_detail::IsOptional<T>::value) {
    if (!value) {
      out += "null";
      return true;
    }
    return append_saved(out, *value, depth);
  } else if constexpr (std::is_same_v<T, bool>) {
    out += value ? "true" : "false";
    return true;
  } else if constexpr (std::is_integral_v<T>) {
    char digits[24];
    out.append(digits, std::to_chars(digits, digits + sizeof digits, value).ptr);
    return true;
  } else if constexpr (std::is_same_v<T, float>) {
    json::append_real(out, static_cast<double>(value));
    return true;
  } else if constexpr (std::is_same_v<T, std::string>) {
    return json::append_string(out, value);
  } else {
    return json::append_string(out, enum_name(value));
  }
}

template <class Payload>
std::expected<std::string, SaveError> write_envelope(SaveMetadata metadata, const Payload& payload) {
  metadata.save_schema_version = current_save_schema;
  std::string out = "{\n  \"metadata\": ";
  bool ok = append_record(out, metadata, 1);
  out += ",\n  \"payload\": ";
  ok = append_saved(out, payload, 1) && ok;
  out += "\n}";
  if (!ok) return std::unexpected(SerializationFailure{json::ParseError{std::string(json::invalid_utf8_message)}});
  return out;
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

std::expected<std::string, std::string> write_save_text(const GameState& game, std::string_view label) {
  SaveMetadata metadata = new_save_metadata(game.version, game.world_seed);
  metadata.country_generation_seeds = {game.country.seed};
  metadata.label = std::string(label);
  auto text = write_envelope(std::move(metadata), game);
  if (!text) return std::unexpected(fmt_save_error(text.error()));
  return std::move(*text);
}

}  // namespace veldmark
