/*
 * Hands each category view its list, header, toggle group and badge, fills the category bar from a
 * template, and moves a detail view through its list. A page calls StartBuild first, then copies
 * the template and prepares each copy. A detail view is opened with OpenAt, which only records the
 * place; the derived view then receives its list and draws. The next and prev clicks move
 * CurrentIndex and leave the drawing to the derived UpdateView, which calls back into BrowseOn
 * when the entry is hidden.
 */
#include "collection/gallery/gallery_views.h"

#include "collection/collection_ui.h"
#include "collection/gallery/gallery_common.h"
#include "engine/core/scene_node.h"
#include "engine/core/transform.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/graphics/image.h"
#include "engine/ui/text/text.h"
#include "foundation/pools/scene_node_pool.h"
#include "ui_framework/text/advanced_text.h"
#include "ui_framework/widgets/widget_event_listener.h"

ORLIN_CLASS(Orlin::UI::GalleryCategoryView, "Orlin.UI.GalleryCategoryView")
ORLIN_CLASS(Orlin::UI::GalleryDetailView, "Orlin.UI.GalleryDetailView")

namespace Orlin::UI {

void GalleryCategoryView::Reflect(engine::ClassBuilder<GalleryCategoryView>& b) {
  // header and listTransform are left out, as Prepare hands them to each copy at run time.
  ORLIN_FIELDS(b, toggle, icon, collectedText, categoryNotifier)
}

void GalleryCategoryView::SetListTransform(engine::Transform* list) {
  listTransform = list;
}

void GalleryCategoryView::SetIcon(const std::shared_ptr<engine::Sprite>& sprite) {
  if (!icon) return;
  icon->SetSprite(sprite);
  // Comes after SetSprite, since the native size is that of the sprite set.
  icon->SetNativeSize();
}

void GalleryCategoryView::SetHeader(engine::Text* text) {
  header = text;
}

void GalleryCategoryView::SetGroup(engine::ToggleGroup* group) {
  if (toggle) toggle->SetGroup(group);
}

void GalleryCategoryView::SetIsOn(bool on) {
  if (toggle) toggle->SetIsOn(on);
}

void GalleryCategoryView::SetHeaderText(const std::string& key) {
  if (header) header->SetText(Collection::Localized(key));
}

void GalleryCategoryView::ShowBadge(bool shown) {
  Collection::SetShown(categoryNotifier, shown);
}

void GalleryCategoryView::ShowCollected(int collected, std::size_t total) {
  Collection::SetText(collectedText.Get(), std::to_string(collected) + "/" + std::to_string(total));
}

// ---- page

void GalleryPageBase::OnCachedEnable() {
  Collection::PlaySound(buttonSfx);
}

bool GalleryPageBase::StartBuild(bool hasCategoryTemplate) {
  if (isInitialized) return false;
  // Set before the template and bar are checked, so a first call that finds one missing uses up
  // the build too.
  isInitialized = true;
  return hasCategoryTemplate && categoryToggleTransform;
}

engine::SceneNode* GalleryPageBase::CopyCategoryTemplate(
    const GalleryCategoryView& categoryTemplate) const {
  // Reads the bar without a check, so StartBuild must have returned true before.
  return Quarn::SceneNodePool::Instantiate(categoryTemplate.Node(), categoryToggleTransform->Node(),
                                           std::nullopt, std::nullopt, glm::vec3(1.0f));
}

void GalleryPageBase::Prepare(GalleryCategoryView& copy) const {
  copy.Node()->SetActive(true);
  copy.SetListTransform(rowsTransform.Get());
  copy.SetHeader(header.Get());
}

std::vector<engine::SceneNode*> GalleryPageBase::BarNodes() const {
  std::vector<engine::SceneNode*> nodes;
  if (!categoryToggleTransform) return nodes;
  for (std::size_t i = 0; i < categoryToggleTransform->ChildCount(); ++i)
    if (engine::Transform* child = categoryToggleTransform->GetChild(i))
      nodes.push_back(child->Node());
  return nodes;
}

void GalleryDetailView::Reflect(engine::ClassBuilder<GalleryDetailView>& b) {
  ORLIN_FIELDS(b, buttonSfx, switchPanelSfx)
  b.template Method<&GalleryDetailView::OnNextClicked>("OnNextClicked");
  b.template Method<&GalleryDetailView::OnPrevClicked>("OnPrevClicked");
  b.template Method<&GalleryDetailView::PlaySwitchDetailViewSfx>("PlaySwitchDetailViewSfx");
}

// Wraps at the end: with 3 entries, 2 goes to 0, and prev takes 0 to 2. An empty list ignores the
// click.
void GalleryDetailView::OnNextClicked() {
  if (maxIndex <= 0) return;
  CurrentIndex = CurrentIndex + 1 >= maxIndex ? 0 : CurrentIndex + 1;
  UpdateView("next");
}

void GalleryDetailView::OnPrevClicked() {
  if (maxIndex <= 0) return;
  CurrentIndex = CurrentIndex - 1 < 0 ? maxIndex - 1 : CurrentIndex - 1;
  UpdateView("prev");
}

void GalleryDetailView::BrowseOn(const std::string& direction) {
  const int step = direction == "next" ? 1 : direction == "prev" ? -1 : 0;
  if (step == 0) return;
  if (const auto shown =
          Gallery::StepToShown(CurrentIndex, maxIndex, step, [this](int i) { return Shown(i); })) {
    // Redraws with an empty direction, for which BrowseOn returns at once, so a hidden entry
    // cannot start a second walk.
    CurrentIndex = *shown;
    UpdateView("");
  }
}

void GalleryDetailView::WireCloseButton(engine::SceneNode* closeButton) {
  if (closeButton)
    Quarn::WidgetEventListener::Get(closeButton)
        ->onPointerClick.Add(this, &GalleryDetailView::OnCloseClicked);
}

void GalleryDetailView::PlaySwitchDetailViewSfx() {
  Collection::PlaySound(switchPanelSfx);
}

void GalleryDetailView::OpenAt(int index) {
  // Set before the list arrives, because the derived view draws entry CurrentIndex as soon as it
  // gets the list.
  CurrentIndex = index;
  Node()->SetActive(true);
}

void GalleryDetailView::OnCloseClicked(engine::SceneNode*) {
  Node()->SetActive(false);
  Collection::PlaySound(buttonSfx);
}

}  // namespace Orlin::UI
