/*
 * Draws the console page from the animal database itself on every GUI pass, with no cached list to
 * refresh, and applies the buttons straight to the records.
 */
#include <imgui.h>

#include "devtools/cheats/cheat_pages.h"
#include "world/animals/animal_manager.h"
#include "world/animals/animal_record.h"

ORLIN_DEFINE_TYPE(Orlin::DeveloperTools::AnimalConsole, Quarn::AbstractConsole,
                  "Orlin.DeveloperTools.AnimalConsole")

namespace Orlin::DeveloperTools {

void AnimalConsole::Reflect(engine::ClassBuilder<AnimalConsole>&) {}

void AnimalConsole::AddVisits(GameLogic::AnimalRecord& animal, int count) {
  // One setter call per click, so OnVisitsChanged fires once for +100 as well.
  animal.SetVisits(animal.Visits() + count);
}

void AnimalConsole::OnGUI() {
  const auto& animals = GameLogic::AnimalManager::Instance().AnimalRDB();
  ImGui::BeginChild("animals");
  if (animals) {
    // A copy of the list: a button's change may touch the database.
    for (std::shared_ptr<GameLogic::AnimalRecord> animal : *animals) {
      if (!animal) continue;
      // The button labels repeat for every animal; the record's address keeps them apart.
      ImGui::PushID(animal.get());
      const std::string name = animal->Settings() ? animal->Settings()->Name : std::string();
      ImGui::Text("Name: %s", name.c_str());
      // Levels count from 0 in the record: a stored 0 reads "Level: 1".
      ImGui::Text("Level: %d", animal->AnimalLevel() + 1);
      if (ImGui::Button("Level up")) animal->LevelUp();
      ImGui::Text("Visits: %d", animal->Visits());
      constexpr std::pair<const char*, int> kVisits[] = {
          {"+1 Visit", 1}, {"+10 Visits", 10}, {"+100 Visits", 100}};
      for (const auto& [label, count] : kVisits) {
        if (count != 1) ImGui::SameLine();
        if (ImGui::Button(label)) AddVisits(*animal, count);
      }
      ImGui::Dummy(ImVec2(0, 30));
      ImGui::PopID();
    }
  }
  // Outside the null check, since BeginChild needs its EndChild either way.
  ImGui::EndChild();
}

}  // namespace Orlin::DeveloperTools
