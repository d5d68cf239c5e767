// The fields of a form to post, kept in the order they were added, and their
// "application/x-www-form-urlencoded" encoding.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

class WebForm {
 public:
  // Adds a field after the others; a name given twice is sent twice.
  void AddField(std::string name, std::string value);

  const std::vector<std::pair<std::string, std::string>>& Fields() const { return fields_; }
  // name=value pairs joined by "&"; letters, digits and "-._~" stay, a blank becomes "+", every
  // other byte becomes "%XX".
  std::string Encoded() const;

  static std::string Escape(std::string_view text);

 private:
  std::vector<std::pair<std::string, std::string>> fields_;
};

}  // namespace engine
