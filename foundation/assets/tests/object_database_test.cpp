/*
 * Tests look-ups by id at three levels: a single database, the Data component of a scene, and the
 * RuntimeDatabaseManager asset read from a Resources folder. Two small asset classes and their
 * databases are declared and registered first, because a database is chosen by the class it
 * serves. The plain tests fill databases in code, while those for Data and the manager go through
 * JSON and so depend on the registered names. AssetRef comes last, as it resolves through both
 * Data and the manager.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/assets/resources.h"
#include "engine/assets/scene_data.h"
#include "engine/core/scene_node.h"
#include "engine/core/script.h"
#include "engine/testing/headless_app.h"
#include "foundation/assets/asset_ref.h"

namespace dbtest {

using Quarn::Database::AbstractGenericObjectDatabase;
using Quarn::Database::IdAsset;

class Animal : public IdAsset {
 public:
  using IdAsset::SetId;
  // Tells entries with the same id apart, so a test can see which entry or which database
  // answered.
  std::string kind;
  ORLIN_REFLECT(Animal);
};

// The second asset class shows that a look-up for one class does not reach the database of
// another.
class Plant : public IdAsset {
 public:
  ORLIN_REFLECT(Plant);
};

class AnimalDatabase : public AbstractGenericObjectDatabase<Animal> {
 public:
  using AbstractGenericObjectDatabase<Animal>::SetAssets;
  ORLIN_REFLECT(AnimalDatabase);
};

// SetAssets is not opened here as it is for animals: plants come from JSON alone.
class PlantDatabase : public AbstractGenericObjectDatabase<Plant> {
 public:
  ORLIN_REFLECT(PlantDatabase);
};

// The reflected name is the key under which the JSON below sets the field.
void Animal::Reflect(engine::ClassBuilder<Animal>& b) {
  b.Field<&Animal::kind>("kind");
}
void Plant::Reflect(engine::ClassBuilder<Plant>&) {}
void AnimalDatabase::Reflect(engine::ClassBuilder<AnimalDatabase>&) {}
void PlantDatabase::Reflect(engine::ClassBuilder<PlantDatabase>&) {}

}  // namespace dbtest

// The JSON below refers to the databases by these quoted names in "$type", so a change here must
// be made there too.
ORLIN_TYPE(dbtest::Animal, Quarn::Database::IdAsset, "DbTest.Animal")
ORLIN_TYPE(dbtest::Plant, Quarn::Database::IdAsset, "DbTest.Plant")
ORLIN_TYPE(dbtest::AnimalDatabase, Quarn::Database::AbstractGenericObjectDatabase<dbtest::Animal>,
           "DbTest.AnimalDatabase")
ORLIN_TYPE(dbtest::PlantDatabase, Quarn::Database::AbstractGenericObjectDatabase<dbtest::Plant>,
           "DbTest.PlantDatabase")

namespace dbtest {
namespace {

namespace fs = std::filesystem;
using Quarn::PlayingOnlyException;
using Quarn::Database::AssetRef;
using Quarn::Database::Data;
using Quarn::Database::DatabaseInitializationOperation;
using Quarn::Database::IdAssetPtr;
using Quarn::Database::IIdAsset;
using Quarn::Database::RuntimeDatabaseManager;

std::shared_ptr<Animal> MakeAnimal(const std::string& id, const std::string& kind) {
  auto a = std::make_shared<Animal>();
  a->SetId(id);
  a->kind = kind;
  return a;
}

std::shared_ptr<AnimalDatabase> MakeDatabase(std::vector<std::shared_ptr<Animal>> animals) {
  auto db = std::make_shared<AnimalDatabase>();
  db->SetAssets(std::move(animals));
  return db;
}

// A database of animals as the asset files write it.
std::string AnimalDatabaseJson(const std::string& entries) {
  // Takes the inside of the list, with commas between entries: {"id": "owl"} becomes {"$type":
  // "DbTest.AnimalDatabase", "assets": [{"id": "owl"}]}.
  return R"({"$type": "DbTest.AnimalDatabase", "assets": [)" + entries + "]}";
}

// The app starts in play mode, which look-ups and Initialize() require.
class ObjectDatabaseTest : public ::testing::Test {
 protected:
  engine::HeadlessApp app_;
};

TEST_F(ObjectDatabaseTest, LooksUpByIdTheLaterOfTwoEntriesWinning) {
  auto first = MakeAnimal("fox", "first");
  auto second = MakeAnimal("fox", "second");
  auto owl = MakeAnimal("owl", "bird");
  // Holds one id twice and a null entry, which the look-ups have to get past.
  auto db = MakeDatabase({first, nullptr, owl, second});
  EXPECT_EQ(db->ObjectTypes(), std::vector<const engine::ClassInfo*>{&engine::ClassOf<Animal>()});
  // Filling the list does not build the dictionary yet.
  EXPECT_FALSE(db->IsInitialized());

  std::shared_ptr<Animal> found;
  EXPECT_TRUE(db->TryGetAsset("fox", found));
  EXPECT_EQ(found, second);
  EXPECT_TRUE(db->IsInitialized());  // the look-up built the dictionary
  IdAssetPtr untyped;
  EXPECT_TRUE(db->TryGetAsset("owl", untyped));
  EXPECT_EQ(untyped, owl);
  // A miss also writes the output: found still held the second fox and is null afterwards.
  EXPECT_FALSE(db->TryGetAsset("bat", found));
  EXPECT_EQ(found, nullptr);
}

TEST_F(ObjectDatabaseTest, ListOperationsFollowTheListOrder) {
  auto fox = MakeAnimal("fox", "mammal");
  auto owl = MakeAnimal("owl", "bird");
  auto jay = MakeAnimal("jay", "bird");
  auto db = MakeDatabase({fox, owl, jay});
  EXPECT_EQ(db->GetAssetCount(), 3);
  EXPECT_EQ(db->GetAssetAt(1), owl);
  // The valid indices are 0 to 2. One past the end and a negative one give null instead of
  // throwing.
  EXPECT_EQ(db->GetAssetAt(3), nullptr);
  EXPECT_EQ(db->GetAssetAt(-1), nullptr);

  auto isBird = [](const Animal& a) { return a.kind == "bird"; };
  EXPECT_EQ(db->FindFirst(isBird), owl);
  std::vector<std::shared_ptr<Animal>> birds;
  db->FindAll(birds, isBird);
  EXPECT_EQ(birds, (std::vector<std::shared_ptr<Animal>>{owl, jay}));
  // This predicate takes the interface, and the result is a list of IdAssetPtr: the untyped form
  // of the search, where the one above works on Animal.
  const auto byId = [](const IIdAsset& a) { return a.Id() != "owl"; };
  EXPECT_EQ(db->FindAll(byId), (std::vector<IdAssetPtr>{fox, jay}));
  EXPECT_EQ(db->FindFirst([](const Animal&) { return false; }), nullptr);

  // The pick is random, so all that can be checked is that each of the 20 comes from the list.
  for (int i = 0; i < 20; ++i) {
    auto pick = db->GetRandomAsset();
    EXPECT_TRUE(pick == fox || pick == owl || pick == jay);
  }
  EXPECT_EQ(MakeDatabase({})->GetRandomAsset(), nullptr);
}

TEST_F(ObjectDatabaseTest, AfterShutdownItIsStillInitializedAndFindsNothing) {
  auto db = MakeDatabase({MakeAnimal("fox", "")});
  db->Shutdown();  // before the first build: nothing to empty
  EXPECT_FALSE(db->IsInitialized());
  db->Initialize();
  EXPECT_TRUE(db->IsInitialized());
  db->Shutdown();
  EXPECT_TRUE(db->IsInitialized());
  std::shared_ptr<Animal> found;
  // Shutdown empties the dictionary but not the list. As the database still counts as initialised,
  // the look-up does not build the dictionary again, so the fox is missing while the count stays
  // 1.
  EXPECT_FALSE(db->TryGetAsset("fox", found));
  EXPECT_EQ(db->GetAssetCount(), 1);
}

TEST_F(ObjectDatabaseTest, LookUpsOutsidePlayModeThrow) {
  auto db = MakeDatabase({MakeAnimal("fox", "")});
  engine::Application::SetPlaying(false);
  std::shared_ptr<Animal> found;
  // Caught by hand because the message is compared too; ADD_FAILURE covers the case where nothing
  // is thrown.
  try {
    db->TryGetAsset("fox", found);
    ADD_FAILURE() << "no exception";
  } catch (const PlayingOnlyException& e) {
    EXPECT_EQ(e.Message(), "This should only be called in Editor mode.");
  }
  EXPECT_THROW(db->Initialize(), PlayingOnlyException);
  EXPECT_FALSE(db->IsInitialized());
  // Back in play mode the same look-up works, so the refused calls have left the database usable.
  engine::Application::SetPlaying(true);
  EXPECT_TRUE(db->TryGetAsset("fox", found));
}

// Runs routines for the tests.
class Host : public engine::Script {};

// One database is initialised per step, so with three of them progress reads 0, 1/3, 2/3 and 1.
TEST_F(ObjectDatabaseTest, TheInitializationOperationMovesInThirds) {
  auto a = MakeDatabase({MakeAnimal("a", "")});
  auto b = MakeDatabase({MakeAnimal("b", "")});
  auto c = MakeDatabase({MakeAnimal("c", "")});
  std::vector<std::shared_ptr<Quarn::Database::AbstractObjectDatabase>> list{a, b, c};
  auto operation = DatabaseInitializationOperation::Create(list);
  list.clear();  // the operation keeps its own copy
  EXPECT_FALSE(operation->IsDone());

  auto* host = engine::SceneNode::Create("Host")->AddComponent<Host>();
  host->StartRoutine(operation->Initialize());
  // Read after the routine has started but before a step: starting alone completes no database.
  std::vector<float> progress{operation->Progress()};
  for (int i = 0; i < 3; ++i) {
    // Checked before each step, the last time at 2/3, so the operation must not report done early.
    EXPECT_FALSE(operation->IsDone());
    app_.Step();
    progress.push_back(operation->Progress());
  }
  EXPECT_TRUE(operation->IsDone());
  ASSERT_EQ(progress.size(), 4u);
  EXPECT_FLOAT_EQ(progress[0], 0.0f);
  EXPECT_FLOAT_EQ(progress[1], 1.0f / 3);
  EXPECT_FLOAT_EQ(progress[2], 2.0f / 3);
  EXPECT_FLOAT_EQ(progress[3], 1.0f);
  EXPECT_TRUE(a->IsInitialized() && b->IsInitialized() && c->IsInitialized());

  // Databases initialized already are counted without waiting for them.
  auto again = DatabaseInitializationOperation::Create({a, b, c});
  host->StartRoutine(again->Initialize());
  // No step lies between the start and this check: the whole operation ran inside StartRoutine.
  EXPECT_TRUE(again->IsDone());
}

TEST_F(ObjectDatabaseTest, DataFindsTheDatabasesOfItsSceneData) {
  std::shared_ptr<Animal> found;
  EXPECT_FALSE(Data::TryGetAsset<Animal>("fox", found));  // no Data in the scene
  EXPECT_EQ(Data::GetAssetCount<Animal>(), 0);

  // Two databases serve Animal and both have a fox. The first has one entry and the second two, so
  // both the kind and the count show which is in use.
  const std::string scene =
      R"({"nodes": [{"name": "Data", "components": [{"class": "Quarn.Database.Data",
          "fields": {"databases": [)" +
      AnimalDatabaseJson(R"({"id": "fox", "kind": "old"})") + ", " +
      AnimalDatabaseJson(R"({"id": "fox", "kind": "new"}, {"id": "owl"})") + "]}}]}]}";
  engine::SceneData data = engine::SceneData::Parse(scene);
  ASSERT_TRUE(data.Ok()) << data.Errors().front();
  ASSERT_TRUE(data.Instantiate().Ok());
  ASSERT_NE(Data::Instance(), nullptr);

  // The later database serving the class is the one registered.
  EXPECT_TRUE(Data::TryGetAsset<Animal>("fox", found));
  EXPECT_EQ(found->kind, "new");
  EXPECT_EQ(Data::GetAssetCount<Animal>(), 2);
  EXPECT_EQ(Data::GetAssetAt<Animal>(1)->Id(), "owl");
  EXPECT_EQ(Data::GetAssetAt<Animal>(2), nullptr);

  std::shared_ptr<AbstractGenericObjectDatabase<Plant>> plants;
  EXPECT_FALSE(Data::TryGetDatabase<Plant>(plants));
  EXPECT_EQ(Data::GetAssetAt<Plant>(0), nullptr);
  std::shared_ptr<Plant> plant;
  // The id exists, but among the animals. The class asked for picks the database, so it is not
  // found as a plant.
  EXPECT_FALSE(Data::TryGetAsset<Plant>("fox", plant));
}

// Adds a data path with a manager asset in its Resources folder, listing two animals and one
// plant. The file is written before the first look-up, because that is what loads it.
class RuntimeDatabaseManagerTest : public ObjectDatabaseTest {
 protected:
  RuntimeDatabaseManagerTest() {
    folder_ = fs::temp_directory_path() /
              ("orlin-databases-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(folder_ / "Resources");
    saved_ = engine::Application::DataPath();
    engine::Application::SetDataPath(folder_.string());
    // The second piece opens with a comma, as both strings are joined into one JSON list.
    WriteManager(AnimalDatabaseJson(R"({"id": "fox", "kind": "mammal"}, {"id": "owl"})") +
                 R"(, {"$type": "DbTest.PlantDatabase", "assets": [{"id": "oak"}]})");
  }
  // Sets the shared data path back before the folder it names is removed.
  ~RuntimeDatabaseManagerTest() override {
    engine::Application::SetDataPath(saved_);
    fs::remove_all(folder_);
  }
  // Replaces the whole file on each call. The stream is a temporary, so the file is closed when
  // the statement ends and can be read straight after.
  void WriteManager(const std::string& databases) {
    std::ofstream(folder_ / "Resources" / "RuntimeDatabaseManager.asset.json", std::ios::trunc)
        << R"({"class": "Quarn.Database.RuntimeDatabaseManager",
               "fields": {"manual": true, "databases": [)"
        << databases << "]}}";
  }
  fs::path folder_;
  std::string saved_;
};

TEST_F(RuntimeDatabaseManagerTest, LooksUpThroughTheResourceLoadedOnFirstUse) {
  std::shared_ptr<Animal> fox;
  EXPECT_TRUE(RuntimeDatabaseManager::TryGetAsset<Animal>("fox", fox));
  EXPECT_EQ(fox->kind, "mammal");
  std::shared_ptr<Plant> oak;
  EXPECT_TRUE(RuntimeDatabaseManager::TryGetAsset<Plant>("oak", oak));
  EXPECT_EQ(RuntimeDatabaseManager::GetAssetCount<Animal>(), 2);
  // The same object as the look-up by id gave: both ways lead to one loaded asset.
  EXPECT_EQ(RuntimeDatabaseManager::GetAssetAt<Plant>(0), oak);
  std::shared_ptr<Quarn::Database::IObjectDatabase> db;
  EXPECT_TRUE(RuntimeDatabaseManager::TryGetDatabase<Plant>(db));

  // Kept once loaded: a changed file is not read again.
  WriteManager(AnimalDatabaseJson(R"({"id": "fox", "kind": "changed"})"));
  // The new file holds a single animal, so 2 means the old asset is still in use; after the reload
  // below the count is 1.
  EXPECT_EQ(RuntimeDatabaseManager::GetAssetCount<Animal>(), 2);
  // Loaded again once the held asset has gone.
  engine::Resources::Clear();
  RuntimeDatabaseManager::Forget();
  EXPECT_EQ(RuntimeDatabaseManager::GetAssetCount<Animal>(), 1);
}

// The manager behaves like a single database: after shutdown it still counts as initialised but
// finds nothing.
TEST_F(RuntimeDatabaseManagerTest, InitializeAndShutdownReachEveryRegisteredDatabase) {
  EXPECT_FALSE(RuntimeDatabaseManager::IsInitialized());
  RuntimeDatabaseManager::Initialize();
  EXPECT_TRUE(RuntimeDatabaseManager::IsInitialized());
  RuntimeDatabaseManager::Shutdown();
  EXPECT_TRUE(RuntimeDatabaseManager::IsInitialized());
  std::shared_ptr<Animal> fox;
  EXPECT_FALSE(RuntimeDatabaseManager::TryGetAsset<Animal>("fox", fox));
}

TEST_F(RuntimeDatabaseManagerTest, InitializeAsyncRunsOverTheListOnAHost) {
  auto operation = RuntimeDatabaseManager::InitializeAsync();
  auto* host = engine::SceneNode::Create("Host")->AddComponent<Host>();
  host->StartRoutine(operation->Initialize());
  // The limit makes an operation that never finishes fail the check below instead of hanging the
  // test. With two databases in the list, five steps leave room.
  for (int i = 0; i < 5 && !operation->IsDone(); ++i) app_.Step();
  EXPECT_TRUE(operation->IsDone());
  EXPECT_TRUE(RuntimeDatabaseManager::IsInitialized());
}

TEST_F(RuntimeDatabaseManagerTest, AMissingResourceFindsNothing) {
  fs::remove(folder_ / "Resources" / "RuntimeDatabaseManager.asset.json");
  std::shared_ptr<Animal> fox;
  EXPECT_FALSE(RuntimeDatabaseManager::TryGetAsset<Animal>("fox", fox));
  EXPECT_EQ(RuntimeDatabaseManager::GetAssetCount<Animal>(), 0);
  // True where the fixture's file gives false before Initialize(): without databases there is none
  // left to initialise.
  EXPECT_TRUE(RuntimeDatabaseManager::IsInitialized());
  RuntimeDatabaseManager::Initialize();
  RuntimeDatabaseManager::Shutdown();
  auto* host = engine::SceneNode::Create("Host")->AddComponent<Host>();
  auto operation = RuntimeDatabaseManager::InitializeAsync();
  host->StartRoutine(operation->Initialize());
  // An empty list is done as soon as the routine starts, with no step.
  EXPECT_TRUE(operation->IsDone());
}

TEST_F(RuntimeDatabaseManagerTest, AnAssetRefResolvesByIdOnFirstReadAndKeepsIt) {
  AssetRef<Animal> ref(std::string("fox"));
  // There is no Data in the scene yet, so the id is resolved through the manager.
  const std::shared_ptr<Animal> fox = ref.Asset();
  ASSERT_TRUE(fox);
  EXPECT_EQ(fox->kind, "mammal");
  EXPECT_EQ(ref.Id(), "fox");
  RuntimeDatabaseManager::Initialize();
  RuntimeDatabaseManager::Shutdown();  // look-ups now find nothing, the held asset stays
  EXPECT_EQ(ref.Asset(), fox);
  ref.SetId("owl");  // the next read resolves again, and fails
  // The manager's list does contain an owl, but the shutdown above emptied the dictionaries.
  EXPECT_EQ(ref.Asset(), nullptr);

  // A failed read is tried again: here the scene's Data has the id by then.
  const std::string scene =
      R"({"nodes": [{"name": "Data", "components": [{"class": "Data",
          "fields": {"databases": [)" +
      AnimalDatabaseJson(R"({"id": "owl", "kind": "bird"})") + "]}}]}]}";
  // The scene text names the component "Data", where the Data test writes "Quarn.Database.Data";
  // both forms are accepted.
  ASSERT_TRUE(engine::SceneData::Parse(scene).Instantiate().Ok());
  EXPECT_EQ(ref.Asset()->kind, "bird");

  ref.SetAsset(nullptr);
  // Setting no asset also resets the id, so the next read does not find the owl again.
  EXPECT_EQ(ref.Id(), IdAsset::InvalidId);
  EXPECT_EQ(ref.Asset(), nullptr);
  // No database holds a bat: a reference made from an asset takes its id from it and needs no
  // look-up. It also converts back to a plain pointer.
  AssetRef<Animal> fromAsset = MakeAnimal("bat", "");
  EXPECT_EQ(fromAsset.Id(), "bat");
  std::shared_ptr<Animal> converted = fromAsset;
  EXPECT_EQ(converted->Id(), "bat");
}

TEST_F(RuntimeDatabaseManagerTest, AnAssetRefPrefersTheScenesData) {
  const std::string scene =
      R"({"nodes": [{"name": "Data", "components": [{"class": "Data",
          "fields": {"databases": [)" +
      AnimalDatabaseJson(R"({"id": "fox", "kind": "from the scene"})") + "]}}]}]}";
  ASSERT_TRUE(engine::SceneData::Parse(scene).Instantiate().Ok());
  AssetRef<Animal> ref(std::string("fox"));
  // The manager has a fox as well, of kind "mammal", so the kind shows that the scene's Data was
  // asked.
  EXPECT_EQ(ref.Asset()->kind, "from the scene");
  AssetRef<Animal> owl(std::string("owl"));  // only the manager knows it: not asked
  EXPECT_EQ(owl.Asset(), nullptr);
}

}  // namespace
}  // namespace dbtest
