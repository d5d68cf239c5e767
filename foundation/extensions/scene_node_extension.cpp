/*
 * Works on a scene node together with its subtree: layers, colliders, look-ups, destruction and
 * activation with messages, local bounds and sound. ForEach and ForEachComponent first collect
 * their targets into a list and only then call back. In play mode Destroy and
 * SetActiveAndNotifyChildren broadcast before they change the node, and hold it through a Ref
 * because a message handler may destroy it. Local bounds are built in two passes, UI graphics
 * first and then mesh renderers.
 */
#include "foundation/extensions/scene_node_extension.h"

#include "engine/core/application.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/renderer.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform_utility.h"
#include "foundation/extensions/transform_extension.h"
#include "foundation/extensions/vector_extension.h"
#include "foundation/pools/scene_node_pool.h"

namespace Quarn {

using engine::SceneNode;
using engine::SendMessageOptions;

void SceneNodeExtension::EnableColliders(SceneNode* node, bool enable) {
  ForEachComponent<engine::Collider>(node,
                                     [enable](engine::Collider* c) { c->SetEnabled(enable); });
}

void SceneNodeExtension::SetLayer(SceneNode* node, int layer, bool includeChildren) {
  if (!includeChildren) {
    node->SetLayer(layer);
    return;
  }
  ForEach(node, [layer](SceneNode* n) { n->SetLayer(layer); });
}

namespace {
// Recursion puts a node before its children, which gives the depth-first order that ForEach and
// FindChilds rely on. Inactive nodes are listed too, as nothing here looks at the active state.
void CollectNodes(SceneNode* node, std::vector<SceneNode*>& out) {
  out.push_back(node);
  for (std::size_t i = 0; i < node->ChildCount(); ++i) CollectNodes(node->Child(i), out);
}
}  // namespace

void SceneNodeExtension::ForEach(SceneNode* node, const SceneNodeDelegate& callback) {
  auto nodes = CachedList<SceneNode*>::Get();
  // The list is complete before the first callback, so a callback that adds or moves children
  // doesn't change which nodes are visited.
  CollectNodes(node, *nodes);
  for (SceneNode* n : *nodes) callback(n);
}

SceneNode* SceneNodeExtension::FindChildWithName(SceneNode* node, std::string_view name,
                                                 StringComparison comparison) {
  (void)comparison;  // names match exactly
  engine::Transform* found = TransformExtension::FindDeepChild(node->GetTransform(), name);
  return found ? found->Node() : nullptr;
}

std::vector<SceneNode*> SceneNodeExtension::FindChilds(SceneNode* node, std::string_view name,
                                                       StringComparison comparison) {
  std::vector<SceneNode*> all, out;
  CollectNodes(node, all);
  for (SceneNode* n : all)
    if (StringExtension::Contains(n->Name(), name, comparison)) out.push_back(n);
  return out;
}

engine::Component* SceneNodeExtension::GetComponentInChildren(SceneNode* node,
                                                              const engine::ClassInfo& kind,
                                                              bool includeInactive) {
  // With a match on a grandchild under the first child and another on the second child, both
  // active, the depth-first search returns the grandchild's and the breadth-first one the second
  // child's.
  if (!includeInactive) return node->GetComponentInChildren(kind, false);
  return BreadthFirst(node, [&kind](SceneNode* n) { return n->GetComponent(kind); });
}

void SceneNodeExtension::Destroy(SceneNode* node) {
  Destroy(node, 0.0);
}

void SceneNodeExtension::Destroy(SceneNode* node, double time) {
  if (!engine::Application::IsPlaying()) {
    engine::Object::DestroyImmediate(node);
    return;
  }
  engine::Ref<SceneNode> ref(node);
  node->BroadcastMessage("OnParentBeingDestroyed", engine::MessageValue(node),
                         SendMessageOptions::DontRequireReceiver);
  engine::Object::Destroy(ref.Get(), time);
}

void SceneNodeExtension::SetActiveAndNotifyChildren(SceneNode* node, bool active) {
  // Compares the node's own flag, not its state in the hierarchy: a node switched on under an
  // inactive parent returns here when asked to activate, without a message.
  if (node->ActiveSelf() == active) return;
  if (engine::Application::IsPlaying()) {
    engine::Ref<SceneNode> ref(node);
    node->BroadcastMessage(active ? "OnParentBeingActivated" : "OnParentBeingDeactivated",
                           engine::MessageValue(node), SendMessageOptions::DontRequireReceiver);
    // A handler may have destroyed the node during the broadcast, and SetActive would then work on
    // a dead object.
    if (!ref) return;
  }
  node->SetActive(active);
}

glm::vec3 SceneNodeExtension::WorldToScreenPoint(const SceneNode* node) {
  return Vector3Extension::WorldToScreenPoint(node->GetTransform()->Position(), node->Layer());
}

glm::vec3 SceneNodeExtension::WorldToViewportPoint(const SceneNode* node) {
  return Vector3Extension::WorldToViewportPoint(node->GetTransform()->Position(), node->Layer());
}

glm::vec3 SceneNodeExtension::WorldToPointOnRectTransform(
    const SceneNode* node, const engine::RectTransform* rectTransform) {
  return Vector3Extension::WorldToPointOnRectTransform(node->GetTransform()->Position(),
                                                       node->Layer(), rectTransform);
}

engine::Bounds SceneNodeExtension::GetLocalBounds(SceneNode* node) {
  // A zero-size box at the local origin, so the result contains the origin even when nothing is
  // drawn there, and a node without graphics or meshes gives an empty box.
  engine::Bounds bounds(glm::vec3(0.0f), glm::vec3(0.0f));
  bounds = EncapsulateGraphicBounds(node, bounds);
  return EncapsulateRendererBounds(node, bounds);
}

engine::Bounds SceneNodeExtension::EncapsulateGraphicBounds(SceneNode* node,
                                                            engine::Bounds bounds) {
  auto graphics = CachedList<engine::Graphic*>::Get();
  node->GetComponentsInChildren<engine::Graphic>(*graphics, false);
  if (graphics->empty()) return bounds;
  const engine::Bounds relative =
      engine::RectTransformUtility::CalculateRelativeRectTransformBounds(*node->GetTransform());
  for (std::size_t i = 0; i < graphics->size(); ++i) bounds.Encapsulate(relative);
  return bounds;
}

engine::Bounds SceneNodeExtension::EncapsulateRendererBounds(SceneNode* node,
                                                             engine::Bounds bounds) {
  auto renderers = CachedList<engine::Renderer*>::Get();
  node->GetComponentsInChildren<engine::Renderer>(*renderers, false);
  const glm::mat4 worldToLocal = node->GetTransform()->WorldToLocalMatrix();
  for (engine::Renderer* r : *renderers) {
    if (!r->Enabled()) continue;
    const auto* filter = r->GetComponent<engine::MeshFilter>();
    if (!filter || !filter->SharedMesh()) continue;
    const engine::Bounds mesh = filter->SharedMesh()->LocalBounds();
    // From the mesh's space to world space, and from there into this node's space.
    const glm::mat4 m = worldToLocal * filter->GetTransform()->LocalToWorldMatrix();
    const glm::vec3 mn = mesh.Min(), mx = mesh.Max();
    // Bit 0 of i picks x, bit 1 y and bit 2 z: i = 5 gives max x, min y, max z. All eight corners
    // are needed because after a rotation any of them can become an extreme one.
    for (int i = 0; i < 8; ++i) {
      glm::vec3 corner((i & 1) ? mx.x : mn.x, (i & 2) ? mx.y : mn.y, (i & 4) ? mx.z : mn.z);
      bounds.Encapsulate(glm::vec3(m * glm::vec4(corner, 1.0f)));
    }
  }
  return bounds;
}

glm::vec3 SceneNodeExtension::GetWorldCenter(SceneNode* node) {
  return node->GetTransform()->TransformPoint(GetLocalBounds(node).center);
}

void SceneNodeExtension::ReturnNode(SceneNode* node) {
  // The nodes come from Refs held by ReturnNodesOf, and returning one node may already have ended
  // a later one.
  if (node) SceneNodePool::ReturnToPool(node);
}

engine::AudioSource* SceneNodeExtension::PlaySound(engine::SceneNode* node,
                                                   std::shared_ptr<engine::AudioClip> clip,
                                                   engine::AudioSource* source, float volume,
                                                   bool loop) {
  // A given source is used even if it belongs to another node; `node` is consulted only without
  // one. With neither, the result is null.
  if (!source && node) {
    source = node->GetComponent<engine::AudioSource>();
    if (!source) source = node->AddComponent<engine::AudioSource>();
  }
  if (!source) return nullptr;
  source->SetClip(std::move(clip));
  source->SetLoop(loop);
  // The default of -1 leaves the source's volume as it is, and so does 0.
  if (volume > 0.0f) source->SetVolume(volume);
  if (source->IsActiveAndEnabled() && !source->IsPlaying()) source->Play();
  return source;
}

void SceneNodeExtension::StopSound(engine::SceneNode* node) {
  if (!node) return;
  if (engine::AudioSource* source = node->GetComponent<engine::AudioSource>()) source->Stop();
}

}  // namespace Quarn
