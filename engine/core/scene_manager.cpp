/*
 * Keeps the registered build steps, the live scenes and two queues of waiting requests in one
 * function-local state, and loads and unloads scenes against it. A load request is checked against
 * the registry, then either runs Load at once or waits in a queue that ProcessPendingLoads works
 * through. Load publishes the new scene's data, runs the build step with that scene as the target
 * for new root nodes, then wakes the roots and tells listeners. Scene handles are plain integers
 * looked up again on each query, so a handle whose scene is gone finds nothing instead of
 * dangling.
 */
#include "engine/core/scene_manager.h"

#include <algorithm>
#include <deque>

#include "engine/core/engine.h"
#include "engine/core/lifecycle.h"
#include "engine/core/log.h"
#include "engine/core/scene_node.h"

namespace engine {

// Lets the file-local Load reach the private WakeRoots. It stands outside the unnamed namespace
// because the friend declaration in SceneManager names engine::SceneManagerAccess.
struct SceneManagerAccess {
  static void WakeRoots(detail::SceneData* d) { SceneManager::WakeRoots(d); }
};

namespace {

// An entry's position in the registry is its build index, so entries are replaced in place and
// never removed singly.
struct Registered {
  std::string name;
  SceneBuilder build;
};

// One queued request. A non-zero unloadHandle makes it an unload, and buildIndex and mode are then
// ignored; real handles start at 1, so 0 can mean "this is a load".
struct PendingLoad {
  int buildIndex = -1;
  LoadSceneMode mode = LoadSceneMode::Single;
  std::shared_ptr<AsyncOperation> op;  // null for a synchronous load
  int unloadHandle = 0;                // an unload instead of a load
};

struct State {
  std::vector<Registered> registry;
  // Held by pointer so that a SceneData keeps its address while the vector grows or shrinks;
  // active, building and each node's scene pointer rely on that.
  std::vector<std::unique_ptr<detail::SceneData>> scenes;  // loaded (and being built)
  std::unique_ptr<detail::SceneData> kept;                 // nodes kept across loads
  detail::SceneData* active = nullptr;
  // Set only while a build step runs; it takes precedence over active when a root node is created.
  detail::SceneData* building = nullptr;
  // Starts at 1 because 0 is the invalid handle. Reset does not rewind it, so a handle held from
  // before a reset cannot match a later scene.
  int nextHandle = 1;
  std::deque<PendingLoad> syncLoads;
  std::deque<PendingLoad> asyncLoads;
};

// Only numbers and names the data. The caller must store it in the scene list or in kept before
// its handle can be found.
std::unique_ptr<detail::SceneData> NewScene(State& st, std::string name, int buildIndex) {
  auto d = std::make_unique<detail::SceneData>();
  d->handle = st.nextHandle++;
  d->name = std::move(name);
  d->buildIndex = buildIndex;
  return d;
}

// Adds an empty, already loaded start scene and makes it active without raising
// ActiveSceneChanged. It works on the state passed in because S() calls it while still setting
// that state up.
State& Fresh(State& st) {
  auto start = NewScene(st, "Untitled", -1);
  start->loaded = true;
  st.active = start.get();
  st.scenes.push_back(std::move(start));
  return st;
}

// Built on first call, so scenes can be registered from static initialisers in other source files
// whatever order those run in.
State& S() {
  static State state;
  static bool initialised = false;
  if (!initialised) {
    initialised = true;
    Fresh(state);
  }
  return state;
}

// Also finds scenes still being built and the scene of kept nodes, so callers that need a finished
// or unloadable scene must test for that themselves.
detail::SceneData* FindData(int handle) {
  if (handle == 0) return nullptr;
  State& st = S();
  for (auto& d : st.scenes)
    if (d->handle == handle) return d.get();
  if (st.kept && st.kept->handle == handle) return st.kept.get();
  return nullptr;
}

int FindIndex(std::string_view name) {
  const auto& r = S().registry;
  for (std::size_t i = 0; i < r.size(); ++i)
    if (r[i].name == name) return static_cast<int>(i);
  return -1;
}

// Logs what a listener throws instead of passing it on; otherwise one bad listener would leave a
// load or unload half done.
template <class... A>
void Raise(const Event<A...>& event, A... args) {
  try {
    event.Invoke(args...);
  } catch (...) {
    Debug::LogException(std::current_exception());
  }
}

// Walks a copy made of Refs, because each destruction alters d.roots and a hook may destroy
// another root, whose Ref then gives null. Roots added by hooks meanwhile are not in the copy;
// Unload makes further passes for them.
void DestroyRoots(detail::SceneData& d) {
  std::vector<Ref<SceneNode>> roots;
  for (auto& r : d.roots) roots.emplace_back(r.get());
  for (auto& r : roots)
    if (SceneNode* n = r.Get()) Object::DestroyImmediate(n);
}

// Accepts null, which listeners receive as an invalid Scene. The previous handle is taken before
// the switch, since GetActiveScene reads the pointer being replaced.
void SetActiveData(detail::SceneData* d) {
  State& st = S();
  if (st.active == d) return;
  Scene previous = SceneManager::GetActiveScene();
  st.active = d;
  Raise(SceneManager::ActiveSceneChanged, previous, SceneManager::GetActiveScene());
}

void Unload(detail::SceneData* d) {
  State& st = S();
  // Destruction hooks may make new roots in this scene; they go with it. A chain of them that
  // does not end is cut after a few rounds and the rest freed without hooks, so that no script
  // outlives its scene.
  for (int pass = 0; pass < 8 && !d->roots.empty(); ++pass) DestroyRoots(*d);
  if (!d->roots.empty()) {
    Debug::LogWarning("Nodes made while scene '" + d->name +
                      "' was closing were destroyed without their hooks.");
    while (!d->roots.empty()) Lifecycle::DestroyNodeSilently(d->roots.back().get());
  }
  // The data leaves the list only after the event, so listeners can still read the scene's name
  // and build index through the handle while IsLoaded already answers false.
  d->loaded = false;
  Raise(SceneManager::SceneUnloaded, Scene(d->handle));
  // Looked up only now, because hooks and listeners may have changed the list and would have
  // invalidated an earlier iterator.
  auto it =
      std::find_if(st.scenes.begin(), st.scenes.end(), [d](const auto& p) { return p.get() == d; });
  std::unique_ptr<detail::SceneData> owned = std::move(*it);
  st.scenes.erase(it);
  // Active is cleared first, so listeners get an invalid handle as the previous scene. With A
  // (active) and B loaded, unloading A reports a change to B; unloading B then finds active
  // already null in SetActiveData and reports nothing.
  if (st.active == d) {
    st.active = nullptr;
    SetActiveData(st.scenes.empty() ? nullptr : st.scenes.front().get());
  }
}

// Expects an index already checked against the registry. It runs hooks and listeners before it
// returns.
void Load(int buildIndex, LoadSceneMode mode) {
  State& st = S();
  if (mode == LoadSceneMode::Single) {
    // Every loaded scene goes; only the kept nodes survive.
    std::vector<detail::SceneData*> old;
    // Copied first because Unload erases from st.scenes, which would break a loop over it.
    for (auto& d : st.scenes) old.push_back(d.get());
    for (detail::SceneData* d : old) Unload(d);
  }
  const Registered& reg = st.registry[static_cast<std::size_t>(buildIndex)];
  auto data = NewScene(st, reg.name, buildIndex);
  detail::SceneData* d = data.get();
  d->building = true;
  // Listed before the build step runs, so that the step can use its Scene handle for lookups.
  st.scenes.push_back(std::move(data));
  Scene scene(d->handle);

  // Saved because a build step may itself load another scene on the spot; restoring it sends the
  // outer step's remaining nodes to the outer scene again.
  detail::SceneData* outer = st.building;
  st.building = d;
  SceneBuilder build = reg.build;  // the registry may change while it runs
  try {
    // An empty build step gives an empty scene. If the step throws, the nodes made so far stay and
    // the scene still counts as loaded.
    if (build) build(scene);
  } catch (...) {
    Debug::LogException(std::current_exception());
  }
  st.building = outer;
  d->building = false;
  d->loaded = true;
  // Done before waking, so that root nodes created by the waking scripts of a single load land in
  // the new scene. After an additive load they go to the scene that was already active.
  if (mode == LoadSceneMode::Single || !st.active) SetActiveData(d);

  SceneManagerAccess::WakeRoots(d);
  Raise(SceneManager::SceneLoaded, scene, mode);
}

// Loading at once here could destroy nodes whose own hooks or updates are still on the call stack,
// so LoadScene queues instead.
bool InsideFrameOrCallback() {
  return Engine::InFrame() || Lifecycle::InCallback();
}

}  // namespace

// Picks the scene being built, then the active one, and makes a new start scene when there is
// neither, so the result is never null.
detail::SceneData* detail::CreationScene() {
  State& st = S();
  if (st.building) return st.building;
  if (!st.active) SetActiveData(Fresh(st).scenes.back().get());
  return st.active;
}

// ---- Scene ----------------------------------------------------------------------------------

bool Scene::IsValid() const {
  return FindData(handle_) != nullptr;
}

bool Scene::IsLoaded() const {
  detail::SceneData* d = FindData(handle_);
  return d && d->loaded;
}

const std::string& Scene::Name() const {
  // Gives invalid handles something to refer to. For a valid handle the reference points into the
  // scene's data and dies with it.
  static const std::string empty;
  detail::SceneData* d = FindData(handle_);
  return d ? d->name : empty;
}

int Scene::BuildIndex() const {
  detail::SceneData* d = FindData(handle_);
  return d ? d->buildIndex : -1;
}

std::size_t Scene::RootCount() const {
  detail::SceneData* d = FindData(handle_);
  return d ? d->roots.size() : 0;
}

// A snapshot of non-owning pointers; destroying a root leaves its entry dangling.
std::vector<SceneNode*> Scene::GetRootNodes() const {
  std::vector<SceneNode*> out;
  if (detail::SceneData* d = FindData(handle_))
    for (auto& r : d->roots) out.push_back(r.get());
  return out;
}

// ---- registry -------------------------------------------------------------------------------

int SceneManager::RegisterScene(std::string name, SceneBuilder build) {
  State& st = S();
  int index = FindIndex(name);
  // A known name keeps its place, so build indices handed out earlier still lead to the same
  // scene.
  if (index >= 0) {
    st.registry[static_cast<std::size_t>(index)].build = std::move(build);
    return index;
  }
  st.registry.push_back({std::move(name), std::move(build)});
  return static_cast<int>(st.registry.size() - 1);
}

bool SceneManager::IsRegistered(std::string_view name) {
  return FindIndex(name) >= 0;
}

int SceneManager::SceneCountInBuildSettings() {
  return static_cast<int>(S().registry.size());
}

void SceneManager::ClearRegistry() {
  S().registry.clear();
}

// ---- loading --------------------------------------------------------------------------------

bool SceneManager::LoadScene(std::string_view name, LoadSceneMode mode) {
  int index = FindIndex(name);
  if (index < 0) {
    Debug::LogError("Scene '" + std::string(name) +
                    "' couldn't be loaded because it has not been registered.");
    return false;
  }
  return LoadScene(index, mode);
}

bool SceneManager::LoadScene(int buildIndex, LoadSceneMode mode) {
  State& st = S();
  if (buildIndex < 0 || buildIndex >= static_cast<int>(st.registry.size())) {
    Debug::LogError("Scene with build index " + std::to_string(buildIndex) +
                    " couldn't be loaded because it has not been registered.");
    return false;
  }
  // True means accepted, not loaded: a queued scene does not exist until ProcessPendingLoads
  // reaches it.
  if (InsideFrameOrCallback())
    st.syncLoads.push_back({buildIndex, mode, nullptr, 0});
  else
    Load(buildIndex, mode);
  return true;
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(std::string_view name,
                                                             LoadSceneMode mode) {
  int index = FindIndex(name);
  if (index < 0) {
    Debug::LogError("Scene '" + std::string(name) +
                    "' couldn't be loaded because it has not been registered.");
    return nullptr;
  }
  return LoadSceneAsync(index, mode);
}

// Queued even outside a frame, unlike LoadScene. The caller and the queue share the operation, so
// dropping the returned pointer does not cancel the load.
std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(int buildIndex, LoadSceneMode mode) {
  State& st = S();
  if (buildIndex < 0 || buildIndex >= static_cast<int>(st.registry.size())) {
    Debug::LogError("Scene with build index " + std::to_string(buildIndex) +
                    " couldn't be loaded because it has not been registered.");
    return nullptr;
  }
  auto op = std::make_shared<AsyncOperation>();
  st.asyncLoads.push_back({buildIndex, mode, op, 0});
  return op;
}

std::shared_ptr<AsyncOperation> SceneManager::UnloadSceneAsync(Scene scene) {
  State& st = S();
  detail::SceneData* d = FindData(scene.Handle());
  if (!d || !d->loaded || d == st.kept.get()) {
    Debug::LogError("Unloading a scene that is not loaded is not possible.");
    return nullptr;
  }
  // Counts finished scenes only; one still being built, or the scene of kept nodes, does not make
  // it possible to unload the last real one.
  std::size_t loaded = 0;
  for (auto& s : st.scenes) loaded += s->loaded ? 1 : 0;
  if (loaded <= 1) {
    Debug::LogError("Unloading the last loaded scene '" + d->name + "' is not supported.");
    return nullptr;
  }
  auto op = std::make_shared<AsyncOperation>();
  // Stores the handle, not the pointer, because the scene may be gone by the time this entry has
  // its turn.
  st.asyncLoads.push_back({-1, LoadSceneMode::Additive, op, d->handle});
  return op;
}

void SceneManager::ProcessPendingLoads() {
  State& st = S();
  // Drains the whole queue in request order, including loads that hooks or listeners add while it
  // runs. Each entry is copied and popped first, as Load may push to the same queue.
  while (!st.syncLoads.empty()) {
    PendingLoad load = st.syncLoads.front();
    st.syncLoads.pop_front();
    Load(load.buildIndex, load.mode);
  }
  // The oldest asynchronous operation advances one step per frame; it holds at 0.9 until its
  // scene may be activated, and the ones behind it wait.
  if (st.asyncLoads.empty()) return;
  PendingLoad& head = st.asyncLoads.front();
  std::shared_ptr<AsyncOperation> op = head.op;
  if (head.unloadHandle != 0) {
    int handle = head.unloadHandle;
    st.asyncLoads.pop_front();
    // An earlier single load may already have removed the scene; the operation then still
    // completes below.
    if (detail::SceneData* d = FindData(handle); d && d->loaded) Unload(d);
  } else {
    op->SetProgress(0.9f);
    if (!op->AllowSceneActivation()) return;
    PendingLoad load = head;
    // Popped before loading, so that the entry cannot run twice and requests made during Load
    // queue up behind the others.
    st.asyncLoads.pop_front();
    Load(load.buildIndex, load.mode);
  }
  // Completed only once the scene is in place or gone, so whatever waits on the operation sees the
  // final state.
  try {
    op->Complete();
  } catch (...) {
    Debug::LogException(std::current_exception());
  }
}

// ---- scenes ---------------------------------------------------------------------------------

Scene SceneManager::GetActiveScene() {
  State& st = S();
  return st.active ? Scene(st.active->handle) : Scene();
}

bool SceneManager::SetActiveScene(Scene scene) {
  detail::SceneData* d = FindData(scene.Handle());
  // The scene of kept nodes is refused: as the active scene it would collect every new root node,
  // and those would then survive single loads.
  if (!d || !d->loaded || d == S().kept.get()) {
    Debug::LogError("SetActiveScene failed: the scene is not loaded.");
    return false;
  }
  SetActiveData(d);
  return true;
}

// Scenes are listed in load order, so when one name is loaded twice the older wins. Scenes still
// being built are found too, the scene of kept nodes is not.
Scene SceneManager::GetSceneByName(std::string_view name) {
  for (auto& d : S().scenes)
    if (d->name == name) return Scene(d->handle);
  return Scene();
}

// The test for a non-negative index keeps -1 from matching the start scene, which carries that
// value.
Scene SceneManager::GetSceneByBuildIndex(int buildIndex) {
  for (auto& d : S().scenes)
    if (d->buildIndex == buildIndex && buildIndex >= 0) return Scene(d->handle);
  return Scene();
}

int SceneManager::SceneCount() {
  int n = 0;
  for (auto& d : S().scenes) n += d->loaded ? 1 : 0;
  return n;
}

Scene SceneManager::GetSceneAt(int index) {
  auto& scenes = S().scenes;
  if (index < 0 || index >= static_cast<int>(scenes.size())) return Scene();
  return Scene(scenes[static_cast<std::size_t>(index)]->handle);
}

void SceneManager::MoveNodeToScene(SceneNode* node, Scene scene) {
  if (!node || node->IsDestroying()) return;
  if (node->Parent()) {
    Debug::LogError("Only root nodes can be moved to another scene.", node);
    return;
  }
  // This also finds the scene of kept nodes, so moving a root there makes it outlast single loads.
  detail::SceneData* d = FindData(scene.Handle());
  if (!d) {
    Debug::LogError("Cannot move node '" + node->Name() + "': the scene is not valid.", node);
    return;
  }
  MoveRoot(node, d);
}

void SceneManager::MoveRoot(SceneNode* node, detail::SceneData* to) {
  if (node->scene_ == to) return;
  bool before = node->ActiveInHierarchy();
  // Detach searches the list of the node's current scene, so it must come before SetSceneRecursive
  // changes that pointer.
  std::unique_ptr<SceneNode> owned = node->Detach();
  to->roots.push_back(std::move(owned));
  node->SetSceneRecursive(to);
  node->RecomputeActive();
  // Hooks run only if the move changed the node's activity; between two live scenes it stays the
  // same and scripts notice nothing.
  if (before != node->ActiveInHierarchy()) Lifecycle::SyncSubtree(node);
}

// Wakes a built scene's scripts once all of it exists.
void SceneManager::WakeRoots(detail::SceneData* d) {
  // Refs again, since a waking script may destroy roots that have not had their turn. Roots it
  // adds are not in the copy.
  std::vector<Ref<SceneNode>> roots;
  for (auto& r : d->roots) roots.emplace_back(r.get());
  for (auto& r : roots)
    if (SceneNode* n = r.Get()) {
      n->RecomputeActive();
      if (n->ActiveInHierarchy()) Lifecycle::SyncSubtree(n);
    }
}

// Made outside the scene list, which is why single loads, SceneCount and GetSceneAt pass it by.
Scene SceneManager::DontDestroyOnLoadScene() {
  State& st = S();
  if (!st.kept) {
    st.kept = NewScene(st, "DontDestroyOnLoad", -1);
    st.kept->loaded = true;
  }
  return Scene(st.kept->handle);
}

// Runs the destruction hooks but keeps the scene entries themselves, so scene handles stay valid
// afterwards.
void SceneManager::DestroyEverything() {
  State& st = S();
  for (auto& d : st.scenes) DestroyRoots(*d);
  if (st.kept) DestroyRoots(*st.kept);
}

// Nodes go before the scene data, because they hold raw pointers to it. Waiting asynchronous
// operations are dropped without being completed, and listeners are removed before the new start
// scene is made.
void SceneManager::Reset() {
  State& st = S();
  auto silently = [](detail::SceneData& d) {
    while (!d.roots.empty()) Lifecycle::DestroyNodeSilently(d.roots.back().get());
  };
  for (auto& d : st.scenes) silently(*d);
  if (st.kept) silently(*st.kept);
  st.scenes.clear();
  st.kept.reset();
  st.active = nullptr;
  st.building = nullptr;
  st.syncLoads.clear();
  st.asyncLoads.clear();
  st.registry.clear();
  SceneLoaded.Clear();
  SceneUnloaded.Clear();
  ActiveSceneChanged.Clear();
  Fresh(st);
}

}  // namespace engine
