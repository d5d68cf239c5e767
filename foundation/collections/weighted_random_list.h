// A pooled list that picks an element with a probability proportional to its weight. The sum of
// the weights (`maxDistance`) is computed by the constructor with items, Get,
// RecalculateMaxDistance and GetAndRemoveItem; after changing the list by other means, call
// RecalculateMaxDistance. Elements are pointers (raw or shared) to objects with a weight; an
// empty result is a null element.
#pragma once

#include <algorithm>
#include <cmath>
#include <functional>
#include <random>
#include <utility>
#include <vector>

#include "foundation/collections/cached_list.h"

namespace Quarn {

class IHasRandomWeight {
 public:
  virtual ~IHasRandomWeight() = default;
  virtual float RandomWeight() const = 0;
};

template <class T>
class WeightedRandomList : public CachedList<T> {
 public:
  // A uniform float in [0, 1], both ends possible.
  using RandomValue = std::function<float()>;

  static float DefaultRandomValue() {
    static std::mt19937 engine{std::random_device{}()};
    std::uniform_real_distribution<float> d(0.0f, std::nextafter(1.0f, 2.0f));
    return std::min(d(engine), 1.0f);
  }

  WeightedRandomList() = default;
  explicit WeightedRandomList(const std::vector<T>& items) {
    this->insert(this->end(), items.begin(), items.end());
    RecalculateMaxDistance();
  }

  // A list from the object pool holding `items`; given back when the handle is disposed.
  static PooledHandle<WeightedRandomList> Get(const std::vector<T>& items) {
    auto list = ObjectPoolManager::CreateObject<WeightedRandomList>();
    list->insert(list->end(), items.begin(), items.end());
    list->RecalculateMaxDistance();
    return PooledHandle<WeightedRandomList>(std::move(list));
  }

  void RecalculateMaxDistance() {
    maxDistance = 0.0f;
    for (const T& item : *this) maxDistance += item->RandomWeight();
  }

  // The first index whose running weight sum reaches maxDistance * randomValue; -1 when the
  // list is empty or the value lies beyond the sum.
  int GetIndex(float randomValue) const {
    if (this->empty()) return -1;
    const float threshold = maxDistance * randomValue;
    float sum = 0.0f;
    for (std::size_t i = 0; i < this->size(); ++i) {
      sum += (*this)[i]->RandomWeight();
      if (threshold <= sum) return static_cast<int>(i);
    }
    return -1;
  }

  T GetItem(float randomValue) const {
    const int index = GetIndex(randomValue);
    return index < 0 ? T{} : (*this)[static_cast<std::size_t>(index)];
  }

  T GetRandomItem(const RandomValue& random = DefaultRandomValue) const {
    return GetItem(random());
  }

  // The picked element, removed, its weight taken off maxDistance; null (nothing removed) when
  // nothing is picked.
  T GetAndRemoveItem(float randomValue) {
    const int index = GetIndex(randomValue);
    if (index < 0) return T{};
    T item = (*this)[static_cast<std::size_t>(index)];
    this->erase(this->begin() + index);
    maxDistance -= item->RandomWeight();
    return item;
  }

  void OnReturnedToPool() override {
    CachedList<T>::OnReturnedToPool();
    maxDistance = 0.0f;
  }

  float maxDistance = 0.0f;
};

}  // namespace Quarn
