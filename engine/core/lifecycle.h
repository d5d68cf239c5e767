// Engine-internal: the scripts' lifecycle bookkeeping (which scripts are created, enabled,
// waiting to start), deferred destruction, timed calls and the callback boundary. Scene
// nodes, components, scenes and the frame loop use it; game code does not.
#pragma once

#include <cstddef>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/object.h"

namespace engine {

class Behaviour;
class Component;
class SceneNode;
class Script;

namespace detail {

// A loaded scene (or one being built). Owns its root nodes.
struct SceneData {
  int handle = 0;
  std::string name;
  int buildIndex = -1;
  bool loaded = false;
  bool building = false;
  std::vector<std::unique_ptr<SceneNode>> roots;
  bool Live() const { return loaded && !building; }
};

// The scene new root nodes go to: the scene being built, else the active scene.
SceneData* CreationScene();

// One timed call (Invoke, InvokeRepeating), shared by the frame's list and its script's own.
struct TimedCall {
  const MethodInfo* method = nullptr;
  double due = 0;
  double rate = 0;
  bool repeating = false;
  bool cancelled = false;
};

// Pointers in a stable order; removal leaves a hole (null) so that a walk in progress stays
// valid, and holes are squeezed out when no walk is running.
class ScriptSlots {
 public:
  // `slot` selects the script's index field (Script::slots_) positions are written back to.
  explicit ScriptSlots(int slot = 0) : slot_(slot) {}
  int Add(Script* s) {
    items_.push_back(s);
    return static_cast<int>(items_.size() - 1);
  }
  void Remove(int index) {
    items_[static_cast<std::size_t>(index)] = nullptr;
    ++holes_;
  }
  std::size_t Size() const { return items_.size(); }
  Script* At(std::size_t i) const { return items_[i]; }
  void BeginWalk() { ++walking_; }
  void EndWalk();
  void Clear() {
    items_.clear();
    holes_ = 0;
  }

 private:
  std::vector<Script*> items_;
  std::size_t holes_ = 0;
  int walking_ = 0;
  int slot_;
};

}  // namespace detail

class Lifecycle {
 public:
  enum class FrameCallback { FixedUpdate, Update, LateUpdate, Gui };

  // Runs whatever hooks the behaviour's state now calls for: creation when its node is active
  // for the first time, then enable or disable.
  static void SyncBehaviour(Behaviour* behaviour);
  // SyncBehaviour for every behaviour of the node and its descendants, depth first.
  static void SyncSubtree(SceneNode* node);

  // Hierarchy notifications to the behaviours enabled on `node` (and, for a new parent, on its
  // whole subtree).
  static void NotifyParentChanged(SceneNode* node);
  static void NotifyChildrenChanged(SceneNode* node);
  static void NotifyTransformChanged(Component* listener);

  static void RunStarts();
  static void CallFrame(FrameCallback which);
  // The scripts on one callback's frame lists (for tests and diagnostics).
  static std::size_t FrameListCount(FrameCallback which);
  static void NotifyPause(bool paused);
  static void NotifyFocus(bool focused);
  static void NotifyQuit();

  // Destruction with hooks; the object is freed when it returns (unless it is an asset).
  static void DestroyNode(SceneNode* node);
  static void DestroyComponent(Component* component);
  // Frees a node and its subtree with no hook at all (engine reset).
  static void DestroyNodeSilently(SceneNode* node);
  static void QueueDestroy(Object* object, double delaySeconds);
  static void ProcessDeferredDestroys();

  static void AddInvoke(Script* script, std::string_view method, double delay, double rate,
                        bool repeating);
  static void CancelInvokes(Script* script, const std::string_view* method);
  static bool IsInvoking(const Script* script, const std::string_view* method);
  static void RunInvokes();

  // True while any callback or message handler runs.
  static bool InCallback();
  // Runs `f` as a callback of `context`: an exception escaping it is logged once at the
  // Exception level (with the context while it still lives) and swallowed.
  template <class F>
  static void Guard(const Object* context, F&& f) {
    Ref<Object> ref(const_cast<Object*>(context));
    ++callbackDepth_;
    try {
      f();
    } catch (...) {
      Debug::LogException(std::current_exception(), ref.Get());
    }
    --callbackDepth_;
  }

  static void Reset();

 private:
  static void Enable(Behaviour* b);
  static void Disable(Behaviour* b);
  static void Forget(Script* s);
  static void RemoveFromFrameLists(Script* s);
  static void CollectBehaviours(SceneNode* node, std::vector<Ref<Behaviour>>& out);
  static void CollectNodes(SceneNode* node, std::vector<SceneNode*>& out);
  static void MarkSubtreeDestroyed(SceneNode* node);

  static inline int callbackDepth_ = 0;
};

}  // namespace engine
