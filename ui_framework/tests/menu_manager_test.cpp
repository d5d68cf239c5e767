// The menu manager: switches, the request queue, the deactivation kinds, registration and the
// faults mended (unknown names, queues behind menus that do not wait for their tween-in).
#include "ui_framework/menus/menu_manager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/scene_node.h"
#include "engine/core/time.h"
#include "engine/particles/particle_system.h"
#include "platform/localization/localizer.h"
#include "ui_framework/core/ui_audio.h"
#include "ui_framework/menus/splash_screen.h"
#include "ui_framework/tests/menu_scene.h"
#include "ui_framework/tests/ui_sounds.h"

namespace Quarn::testing_menus {

// A text that re-reads itself on "OnLocalize": records its node's name.
class LocalizedProbe : public engine::Script {
 public:
  // Shared by all probes, so a test clears it right before the language change it wants to
  // observe.
  static inline std::vector<std::string> calls;
  void OnLocalize() { calls.push_back(std::string(Node()->Name())); }
  ORLIN_REFLECT(LocalizedProbe);
};

}  // namespace Quarn::testing_menus

ORLIN_TYPE(Quarn::testing_menus::LocalizedProbe, engine::Script, "Test.Menus.LocalizedProbe")
void Quarn::testing_menus::LocalizedProbe::Reflect(engine::ClassBuilder<LocalizedProbe>& b) {
  // The message is sent by name, so the method is registered under exactly the name the manager
  // sends.
  b.Method<&LocalizedProbe::OnLocalize>("OnLocalize");
}

namespace Quarn {
namespace {

using testing_menus::LocalizedProbe;
using testing_menus::MenuScene;
using testing_menus::UiSounds;

TEST(MenuManagerTest, StartMenuActivatesWithItsTransitions) {
  MenuScene s;
  Menu* a = s.AddMenu("A");
  s.AddMenu("B");
  s.Start("A");
  EXPECT_EQ(s.manager->CurrentMenu(), a);
  EXPECT_EQ(a->State, MenuState::PendingActivation);
  // The switch is recorded as soon as the tween-in begins, with nothing before the arrow because
  // no menu was current. The menu becomes Active later, within the 0.6 seconds below.
  EXPECT_EQ(s.switches, std::vector<std::string>{"->A"});
  s.app.AdvanceSeconds(0.6);
  EXPECT_EQ(a->State, MenuState::Active);
  EXPECT_FALSE(s.manager->GetMenu("B")->Node()->ActiveSelf()) << "registered menus start off";
}

// B's request starts A's tween-out at once; C's arrives during it and is the one request in the
// queue. The queue then runs without further calls, and the counters would show a callback that
// was lost or run twice.
TEST(MenuManagerTest, RequestsDuringAnOutTransitionRunInOrderEachAnnouncedOnce) {
  MenuScene s;
  s.AddMenu("A");
  Menu* b = s.AddMenu("B");
  Menu* c = s.AddMenu("C");
  s.Start("A");
  s.app.AdvanceSeconds(0.6);
  int doneB = 0, doneC = 0;
  s.manager->ActivateMenu("B", [&] { ++doneB; });
  s.manager->ActivateMenu("C", [&] { ++doneC; });
  EXPECT_EQ(s.manager->QueuedRequests(), 1u);
  EXPECT_TRUE(s.manager->IsPendingTransition());
  s.app.AdvanceSeconds(1.1);  // A out, B in
  EXPECT_EQ(doneB, 1);
  s.app.AdvanceSeconds(1.1);  // B out, C in
  EXPECT_EQ(doneC, 1);
  EXPECT_EQ(s.manager->CurrentMenu(), c);
  EXPECT_EQ(c->State, MenuState::Active);
  EXPECT_EQ(b->State, MenuState::Deactivated);
  EXPECT_FALSE(b->Node()->ActiveSelf());
  EXPECT_EQ(s.switches, (std::vector<std::string>{"->A", "A>B", "B>C"}));
  EXPECT_FALSE(s.manager->IsPendingTransition());
}

TEST(MenuManagerTest, RealTimeTransitionsFinishAtTimeScaleZero) {
  MenuScene s;
  Menu* a = s.AddMenu("A");
  engine::Time::SetTimeScale(0.0);
  s.Start("A");
  s.app.AdvanceSeconds(0.6);
  EXPECT_EQ(a->State, MenuState::Active);
  // The time scale is set through a static call, so it is put back for the tests that follow.
  engine::Time::SetTimeScale(1.0);
}

TEST(MenuManagerTest, ActivatingTheCurrentMenuOnlyRunsTheCallback) {
  MenuScene s;
  s.AddMenu("A");
  s.Start("A");
  s.app.AdvanceSeconds(0.6);
  int done = 0;
  s.manager->ActivateMenu("A", [&] { ++done; });
  // Checked without running a frame: the callback runs inside the call. The single recorded switch
  // is the one from Start.
  EXPECT_EQ(done, 1);
  EXPECT_EQ(s.switches.size(), 1u);
  EXPECT_FALSE(s.manager->IsPendingTransition());
}

TEST(MenuManagerTest, UnknownMenuNameChangesNothingAndRunsTheCallback) {
  MenuScene s;
  Menu* a = s.AddMenu("A");
  s.Start("A");
  s.app.AdvanceSeconds(0.6);
  int done = 0;
  s.manager->ActivateMenu("Nope", [&] { ++done; });
  // Time passes before the checks so that a tween-out of A, had the unknown name started one,
  // would have finished and be visible in its state.
  s.app.AdvanceSeconds(0.6);
  EXPECT_EQ(done, 1);
  EXPECT_EQ(s.manager->CurrentMenu(), a);
  EXPECT_EQ(a->State, MenuState::Active);
  EXPECT_TRUE(a->Node()->ActiveSelf());
  EXPECT_EQ(s.switches.size(), 1u);
}

// The menus have transitions of zero length, so each switch is complete when its call returns and
// no frames are needed. The second switch builds on the first: A was hidden with its state still
// Active, so activating it merely shows its node again. Afterwards both menus are Active, though
// just one of them is current.
TEST(MenuManagerTest, DeactivationKinds) {
  MenuScene s;
  Menu* a = s.AddMenu("A", 0.0f);
  Menu* b = s.AddMenu("B", 0.0f);
  s.Start("A");
  ASSERT_EQ(a->State, MenuState::Active);

  s.manager->ActivateMenu("B", nullptr, MenuDeactivationType::Hide);
  EXPECT_FALSE(a->Node()->ActiveSelf());
  EXPECT_EQ(a->State, MenuState::Active) << "hidden, state kept";
  EXPECT_EQ(s.manager->CurrentMenu(), b);

  s.manager->ActivateMenu("A", nullptr, MenuDeactivationType::None);
  EXPECT_TRUE(a->Node()->ActiveSelf()) << "an active menu is only shown again";
  EXPECT_TRUE(b->Node()->ActiveSelf()) << "None leaves the previous menu shown";
  EXPECT_EQ(b->State, MenuState::Active);
  EXPECT_EQ(s.manager->CurrentMenu(), a);
}

TEST(MenuManagerTest, DeactivateMenuClearsTheCurrentMenuAtOnceAndTheFlagAtTheEnd) {
  MenuScene s;
  Menu* a = s.AddMenu("A");
  s.Start("A");
  s.app.AdvanceSeconds(0.6);
  EXPECT_TRUE(s.manager->DeactivateMenu("A"));
  // The current menu is cleared when the tween-out starts, the pending flag when it ends. In
  // between, another deactivation returns false but still runs its callback, so a caller waiting
  // on it is not left hanging.
  EXPECT_EQ(s.manager->CurrentMenu(), nullptr);
  EXPECT_TRUE(s.manager->IsPendingTransition());
  int refused = 0;
  EXPECT_FALSE(s.manager->DeactivateMenu(a, [&] { ++refused; })) << "already pending";
  EXPECT_EQ(refused, 1);
  s.app.AdvanceSeconds(0.6);
  EXPECT_FALSE(s.manager->IsPendingTransition());
  EXPECT_EQ(a->State, MenuState::Deactivated);
  EXPECT_FALSE(s.manager->ActivateMenuImmediately("Nope"));
  // The immediate call leaves A Active without any time passing, although A has transitions. It
  // returns false for an unknown name and for the menu that is already active.
  EXPECT_TRUE(s.manager->ActivateMenuImmediately("A"));
  EXPECT_EQ(a->State, MenuState::Active);
  EXPECT_FALSE(s.manager->ActivateMenuImmediately("A"));
}

TEST(MenuManagerTest, QueuedRequestBehindAMenuThatDoesNotWaitRunsOnceItIsActive) {
  MenuScene s;
  s.AddMenu("A");
  Menu* b = s.AddMenu("B");
  // B is reported as done without waiting for its tween-in, so C's request can still be waiting
  // while B tweens and has to run once B is Active.
  b->waitTweenIn = false;
  Menu* c = s.AddMenu("C");
  s.Start("A");
  s.app.AdvanceSeconds(0.6);
  s.manager->ActivateMenu("B");
  s.manager->ActivateMenu("C");
  // Room for the four tweens in a row, A out, B in, B out and C in, so a request left over here
  // would be stuck rather than late.
  s.app.AdvanceSeconds(3.0);
  EXPECT_EQ(s.manager->CurrentMenu(), c);
  EXPECT_EQ(c->State, MenuState::Active);
  EXPECT_EQ(s.manager->QueuedRequests(), 0u);
  EXPECT_EQ(s.switches, (std::vector<std::string>{"->A", "A>B", "B>C"}));
}

TEST(MenuManagerTest, MenuWithoutTransitionsCompletesInsideTheCall) {
  MenuScene s;
  Menu* a = s.AddMenu("A", 0.0f);
  // An empty name starts the manager with no current menu; A is then activated directly, not
  // through the manager.
  s.Start("");
  std::vector<std::string> order;
  a->OnActivationCompleted.Add([&](IWindow*) { order.push_back("event"); });
  // The callback records the state it sees: "done-active" means the menu was set Active before the
  // callback ran. The completion event comes after the callback.
  a->Activate([&] { order.push_back(a->State == MenuState::Active ? "done-active" : "done"); });
  EXPECT_EQ(order, (std::vector<std::string>{"done-active", "event"}));
}

TEST(MenuManagerTest, RegistrationRefusesDuplicateNamesAndForgetsDestroyedMenus) {
  MenuScene s;
  Menu* first = s.AddMenu("A", 0.0f);
  engine::SceneNode* group = s.ui.Element("Group", engine::Rect(0, 0, 10, 10), s.managerNode);
  // The same name under another parent below the manager. The first menu keeps the name, and the
  // second, not being registered, is not switched off at the start as registered menus are.
  Menu* second = s.AddMenu("A", 0.0f, group);
  s.Start("");
  EXPECT_EQ(s.manager->GetMenu("A"), first);
  EXPECT_TRUE(second->Node()->ActiveSelf()) << "the duplicate is left alone";
  EXPECT_TRUE(s.app.Log().Contains(engine::LogType::Error,
                                   "MenuManager already contains a menu with the name A"));
  // Destroys within the call, so the name must be gone from the manager without a frame in
  // between.
  engine::Object::DestroyImmediate(first->Node());
  EXPECT_EQ(s.manager->GetMenu("A"), nullptr);
}

TEST(MenuManagerTest, SplashHandsOverAfterItsDurationAndGoes) {
  MenuScene s;
  auto* splash = s.AddMenu<SplashScreen>("Splash", 0.0f);
  Menu* home = s.AddMenu("Home", 0.0f);
  splash->duration = 2.0f;
  splash->nextMenu = home;
  // A Ref turns false once its node is destroyed, so it can be tested at the end, when the plain
  // `splash` pointer may no longer be used.
  engine::Ref<engine::SceneNode> splashNode(splash->Node());
  s.Start("Splash");
  // 1.5 seconds is short of the 2 second duration and the splash still stands; one second more
  // makes 2.5 and the switch has happened.
  s.app.AdvanceSeconds(1.5);
  EXPECT_EQ(s.manager->CurrentMenu(), splash);
  s.app.AdvanceSeconds(1.0);
  EXPECT_EQ(s.manager->CurrentMenu(), home);
  s.app.Step();
  EXPECT_FALSE(splashNode) << "destroyed after it finished";
  EXPECT_EQ(s.manager->GetMenu("Splash"), nullptr);
}

TEST(MenuManagerTest, MenuMusicChangesOnlyForAnotherSoundEvent) {
  MenuScene s;
  UiSounds sounds;
  // The sounds are added before Start, since A's music already begins there.
  sounds.Add("theme", true);
  sounds.Add("shop", true);
  s.AddMenu("A", 0.0f)->music = "theme";
  s.AddMenu("B", 0.0f)->music = "theme";
  s.AddMenu("C", 0.0f);
  s.AddMenu("D", 0.0f)->music = "shop";
  s.Start("A");
  for (const char* name : {"B", "C"}) {
    s.manager->ActivateMenu(name);
    s.app.AdvanceSeconds(0.2);
  }
  // The count covers the whole run from A through B to C, so a restart at either switch would make
  // it 2.
  EXPECT_EQ(sounds.Starts("theme"), 1) << "B plays the same music on, C keeps it";
  EXPECT_EQ(UiAudio::CurrentMusic(), "theme");
  s.manager->ActivateMenu("D");
  s.app.AdvanceSeconds(0.2);
  EXPECT_EQ(sounds.Starts("shop"), 1);
  EXPECT_EQ(UiAudio::CurrentMusic(), "shop");
}

TEST(MenuManagerTest, LanguageChangeReLocalizesEveryNodeBelowTheManager) {
  MenuScene s;
  Menu* a = s.AddMenu("A", 0.0f);
  engine::SceneNode::Create("Label", a->Node())->AddComponent<LocalizedProbe>();
  s.AddMenu("B", 0.0f)->Node()->AddComponent<LocalizedProbe>();  // inactive: reached too
  // Outside the manager's subtree, so its name must be absent from the recorded calls.
  engine::SceneNode::Create("Elsewhere")->AddComponent<LocalizedProbe>();
  s.Start("A");
  LocalizedProbe::calls.clear();
  Localizer::SetCurrentLanguage("German");
  // Sorted because the order in which the nodes are reached is not part of what is tested.
  std::sort(LocalizedProbe::calls.begin(), LocalizedProbe::calls.end());
  EXPECT_EQ(LocalizedProbe::calls, (std::vector<std::string>{"B", "Label"}));

  engine::Object::Destroy(s.managerNode);
  // Destroy is deferred, so a frame runs before the next language change to let the manager go and
  // its subscription end.
  s.app.Step();
  LocalizedProbe::calls.clear();
  Localizer::SetCurrentLanguage("French");
  EXPECT_TRUE(LocalizedProbe::calls.empty()) << "a manager gone re-localizes nothing";
}

TEST(MenuManagerTest, UiEffectsComeFromThePoolAndGoBackWhenPlayed) {
  MenuScene s;
  engine::SceneNode* effects = s.ui.Element("Effects", engine::Rect(0, 0, 800, 600));
  s.Start("");
  s.manager->uiVfxCanvasTransform = effects->GetTransform();
  engine::SceneNode* sparkle = engine::SceneNode::Create("Sparkle");
  // The duration decides when the copy goes back: after 1.1 seconds the 1 second effect is over
  // and the copy is switched off but not destroyed, so `copy` can still be used when the second
  // play takes it from the pool again.
  sparkle->AddComponent<engine::ParticleSystem>()->SetDuration(1.0f);
  s.manager->PlayUiVfx(sparkle, glm::vec3(10, 20, 0));
  ASSERT_EQ(effects->ChildCount(), 1u);
  engine::SceneNode* copy = effects->Child(0);
  EXPECT_TRUE(copy->ActiveSelf());
  s.app.AdvanceSeconds(1.1);
  EXPECT_FALSE(copy->ActiveSelf()) << "returned to its pool";
  s.manager->PlayUiVfx(sparkle, glm::vec3(30, 40, 0));
  EXPECT_TRUE(copy->ActiveSelf()) << "the returned copy is used again";
}

}  // namespace
}  // namespace Quarn
