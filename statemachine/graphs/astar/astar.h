// A generic A* search over any node type that lists its neighbours. Candidate paths wait in a
// queue ordered by cost plus estimate (first in, first out among equal priorities); a node is
// closed the first time a path to it is taken from the queue.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <vector>

namespace Quarn::Graphs::Astar {

template <class N>
class IHasNeighbours {
 public:
  virtual ~IHasNeighbours() = default;
  virtual std::vector<N*> Neighbors() const = 0;
};

// An immutable path: its last step and the path before it, shared by every extension.
template <class N>
class Path {
 public:
  explicit Path(N start) : LastStep(start) {}
  Path(N step, std::shared_ptr<const Path> previous, double cost)
      : LastStep(step), PreviousSteps(std::move(previous)), TotalCost(cost) {}

  // A new path one step longer; this one is not copied.
  static std::shared_ptr<const Path> AddStep(const std::shared_ptr<const Path>& path, N step,
                                             double stepCost) {
    return std::make_shared<const Path>(step, path, path->TotalCost + stepCost);
  }
  // The last step first, back to the start.
  std::vector<N> Steps() const {
    std::vector<N> out;
    for (const Path* p = this; p; p = p->PreviousSteps.get()) out.push_back(p->LastStep);
    return out;
  }

  const N LastStep;
  const std::shared_ptr<const Path> PreviousSteps;
  const double TotalCost = 0.0;
};

template <class P, class V>
class PriorityQueue {
 public:
  void Enqueue(const P& priority, V value) { list[priority].push_back(std::move(value)); }
  // The front value of the lowest priority; the priority goes once its queue is empty.
  V Dequeue() {
    auto lowest = list.begin();
    V value = std::move(lowest->second.front());
    lowest->second.pop_front();
    if (lowest->second.empty()) list.erase(lowest);
    return value;
  }
  bool IsEmpty() const { return list.empty(); }

 private:
  std::map<P, std::deque<V>> list;
};

class Astar {
 public:
  Astar() = delete;

  // N is a pointer to a type with Neighbors(). None when the destination cannot be reached.
  template <class N>
  static std::shared_ptr<const Path<N>> FindPath(N start, N destination,
                                                 const std::function<double(N, N)>& distance,
                                                 const std::function<double(N)>& estimate) {
    std::set<N> closed;
    PriorityQueue<double, std::shared_ptr<const Path<N>>> queue;
    queue.Enqueue(0.0, std::make_shared<const Path<N>>(start));
    while (!queue.IsEmpty()) {
      std::shared_ptr<const Path<N>> path = queue.Dequeue();
      if (closed.count(path->LastStep)) continue;
      if (path->LastStep == destination) return path;
      closed.insert(path->LastStep);
      for (N neighbour : path->LastStep->Neighbors()) {
        auto next = Path<N>::AddStep(path, neighbour, distance(path->LastStep, neighbour));
        queue.Enqueue(next->TotalCost + estimate(neighbour), next);
      }
    }
    return nullptr;
  }
};

}  // namespace Quarn::Graphs::Astar
