/*
 * Holds the steps the gallery pages have in common, from finding the next shown entry to filling
 * and clearing a card list. The helpers keep no state between calls. LoadIcon alone finishes
 * later, when its sprite arrives.
 */
#include "collection/gallery/gallery_common.h"

#include <cctype>

#include "engine/core/scene_node.h"
#include "engine/core/transform.h"
#include "engine/ui/graphics/image.h"
#include "foundation/jobs/tasklet.h"
#include "foundation/pools/scene_node_pool.h"

namespace Orlin::UI::Gallery {

std::optional<int> StepToShown(int from, int count, int step,
                               const std::function<bool(int)>& shown) {
  if (count <= 0 || step == 0) return std::nullopt;
  const int unit = step > 0 ? 1 : -1;
  for (int k = 1; k <= count; ++k) {
    // Adding count keeps a negative remainder in range: stepping back from 0 of 3 gives -1, which
    // becomes 2, then 1, and at k = 3 the start itself.
    const int i = (((from + unit * k) % count) + count) % count;
    if (shown(i)) return i;
  }
  return std::nullopt;
}

void DestroyChildren(engine::Transform* list) {
  if (!list) return;
  // Goes backwards because detaching a child shrinks the list.
  for (std::size_t i = list->ChildCount(); i-- > 0;)
    if (engine::Transform* child = list->GetChild(i)) {
      // Off the list at once, so that a rebuild in the same frame starts from an empty list.
      child->Node()->SetActive(false);
      child->SetParent(nullptr);
      engine::Object::Destroy(child->Node());
    }
}

engine::SceneNode* NewCard(engine::SceneNode* card, engine::Transform* list,
                           const std::string& name) {
  if (!card || !list) return nullptr;
  engine::SceneNode* copy = Quarn::SceneNodePool::Instantiate(card, list->Node(), std::nullopt,
                                                              std::nullopt, glm::vec3(1.0f));
  if (!copy) return nullptr;
  copy->SetName(name);
  copy->SetActive(true);
  return copy;
}

void Tint(engine::Image* image, const glm::vec4& c) {
  if (image) image->SetColor(engine::Color(c.r, c.g, c.b, c.a));
}

void LoadIcon(const engine::Ref<engine::Image>& image, const SpriteRoutine& load) {
  if (!load) return;
  auto deliver = [image](const engine::AssetPtr<engine::Sprite>& sprite) {
    engine::Image* target = image.Get();
    // A null sprite changes nothing, so an icon hidden before the load stays hidden.
    if (!target || !sprite) return;
    target->SetSprite(sprite);
    target->SetEnabled(true);
  };
  Quarn::Tasklet::Create(load(deliver));
}

std::string Upper(std::string text) {
  // toupper is undefined for negative values other than EOF, so a non-ASCII byte must pass through
  // unsigned char first.
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

}  // namespace Orlin::UI::Gallery
