#pragma once

// A response body that connections share when they answer the same large
// text: many readers that ask for the same view of an unchanged game and
// never read their answers then hold one copy of it between them, not one
// each.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include <boost/asio/buffer.hpp>
#include <boost/beast/core/error.hpp>
#include <boost/beast/http/message.hpp>
#include <boost/optional.hpp>

namespace veldmark {

// Texts of at least this many bytes are shared; smaller ones are not worth
// comparing.
inline constexpr std::size_t shared_text_bytes = 64 * 1024;

// The text, as one copy held by every body of the same bytes still alive
// when it is large.
std::shared_ptr<const std::string> shared_text(std::string text);

class SharedText {
 public:
  SharedText() = default;
  SharedText& operator=(std::string text) {
    text_ = shared_text(std::move(text));
    return *this;
  }
  std::string_view view() const { return text_ ? std::string_view(*text_) : std::string_view(); }
  std::size_t size() const { return view().size(); }
  void clear() { text_.reset(); }
  // Whether the two hold the very same copy.
  bool shares_with(const SharedText& other) const { return text_ != nullptr && text_ == other.text_; }
  // The copy held, the same for every body that shares it; null when empty.
  const void* copy() const { return text_.get(); }

 private:
  std::shared_ptr<const std::string> text_;
};

// The body type, for writing only.
struct SharedTextBody {
  using value_type = SharedText;

  static std::uint64_t size(const value_type& body) { return body.size(); }

  class writer {
   public:
    using const_buffers_type = boost::asio::const_buffer;

    template <bool isRequest, class Fields>
    writer(const boost::beast::http::header<isRequest, Fields>&, const value_type& body) : body_(body) {}

    void init(boost::beast::error_code& error) { error = {}; }

    boost::optional<std::pair<const_buffers_type, bool>> get(boost::beast::error_code& error) {
      error = {};
      const std::string_view text = body_.view();
      return std::make_pair(const_buffers_type(text.data(), text.size()), false);
    }

   private:
    const value_type& body_;
  };
};

}  // namespace veldmark
