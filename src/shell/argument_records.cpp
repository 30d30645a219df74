/*
 * Describes the two structured command arguments as tables of fields and reads JSON values along
 * them. Each RecordFields specialization pairs a key with a member pointer, and the two readers at
 * the end pass their value to record_from_value, which gives the record or a sentence of failure.
 * The specializations must stand before the readers, since a template has to be specialized before
 * its first use instantiates it.
 */
#include "shell/argument_records.h"

namespace veldmark {

// The optional fields may be left out of either form, and a null means left out.
template <>
struct RecordFields<NewGameOptions> {
  static constexpr std::string_view name = "NewGameOptions";
  static const auto& fields() {
    using R = NewGameOptions;
    // The order of the entries counts, because the array form is read by position: moving one
    // would change what an array means.
    static const auto table = std::tuple{required("club_name", &R::club_name),
                                         required("country", &R::country),
                                         required("difficulty", &R::difficulty),
                                         defaulted("primary_color", &R::primary_color),
                                         defaulted("secondary_color", &R::secondary_color),
                                         defaulted("city", &R::city),
                                         defaulted("founder_background", &R::founder_background),
                                         defaulted("seed", &R::seed)};
    return table;
  }
};

// The lists may be left out but have no null form.
template <>
struct RecordFields<TacticsInput> {
  static constexpr std::string_view name = "TacticsInput";
  static const auto& fields() {
    using R = TacticsInput;
    static const auto table =
        std::tuple{required("formation", &R::formation), required("mentality", &R::mentality),
                   required("pressing", &R::pressing),   required("defensive_line", &R::defensive_line),
                   required("tempo", &R::tempo),         required("width", &R::width),
                   defaulted("lineup", &R::lineup),      defaulted("positions", &R::positions)};
    // The table is static, so the reference stays valid after the call.
    return table;
  }
};

std::expected<NewGameOptions, std::string> read_new_game_options(const Json& value) {
  return record_from_value<NewGameOptions>(value);
}

std::expected<TacticsInput, std::string> read_tactics_input(const Json& value) {
  return record_from_value<TacticsInput>(value);
}

}  // namespace veldmark
