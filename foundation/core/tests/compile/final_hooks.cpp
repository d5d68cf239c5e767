// Compiled by cmake/compile_check.cmake once per CASE: a cached behaviour's creation, enable
// and quit hooks are final (1-3); derived classes override their own hooks (0).
#include "foundation/core/cached_scene_behaviour.h"

namespace compilecheck {

class Derived : public Quarn::CachedSceneBehaviour {
 protected:
#if CASE == 1
  void Awake() override {}
#elif CASE == 2
  void OnEnable() override {}
#elif CASE == 3
  void OnApplicationQuit() override {}
#else
  void OnCachedAwake() override {}
  void OnCachedEnable() override {}
  void OnCachedApplicationQuit() override {}
  bool MarksShutdownOnQuit() const override {
    return false;
  }
#endif
};

}  // namespace compilecheck
