// A script that writes every callback it gets, prefixed with its label, to a shared journal.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/script.h"

namespace coretest {

// Being a static in an inline function, the vector is one and the same for all source files that
// include this header. Nothing here empties it, so entries stay until a test clears them.
inline std::vector<std::string>& Journal() {
  static std::vector<std::string> journal;
  return journal;
}

class RecordingScript : public engine::Script {
 public:
  std::string label = "s";
  // When false, the four per-frame callbacks leave no entry, but onUpdate still runs.
  bool recordFrames = true;
  // Called after the callback's own entry is written, so entries made by a hook follow it; an
  // empty one is skipped.
  std::function<void(RecordingScript&)> onAwake, onStart, onUpdate;

 protected:
  void Awake() override {
    Note("Awake");
    if (onAwake) onAwake(*this);
  }
  void OnEnable() override { Note("OnEnable"); }
  void Start() override {
    Note("Start");
    if (onStart) onStart(*this);
  }
  void FixedUpdate() override { Frame("FixedUpdate"); }
  void Update() override {
    Frame("Update");
    if (onUpdate) onUpdate(*this);
  }
  void LateUpdate() override { Frame("LateUpdate"); }
  void OnGUI() override { Frame("OnGUI"); }
  void OnDisable() override { Note("OnDisable"); }
  void OnDestroy() override { Note("OnDestroy"); }
  void OnApplicationPause(bool p) override { Note(p ? "Pause" : "Resume"); }
  void OnApplicationFocus(bool f) override { Note(f ? "Focus" : "Blur"); }
  void OnApplicationQuit() override { Note("Quit"); }

 private:
  void Note(const char* what) { Journal().push_back(label + "." + what); }
  void Frame(const char* what) {
    if (recordFrames) Note(what);
  }
};

}  // namespace coretest
