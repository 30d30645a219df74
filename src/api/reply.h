#pragma once

#include <expected>
#include <string>
#include <variant>
#include <vector>

#include "api/game_view.h"
#include "api/match_views.h"
#include "api/reply_views.h"
#include "api/view_json.h"

namespace veldmark {

// Every record a command can answer.
using Reply = std::variant<GameView, AdvanceDayResult, MatchReportView, LiveMatchView, FinishMatchResult,
                           FounderDraftPoolView, ScoutReportView, ScoutingView, ContractsView, DealResult,
                           TransferMarketView, SaveSlotSummary, std::vector<SaveSlotSummary>,
                           std::vector<CountryTemplateView>, HostStatus>;

// The reply as compact text in declaration order (the desktop reply body),
// or the writer's error.
inline std::expected<std::string, std::string> reply_text(const Reply& reply) {
  return std::visit([](const auto& record) { return reply_body(record); }, reply);
}

// The reply as a generic value with keys in byte order.
inline std::expected<Json, std::string> reply_json(const Reply& reply) {
  return std::visit([](const auto& record) { return reply_value(record); }, reply);
}

// Appends the text of that value, written with no value built (the remote
// reply). False, with `out` partly written, when a text is not valid UTF-8.
inline bool append_reply_key_ordered(std::string& out, const Reply& reply) {
  return std::visit([&](const auto& record) { return append_key_ordered_text(out, record); }, reply);
}

}  // namespace veldmark
