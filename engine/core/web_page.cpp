/*
 * Holds one process-wide string in a function-local static, so it exists before its first use.
 */
#include "engine/core/web_page.h"

#include <utility>

namespace engine {

namespace {
std::string& Url() {
  static std::string url;
  return url;
}
}  // namespace

const std::string& WebPage::AbsoluteURL() {
  return Url();
}

void WebPage::SetAbsoluteURL(std::string url) {
  Url() = std::move(url);
}

}  // namespace engine
