// The real program, busy when its window is closed, for the window test's
// exit runs. Once the start page has loaded, the page starts hosting on a
// port the system picks and keeps two cheap command calls in flight
// through the bridge; the program writes that port as one line. A line (or
// the end) on standard input then closes the window as the player would,
// and the program ends the way it always does, from run_app.

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstdio>
#include <string>

#include "desktop/app_config.h"
#include "desktop/shell/page_script.h"
#include "desktop/shell/run_app.h"

namespace {

constexpr std::string_view busy_page = R"(
  const bridge = window[property];
  const status = await bridge.invoke('start_host', {port: 0});
  for (const command of ['list_saves', 'host_status']) {
    (async () => { for (;;) await bridge.invoke(command); })();
  }
  return status.port;)";

WebKitWebView* find_view(GtkWidget* widget) {
  if (WEBKIT_IS_WEB_VIEW(widget)) return WEBKIT_WEB_VIEW(widget);
  if (!GTK_IS_CONTAINER(widget)) return nullptr;
  GList* children = gtk_container_get_children(GTK_CONTAINER(widget));
  WebKitWebView* found = nullptr;
  for (GList* child = children; child != nullptr && found == nullptr; child = child->next) {
    found = find_view(GTK_WIDGET(child->data));
  }
  g_list_free(children);
  return found;
}

GtkWindow* main_window() {
  GList* windows = gtk_window_list_toplevels();
  GtkWindow* found = nullptr;
  for (GList* item = windows; item != nullptr && found == nullptr; item = item->next) {
    auto* window = GTK_WINDOW(item->data);
    if (gtk_widget_get_visible(GTK_WIDGET(window)) && find_view(GTK_WIDGET(window)) != nullptr) found = window;
  }
  g_list_free(windows);
  return found;
}

gboolean close_window(GIOChannel*, GIOCondition, gpointer) {
  if (GtkWindow* window = main_window()) gtk_window_close(window);
  return G_SOURCE_REMOVE;
}

gboolean make_busy_once_loaded(gpointer) {
  GtkWindow* window = main_window();
  if (window == nullptr) return G_SOURCE_CONTINUE;
  WebKitWebView* view = find_view(GTK_WIDGET(window));
  if (webkit_web_view_is_loading(view) || webkit_web_view_get_estimated_load_progress(view) < 1.0) {
    return G_SOURCE_CONTINUE;
  }
  static const std::string property(veldmark::build_app_context(veldmark::interface_files()).bridge_property);
  const auto port = veldmark::run_in_page(view, busy_page, property);
  std::printf("%s\n", port ? port->c_str() : ("failed: " + port.error()).c_str());
  std::fflush(stdout);
  GIOChannel* input = g_io_channel_unix_new(0);
  g_io_add_watch(input, static_cast<GIOCondition>(G_IO_IN | G_IO_HUP | G_IO_ERR), close_window, nullptr);
  g_io_channel_unref(input);
  return G_SOURCE_REMOVE;
}

}  // namespace

int main() {
  g_timeout_add(50, make_busy_once_loaded, nullptr);
  return veldmark::run_app();
}
