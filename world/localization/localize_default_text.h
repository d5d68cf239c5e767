// Puts a keyed game text into the plain UI text on the same scene object: when created, at its
// first frame (the loading scene's built-in texts are installed in the loader's first frame,
// after the labels were created) and whenever the language is set.
#pragma once

#include <string>

#include "engine/core/event.h"
#include "foundation/core/cached_scene_behaviour.h"

namespace Orlin::GameLogic {

class LocalizeDefaultText : public Quarn::CachedSceneBehaviour {
 public:
  ORLIN_REFLECT(LocalizeDefaultText);

  ~LocalizeDefaultText() override;
  void Localize();

  std::string locaKey;

 protected:
  void OnCachedAwake() override;
  void Start() override;

 private:
  engine::Subscription languageChanged_;
};

}  // namespace Orlin::GameLogic

ORLIN_DECLARE_TYPE(Orlin::GameLogic::LocalizeDefaultText)
