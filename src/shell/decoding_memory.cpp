#include "shell/decoding_memory.h"

#include <algorithm>

#include "json/reader.h"
#include "save/record_text_reader.h"
#include "save/save_loader.h"
#include "save/save_records.h"

namespace veldmark {

namespace {

// A save's envelope with its payload read past, read as the loader reads it
// before it takes the general route.
struct EnvelopeAround {
  SaveMetadata metadata;
  SkippedValue payload;
};

}  // namespace

template <>
struct RecordFields<EnvelopeAround> {
  static constexpr std::string_view name = RecordFields<SaveEnvelope>::name;
  static const auto& fields() {
    static const auto table =
        std::tuple{required("metadata", &EnvelopeAround::metadata), required("payload", &EnvelopeAround::payload)};
    return table;
  }
};

namespace {

// What reading `text` whole spends of the straight reading's budget. No
// route reads past that budget, nor past a fault of the text itself, so
// neither does this count.
std::size_t units_spent(std::string_view text) {
  json::TextReader reader(text, save_read_budget);
  if (reader.skip_value()) (void)reader.finish();
  return save_read_budget - reader.mark().budget_left;
}

}  // namespace

std::size_t decoding_memory_bound(std::string_view text) {
  json::TextReader reader(text, save_read_budget);
  const auto envelope = value_from_text<EnvelopeAround>(reader);
  const bool whole = envelope && reader.finish();
  const std::size_t units = whole ? save_read_budget - reader.mark().budget_left : units_spent(text);
  // The general route builds a generic value of the game only from a whole
  // envelope of another schema within its own budget: the loader reads the
  // envelope so before it takes that route, and the same reading here tells
  // it. The routes run one after the other, each freeing what it built. A
  // text's bytes are built again at most once at a time: a long text, or a
  // message quoting it.
  const bool general =
      whole && envelope->metadata.save_schema_version != current_save_schema && units <= general_read_budget;
  return std::max(units * straight_bytes_per_unit, general ? units * general_bytes_per_unit : 0) + text.size();
}

}  // namespace veldmark
