// The loading scene's loader: installs the built-in texts, waits for the privacy consent when it
// has not been given, starts the backend hub and follows its loads on the bar (0 to 50 %),
// starts the game clock and loads the game scene (build index 1) asynchronously (50 to 100 %).
// A wait for the backend or the server time that hears nothing for `stallTimeoutSeconds`, and
// game data that fails to load (named on the panel), show the error panel, whose retry starts
// the loading scene afresh.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "backend/gamedata/loca_data.h"
#include "engine/core/event.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "foundation/core/cached_scene_behaviour.h"

namespace engine {
class AsyncOperation;
class Button;
class Image;
class SceneNode;
class Text;
}  // namespace engine

namespace Orlin::GameLogic {

class LocalizeDefaultText;
class PrivacyDialogue;

class OrlinLoading : public Quarn::CachedSceneBehaviour {
 public:
  ORLIN_REFLECT(OrlinLoading);

  static constexpr const char* kPreLocaResource = "PreLoca";
  static constexpr int kGameSceneBuildIndex = 1;
  // The error panel's headlines: nothing heard in time, or game data that cannot be used.
  static constexpr const char* kNoAnswerText = "LOADING_ERROR_TEXT";
  static constexpr const char* kDataErrorText = "LOADING_DATA_ERROR_TEXT";

  enum class Stage {
    Idle,
    WaitingForConsent,
    WaitingForBackend,
    WaitingForTime,
    LoadingGame,
    Stalled
  };

  ~OrlinLoading() override;

  void StartLoading();
  // The rows of the "PreLoca" resource; empty (with an error logged) when it is missing.
  static std::vector<std::shared_ptr<GameData::LocaData>> GetInitLocalization();
  // The text shows ceil(progress x 100) followed by "%", the bar's fill the progress.
  void UpdateLoadingView(float progress);
  void ContinueLoading();
  void OnProgressChanged(int leftFiles, int totalFiles);
  void OnBackendReady();
  engine::Routine LoadGame();
  // Forgets the stalled hub and loads the loading scene again.
  void Retry();

  Stage CurrentStage() const { return stage_; }

  engine::Ref<engine::Text> percentageText;
  engine::Ref<engine::Image> loadingFill;
  engine::Ref<PrivacyDialogue> privacyDialogue;
  // Shown when a wait hears nothing for too long; its button retries.
  engine::Ref<engine::SceneNode> errorPanel;
  engine::Ref<engine::Button> retryButton;
  // The panel's headline, which names the kind of failure, and the line under it that names
  // what failed (a game-data table and its error).
  engine::Ref<LocalizeDefaultText> errorText;
  engine::Ref<engine::Text> errorDetail;
  double stallTimeoutSeconds = 30.0;

 protected:
  void Start() override;
  void Update() override;

 private:
  void Unsubscribe();
  void EnterStage(Stage stage);
  // Stops waiting and shows the error panel with `headline` (a text key) and `detail`.
  void Stall(const char* headline, const std::string& detail);

  Stage stage_ = Stage::Idle;
  bool continued_ = false;
  engine::Subscriptions backendEvents_;
  double stageSince_ = 0;
  engine::Subscription privacyAgreed_;
  std::shared_ptr<engine::AsyncOperation> operation_;
};

}  // namespace Orlin::GameLogic

ORLIN_DECLARE_TYPE(Orlin::GameLogic::OrlinLoading)
