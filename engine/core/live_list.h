// The behaviours of one kind that are live (enabled on an active node), in the order they went
// live: the behaviour adds itself in OnEnable and removes itself in OnDisable and its
// destructor (a world torn down without hooks frees it without OnDisable).
#pragma once

#include <algorithm>
#include <vector>

namespace engine {

template <class T>
class LiveList {
 public:
  void Add(T* item) {
    if (std::find(items_.begin(), items_.end(), item) == items_.end()) items_.push_back(item);
  }
  void Remove(T* item) { std::erase(items_, item); }
  const std::vector<T*>& Items() const { return items_; }

 private:
  std::vector<T*> items_;
};

}  // namespace engine
