// Data assets nested in a document that refer to each other by "$id", and the registry-driven
// copy of a data asset.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/assets/asset_reader.h"
#include "engine/assets/data_asset_copy.h"
#include "engine/assets/scene_data.h"
#include "engine/core/component.h"
#include "engine/core/scene_node.h"
#include "engine/testing/headless_app.h"

namespace assettest {
namespace {

// Waypoints are owned by the shared pointers in a Route's points. The Ref links between them hold
// no ownership, so two waypoints can name each other, or one can name itself, without keeping
// anything alive.
class Waypoint : public engine::DataAsset {
 public:
  void OnEnable() override { ++enabled; }
  float height = 0;
  engine::Ref<Waypoint> next;
  std::vector<engine::Ref<Waypoint>> shortcuts;
  // Counts runs of the enable hook. It is not among the reflected fields, so a copy starts from 0
  // and reads 1 once its own hook has run.
  int enabled = 0;
  int scratch = 0;  // run time only: not copied
  ORLIN_REFLECT(Waypoint);
};

// Holds the owning list next to two references into it. One is typed to Waypoint and the other to
// the base Object, so the same "$asset" form is tried against an exact and a general field type.
class Route : public engine::DataAsset {
 public:
  std::vector<std::shared_ptr<Waypoint>> points;
  engine::Ref<Waypoint> start;
  engine::Ref<engine::Object> anything;
  ORLIN_REFLECT(Route);
};

class RouteHolder : public engine::Component {
 public:
  std::shared_ptr<Route> route;
  ORLIN_REFLECT(RouteHolder);
};

}  // namespace
}  // namespace assettest

ORLIN_TYPE(assettest::Waypoint, engine::DataAsset, "AssetTest.Waypoint")
void assettest::Waypoint::Reflect(engine::ClassBuilder<Waypoint>& b) {
  // The three listed fields are what scene data may set and what a copy takes over. The field
  // scratch is registered apart with kNotInScene, which is why the copy test finds it back at 0.
  ORLIN_FIELDS(b, height, next, shortcuts)
  b.NotSaved<&Waypoint::scratch>("scratch", engine::kNotInScene);
}
ORLIN_TYPE(assettest::Route, engine::DataAsset, "AssetTest.Route")
void assettest::Route::Reflect(engine::ClassBuilder<Route>& b){
    ORLIN_FIELDS(b, points, start, anything)} ORLIN_TYPE(assettest::RouteHolder, engine::Component,
                                                         "AssetTest.RouteHolder") void assettest::
    RouteHolder::Reflect(engine::ClassBuilder<RouteHolder>& b) {
  ORLIN_FIELDS(b, route)
}

namespace assettest {
namespace {

using nlohmann::json;

// Wraps the bare fields in a full Route document and reads it. A failed read gives a null pointer,
// since casting null stays null, and the reasons are left in errors for the caller to inspect.
std::shared_ptr<Route> Read(const json& fields, std::vector<std::string>& errors) {
  json document = {{"class", "AssetTest.Route"}, {"fields", fields}};
  return std::dynamic_pointer_cast<Route>(engine::detail::ReadDataAsset(document, "r", errors));
}

TEST(NestedAssetsTest, NestedAssetsReferEachOtherByIdAndRunTheirEnableHooksOnceComplete) {
  engine::HeadlessApp app;
  std::vector<std::string> errors;
  // References and ids are deliberately tangled: a names b, which comes later in the list, b names
  // a, and b's second shortcut names b itself. Resolving a reference the moment it is met would
  // fail on the forward one, so the ids of the whole document have to be known first.
  auto route = Read(json::parse(R"({
    "start": {"$asset": "b"},
    "anything": {"$asset": "a"},
    "points": [
      {"$id": "a", "$name": "Top", "height": 1, "next": {"$asset": "b"}},
      {"$id": "b", "$name": "Bottom", "height": 2, "next": {"$asset": "a"},
       "shortcuts": [{"$asset": "a"}, {"$asset": "b"}]}]})"),
                    errors);
  ASSERT_TRUE(route) << (errors.empty() ? "" : errors.front());
  // The raw pointers stay valid for the rest of the test because route owns both waypoints.
  Waypoint* a = route->points[0].get();
  Waypoint* b = route->points[1].get();
  EXPECT_EQ(a->Name(), "Top");
  EXPECT_EQ(route->start.Get(), b);
  EXPECT_EQ(route->anything.Get(), a);
  EXPECT_EQ(a->next.Get(), b) << "a reference forward in the document";
  EXPECT_EQ(b->next.Get(), a);
  ASSERT_EQ(b->shortcuts.size(), 2u);
  EXPECT_EQ(b->shortcuts[1].Get(), b);
  // Each waypoint is referred to from several places, yet its hook must have run exactly once: a
  // reference does not enable its target again.
  EXPECT_EQ(a->enabled, 1);
  EXPECT_EQ(b->enabled, 1);
}

TEST(NestedAssetsTest, BadIdsAndReferencesAreErrorsOfTheDocument) {
  engine::HeadlessApp app;
  struct Case {
    const char* fields;
    const char* error;
  };
  const Case cases[] = {
      {R"({"start": {"$asset": "missing"}})", "no nested data asset has the \"$id\" 'missing'"},
      {R"({"points": [{"$id": "a"}, {"$id": "a"}]})", "is used twice"},
      {R"({"points": [{"$id": ""}]})", "must be a non-empty string"},
      {R"({"points": [{"$name": 3}]})", "\"$name\" must be a string"},
      {R"({"start": {"$asset": "a", "extra": 1}, "points": [{"$id": "a"}]})",
       "an asset reference is"},
  };
  // The error list is new for each case, and only its first entry is compared, so the expected
  // message has to be the first one reported.
  for (const Case& c : cases) {
    std::vector<std::string> errors;
    EXPECT_FALSE(Read(json::parse(c.fields), errors)) << c.fields;
    ASSERT_FALSE(errors.empty()) << c.fields;
    EXPECT_NE(errors.front().find(c.error), std::string::npos) << errors.front();
  }
}

TEST(NestedAssetsTest, AComponentsInlineAssetsReferEachOtherInSceneData) {
  engine::HeadlessApp app;
  // The inline asset names its class with "$type" because it sits in a component's field. Its id
  // "p" is declared inside the same route that refers to it.
  engine::SceneData data = engine::SceneData::Parse(R"({"nodes": [{"name": "Map", "components": [
    {"class": "AssetTest.RouteHolder", "fields": {"route": {"$type": "AssetTest.Route",
      "start": {"$asset": "p"}, "points": [{"$id": "p", "height": 5}]}}}]}]})");
  ASSERT_TRUE(data.Ok()) << data.Errors().front();
  engine::SceneInstance made = data.Instantiate();
  ASSERT_TRUE(made.Ok());
  auto* holder = made.roots[0]->GetComponent<RouteHolder>();
  ASSERT_TRUE(holder && holder->route);
  EXPECT_EQ(holder->route->start.Get(), holder->route->points[0].get());
  EXPECT_EQ(holder->route->points[0]->enabled, 1);

  // An id only a component of another class could take is refused when checked.
  engine::SceneData wrong = engine::SceneData::Parse(R"({"nodes": [{"name": "Map", "components": [
    {"class": "AssetTest.RouteHolder", "fields": {"route": {"$type": "AssetTest.Route",
      "$id": "r", "start": {"$asset": "r"}}}}]}]})");
  // Here the id "r" exists but belongs to the Route itself, while start takes a Waypoint. The
  // clash of classes is already found by Parse, so nothing needs to be instantiated to see it.
  ASSERT_FALSE(wrong.Ok());
  EXPECT_NE(wrong.Errors().front().find("does not fit"), std::string::npos);
}

TEST(NestedAssetsTest, ACopyStartsWithTheSavedFieldsAndSharesWhatTheyReferTo) {
  engine::HeadlessApp app;
  auto route = std::make_shared<Route>();
  auto point = std::make_shared<Waypoint>();
  point->SetName("P");
  point->height = 3;
  // The waypoint refers to itself so that the copy can show which object its reference names: the
  // original, not the copy.
  point->next = point.get();
  // Any value other than the default 0 would do. It makes a wrongly copied field visible.
  point->scratch = 9;
  route->points.push_back(point);
  route->start = point.get();
  route->SetName("R");

  std::shared_ptr<Waypoint> pointCopy = engine::CopyAsset(*point);
  ASSERT_TRUE(pointCopy);
  EXPECT_NE(pointCopy.get(), point.get());
  EXPECT_EQ(pointCopy->Name(), "P");
  EXPECT_EQ(pointCopy->height, 3);
  EXPECT_EQ(pointCopy->next.Get(), point.get()) << "a reference still names the original";
  EXPECT_EQ(pointCopy->scratch, 0) << "fields left out of scene data are not copied";
  EXPECT_EQ(pointCopy->enabled, 1) << "the copy's enable hook ran";

  std::shared_ptr<Route> routeCopy = engine::CopyAsset(*route);
  ASSERT_TRUE(routeCopy);
  ASSERT_EQ(routeCopy->points.size(), 1u);
  // Comparing shared pointers compares addresses, so this holds only if the copy's list has the
  // same waypoint object and not an equal one.
  EXPECT_EQ(routeCopy->points[0], point) << "shallow: nested assets are shared";
  // Emptying the copy's list must leave the original's one entry in place, which proves that the
  // vector itself was duplicated although its elements are shared.
  routeCopy->points.clear();
  EXPECT_EQ(route->points.size(), 1u) << "the lists are the copy's own";
}

}  // namespace
}  // namespace assettest
