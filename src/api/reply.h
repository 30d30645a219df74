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

// The reply as a generic value with keys in byte order (the remote reply).
inline std::expected<Json, std::string> reply_json(const Reply& reply) {
  return std::visit([](const auto& record) { return reply_value(record); }, reply);
}

}  // namespace veldmark
