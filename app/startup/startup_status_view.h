// What the screen shows while nothing else is drawable (the content has no scene to show yet):
// the game's name, the loading of the game data as a bar and a line of text, and the state it
// ends in. An overlay canvas scaled to a 540 x 960 portrait reference; it hides itself while
// another camera or canvas is live, so a scene that draws takes the screen.
#pragma once

#include <string>

#include "engine/core/script.h"

namespace engine {
class Image;
class Text;
class SceneNode;
}  // namespace engine

namespace orlin {

class GameStartup;

class StartupStatusView final : public engine::Script {
 public:
  // Builds the view on a new root node; `startup` must outlive it.
  static StartupStatusView* Create(const GameStartup& startup);

  // The status line shown ("game data 3 of 19 loaded", ...).
  static std::string StatusText(const GameStartup& startup);
  // The loaded share, 0..1 (1 when ready).
  static float Progress(const GameStartup& startup);

  bool Showing() const;

 protected:
  void Update() override;

 private:
  void Refresh();
  const GameStartup* startup_ = nullptr;
  engine::SceneNode* content_ = nullptr;
  engine::Image* fill_ = nullptr;
  engine::Text* status_ = nullptr;
};

}  // namespace orlin
