#include "net/shared_text_body.h"

#include <mutex>
#include <vector>

namespace veldmark {

std::shared_ptr<const std::string> shared_text(std::string text) {
  if (text.size() < shared_text_bytes) return std::make_shared<const std::string>(std::move(text));
  // The large texts some body still holds. They are few at any time (one a
  // view the readers asked for), so a walk over them costs far less than
  // the copies it spares.
  static std::mutex guard;
  static std::vector<std::weak_ptr<const std::string>> held;
  const std::lock_guard lock(guard);
  std::erase_if(held, [](const std::weak_ptr<const std::string>& entry) { return entry.expired(); });
  for (const std::weak_ptr<const std::string>& entry : held) {
    std::shared_ptr<const std::string> same = entry.lock();
    if (same && *same == text) return same;
  }
  auto made = std::make_shared<const std::string>(std::move(text));
  held.push_back(made);
  return made;
}

}  // namespace veldmark
