// The folder for saved files: on desktop players a folder of the company and product under the
// user's application-data folder, elsewhere the platform's persistent data path.
#pragma once

#include <functional>
#include <string>

namespace Quarn {

class FileUtilities {
 public:
  // Windows player and editor, Linux player, macOS editor: local application data; macOS
  // player: documents + "Library/Application Support"; then joined with the company and the
  // product name and created when missing. Every other platform: the persistent data path.
  static std::string PersistentDataPath();

  // Where the company and product names come from (the player-settings asset).
  using NameSource = std::function<std::string()>;
  static void SetCompanyNameSource(NameSource source);
  static void SetProductNameSource(NameSource source);
  static std::string CompanyName();
  static std::string ProductName();
};

}  // namespace Quarn
