// Registered classes the scene-data tests describe in JSON.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/component.h"
#include "engine/core/script.h"
#include "engine/core/transform.h"
#include "engine/runtime/date_time.h"

namespace assettest {

enum class Mood : std::int32_t { Calm = 0, Happy = 1, Angry = 2 };

struct Reward {
  int amount = 0;
  std::string item;
  ORLIN_REFLECT(Reward);
};

struct Effect {
  virtual ~Effect() = default;
  float strength = 1;
  std::shared_ptr<Effect> next;
  ORLIN_REFLECT(Effect);
};

struct Glow : Effect {
  std::string color;
  ORLIN_REFLECT(Glow);
};

// A plain component with a registered enabled flag.
struct Marker : engine::Component {
  bool enabled = true;
  int weight = 0;
  ORLIN_REFLECT(Marker);
};

// A component class the registry does not know.
struct Unlisted : engine::Component {};

// A plain component without an enabled flag.
struct Plain : engine::Component {
  int value = 0;
  ORLIN_REFLECT(Plain);
};

// What a Recorder saw of its own fields when its creation hook ran.
struct Seen {
  std::string node;
  int level = 0;
  std::string title;
  Mood mood = Mood::Calm;
  std::vector<int> counts;
  int rewardAmount = 0;
  std::string peerNode;  // empty when the peer is not set
  int peerLevel = -1;
  bool enabled = false;
};

class Recorder : public engine::Script {
 public:
  int level = 0;
  std::string title;
  Mood mood = Mood::Calm;
  std::vector<int> counts;
  Reward reward;
  std::vector<Reward> rewards;
  std::shared_ptr<Effect> effect;
  engine::Ref<engine::SceneNode> target;
  engine::Ref<Recorder> peer;
  engine::Ref<engine::Transform> anchor;
  engine::Ref<Marker> marker;
  engine::Ref<Unlisted> unlisted;
  glm::vec3 offset{0.0f};
  std::uint8_t small = 0;
  char16_t letter = u'?';
  double ratio = 0;
  engine::DateTime when;
  int scratch = 0;  // registered, but not part of scene data

  static std::vector<Seen>& Awakened() {
    static std::vector<Seen> seen;
    return seen;
  }

  ORLIN_REFLECT(Recorder);

 protected:
  void Awake() override {
    Seen s{Node()->Name(), level, title, mood, counts, reward.amount, "", -1, Enabled()};
    if (peer) {
      s.peerNode = peer->Node()->Name();
      s.peerLevel = peer->level;
    }
    Awakened().push_back(s);
  }
};

}  // namespace assettest
