#include "desktop/shell/main_window.h"

#include <string>

#include <fmt/format.h>

#include "json/reader.h"
#include "shell/content_types.h"

namespace veldmark {

namespace {

// The name under which the page's messages reach us; only the user script uses it.
constexpr const char* message_channel = "veldmark";

struct WindowSession {
  const AppConfig& config;
  PageCommandHandler handler;
  // "veldmark://app": the one origin whose pages may load.
  std::string origin;
};

bool is_own_uri(const WindowSession& session, const char* uri) {
  const std::string_view text = uri == nullptr ? "" : uri;
  return text.starts_with(session.origin) &&
         (text.size() == session.origin.size() || text[session.origin.size()] == '/');
}

void serve_file(WebKitURISchemeRequest* request, gpointer data) {
  const auto& session = *static_cast<WindowSession*>(data);
  const char* uri = webkit_uri_scheme_request_get_uri(request);
  std::string_view name = webkit_uri_scheme_request_get_path(request);
  while (name.starts_with('/')) name.remove_prefix(1);
  const InterfaceFile* file =
      is_own_uri(session, uri) ? find_interface_file(session.config.interface_files, name) : nullptr;
  if (file == nullptr) {
    GError* error = g_error_new(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, "%s not found", uri);
    webkit_uri_scheme_request_finish_error(request, error);
    g_error_free(error);
    return;
  }
  auto* bytes = new std::string(decompress(*file));
  GBytes* body = g_bytes_new_with_free_func(
      bytes->data(), bytes->size(), [](gpointer owned) { delete static_cast<std::string*>(owned); }, bytes);
  GInputStream* stream = g_memory_input_stream_new_from_bytes(body);
  WebKitURISchemeResponse* response =
      webkit_uri_scheme_response_new(stream, static_cast<gint64>(g_bytes_get_size(body)));
  const std::string type(content_type_for(name));
  webkit_uri_scheme_response_set_content_type(response, type.c_str());
  webkit_uri_scheme_request_finish_with_response(request, response);
  g_object_unref(response);
  g_object_unref(stream);
  g_bytes_unref(body);
}

// Pages of our own origin only: every navigation elsewhere and every new
// window is refused, so no foreign page ever sees the bridge.
gboolean decide_policy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type, gpointer data) {
  const auto& session = *static_cast<WindowSession*>(data);
  if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) return FALSE;
  if (type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION) {
    WebKitNavigationAction* action =
        webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
    if (is_own_uri(session, webkit_uri_request_get_uri(webkit_navigation_action_get_request(action)))) {
      webkit_policy_decision_use(decision);
      return TRUE;
    }
  }
  webkit_policy_decision_ignore(decision);
  return TRUE;
}

std::string json_string(std::string_view text) {
  return Json(std::string(text)).dump(-1, ' ', false, Json::error_handler_t::replace);
}

// The envelope the user script unpacks: the reply text inside, or the sentence.
std::string answer_message(const WindowSession& session, const char* message) {
  auto parsed = json::parse(message == nullptr ? "" : message);
  if (!parsed || !parsed->is_object() || !parsed->contains("command") || !(*parsed)["command"].is_string()) {
    return R"({"ok":false,"error":"unreadable bridge message"})";
  }
  const std::string& command = (*parsed)["command"].get_ref<const std::string&>();
  static const Json no_args = Json::object();
  const auto found = parsed->find("args");
  auto outcome = session.handler(command, found == parsed->end() ? no_args : *found);
  if (!outcome) return R"({"ok":false,"error":)" + json_string(fmt::format("Command {} not found", command)) + "}";
  if (!*outcome) return R"({"ok":false,"error":)" + json_string(outcome->error()) + "}";
  return R"({"ok":true,"data":)" + **outcome + "}";
}

gboolean on_message(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply, gpointer data) {
  const auto& session = *static_cast<WindowSession*>(data);
  char* text = jsc_value_is_string(value) ? jsc_value_to_string(value) : nullptr;
  const std::string envelope = answer_message(session, text);
  g_free(text);
  JSCValue* result = jsc_value_new_string(jsc_value_get_context(value), envelope.c_str());
  webkit_script_message_reply_return_value(reply, result);
  g_object_unref(result);
  return TRUE;
}

// Defines window[property].invoke(command, args): a promise of the parsed
// reply that fails with the error sentence.
std::string bridge_script(const AppConfig& config) {
  return fmt::format(R"((() => {{
  const channel = window.webkit.messageHandlers.{0};
  const invoke = (command, args) =>
    channel.postMessage(JSON.stringify({{ command: String(command), args: args === undefined ? {{}} : args }}))
      .then((text) => {{
        const reply = JSON.parse(text);
        if (reply.ok) return reply.data;
        throw reply.error;
      }});
  Object.defineProperty(window, {1}, {{ value: Object.freeze({{ invoke }}) }});
}})();)",
                     message_channel, json_string(config.bridge_property));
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

WebKitWebView* make_web_view(WindowSession& session) {
  const AppConfig& config = session.config;
  WebKitWebContext* context = webkit_web_context_new();
  const std::string scheme(config.scheme);
  webkit_web_context_register_uri_scheme(context, scheme.c_str(), serve_file, &session, nullptr);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  webkit_security_manager_register_uri_scheme_as_secure(security, scheme.c_str());
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme.c_str());

  WebKitUserContentManager* content = webkit_user_content_manager_new();
  webkit_user_content_manager_register_script_message_handler_with_reply(content, message_channel, nullptr);
  g_signal_connect(content, fmt::format("script-message-with-reply-received::{}", message_channel).c_str(),
                   G_CALLBACK(on_message), &session);
  const std::string own_pages = session.origin + "/*";
  const char* allowed[] = {own_pages.c_str(), nullptr};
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

}  // namespace

std::string own_uri(const AppConfig& config, std::string_view path) {
  return fmt::format("{}://{}/{}", config.scheme, config.host, path);
}

MainWindow open_main_window(const AppConfig& config, PageCommandHandler handler) {
  auto* session = new WindowSession{config, std::move(handler), fmt::format("{}://{}", config.scheme, config.host)};
  const WindowConfig& settings = config.window;

  GtkWindow* window = GTK_WINDOW(gtk_window_new(GTK_WINDOW_TOPLEVEL));
  g_object_set_data_full(G_OBJECT(window), "veldmark-window-session", session,
                         [](gpointer owned) { delete static_cast<WindowSession*>(owned); });
  gtk_widget_set_name(GTK_WIDGET(window), std::string(settings.label).c_str());
  gtk_window_set_title(window, std::string(settings.title).c_str());
  gtk_window_set_default_size(window, settings.width, settings.height);
  GdkGeometry minimum{};
  minimum.min_width = settings.min_width;
  minimum.min_height = settings.min_height;
  gtk_window_set_geometry_hints(window, nullptr, &minimum, GDK_HINT_MIN_SIZE);
  if (settings.centred) gtk_window_set_position(window, GTK_WIN_POS_CENTER);
  set_icons(window, config);

  WebKitWebView* view = make_web_view(*session);
  gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(view));
  gtk_widget_show_all(GTK_WIDGET(window));
  webkit_web_view_load_uri(view, own_uri(config, settings.start_page).c_str());
  return {window, view};
}

}  // namespace veldmark
