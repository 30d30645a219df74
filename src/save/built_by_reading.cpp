#include "save/built_by_reading.h"

#include <algorithm>
#include <bit>

#include "json/structure_scan.h"

namespace veldmark {

namespace {

// A block of `requested` bytes as the allocator holds it, its header and
// rounding included.
constexpr std::size_t block_bytes(std::size_t requested) { return requested + 32; }

// A list of `count` elements of `element_bytes` each as it is built by
// adding one element at a time: its capacity doubles, and while it does the
// elements sit in the old block and the new one at once.
constexpr std::size_t growing_list_bytes(std::size_t count, std::size_t element_bytes) {
  if (count == 0) return 0;
  const std::size_t capacity = std::bit_ceil(count);
  return block_bytes(capacity * element_bytes) + block_bytes(capacity / 2 * element_bytes);
}

// The longest text that a string holds inside itself.
constexpr std::size_t inline_text_bytes = 15;

// Deeper than any reader reads; reading stops there.
constexpr std::size_t deepest_read = 128;

bool is_space(char byte) { return byte == ' ' || byte == '\n' || byte == '\r' || byte == '\t'; }

// An array or an object being walked.
struct Container {
  // What it is read as; null for one read past, which builds nothing.
  const ValueShape* shape = nullptr;
  bool object = false;
  std::size_t opened_at = 0;
  // The commas met in it so far: in an array, the position of the element
  // that comes next.
  std::size_t commas = 0;
  // Whether a text or a container began among its elements.
  bool holds_element = false;
  // In an object, whether a key comes next, and the shape of the value that
  // the last key named.
  bool key_next = true;
  const ValueShape* member = nullptr;
  std::size_t hint = 0;
};

class StructureWalk {
 public:
  StructureWalk(std::string_view text, const ValueShape& top) : text_(text), top_(&top) {}

  std::optional<std::size_t> bytes_built() {
    json::StructureScanner scanner(text_);
    std::size_t text_start = 0;
    while (!scanner.done()) {
      const std::size_t offset = scanner.offset();
      const json::ScannedBlock block = scanner.next();
      const std::uint64_t marks =
          block.marks.quotes | ((block.marks.openings | block.marks.closings | block.marks.separators) & ~block.inside);
      for (std::uint64_t left = marks; left != 0; left &= left - 1) {
        const int bit = std::countr_zero(left);
        const std::size_t at = offset + static_cast<std::size_t>(bit);
        bool sound = true;
        if (text_[at] != '"') {
          sound = take_mark(at);
        } else if ((block.inside >> bit) & 1) {
          text_start = at + 1;
        } else {
          sound = take_text(text_.substr(text_start, at - text_start));
        }
        if (!sound) return std::nullopt;
      }
    }
    if (scanner.ends_inside_text() || !open_.empty()) return std::nullopt;
    return built_;
  }

 private:
  // What the value that begins next is read as; null for a value read past.
  const ValueShape* next_value_shape() const {
    if (open_.empty()) return top_;
    const Container& container = open_.back();
    if (container.shape == nullptr) return nullptr;
    if (container.object) return container.member;
    const ValueShape& shape = *container.shape;
    switch (shape.kind) {
      case ValueShape::Kind::record:
        return container.commas < shape.fields.size() ? shape.fields[container.commas] : nullptr;
      case ValueShape::Kind::list:
        return shape.element;
      case ValueShape::Kind::pair:
        return container.commas == 0 ? shape.element : container.commas == 1 ? shape.second : nullptr;
      default:
        return nullptr;
    }
  }

  bool take_text(std::string_view text) {
    if (!open_.empty() && open_.back().object && open_.back().key_next) return take_key(text);
    const ValueShape* shape = next_value_shape();
    if (!open_.empty()) open_.back().holds_element = true;
    // Escapes only make a text longer as written than as built.
    if (shape != nullptr && shape->kind == ValueShape::Kind::text && text.size() > inline_text_bytes) {
      built_ += block_bytes(text.size() + 1);
    }
    return true;
  }

  bool take_key(std::string_view key) {
    Container& container = open_.back();
    container.key_next = false;
    container.member = nullptr;
    if (container.shape == nullptr) return true;
    if (key.find('\\') != std::string_view::npos) return false;
    const std::size_t position = container.shape->field_at(key, container.hint);
    if (position < container.shape->fields.size()) container.member = container.shape->fields[position];
    return true;
  }

  bool take_mark(std::size_t at) {
    switch (text_[at]) {
      case '{':
      case '[':
        return open(at);
      case '}':
      case ']':
        return close(at);
      case ',':
        if (open_.empty()) return false;
        ++open_.back().commas;
        open_.back().key_next = true;
        open_.back().member = nullptr;
        return true;
      default:
        return true;
    }
  }

  bool open(std::size_t at) {
    if (finished_ || open_.size() == deepest_read) return false;
    const bool object = text_[at] == '{';
    const ValueShape* shape = next_value_shape();
    if (!open_.empty()) open_.back().holds_element = true;
    if (shape != nullptr) {
      using Kind = ValueShape::Kind;
      // A reader builds a generic value of an enumeration written as an object.
      if (shape->kind == Kind::enumeration && object) return false;
      const bool read_as_shape =
          shape->kind == Kind::record || (!object && (shape->kind == Kind::list || shape->kind == Kind::pair));
      if (!read_as_shape) shape = nullptr;
    }
    open_.push_back({.shape = shape, .object = object, .opened_at = at});
    return true;
  }

  bool close(std::size_t at) {
    if (open_.empty() || open_.back().object != (text_[at] == '}')) return false;
    const Container& container = open_.back();
    if (container.shape != nullptr && container.shape->kind == ValueShape::Kind::list) {
      built_ += growing_list_bytes(elements_of(container, at), container.shape->element_bytes);
    }
    open_.pop_back();
    finished_ = open_.empty();
    return true;
  }

  // An array holds one element more than its commas unless it holds nothing
  // but white space.
  std::size_t elements_of(const Container& array, std::size_t closed_at) const {
    if (array.commas != 0 || array.holds_element) return array.commas + 1;
    const std::string_view between = text_.substr(array.opened_at + 1, closed_at - array.opened_at - 1);
    return std::ranges::all_of(between, is_space) ? 0 : 1;
  }

  std::string_view text_;
  const ValueShape* top_;
  std::vector<Container> open_;
  // Whether the outermost value has ended; nothing may follow it.
  bool finished_ = false;
  std::size_t built_ = 0;
};

}  // namespace

std::optional<std::size_t> bytes_built_reading(std::string_view text, const ValueShape& shape) {
  return StructureWalk(text, shape).bytes_built();
}

}  // namespace veldmark
