/*
 * Checks a container that holds shared records under their GUIDs. A record's key is the GUID it
 * had when added, and enumeration follows storage slots, which are reused after a removal, rather
 * than the order of addition. Changing the container makes a running enumeration throw, except in
 * ForEach, which walks a snapshot. Make and Titles serve most tests: one builds records, the other
 * turns an order of records into titles that can be compared.
 */
#include "foundation/serialization/runtime_database.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/runtime/exceptions.h"
#include "foundation/serialization/tests/records_fixture.h"

namespace {

using RecordsTest::ItemDatabase;
using RecordsTest::ItemRecord;
using Record = std::shared_ptr<ItemRecord>;

// Each record gets its own new GUID, so records collide in a database only where a test sets the
// GUID itself.
Record Make(std::string title) {
  auto r = std::make_shared<ItemRecord>();
  r->title = std::move(title);
  return r;
}

// Walks the database's own iterators, so comparing its result also tests range-for; the overload
// below takes lists already copied out.
std::vector<std::string> Titles(const ItemDatabase& db) {
  std::vector<std::string> out;
  for (const Record& r : db) out.push_back(r->title);
  return out;
}

std::vector<std::string> Titles(const std::vector<Record>& list) {
  std::vector<std::string> out;
  for (const Record& r : list) out.push_back(r->title);
  return out;
}

TEST(SerializedUnique, NewRecordsHaveDistinctLowerCaseGuids) {
  ItemRecord a, b;
  EXPECT_NE(a.Guid(), b.Guid());
  for (const std::string& g : {a.Guid(), b.Guid()}) {
    // 32 hexadecimal digits in groups of 8, 4, 4, 4 and 12, with four dashes between them, make 36
    // characters.
    ASSERT_EQ(g.size(), 36u);
    for (std::size_t i = 0; i < g.size(); ++i) {
      if (i == 8 || i == 13 || i == 18 || i == 23)
        EXPECT_EQ(g[i], '-') << g;
      else
        EXPECT_TRUE((g[i] >= '0' && g[i] <= '9') || (g[i] >= 'a' && g[i] <= 'f')) << g;
    }
  }
  // SetGuid takes any text, even one that lacks the GUID form.
  a.SetGuid("fixed");
  EXPECT_EQ(a.Guid(), "fixed");
}

TEST(RuntimeDatabase, RegistersUnderTheGenericNameWithItsRecordClass) {
  const engine::ClassInfo& info = engine::ClassOf<ItemDatabase>();
  ASSERT_NE(info.Base(), nullptr);
  // The full name includes the record class, so databases of different records stay distinct; the
  // short name leaves it out.
  EXPECT_EQ(info.Base()->FullName(),
            "Quarn.Database.RuntimeDatabase`1[[RecordsTest.ItemRecord, Orlin]]");
  EXPECT_EQ(info.Base()->ShortName(), "RuntimeDatabase`1");
  const engine::FieldInfo* records = info.FindField("records");
  ASSERT_NE(records, nullptr);
  EXPECT_EQ(records->access, engine::Access::Protected);
  EXPECT_EQ(records->type->kind, engine::TypeKind::Dictionary);
  EXPECT_EQ(engine::ClassOf<ItemRecord>().Base()->FullName(), "Quarn.Database.SerializedUnique");
}

TEST(RuntimeDatabase, AddIsRefusedForAGuidAlreadyHeld) {
  ItemDatabase db;
  Record a = Make("A");
  EXPECT_TRUE(db.IsEmpty());
  EXPECT_TRUE(db.Add(a));
  EXPECT_FALSE(db.Add(a));
  Record twin = Make("twin");
  // A different object with the same GUID is refused like the same object twice: the key decides,
  // not the pointer. The lookup below shows that the first record stays.
  twin->SetGuid(a->Guid());
  EXPECT_FALSE(db.Add(twin));
  EXPECT_EQ(db.Count(), 1);
  EXPECT_EQ(db.GetByGUID(a->Guid()), a);
  // Null is a caller's error and throws, unlike a duplicate, which gives false; neither changes
  // the count.
  EXPECT_THROW(db.Add(nullptr), engine::ArgumentNullException);
  EXPECT_EQ(db.Count(), 1);
}

TEST(RuntimeDatabase, RemovalFreesASlotThatTheNextAdditionTakes) {
  ItemDatabase db;
  Record a = Make("A"), b = Make("B"), c = Make("C"), d = Make("D"), e = Make("E");
  db.Add(a);
  db.Add(b);
  db.Add(c);
  EXPECT_TRUE(db.Remove(b));
  EXPECT_FALSE(db.Remove(b->Guid()));
  db.Add(d);
  db.Add(e);
  // A, B and C fill slots 0, 1 and 2. Removing B frees slot 1, which D takes; no free slot is left
  // for E, so it goes to slot 3.
  std::vector<std::string> expected{"A", "D", "C", "E"};
  EXPECT_EQ(Titles(db), expected);
  EXPECT_EQ(Titles(db.ToArray()), expected);
  EXPECT_EQ(Titles(db.FindAll([](const Record&) { return true; })), expected);
  db.Clear();
  EXPECT_TRUE(db.IsEmpty());
  // Clear also forgets the old slots, so the order starts afresh with C instead of returning A to
  // the front.
  db.Add(c);
  db.Add(a);
  EXPECT_EQ(Titles(db), (std::vector<std::string>{"C", "A"}));
}

TEST(RuntimeDatabase, LookupsAndPredicates) {
  ItemDatabase db;
  Record a = Make("A"), b = Make("B"), c = Make("C");
  a->level = 3;
  b->level = 1;
  c->level = 3;
  db.Add(a);
  db.Add(b);
  db.Add(c);
  auto level3 = [](const Record& r) { return r->level == 3; };

  Record found;
  EXPECT_FALSE(db.TryGetByGUID(Quarn::Database::SerializedUnique::InvalidGuid, found));
  EXPECT_EQ(found, nullptr);
  EXPECT_EQ(db.GetByGUID(""), nullptr);
  EXPECT_EQ(db.GetByGUID("no-such-guid"), nullptr);
  EXPECT_TRUE(db.TryGetByGUID(b->Guid(), found));
  EXPECT_EQ(found, b);

  EXPECT_EQ(db.CountAll(level3), 2);
  EXPECT_EQ(db.FindFirst(level3), a);
  EXPECT_EQ(db.FindFirst([](const Record& r) { return r->level == 9; }), nullptr);
  // This FindAll overload appends to the caller's list, so B stays in front although its level is
  // 1.
  std::vector<Record> list{b};
  db.FindAll(list, level3);
  EXPECT_EQ(Titles(list), (std::vector<std::string>{"B", "A", "C"}));
}

TEST(RuntimeDatabase, CopySharesRecordsButNotTheDictionary) {
  ItemDatabase source;
  Record a = Make("A"), b = Make("B");
  source.Add(a);
  source.Add(b);
  ItemDatabase copy(source);
  EXPECT_EQ(copy.GetByGUID(a->Guid()), a);
  // Each side now loses a record that the other must keep, which tests the separation in both
  // directions.
  copy.Remove(a);
  EXPECT_EQ(source.Count(), 2);
  EXPECT_EQ(copy.Count(), 1);
  source.Remove(b);
  EXPECT_EQ(copy.GetByGUID(b->Guid()), b);
}

TEST(RuntimeDatabase, CopyKeepsTheSourcesKeysWhenRecordsChangedTheirGuid) {
  ItemDatabase source;
  Record a = Make("A"), b = Make("B");
  source.Add(a);
  source.Add(b);
  const std::string keyOfA = a->Guid(), keyOfB = b->Guid();
  // Changing a record's GUID does not move it to a new key. A copy that added the records again by
  // their current GUID would refuse the second "renamed" and hold one record instead of two.
  a->SetGuid("renamed");
  b->SetGuid("renamed");  // two records now claim one GUID
  ItemDatabase copied(source);
  ItemDatabase assigned;
  // C must be gone after the assignment, which replaces the contents and does not merge them;
  // otherwise the count would be 3.
  assigned.Add(Make("C"));
  assigned = source;
  for (const ItemDatabase* copy : {&copied, &assigned}) {
    EXPECT_EQ(copy->Count(), 2);
    EXPECT_EQ(copy->GetByGUID(keyOfA), a);
    EXPECT_EQ(copy->GetByGUID(keyOfB), b);
    EXPECT_EQ(copy->GetByGUID("renamed"), nullptr);
    EXPECT_EQ(Titles(copy->ToArray()), (std::vector<std::string>{"A", "B"}));
  }
}

TEST(RuntimeDatabase, ForEachWalksASnapshotThatMayBeChanged) {
  ItemDatabase db;
  Record a = Make("A"), b = Make("B"), c = Make("C");
  db.Add(a);
  db.Add(b);
  db.Add(c);
  std::vector<std::string> seen;
  db.ForEach([&](const Record& r) {
    seen.push_back(r->title);
    // While A is visited, B leaves and New takes its slot. The walk still reports B and never New,
    // but the database afterwards reads A, New, C.
    if (r == a) {
      db.Remove(b);
      db.Add(Make("New"));
    }
  });
  EXPECT_EQ(seen, (std::vector<std::string>{"A", "B", "C"}));
  EXPECT_EQ(Titles(db), (std::vector<std::string>{"A", "New", "C"}));
}

TEST(RuntimeDatabase, ChangingTheDatabaseFailsARunningEnumeration) {
  struct Case {
    const char* name;
    std::function<void(ItemDatabase&, const Record& extra)> walk;
  };
  const Case cases[] = {
      {"range-for adding",
       [](ItemDatabase& db, const Record& extra) {
         for (const Record& r : db) {
           (void)r;
           // The first addition succeeds; the exception comes when the loop moves on to its next
           // record.
           db.Add(extra);
         }
       }},
      {"FindFirst removing",
       [](ItemDatabase& db, const Record&) {
         db.FindFirst([&](const Record& r) {
           db.Remove(r);
           // False keeps the search going, so it has to step past the change; true would end it at
           // the first record.
           return false;
         });
       }},
      {"FindAll clearing",
       [](ItemDatabase& db, const Record&) {
         db.FindAll([&](const Record&) {
           db.Clear();
           return true;
         });
       }},
      {"CountAll adding",
       [](ItemDatabase& db, const Record& extra) {
         // The result of Add doubles as the predicate's answer, since CountAll moves on to the
         // next record either way.
         db.CountAll([&](const Record&) { return db.Add(extra); });
       }},
  };
  for (const Case& c : cases) {
    // Every case needs a new database because the walk changes the one it is given.
    ItemDatabase db;
    db.Add(Make("A"));
    db.Add(Make("B"));
    Record extra = Make("extra");
    EXPECT_THROW(c.walk(db, extra), engine::InvalidOperationException) << c.name;
  }
}

}  // namespace
