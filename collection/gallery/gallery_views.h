// The parts the gallery pages' category views and detail views share: a category's toggle,
// icon, counter and badge with what the page hands it (the shared card list, the header, the
// toggle group); a detail view's browsing through its list, which walks the list once and stays
// put where no entry is shown, and its close and switch sounds.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/object.h"
#include "engine/core/scene_node.h"
#include "foundation/core/cached_scene_behaviour.h"
#include "world/audio/sound_effect.h"

namespace engine {
class Image;
class SceneNode;
class Sprite;
class Text;
class Toggle;
class ToggleGroup;
class Transform;
}  // namespace engine
namespace Quarn {
class AdvancedText;
}

namespace Orlin::UI {

class GalleryCategoryView : public Quarn::CachedSceneBehaviour {
 public:
  ORLIN_REFLECT(GalleryCategoryView);

  engine::Ref<engine::Toggle> toggle;
  engine::Ref<engine::Image> icon;
  engine::Ref<Quarn::AdvancedText> collectedText;
  engine::Ref<engine::SceneNode> categoryNotifier;

  engine::Transform* ListTransform() const { return listTransform.Get(); }
  void SetListTransform(engine::Transform* list);
  // The sprite at its native size.
  void SetIcon(const std::shared_ptr<engine::Sprite>& sprite);
  void SetHeader(engine::Text* text);
  void SetGroup(engine::ToggleGroup* group);
  void SetIsOn(bool on);

 protected:
  void SetHeaderText(const std::string& key);
  void ShowBadge(bool shown);
  // The counter: "collected/total".
  void ShowCollected(int collected, std::size_t total);

  engine::Ref<engine::Text> header;
  engine::Ref<engine::Transform> listTransform;
  engine::Subscriptions subscriptions_;
};

class GalleryDetailView : public Quarn::CachedSceneBehaviour {
 public:
  ORLIN_REFLECT(GalleryDetailView);

  Audio::SoundEffect buttonSfx = Audio::SoundEffect::BUTTON;
  Audio::SoundEffect switchPanelSfx = Audio::SoundEffect::INFORMATION_PANEL;

  // The place of the shown entry in the browsed list.
  int CurrentIndex = 0;

  // "" shows entry CurrentIndex; "next" / "prev" after a browse step go on past entries that
  // are not shown.
  virtual void UpdateView(const std::string& direction) = 0;
  void OnNextClicked();
  void OnPrevClicked();
  void PlaySwitchDetailViewSfx();
  void OnCloseClicked(engine::SceneNode* go);
  // Shows the view on entry `index` of the list it is handed next.
  void OpenAt(int index);

 protected:
  // Whether the entry at `index` of the browsed list is shown.
  virtual bool Shown(int index) const = 0;
  // The close button's click closes the view.
  void WireCloseButton(engine::SceneNode* closeButton);
  // The length of the browsed list.
  void SetCount(int count) { maxIndex = count; }
  bool InRange() const { return CurrentIndex >= 0 && CurrentIndex < maxIndex; }
  // After a browse step onto an entry that is not shown: on to the next one that is, or
  // nowhere when none is.
  void BrowseOn(const std::string& direction);

 private:
  int maxIndex = 0;
};

// The parts the gallery tabs' pages share: the category bar filled once, at the page's first
// creation, with copies of the category template, each handed the shared card list, the detail
// view, the toggle group and the header; and the sound when the page opens.
class GalleryPageBase : public Quarn::CachedSceneBehaviour {
 public:
  engine::Ref<engine::Transform> categoryToggleTransform, rowsTransform;
  engine::Ref<engine::ToggleGroup> categoryToggleGroup;
  engine::Ref<engine::Text> header;
  Audio::SoundEffect buttonSfx = Audio::SoundEffect::BUTTON;

 protected:
  void OnCachedEnable() override;
  // True the first time only, and only with a category template and a bar to fill.
  bool StartBuild(bool hasCategoryTemplate);
  // A copy of the category template in the bar; none when it cannot be made.
  engine::SceneNode* CopyCategoryTemplate(const GalleryCategoryView& categoryTemplate) const;
  // Switches the copy on and hands it the card list and the header.
  void Prepare(GalleryCategoryView& copy) const;
  // The nodes of the bar, in order.
  std::vector<engine::SceneNode*> BarNodes() const;

 private:
  bool isInitialized = false;
};

template <class CategoryView, class DetailView>
class GalleryPage : public GalleryPageBase {
 public:
  engine::Ref<CategoryView> categoryView;
  engine::Ref<DetailView> detailView;

  // The category views in bar order.
  std::vector<CategoryView*> Categories() const {
    std::vector<CategoryView*> views;
    for (engine::SceneNode* node : BarNodes())
      if (auto* view = node->template GetComponent<CategoryView>()) views.push_back(view);
    return views;
  }

 protected:
  bool StartBuild() { return GalleryPageBase::StartBuild(static_cast<bool>(categoryView)); }
  // A category copy, active and handed what the page shares; none when it cannot be made.
  CategoryView* AddCategory() {
    engine::SceneNode* copy = CopyCategoryTemplate(*categoryView);
    auto* view = copy ? copy->template GetComponent<CategoryView>() : nullptr;
    if (!view) return nullptr;
    Prepare(*view);
    view->SetDetailView(detailView.Get());
    // Last: joining the group may switch the category on, which shows its cards.
    view->SetGroup(categoryToggleGroup.Get());
    return view;
  }
  void SelectFirstCategory() {
    const auto categories = Categories();
    if (!categories.empty()) categories.front()->SetIsOn(true);
  }
};

}  // namespace Orlin::UI

ORLIN_DECLARE_TYPE(Orlin::UI::GalleryCategoryView)
ORLIN_DECLARE_TYPE(Orlin::UI::GalleryDetailView)
