#pragma once

// A request body that takes room as its bytes arrive. A text body would
// make room for the whole announced length before any of it came, so that
// a head that announces a large body and sends nothing more would have the
// server hold that much for a client that only claims to send it.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include <boost/asio/buffer.hpp>
#include <boost/beast/core/error.hpp>
#include <boost/beast/http/message.hpp>
#include <boost/optional.hpp>

namespace veldmark {

// The body type, for reading only.
struct ReceivedBody {
  using value_type = std::string;

  static std::uint64_t size(const value_type& body) { return body.size(); }

  class reader {
   public:
    template <bool isRequest, class Fields>
    reader(boost::beast::http::header<isRequest, Fields>&, value_type& body) : body_(body) {}

    // An announced length only caps the room taken, so that a body that
    // arrives whole fits it exactly.
    void init(const boost::optional<std::uint64_t>& length, boost::beast::error_code& error) {
      announced_ = length ? static_cast<std::size_t>(*length) : 0;
      error = {};
    }

    template <class ConstBufferSequence>
    std::size_t put(const ConstBufferSequence& buffers, boost::beast::error_code& error) {
      const std::size_t arrived = boost::asio::buffer_size(buffers);
      const std::size_t before = body_.size();
      if (before + arrived > body_.capacity()) grow_to_hold(before + arrived);
      body_.resize(before + arrived);
      error = {};
      return boost::asio::buffer_copy(boost::asio::buffer(body_.data() + before, arrived), buffers);
    }

    void finish(boost::beast::error_code& error) { error = {}; }

   private:
    // Doubling, so that a body that comes in many pieces is copied a few
    // times only; no further than the length announced, if any. A text's
    // own growth would double past it.
    void grow_to_hold(std::size_t bytes) {
      std::size_t room = std::max(bytes, 2 * body_.capacity());
      if (announced_ >= bytes) room = std::min(room, announced_);
      value_type grown;
      grown.reserve(room);
      grown.append(body_);
      body_.swap(grown);
    }

    value_type& body_;
    std::size_t announced_ = 0;
  };
};

}  // namespace veldmark
