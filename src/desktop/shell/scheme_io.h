#pragma once

// Reading requests of our own scheme and answering them from memory.

#include <webkit2/webkit2.h>

#include <string>
#include <string_view>

namespace veldmark {

// The whole body the page sent; empty when it sent none.
std::string request_body(WebKitURISchemeRequest* request);

// Answers with `body`, which the response owns from here on; a page of
// `allowed_origin`, when one is given, may read it across origins.
void finish_with_bytes(WebKitURISchemeRequest* request, guint status, std::string_view content_type, std::string body,
                       std::string_view allowed_origin = {});

// Fails the request as if nothing were there: the page sees a network error.
void finish_not_found(WebKitURISchemeRequest* request);

}  // namespace veldmark
