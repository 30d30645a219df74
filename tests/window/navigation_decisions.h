#pragma once

#include <webkit2/webkit2.h>

#include <map>
#include <string>

namespace veldmark {

// Counts, by the URI asked for, the navigations and new windows that any page
// view has had decided while it lives, so that a test waits for a refusal to
// have been made rather than for a while. Its hook runs as the decision is
// asked for, so a count seen from the main loop is of decisions already made.
class NavigationDecisions {
 public:
  NavigationDecisions()
      : signal_(g_signal_lookup("decide-policy", WEBKIT_TYPE_WEB_VIEW)),
        hook_(g_signal_add_emission_hook(signal_, 0, &NavigationDecisions::count, this, nullptr)) {}
  NavigationDecisions(const NavigationDecisions&) = delete;
  NavigationDecisions& operator=(const NavigationDecisions&) = delete;
  ~NavigationDecisions() { g_signal_remove_emission_hook(signal_, hook_); }

  int of(const std::string& uri) const {
    const auto found = decided_.find(uri);
    return found == decided_.end() ? 0 : found->second;
  }

 private:
  static gboolean count(GSignalInvocationHint*, guint, const GValue* values, gpointer data) {
    const auto type = static_cast<WebKitPolicyDecisionType>(g_value_get_enum(&values[2]));
    if (type != WEBKIT_POLICY_DECISION_TYPE_RESPONSE) {
      auto* decision = WEBKIT_NAVIGATION_POLICY_DECISION(g_value_get_object(&values[1]));
      WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(decision);
      auto& decided = static_cast<NavigationDecisions*>(data)->decided_;
      ++decided[webkit_uri_request_get_uri(webkit_navigation_action_get_request(action))];
    }
    return TRUE;
  }

  guint signal_;
  gulong hook_;
  std::map<std::string, int> decided_;
};

}  // namespace veldmark
