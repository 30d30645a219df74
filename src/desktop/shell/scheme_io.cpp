#include "desktop/shell/scheme_io.h"

#include <algorithm>

namespace veldmark {

namespace {

// WebKit carries a message of up to 4 KiB inside its IPC socket and moves a
// larger one through a fresh shared-memory mapping, whose setup, page faults
// and unmapping cost far more than copying the bytes. WebKit sends each read
// of a response stream as a message of its own, so a stream that hands out
// smaller pieces keeps a large reply on the fast path.
constexpr gsize piece_bytes = 3584;

struct PiecewiseStream {
  GMemoryInputStream parent;
};

struct PiecewiseStreamClass {
  GMemoryInputStreamClass parent_class;
};

G_DEFINE_TYPE(PiecewiseStream, piecewise_stream, G_TYPE_MEMORY_INPUT_STREAM)

// The memory stream's non-blocking reads, which serve WebKit's asynchronous
// ones, come here too.
gssize read_piece(GInputStream* stream, void* buffer, gsize count, GCancellable* cancellable, GError** error) {
  return G_INPUT_STREAM_CLASS(piecewise_stream_parent_class)
      ->read_fn(stream, buffer, std::min(count, piece_bytes), cancellable, error);
}

void piecewise_stream_class_init(PiecewiseStreamClass* type) { G_INPUT_STREAM_CLASS(type)->read_fn = read_piece; }

void piecewise_stream_init(PiecewiseStream*) {}

}  // namespace

std::string request_body(WebKitURISchemeRequest* request) {
  std::string body;
  GInputStream* stream = webkit_uri_scheme_request_get_http_body(request);
  if (stream == nullptr) return body;
  char buffer[4096];
  gssize count = 0;
  while ((count = g_input_stream_read(stream, buffer, sizeof buffer, nullptr, nullptr)) > 0) {
    body.append(buffer, static_cast<std::size_t>(count));
  }
  g_object_unref(stream);
  return body;
}

void finish_with_bytes(WebKitURISchemeRequest* request, guint status, std::string_view content_type, std::string body,
                       std::string_view allowed_origin) {
  auto* owned = new std::string(std::move(body));
  GBytes* bytes = g_bytes_new_with_free_func(
      owned->data(), owned->size(), [](gpointer data) { delete static_cast<std::string*>(data); }, owned);
  auto* stream = G_INPUT_STREAM(g_object_new(piecewise_stream_get_type(), nullptr));
  g_memory_input_stream_add_bytes(G_MEMORY_INPUT_STREAM(stream), bytes);
  WebKitURISchemeResponse* response =
      webkit_uri_scheme_response_new(stream, static_cast<gint64>(g_bytes_get_size(bytes)));
  webkit_uri_scheme_response_set_status(response, status, nullptr);
  webkit_uri_scheme_response_set_content_type(response, std::string(content_type).c_str());
  if (!allowed_origin.empty()) {
    SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
    soup_message_headers_append(headers, "Access-Control-Allow-Origin", std::string(allowed_origin).c_str());
    webkit_uri_scheme_response_set_http_headers(response, headers);
  }
  webkit_uri_scheme_request_finish_with_response(request, response);
  g_object_unref(response);
  g_object_unref(stream);
  g_bytes_unref(bytes);
}

void finish_not_found(WebKitURISchemeRequest* request) {
  GError* error =
      g_error_new(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, "%s not found", webkit_uri_scheme_request_get_uri(request));
  webkit_uri_scheme_request_finish_error(request, error);
  g_error_free(error);
}

}  // namespace veldmark
