#include "desktop/shell/main_window.h"

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "desktop/shell/page_painting.h"
#include "desktop/shell/scheme_io.h"
#include "shell/content_types.h"

namespace veldmark {

namespace {

// The page's process may end this often within the span before the window
// stops reloading it and offers Retry in its place.
constexpr std::size_t ends_before_retry = 3;
constexpr auto ends_span = std::chrono::seconds(30);

// Owned by the web context, which the page's engine may keep, and feed
// requests to, after the window has gone.
struct WindowSession {
  const AppConfig& config;
  PageCommandHandler handler;
  // "veldmark://app": our own origin, whose pages may load.
  std::string origin;
  // A development build's page server, whose pages may load and use the
  // bridge too; empty in a release build.
  std::string dev_origin;
  // The page the window opens with, and reloads when the page's process ends.
  std::string start_page;
  // The window's content shows either the page or, once its process has
  // ended too often, the notice with Retry.
  GtkStack* content = nullptr;
  GtkWidget* page = nullptr;
  GtkWidget* notice = nullptr;
  // When the page's process ended lately, within the span.
  std::vector<std::chrono::steady_clock::time_point> recent_ends{};
  // Set when the window is destroyed: `config` and what the handler uses
  // may be gone from then on, so every later request is dropped.
  bool closed = false;
};

bool is_within(std::string_view origin, const char* uri) {
  const std::string_view text = uri == nullptr ? "" : uri;
  return !origin.empty() && text.starts_with(origin) && (text.size() == origin.size() || text[origin.size()] == '/');
}

bool is_own_uri(const WindowSession& session, const char* uri) { return is_within(session.origin, uri); }

bool is_page_uri(const WindowSession& session, const char* uri) {
  return is_own_uri(session, uri) || is_within(session.dev_origin, uri);
}

void serve_file(const WindowSession& session, WebKitURISchemeRequest* request, std::string_view name) {
  const InterfaceFile* file = find_interface_file(session.config.interface_files, name);
  if (file == nullptr) return finish_not_found(request);
  finish_with_bytes(request, SOUP_STATUS_OK, content_type_for(name), decompress(*file));
}

// A call counts only when the page's engine names one of our own pages as
// its referrer, which a page of any other origin cannot do.
bool from_own_page(const WindowSession& session, WebKitURISchemeRequest* request) {
  SoupMessageHeaders* headers = webkit_uri_scheme_request_get_http_headers(request);
  return g_strcmp0(webkit_uri_scheme_request_get_http_method(request), "POST") == 0 && headers != nullptr &&
         is_page_uri(session, soup_message_headers_get_one(headers, "Referer"));
}

void answer_call(const WindowSession& session, WebKitURISchemeRequest* request) {
  if (!from_own_page(session, request)) return finish_not_found(request);
  auto outcome = answer_bridge_call(session.handler, request_body(request));
  // The development server's pages read the reply across origins.
  if (outcome) {
    return finish_with_bytes(request, SOUP_STATUS_OK, "application/json", std::move(*outcome), session.dev_origin);
  }
  finish_with_bytes(request, SOUP_STATUS_UNPROCESSABLE_ENTITY, "text/plain; charset=utf-8", std::move(outcome.error()),
                    session.dev_origin);
}

void answer_request(WebKitURISchemeRequest* request, gpointer data) {
  const auto& session = *static_cast<WindowSession*>(data);
  if (session.closed || !is_own_uri(session, webkit_uri_scheme_request_get_uri(request))) {
    return finish_not_found(request);
  }
  std::string_view path = webkit_uri_scheme_request_get_path(request);
  while (path.starts_with('/')) path.remove_prefix(1);
  if (path == bridge_path) return answer_call(session, request);
  serve_file(session, request, path);
}

// Pages of our own origin only (and of a development build's page server):
// every navigation elsewhere and every new window is refused, so no foreign
// page ever sees the bridge.
gboolean decide_policy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type, gpointer data) {
  const auto& session = *static_cast<WindowSession*>(data);
  if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) return FALSE;
  if (type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION) {
    WebKitNavigationAction* action =
        webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
    if (is_page_uri(session, webkit_uri_request_get_uri(webkit_navigation_action_get_request(action)))) {
      webkit_policy_decision_use(decision);
      return TRUE;
    }
  }
  webkit_policy_decision_ignore(decision);
  return TRUE;
}

void set_icons(GtkWindow* window, const AppConfig& config) {
  GList* icons = nullptr;
  for (const InterfaceFile& file : config.icons) {
    const std::string bytes = decompress(file);
    GdkPixbufLoader* loader = gdk_pixbuf_loader_new_with_type("png", nullptr);
    if (gdk_pixbuf_loader_write(loader, reinterpret_cast<const guchar*>(bytes.data()), bytes.size(), nullptr) &&
        gdk_pixbuf_loader_close(loader, nullptr)) {
      icons = g_list_append(icons, g_object_ref(gdk_pixbuf_loader_get_pixbuf(loader)));
    } else {
      gdk_pixbuf_loader_close(loader, nullptr);
    }
    g_object_unref(loader);
  }
  gtk_window_set_icon_list(window, icons);
  g_list_free_full(icons, g_object_unref);
}

// Until the page has drawn, the window and the view show the page's own
// background colour in place of the toolkit's light grey.
void paint_page_background(GtkWindow* window, WebKitWebView* view, const AppConfig& config) {
  const std::string colour(config.background);
  GdkRGBA background{};
  if (!gdk_rgba_parse(&background, colour.c_str())) return;
  webkit_web_view_set_background_color(view, &background);
  GtkCssProvider* css = gtk_css_provider_new();
  gtk_css_provider_load_from_data(css, fmt::format("window {{ background-color: {}; }}", colour).c_str(), -1, nullptr);
  gtk_style_context_add_provider(gtk_widget_get_style_context(GTK_WIDGET(window)), GTK_STYLE_PROVIDER(css),
                                 GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
  g_object_unref(css);
}

// Every page of an origin, as WebKit's script patterns name it: they match a
// host whatever its port, so the port is left out.
std::string pages_pattern(std::string_view origin) {
  const std::size_t host = origin.find("://");
  const std::size_t host_end = host == std::string_view::npos ? host : origin.find_first_of(":/", host + 3);
  return fmt::format("{}/*", origin.substr(0, host_end));
}

WebKitWebView* make_web_view(WindowSession& session) {
  const AppConfig& config = session.config;
  WebKitWebContext* context = webkit_web_context_new();
  const std::string scheme(config.scheme);
  webkit_web_context_register_uri_scheme(context, scheme.c_str(), answer_request, &session,
                                         [](gpointer owned) { delete static_cast<WindowSession*>(owned); });
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  webkit_security_manager_register_uri_scheme_as_secure(security, scheme.c_str());
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme.c_str());

  WebKitUserContentManager* content = webkit_user_content_manager_new();
  const std::string own_pages = pages_pattern(session.origin);
  const std::string dev_pages = pages_pattern(session.dev_origin);
  const char* allowed[] = {own_pages.c_str(), session.dev_origin.empty() ? nullptr : dev_pages.c_str(), nullptr};
  WebKitUserScript* script = webkit_user_script_new(bridge_script(config).c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                                    WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, allowed, nullptr);
  webkit_user_content_manager_add_script(content, script);
  webkit_user_script_unref(script);

  auto* view = WEBKIT_WEB_VIEW(
      g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, "user-content-manager", content, nullptr));
  g_object_unref(content);
  g_object_unref(context);
  g_signal_connect(view, "decide-policy", G_CALLBACK(decide_policy), &session);
  return view;
}

std::string_view ending_reason(WebKitWebProcessTerminationReason reason) {
  switch (reason) {
    case WEBKIT_WEB_PROCESS_CRASHED:
      return "crashed";
    case WEBKIT_WEB_PROCESS_EXCEEDED_MEMORY_LIMIT:
      return "exceeded its memory limit";
    case WEBKIT_WEB_PROCESS_TERMINATED_BY_API:
      return "was terminated by the program";
  }
  return "ended";
}

void show_page(WindowSession& session) {
  gtk_stack_set_visible_child(session.content, session.page);
  webkit_web_view_load_uri(WEBKIT_WEB_VIEW(session.page), session.start_page.c_str());
}

// The backend still holds the game, so a fresh page shows it where it was.
// A page whose process keeps ending is not reloaded for ever: the notice
// lets the player try again.
void page_process_ended(WebKitWebView*, WebKitWebProcessTerminationReason reason, gpointer data) {
  auto& session = *static_cast<WindowSession*>(data);
  if (session.closed) return;
  const auto now = std::chrono::steady_clock::now();
  std::erase_if(session.recent_ends, [&](auto ended) { return now - ended > ends_span; });
  session.recent_ends.push_back(now);
  const bool too_often = session.recent_ends.size() >= ends_before_retry;
  fmt::print(stderr, "The page's web process {}; {}\n", ending_reason(reason),
             too_often ? "the window offers Retry" : "reloading the page");
  if (too_often) {
    gtk_stack_set_visible_child(session.content, session.notice);
  } else {
    show_page(session);
  }
}

void retry_page(GtkButton*, gpointer data) {
  auto& session = *static_cast<WindowSession*>(data);
  session.recent_ends.clear();
  show_page(session);
}

GtkWidget* make_notice(WindowSession& session) {
  GtkWidget* notice = gtk_box_new(GTK_ORIENTATION_VERTICAL, 16);
  gtk_widget_set_halign(notice, GTK_ALIGN_CENTER);
  gtk_widget_set_valign(notice, GTK_ALIGN_CENTER);
  GtkWidget* text = gtk_label_new(
      "The game's screen stopped working several times in a row.\nNothing of your game is lost: Retry shows it again.");
  gtk_label_set_justify(GTK_LABEL(text), GTK_JUSTIFY_CENTER);
  GtkCssProvider* css = gtk_css_provider_new();
  gtk_css_provider_load_from_data(css, fmt::format("label {{ color: {}; }}", session.config.text_colour).c_str(), -1,
                                  nullptr);
  gtk_style_context_add_provider(gtk_widget_get_style_context(text), GTK_STYLE_PROVIDER(css),
                                 GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
  g_object_unref(css);
  GtkWidget* retry = gtk_button_new_with_label("Retry");
  gtk_widget_set_halign(retry, GTK_ALIGN_CENTER);
  g_signal_connect(retry, "clicked", G_CALLBACK(retry_page), &session);
  gtk_container_add(GTK_CONTAINER(notice), text);
  gtk_container_add(GTK_CONTAINER(notice), retry);
  return notice;
}

// Ends the page's web process while the window still holds its view. Left
// to end by itself once the program has gone, that process tears itself
// down while its painting threads still draw with the graphics driver, and
// it can abort or corrupt its memory on the way out.
void end_page_process(GtkWidget*, gpointer view) { webkit_web_view_terminate_web_process(WEBKIT_WEB_VIEW(view)); }

}  // namespace

std::string own_uri(const AppConfig& config, std::string_view path) {
  return fmt::format("{}://{}/{}", config.scheme, config.host, path);
}

MainWindow open_main_window(const AppConfig& config, PageCommandHandler handler) {
  const WindowConfig& settings = config.window;
  std::string dev_origin(config.dev_server);
  std::string start_page = dev_origin.empty() ? own_uri(config, settings.start_page)
                                              : fmt::format("{}/{}", dev_origin, settings.start_page);
  auto* session = new WindowSession{config, std::move(handler), fmt::format("{}://{}", config.scheme, config.host),
                                    std::move(dev_origin), std::move(start_page)};
  // The window's class names the desktop entry, so a desktop shows its name and icon.
  const std::string identifier(config.identifier);
  g_set_prgname(identifier.c_str());
  gdk_set_program_class(identifier.c_str());

  GtkWindow* window = GTK_WINDOW(gtk_window_new(GTK_WINDOW_TOPLEVEL));
  g_signal_connect(window, "destroy",
                   G_CALLBACK(+[](GtkWidget*, gpointer data) { static_cast<WindowSession*>(data)->closed = true; }),
                   session);
  gtk_widget_set_name(GTK_WIDGET(window), std::string(settings.label).c_str());
  gtk_window_set_title(window, std::string(settings.title).c_str());
  gtk_window_set_default_size(window, settings.width, settings.height);
  GdkGeometry minimum{};
  minimum.min_width = settings.min_width;
  minimum.min_height = settings.min_height;
  gtk_window_set_geometry_hints(window, nullptr, &minimum, GDK_HINT_MIN_SIZE);
  if (settings.centred) gtk_window_set_position(window, GTK_WIN_POS_CENTER);
  set_icons(window, config);

  choose_page_painting(gtk_widget_get_display(GTK_WIDGET(window)));
  WebKitWebView* view = make_web_view(*session);
  g_signal_connect(window, "destroy", G_CALLBACK(end_page_process), view);
  g_signal_connect(view, "web-process-terminated", G_CALLBACK(page_process_ended), session);
  paint_page_background(window, view, config);
  session->content = GTK_STACK(gtk_stack_new());
  session->page = GTK_WIDGET(view);
  session->notice = make_notice(*session);
  gtk_container_add(GTK_CONTAINER(session->content), session->page);
  gtk_container_add(GTK_CONTAINER(session->content), session->notice);
  gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(session->content));
  gtk_widget_show_all(GTK_WIDGET(window));
  webkit_web_view_load_uri(view, session->start_page.c_str());
  return {window, view};
}

}  // namespace veldmark
