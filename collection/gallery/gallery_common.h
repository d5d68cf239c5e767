// What the three gallery pages share: browsing a detail view through the shown entries of its
// list, the family order of the cards, clearing the shared card list and the small steps of a
// card or view (a tinted image, a loaded icon).
#pragma once

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "backend/art/art_lists.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/core/scene_node.h"
#include "engine/runtime/culture.h"
#include "glm/vec4.hpp"

namespace engine {
class Image;
class SceneNode;
class Sprite;
class Transform;
}  // namespace engine

namespace Orlin::UI::Gallery {

// The index a browse lands on: the first entry, one `step` (+1 or -1) at a time from `from`
// and wrapping, that `shown` accepts; `from` itself is tried last. None when no entry of the
// `count` is shown: the view then stays where it is, however long the list.
std::optional<int> StepToShown(int from, int count, int step,
                               const std::function<bool(int)>& shown);

// The cards' order: the rows sorted by name (culture-aware, stable), grouped by family (the name
// up to its first "_") in the order the families first appear, and each family ordered by
// `inFamily`.
template <class Row, class Less>
std::vector<std::shared_ptr<Row>> FamilyOrder(std::vector<std::shared_ptr<Row>> rows,
                                              Less inFamily) {
  rows.erase(std::remove(rows.begin(), rows.end(), nullptr), rows.end());
  const engine::CultureStringLess byName;
  std::stable_sort(rows.begin(), rows.end(),
                   [&](const auto& a, const auto& b) { return byName(a->Name, b->Name); });
  std::vector<std::string> families;
  std::map<std::string, std::vector<std::shared_ptr<Row>>> members;
  for (const auto& row : rows) {
    const std::string key = row->CleanName();
    if (!members.count(key)) families.push_back(key);
    members[key].push_back(row);
  }
  std::vector<std::shared_ptr<Row>> ordered;
  for (const auto& key : families) {
    auto& family = members[key];
    std::stable_sort(family.begin(), family.end(), inFamily);
    ordered.insert(ordered.end(), family.begin(), family.end());
  }
  return ordered;
}

// Destroys every child of the card list (cards are rebuilt on each show).
void DestroyChildren(engine::Transform* list);
// A pooled copy of the card template under `list`, named `name`; none without either.
engine::SceneNode* NewCard(engine::SceneNode* card, engine::Transform* list,
                           const std::string& name);
// A card per row under `list`, copied from the card template and named like the row, each
// handed its row by `give`.
template <class Card, class Row, class Give>
void MakeCards(const engine::Ref<Card>& cardTemplate, engine::Transform* list,
               const std::vector<std::shared_ptr<Row>>& rows, Give give) {
  for (const auto& row : rows) {
    engine::SceneNode* copy =
        NewCard(cardTemplate ? cardTemplate->Node() : nullptr, list, row->Name);
    if (Card* card = copy ? copy->template GetComponent<Card>() : nullptr) give(*card, row);
  }
}
// The place of the row named `name` in `rows`; none when it is not there.
template <class Row>
std::optional<int> IndexByName(const std::vector<std::shared_ptr<Row>>& rows,
                               const std::string& name) {
  for (std::size_t i = 0; i < rows.size(); ++i)
    if (rows[i] && rows[i]->Name == name) return static_cast<int>(i);
  return std::nullopt;
}
// How many rows have a record (found by `recordOf`) in `status`.
template <class Row, class RecordOf, class Status>
int CountWithStatus(const std::vector<std::shared_ptr<Row>>& rows, RecordOf recordOf,
                    Status status) {
  int count = 0;
  for (const auto& row : rows) {
    const auto record = row ? recordOf(*row) : nullptr;
    if (record && record->CaptureStatus() == status) ++count;
  }
  return count;
}
void Tint(engine::Image* image, const glm::vec4& colour);
// Loads a sprite through `load` (a row's icon routine) into `image`, enabling it once the sprite
// arrives, if the image still exists then.
using SpriteRoutine = std::function<engine::Routine(Art::SpriteCallback)>;
void LoadIcon(const engine::Ref<engine::Image>& image, const SpriteRoutine& load);

}  // namespace Orlin::UI::Gallery
