// The one player of the game: owns the player record and the eco-point operations with their
// change event, brings the game's managers up in the game scene, and reacts to the application
// losing focus (marks when the player left, saves everything at once), regaining it (offers the
// offline score, runs the catch-up of water and item stores) and quitting.
#pragma once

#include <memory>

#include "engine/core/event.h"
#include "foundation/core/abstract_singleton.h"
#include "foundation/events/reset_event.h"
#include "world/player/i_player.h"
#include "world/player/player_record.h"
#include "world/time/i_savable.h"

namespace Orlin::GameLogic {

class LocalPlayer : public Quarn::AbstractSingleton<LocalPlayer>,
                    public AbstractPlayer,
                    public ISavable {
 public:
  static constexpr const char* kRecordKey = "PlayerRecord";
  static constexpr int kTargetFrameRate = 60;
  static constexpr int kSleepTimeoutSeconds = 3600;

  // Raised once the player and the managers are initialised.
  static inline Quarn::ResetEvent<> OnInitialize;
  // Raised on every change of the balance, with the balance before and after.
  static inline Quarn::ResetEvent<double, double> OnEcoPointsChanged;

  ~LocalPlayer() override;

  bool IsLocalPlayer() const override { return true; }
  bool IsInitialized() const { return isInitialized; }
  bool IsPaused() const { return isPaused; }

  // The game scene's start: the notifier, achievement, animal and item managers, then the
  // player with the stored record. A second call shuts the player down first.
  void Load();
  // The stored record; a new one (stored at once) when there is none, and when it is unreadable.
  static std::shared_ptr<PlayerRecord> LoadRecord();
  static void SaveRecord(const std::shared_ptr<PlayerRecord>& record);
  // Does nothing when already initialised.
  void Initialize(const std::shared_ptr<PlayerRecord>& record);
  // 60 frames per second, the screen's sleep timeout, then OnInitialize.
  void InitializeWorld();
  void Shutdown();

  // ISavable: the record under "PlayerRecord" (written, not committed).
  void Save() override;

  double EcoPoints() const;
  double HighScore() const;
  // Every income: the record (balance and high score, task progress), achievement progress,
  // then OnEcoPointsChanged. A non-finite amount is refused (logged) and changes nothing.
  void AddEcoPoints(double amount);
  // A payment; the caller checks the price. A non-finite amount is refused.
  void ReduceEcoPoints(double amount);
  // Sets the balance (a newly planted tree), without progress.
  void SetEcoPoints(double value);

  void HandleApplicationFocusEvent(bool focus);
  void HandleApplicationPauseEvent(bool paused);
  void HandleApplicationQuitEvent();

  // The time away on the game clock, capped by the configured maximum, times the current tree
  // step's points per second, divided by 60 and rounded up to a whole number.
  double CalculateOfflineEcoPoints() const;

 private:
  friend class Quarn::AbstractSingleton<LocalPlayer>;
  LocalPlayer();
  void OnCreated() override;
  // Focus lost: mark the time and save everything at once. Focus back (or start-up): the
  // offline score when it can be shown, then the catch-up of water and item stores.
  void OnPauseStatusChanged();
  void Subscribe();
  void Unsubscribe();

  bool isInitialized = false;
  bool isPaused = false;
  // The application's pause, quit and focus events, while initialised.
  engine::Subscriptions lifecycle_;
};

}  // namespace Orlin::GameLogic
