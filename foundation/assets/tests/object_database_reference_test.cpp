// A small database that stands in front of a large one loaded through the asset system.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/testing/headless_app.h"
#include "foundation/assets/id_asset.h"
#include "foundation/assets/system/object_database_reference.h"

namespace dbreftest {

using Quarn::Database::AbstractGenericObjectDatabase;
using Quarn::Database::IdAsset;

class Leaf : public IdAsset {
 public:
  using IdAsset::SetId;
  ORLIN_REFLECT(Leaf);
};

// Opens SetAssets so that the fixture can fill the list without an asset file.
class LeafDatabase : public AbstractGenericObjectDatabase<Leaf> {
 public:
  using AbstractGenericObjectDatabase<Leaf>::SetAssets;
  ORLIN_REFLECT(LeafDatabase);
};

class LeafDatabaseReference : public Quarn::Assets::AbstractAsset<LeafDatabase> {
 public:
  // As the editor saves it: the large database as the default object.
  void Point(std::shared_ptr<LeafDatabase> database) { object = std::move(database); }
  ORLIN_REFLECT(LeafDatabaseReference);
};

using Referencing = Quarn::Assets::AbstractGenericObjectDatabaseReference<Leaf, LeafDatabase,
                                                                          LeafDatabaseReference>;

class SmallLeafDatabase : public Referencing {
 public:
  using Referencing::SetAssets;
  // Sets the saved fields as an asset file would.
  void Refer(std::shared_ptr<LeafDatabase> database, bool use) {
    reference.Point(std::move(database));
    // The field is private to the template, so it is found by the name given in Reflect; the two
    // must stay the same. AddressIn works from the class that owns the field, hence the upcast
    // from SmallLeafDatabase to f->owner first.
    const engine::FieldInfo* f = engine::ClassOf<SmallLeafDatabase>().FindField("useReference");
    *static_cast<bool*>(f->AddressIn(
        engine::ClassOf<SmallLeafDatabase>().Upcast(static_cast<void*>(this), *f->owner))) = use;
  }
  ORLIN_REFLECT(SmallLeafDatabase);
};

void Leaf::Reflect(engine::ClassBuilder<Leaf>&) {}
void LeafDatabase::Reflect(engine::ClassBuilder<LeafDatabase>&) {}
void LeafDatabaseReference::Reflect(engine::ClassBuilder<LeafDatabaseReference>&) {}
void SmallLeafDatabase::Reflect(engine::ClassBuilder<SmallLeafDatabase>&) {}

}  // namespace dbreftest

// Each line names the direct base. For SmallLeafDatabase that is the template instance, which has
// no line here because its own Reflection specialisation builds it on demand.
ORLIN_TYPE(dbreftest::Leaf, Quarn::Database::IdAsset, "DbRefTest.Leaf")
ORLIN_TYPE(dbreftest::LeafDatabase, Quarn::Database::AbstractGenericObjectDatabase<dbreftest::Leaf>,
           "DbRefTest.LeafDatabase")
ORLIN_TYPE(dbreftest::LeafDatabaseReference, Quarn::Assets::AbstractAsset<dbreftest::LeafDatabase>,
           "DbRefTest.LeafDatabaseReference")
ORLIN_TYPE(dbreftest::SmallLeafDatabase, dbreftest::Referencing, "DbRefTest.SmallLeafDatabase")

namespace dbreftest {
namespace {

std::shared_ptr<Leaf> MakeLeaf(const std::string& id) {
  auto leaf = std::make_shared<Leaf>();
  leaf->SetId(id);
  return leaf;
}

class ObjectDatabaseReferenceTest : public ::testing::Test {
 protected:
  // The lists differ in length, three against one, and share no id, so a count or a look-up shows
  // which database answered.
  ObjectDatabaseReferenceTest() {
    large_->SetAssets({MakeLeaf("oak"), MakeLeaf("ash"), MakeLeaf("elm")});
    small_->SetAssets({MakeLeaf("own")});
  }
  engine::HeadlessApp app_;
  // Members are made in the order declared, so the app is running before either database exists.
  std::shared_ptr<LeafDatabase> large_ = std::make_shared<LeafDatabase>();
  std::shared_ptr<SmallLeafDatabase> small_ = std::make_shared<SmallLeafDatabase>();
};

// The large database is pointed at but not used: a reference alone, with useReference off, must
// change nothing.
TEST_F(ObjectDatabaseReferenceTest, WithoutTheReferenceItIsThePlainDatabase) {
  small_->Refer(large_, false);
  small_->Initialize();
  Quarn::Database::IdAssetPtr found;
  EXPECT_TRUE(small_->TryGetAsset("own", found));
  EXPECT_FALSE(small_->TryGetAsset("oak", found));
  EXPECT_EQ(small_->GetAssetCount(), 1);
  small_->Shutdown();
  EXPECT_TRUE(small_->IsInitialized());  // the base only empties its dictionary
}

// The large database is a default object and arrives within the request, so Initialize() loads and
// initialises it in one call and no step is needed.
TEST_F(ObjectDatabaseReferenceTest, LookupsUseTheReferencedDatabaseFromInitialisationToShutdown) {
  small_->Refer(large_, true);
  EXPECT_EQ(small_->GetAssetCount(), 1);  // not loaded yet: its own list
  small_->Initialize();
  EXPECT_TRUE(small_->IsInitialized());
  EXPECT_EQ(small_->GetAssetCount(), 3);
  EXPECT_EQ(small_->GetEnumerator().size(), 3u);
  Quarn::Database::IdAssetPtr found;
  EXPECT_TRUE(small_->TryGetAsset("ash", found));
  EXPECT_EQ(small_->GetAssetAt(2)->Id(), "elm");
  // Empties the large database's dictionary and then unloads the reference. Delegates() is false
  // from here on, so the count falls from 3 back to 1.
  small_->Shutdown();
  EXPECT_EQ(small_->GetAssetCount(), 1);
  EXPECT_EQ(small_->FindFirst([](const Quarn::Database::IIdAsset&) { return true; })->Id(), "own");
}

// With a null object InitializeReference() throws inside the load callback. The asset manager
// catches and logs it, so Initialize() itself returns normally.
TEST_F(ObjectDatabaseReferenceTest, AReferenceThatLoadsNothingIsReported) {
  small_->Refer(nullptr, true);
  small_->Initialize();
  EXPECT_TRUE(
      app_.Log().Contains(engine::LogType::Exception, "The database reference was not loaded."));
  // Nothing was loaded, so the own list goes on being served.
  EXPECT_EQ(small_->GetAssetCount(), 1);
}

}  // namespace
}  // namespace dbreftest
