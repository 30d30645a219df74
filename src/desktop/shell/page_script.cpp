#include "desktop/shell/page_script.h"

namespace veldmark {

namespace {

struct ScriptRun {
  bool finished = false;
  std::expected<std::string, std::string> outcome = std::unexpected("unfinished");
};

void script_finished(GObject* source, GAsyncResult* result, gpointer data) {
  auto& run = *static_cast<ScriptRun*>(data);
  GError* error = nullptr;
  JSCValue* value = webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(source), result, &error);
  if (value == nullptr) {
    run.outcome = std::unexpected(std::string(error->message));
    g_error_free(error);
  } else {
    char* text = jsc_value_to_string(value);
    run.outcome = std::string(text);
    g_free(text);
    g_object_unref(value);
  }
  run.finished = true;
}

}  // namespace

bool run_loop_until(const std::function<bool()>& done, std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  // The loop sleeps between events rather than spinning, so that a busy machine's cores go to the
  // page's own processes; a tick wakes it for conditions that no event announces, and for the deadline.
  const guint tick = g_timeout_add(10, [](gpointer) -> gboolean { return G_SOURCE_CONTINUE; }, nullptr);
  bool held = true;
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) {
      held = false;
      break;
    }
    g_main_context_iteration(nullptr, TRUE);
  }
  g_source_remove(tick);
  return held;
}

std::expected<std::string, std::string> run_in_page(WebKitWebView* view, std::string_view body,
                                                    std::string_view property, std::chrono::milliseconds limit) {
  // The run outlives a timed-out wait, since its callback may still come.
  auto* run = new ScriptRun;
  GVariantDict arguments;
  g_variant_dict_init(&arguments, nullptr);
  g_variant_dict_insert(&arguments, "property", "s", std::string(property).c_str());
  const std::string source(body);
  webkit_web_view_call_async_javascript_function(view, source.c_str(), -1, g_variant_dict_end(&arguments), nullptr,
                                                 nullptr, nullptr, script_finished, run);
  if (!run_loop_until([&] { return run->finished; }, limit)) return std::unexpected("the page did not answer in time");
  auto outcome = std::move(run->outcome);
  delete run;
  return outcome;
}

}  // namespace veldmark
