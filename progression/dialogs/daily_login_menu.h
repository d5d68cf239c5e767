// The seven-day calendar of the daily login: one entry per visible row of the DailyLoginBonus
// table (the last row in its own, larger template), the day to claim next picked out, and the
// collect button claiming it. One claim per game-clock day; after the last day has been claimed
// and its day is over, the calendar starts again at day 1. The calendar's state lives in the
// player record; a one-second ticker, started with the first showing, keeps the countdown and
// the restart going while the dialog is hidden.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "backend/gamedata/progression_data.h"
#include "hud/abstract_dialog.h"

namespace Quarn {
class AdvancedText;
class TimeTracker;
}  // namespace Quarn

namespace Orlin::GameLogic {

class DailyLoginRewardEntry;

class DailyLoginMenu : public UI::AbstractDialog<DailyLoginMenu> {
 public:
  ORLIN_REFLECT(DailyLoginMenu);

  DailyLoginMenu();
  ~DailyLoginMenu() override;

  engine::Ref<engine::SceneNode> defaultDayRewardEntryBlueprint, finalDayRewardEntryBlueprint;
  engine::Ref<engine::SceneNode> defaultDayContainer, finalDayContainer;
  engine::Ref<Quarn::AdvancedText> collectText;

  // The first item has been placed and the last claim does not lie in today's game-clock day.
  static bool NeedToShowUp();
  // Shows the scene's calendar when it is due; true when it was shown.
  static bool ShowIfDue();

  void Show();
  void Initialize();
  void LoadDailyLoginRewards();
  void InstantiateDailyLoginUI();
  void ClearDailyLoginUI();
  void Shutdown();
  void HandleDailyRewardTick();
  void HandleFinalDayEnded();
  // A claim went through: the calendar steps on to the next day (after the last day it stays
  // on the last one until its day is over).
  void HandleTaskRewardsClaimed();
  void HandleCloseButtonClickedEvent(engine::SceneNode* clicked) override;

  bool IsInitialized() const { return isInitialized; }
  int ShownCount() const { return shownCount; }
  DailyLoginRewardEntry* CurrentlyActiveRewardEntry() const;
  const std::vector<engine::Ref<DailyLoginRewardEntry>>& Entries() const {
    return instantiatedDailyLoginRewardEntries;
  }
  const std::vector<std::shared_ptr<const GameData::DailyLoginBonusData>>& DailyLoginBonusData()
      const {
    return dailyLoginBonusData;
  }
  const Quarn::TimeTracker* Ticker() const { return dailyRewardTicker.get(); }

 protected:
  void OnAwake() override;
  void OnCachedEnable() override;
  void UpdateDataInternal() override {}

 private:
  void UpdateCollectText();

  bool isInitialized = false;
  std::vector<std::shared_ptr<const GameData::DailyLoginBonusData>> dailyLoginBonusData;
  std::unique_ptr<Quarn::TimeTracker> dailyRewardTicker;
  std::vector<engine::Ref<DailyLoginRewardEntry>> instantiatedDailyLoginRewardEntries;
  engine::Ref<DailyLoginRewardEntry> currentlyActiveRewardEntry;
  // Set by a restart that found no row to claim: the calendar is not rebuilt again every tick.
  bool restartFoundNoDay = false;
  int shownCount = 0;
  std::shared_ptr<int> lifeToken_ = std::make_shared<int>(0);
};

}  // namespace Orlin::GameLogic

ORLIN_DECLARE_TYPE(Orlin::GameLogic::DailyLoginMenu)
