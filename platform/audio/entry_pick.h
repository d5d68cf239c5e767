// How the framework's players choose one entry of an asset (a sound's clips, an effect
// definition's effects) by its PickType, drawing through `Random` (a class with static Value()
// and Range(count)). Entries carry a `probability`.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/log.h"
#include "platform/audio/audio_object.h"

namespace Quarn {

// Disabled: the first; Sequence: the one at `lastSequenceIndex`, which moves on; Random: the
// first whose running sum of probabilities passes a uniform draw. Where that gives nothing (the
// draw past the sum, the kinds not implemented, which warn with `warning` and the kind's name,
// unknown kinds) one chosen uniformly. Null when there are none.
template <class Random, class T>
const T* PickEntry(const std::vector<T>& entries, PickType type, std::int32_t& lastSequenceIndex,
                   std::string_view warning) {
  if (entries.empty()) return nullptr;
  const int n = static_cast<int>(entries.size());
  switch (type) {
    case PickType::Disabled:
      return &entries.front();
    case PickType::Sequence: {
      const int index = ((lastSequenceIndex % n) + n) % n;  // a shorter list's index wraps
      lastSequenceIndex = (index + 1) % n;
      return &entries[static_cast<std::size_t>(index)];
    }
    case PickType::Random: {
      const float r = Random::Value();
      float sum = 0.0f;
      for (const T& e : entries) {
        sum += e.probability;
        if (sum > r) return &e;
      }
      break;
    }
    case PickType::RandomNotTwice:
    case PickType::LoopStartingWithFirst:
      engine::Debug::LogWarning(std::string(warning) + std::string(PickTypeName(type)));
      break;
  }
  return &entries[static_cast<std::size_t>(Random::Range(n))];
}

// The index whose running sum of probability / max(sum of all, 1) first passes a uniform draw;
// 0 when none does.
template <class Random, class T>
int PickEntryIndex(const std::vector<T>& entries) {
  const float r = Random::Value();
  float total = 0.0f;
  for (const T& e : entries) total += e.probability;
  const float scale = std::max(total, 1.0f);
  float running = 0.0f;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    running += entries[i].probability / scale;
    if (running > r) return static_cast<int>(i);
  }
  return 0;
}

}  // namespace Quarn
