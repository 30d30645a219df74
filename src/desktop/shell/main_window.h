#pragma once

// The GTK window with its web view: the page is served from the embedded
// interface files under the program's own scheme, which also answers the
// page's command bridge.

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <string>
#include <string_view>

#include "desktop/app_config.h"
#include "desktop/shell/page_bridge.h"

namespace veldmark {

struct MainWindow {
  GtkWindow* window = nullptr;
  WebKitWebView* view = nullptr;
};

// Opens the configured window and starts loading the start page. Should the
// page's process end other than by the window's close, the window loads the
// page again, or after a few ends in a row offers Retry. The window owns its
// state; closing it ends the GTK main loop. `config` must outlive it.
MainWindow open_main_window(const AppConfig& config, PageCommandHandler handler);

// The URI of a page or file of our own scheme, "veldmark://app/{path}".
std::string own_uri(const AppConfig& config, std::string_view path);

}  // namespace veldmark
