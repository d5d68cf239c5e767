// Fills the text element on its node from the localization table by key, with named values
// put in, and again on every enable and whenever the language changes.
#pragma once

#include <string>
#include <vector>

#include "engine/ui/text/text.h"
#include "foundation/core/cached_scene_behaviour.h"

namespace Quarn {

struct UILocalizeLabelParameter {
  std::string key;
  std::string value;
  ORLIN_REFLECT(UILocalizeLabelParameter);
};

class LocalizeLabel : public CachedSceneBehaviour {
 public:
  const std::string& Key() const { return key; }
  // With an empty key at the first run, the element's text is taken as the key.
  void Localize();
  // The "OnLocalize" message: re-localizes only when the language changed since the last run.
  void OnLocalize();

  std::string key;
  std::vector<UILocalizeLabelParameter> parameters;

  ORLIN_REFLECT(LocalizeLabel);

 protected:
  void OnCachedAwake() override;
  void OnCachedEnable() override;
  void Start() override;

 private:
  bool started = false;
  std::string language;
  engine::Ref<engine::Text> text;
};

}  // namespace Quarn

ORLIN_DECLARE_TYPE(Quarn::UILocalizeLabelParameter)
ORLIN_DECLARE_TYPE(Quarn::LocalizeLabel)
