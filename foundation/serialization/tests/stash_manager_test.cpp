/*
 * Checks StashManager's static getters and setters against the default engine::SettingsStore,
 * often looking into the raw store to see what was really written. The fixture tests run on an
 * in-memory store and collect StashManager's own events and the StashEvent of the EventSystem in
 * one list, so the order across both channels can be compared. The persistence tests use a store
 * on a temporary file instead: they save, drop the store, open another one on the same path and
 * compare what comes back. Each test therefore installs its store with SetDefault before it reads
 * or writes a value.
 */
#include "foundation/serialization/stash_manager.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/runtime/culture.h"
#include "engine/runtime/guid.h"
#include "engine/settings/settings_store.h"
#include "engine/testing/log_capture.h"
#include "foundation/events/event_system.h"
#include "foundation/events/game_events.h"
#include "foundation/extensions/string_extension.h"
#include "foundation/serialization/des_encryption.h"
#include "foundation/serialization/tests/records_fixture.h"

namespace {

using Quarn::StashManager;
using RecordsTest::Habitat;
using RecordsTest::ItemDatabase;
using RecordsTest::ItemRecord;

// Each test works on a fresh in-memory store and records every notification in order.
class StashManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    store_ = std::make_shared<engine::SettingsStore>();
    engine::SettingsStore::SetDefault(store_);
    // The events are static and outlive the fixture, while the callbacks capture `this`. The
    // returned handles are kept so that TearDown can detach them before the fixture is destroyed.
    changed_ = StashManager::OnChanged.Add(
        [this](const std::string& k) { events_.push_back("changed:" + k); });
    deleted_ = StashManager::OnDeleteKey.Add(
        [this](const std::string& k) { events_.push_back("deleted:" + k); });
    all_ = StashManager::OnDeleteAll.Add([this] { events_.push_back("all"); });
    Quarn::EventSystem::Instance().AddListener(bus_);
  }
  void TearDown() override {
    StashManager::OnChanged.Remove(changed_);
    StashManager::OnDeleteKey.Remove(deleted_);
    StashManager::OnDeleteAll.Remove(all_);
    Quarn::EventSystem::Instance().RemoveListener(bus_);
    engine::SettingsStore::SetDefault(nullptr);
    // Some tests switch the current culture; this brings it back so that the next test formats
    // numbers as en-US again.
    engine::CultureInfo::SetCurrentCulture("en-US");
  }

  std::shared_ptr<engine::SettingsStore> store_;
  std::vector<std::string> events_;
  engine::EventHandle changed_, deleted_, all_;
  // The bus listener writes to the same list as the three StashManager callbacks, with the prefix
  // "stash:" telling the two channels apart.
  Quarn::EventSystem::EventDelegate<Quarn::StashEvent> bus_{
      [this](Quarn::StashEvent& e) { events_.push_back("stash:" + e.Key); }};
};

TEST_F(StashManagerTest, ValuesOfEveryKindRoundTripAndNotifyOnce) {
  StashManager::SetInt("i", -7);
  StashManager::SetFloat("f", 2.5f);
  StashManager::SetString("s", "text");
  StashManager::SetBool("b", true);
  // This is 2^64 - 1, the largest 64-bit unsigned value, so a detour through a signed integer or a
  // double would show.
  StashManager::SetULong("u", 18446744073709551615ull);
  engine::DateTime when(2023, 4, 5, 6, 7, 8, engine::DateTimeKind::Utc);
  StashManager::SetDateTime("d", when);
  // Each setter gives exactly two entries, the bus event first and OnChanged second. Listeners on
  // OnChanged can rely on the bus having been told already.
  EXPECT_EQ(events_, (std::vector<std::string>{"stash:i", "changed:i", "stash:f", "changed:f",
                                               "stash:s", "changed:s", "stash:b", "changed:b",
                                               "stash:u", "changed:u", "stash:d", "changed:d"}));

  EXPECT_EQ(StashManager::GetInt("i"), -7);
  EXPECT_EQ(StashManager::GetFloat("f"), 2.5f);
  EXPECT_EQ(StashManager::GetString("s"), "text");
  EXPECT_TRUE(StashManager::GetBool("b", false));
  // A bool has no form of its own in the store: true is kept as the integer 1.
  EXPECT_EQ(store_->GetInt("b"), 1);
  EXPECT_EQ(StashManager::GetULong("u"), 18446744073709551615ull);
  // An unsigned long is kept as decimal text.
  EXPECT_EQ(store_->GetString("u"), "18446744073709551615");
  engine::DateTime back = StashManager::GetDateTime("d");
  EXPECT_EQ(back.Ticks(), when.Ticks());
  // Only the ticks survive the round trip. The value went in as Utc and comes back as Unspecified,
  // so a caller that needs the kind has to set it again.
  EXPECT_EQ(back.Kind(), engine::DateTimeKind::Unspecified);

  // Absent keys give the defaults.
  EXPECT_EQ(StashManager::GetInt("none", 3), 3);
  EXPECT_TRUE(StashManager::GetBool("none", true));
  EXPECT_EQ(StashManager::GetString("none", StashManager::Default("dflt")), "dflt");
  EXPECT_EQ(StashManager::GetULong("none"), 0u);
}

TEST_F(StashManagerTest, OddStoredValuesReadAsTheirDefaults) {
  // A stored 2 reads as false although the default passed is true: the default stands in for an
  // absent key, not for an odd integer.
  store_->SetInt("two", 2);
  EXPECT_FALSE(StashManager::GetBool("two", true));
  const struct { const char* text; } badTicks[] = {{"abc"}, {"-1"}, {"3155378976000000000"}, {""}};
  engine::DateTime dflt(2001, 1, 1);
  // Each text is present under the key, yet reads as if the key were absent: zero ticks without a
  // default, otherwise the default given.
  for (const auto& c : badTicks) {
    store_->SetString("d", c.text);
    EXPECT_EQ(StashManager::GetDateTime("d").Ticks(), 0) << c.text;
    EXPECT_EQ(StashManager::GetDateTime("d", dflt), dflt) << c.text;
  }
  // The whole text has to be a number: "12x" gives 0, not the leading 12.
  store_->SetString("u", "12x");
  EXPECT_EQ(StashManager::GetULong("u"), 0u);
}

TEST_F(StashManagerTest, EncryptedValuesLiveOnlyUnderTheHashedKey) {
  const std::string hashed = Quarn::StringExtension::ToMD5("gold");
  StashManager::SetInt("gold", 5, "s3cret");
  // Without the flag HasKey looks under the plain name, with `true` under the hashed one, so an
  // encrypted value is invisible to the plain query.
  EXPECT_FALSE(StashManager::HasKey("gold"));
  EXPECT_TRUE(StashManager::HasKey("gold", true));
  EXPECT_FALSE(store_->HasKey("gold"));
  ASSERT_TRUE(store_->HasKey(hashed));
  EXPECT_EQ(StashManager::GetInt("gold", 0, "s3cret"), 5);
  // Without the secret the getter looks under the plain name, finds nothing there and returns the
  // default.
  EXPECT_EQ(StashManager::GetInt("gold", 0), 0);
  // Listeners are given the plain key even for an encrypted value, never its hash.
  EXPECT_EQ(events_, (std::vector<std::string>{"stash:gold", "changed:gold"}));

  // Decrypting with the wrong secret can by chance give text that still reads as a number, so one
  // try proves little. Every result other than the default -1 is counted over 32 fresh writes, and
  // up to 2 are tolerated.
  int wrongAccepted = 0;
  for (int i = 0; i < 32; ++i) {
    StashManager::SetInt("gold", 5, "s3cret");
    wrongAccepted += StashManager::GetInt("gold", -1, "other") != -1;
  }
  EXPECT_LE(wrongAccepted, 2);

  // The texts include two-, three- and four-byte UTF-8 sequences, which have to come back byte for
  // byte.
  for (const char* text :
       {"", "gr\xC3\xBC\xC3\x9F Gott", "\xE6\xA8\xB9\xE6\x9C\xA8 \xF0\x9F\x8C\xB3"}) {
    StashManager::SetString("t", text, "s3cret");
    EXPECT_EQ(StashManager::GetString("t", "dflt", "s3cret"), text);
  }
  StashManager::SetBool("flag", true, "s3cret");
  EXPECT_TRUE(StashManager::GetBool("flag", false, "s3cret"));
  StashManager::SetULong("big", 1234567890123ull, "s3cret");
  EXPECT_EQ(StashManager::GetULong("big", "s3cret"), 1234567890123ull);
  EXPECT_EQ(StashManager::GetString("missing", "dflt", "s3cret"), "dflt");
}

// Whether GetBool(key, text) and GetString(key, text) compile: they must not, a lone text there
// is a secret without Secret (or a default without Default).
template <class Key>
concept BoolGetterTakesAText = requires(Key key) {
  // The key's type is a template parameter so that this call depends on it. A call that does not
  // compile then makes the concept false instead of stopping the build.
  StashManager::GetBool(key, "pw");
};
template <class Key>
concept StringGetterTakesAText = requires(Key key) {
  StashManager::GetString(key, "pw");
};

TEST_F(StashManagerTest, GettersWithASecretAndNoDefaultReadTheEncryptedValue) {
  // Checked at compile time: a new overload that accepts a lone text would break the build here,
  // before any test runs.
  static_assert(!BoolGetterTakesAText<std::string_view>);
  static_assert(!StringGetterTakesAText<std::string_view>);
  StashManager::SetString("s", "hidden", "pw");
  StashManager::SetBool("b", true, "pw");
  StashManager::SetBool("off", false, "pw");
  EXPECT_EQ(StashManager::GetString("s", StashManager::Secret("pw")), "hidden");
  EXPECT_TRUE(StashManager::GetBool("b", StashManager::Secret("pw")));
  EXPECT_FALSE(StashManager::GetBool("off", StashManager::Secret("pw")));
  // Absent, or another secret: the defaults "" and false.
  EXPECT_EQ(StashManager::GetString("absent", StashManager::Secret("pw")), "");
  EXPECT_FALSE(StashManager::GetBool("absent", StashManager::Secret("pw")));
  // Default("pw") makes this a plain read. Only the encrypted "s" was written, so the plain key is
  // absent and the default text itself comes back.
  EXPECT_EQ(StashManager::GetString("s", StashManager::Default("pw")), "pw");
  // A secret made from a temporary and kept still reads.
  const StashManager::Secret kept(std::string("p") + "w");
  // The temporary string ended with the declaration above, so a Secret that held a mere view of it
  // would dangle by now. It has to own its text.
  EXPECT_EQ(StashManager::GetString("s", kept), "hidden");
}

TEST_F(StashManagerTest, EncryptedNumbersAreCultureInvariant) {
  // German writes a comma before the decimals, so a number formatted with the current culture
  // would be noticed in the decrypted text below.
  engine::CultureInfo::SetCurrentCulture("de-DE");
  StashManager::SetFloat("ratio", 1234.5678f, "k");
  StashManager::SetInt("n", -1234567, "k");
  std::string plain;
  Quarn::Encryption::DESEncryption des;
  // Decrypts the raw stored text without going through a getter, which could hide a culture
  // mistake by making the same one in both directions.
  ASSERT_TRUE(des.TryDecrypt(store_->GetString(StashManager::HashedKey("ratio")), "k", plain));
  EXPECT_EQ(plain, "1234.568");  // seven significant digits, invariant separator
  ASSERT_TRUE(des.TryDecrypt(store_->GetString(StashManager::HashedKey("n")), "k", plain));
  EXPECT_EQ(plain, "-1234567");
  // The value written under de-DE is read under each culture, as happens when a player changes the
  // language between two sessions.
  for (const char* culture : {"fr-FR", "en-US", "de-DE"}) {
    engine::CultureInfo::SetCurrentCulture(culture);
    // The comparison is with 1234.568f, not with the 1234.5678f that was set: the encrypted form
    // keeps seven significant digits, so a float may come back slightly changed.
    EXPECT_EQ(StashManager::GetFloat("ratio", 0.f, "k"), 1234.568f) << culture;
    EXPECT_EQ(StashManager::GetInt("n", 0, "k"), -1234567) << culture;
  }
}

TEST_F(StashManagerTest, DeleteKeyRemovesThePlainAndTheEncryptedValue) {
  StashManager::SetString("k", "plain");
  // The second write does not replace the first: the plain value sits under "k" and the encrypted
  // one under the hash of "k", and both exist at once.
  StashManager::SetString("k", "hidden", "s");
  events_.clear();
  StashManager::DeleteKey("k");
  EXPECT_FALSE(StashManager::HasKey("k"));
  EXPECT_FALSE(StashManager::HasKey("k", true));
  EXPECT_EQ(StashManager::GetString("k", "gone", "s"), "gone");
  // One call removes two stored entries but notifies once per event, with the deletion ahead of
  // the change.
  EXPECT_EQ(events_, (std::vector<std::string>{"deleted:k", "changed:k"}));

  StashManager::SetInt("a", 1);
  events_.clear();
  StashManager::DeleteAll();
  EXPECT_FALSE(StashManager::HasKey("a"));
  // DeleteAll raises its single event and none for the separate keys, so a listener that follows
  // single keys has to handle OnDeleteAll too.
  EXPECT_EQ(events_, (std::vector<std::string>{"all"}));
}

TEST_F(StashManagerTest, GetObjectOfAnAbsentKeyStoresTheDefault) {
  auto dflt = std::make_shared<ItemDatabase>();
  dflt->dataVersion = 9;
  auto got = StashManager::GetObject<ItemDatabase>("ItemRDB", dflt);
  // The caller gets the very object it passed in, not a copy read back from the store.
  EXPECT_EQ(got, dflt);
  EXPECT_EQ(events_, (std::vector<std::string>{"stash:ItemRDB", "changed:ItemRDB"}));
  ASSERT_TRUE(StashManager::HasKey("ItemRDB"));

  events_.clear();
  // Now the key exists, so the new default is ignored: the stored version 9 comes back in an
  // object distinct from `dflt`, and nothing is notified.
  auto again = StashManager::GetObject<ItemDatabase>("ItemRDB", std::make_shared<ItemDatabase>());
  ASSERT_TRUE(again);
  EXPECT_NE(again, dflt);
  EXPECT_EQ(again->dataVersion, 9);
  EXPECT_TRUE(events_.empty());

  auto encrypted = StashManager::GetObject<ItemDatabase>("Secret", dflt, "pw");
  EXPECT_EQ(encrypted, dflt);
  EXPECT_TRUE(StashManager::HasKey("Secret", true));
  // For objects a lone text is the secret, with no Secret wrapper as GetString needs. Without a
  // default, an absent key gives null.
  auto read = StashManager::GetObject<ItemDatabase>("Secret", "pw");
  ASSERT_TRUE(read);
  EXPECT_EQ(read->dataVersion, 9);
  EXPECT_EQ(StashManager::GetObject<ItemDatabase>("Absent"), nullptr);
}

TEST_F(StashManagerTest, AnUnreadableValueIsKeptAsideNotOverwritten) {
  engine::LogCapture log;
  store_->SetString("TreeRDB", "progress that no longer reads");
  auto dflt = std::make_shared<ItemDatabase>();
  // The caller gets the default just as for an absent key, but here it is not written, because
  // that would destroy the only copy of the old text.
  EXPECT_EQ(StashManager::GetObject<ItemDatabase>("TreeRDB", dflt), dflt);
  EXPECT_EQ(log.Entries().size(), 1u);
  EXPECT_TRUE(log.Contains(engine::LogType::Error, "TreeRDB.unreadable"));
  EXPECT_EQ(store_->GetString("TreeRDB"), "progress that no longer reads");  // default not stored
  EXPECT_EQ(store_->GetString("TreeRDB.unreadable"), "progress that no longer reads");
  // Making the side copy is silent: neither channel reports the new key.
  EXPECT_TRUE(events_.empty());

  // The next save of the key leaves the side copy alone; a later, different unreadable text
  // gets a side key of its own.
  StashManager::SetObject("TreeRDB", dflt);
  EXPECT_TRUE(StashManager::GetObject<ItemDatabase>("TreeRDB", std::make_shared<ItemDatabase>()));
  // Written straight to the store, since SetObject could only produce readable text.
  store_->SetString("TreeRDB", "another bad text");
  StashManager::GetObject<ItemDatabase>("TreeRDB", dflt);
  EXPECT_EQ(store_->GetString("TreeRDB.unreadable"), "progress that no longer reads");
  // The first side key has no number and the second ends in 2. An existing copy with other text is
  // never overwritten here.
  EXPECT_EQ(store_->GetString("TreeRDB.unreadable-2"), "another bad text");
  // Meeting the same text again reuses its copy.
  StashManager::GetObject<ItemDatabase>("TreeRDB", dflt);
  EXPECT_FALSE(store_->HasKey("TreeRDB.unreadable-3"));

  // An encrypted record set that does not decrypt is kept aside as well, as it was stored.
  StashManager::SetObject("Sealed", dflt, "pw");
  // Taken before the failed read, to compare the side copy with the exact encrypted text.
  const std::string sealed = store_->GetString(StashManager::HashedKey("Sealed"));
  std::size_t errors = log.Count(engine::LogType::Error);
  EXPECT_EQ(StashManager::GetObject<ItemDatabase>("Sealed", dflt, "wrong"), dflt);
  EXPECT_EQ(log.Count(engine::LogType::Error), errors + 1);
  // The suffix is put after the hash, so the side copy does not reveal the plain key name.
  EXPECT_EQ(store_->GetString(StashManager::HashedKey("Sealed") + ".unreadable"), sealed);
  // The failed read left the original in place, so the right secret still opens it.
  EXPECT_TRUE(StashManager::GetObject<ItemDatabase>("Sealed", "pw"));

  // A stored object of another class is unreadable as this one.
  StashManager::SetObject("Wrong", std::make_shared<Habitat>());
  // The stored text is well formed this time; it is the class of its root object that does not fit
  // the one asked for.
  EXPECT_EQ(StashManager::GetObject<ItemDatabase>("Wrong", dflt), dflt);
  EXPECT_TRUE(store_->HasKey("Wrong.unreadable"));
}

TEST_F(StashManagerTest, SharingHoldsOnlyInsideOneRecordSet) {
  auto record = std::make_shared<ItemRecord>();
  auto first = std::make_shared<ItemDatabase>();
  auto second = std::make_shared<ItemDatabase>();
  first->Add(record);
  second->Add(record);
  StashManager::SetObject("FirstRDB", first);
  StashManager::SetObject("SecondRDB", second);
  auto a = StashManager::GetObject<ItemDatabase>("FirstRDB");
  auto b = StashManager::GetObject<ItemDatabase>("SecondRDB");
  ASSERT_TRUE(a && b);
  auto fromA = a->GetByGUID(record->Guid());
  auto fromB = b->GetByGUID(record->Guid());
  ASSERT_TRUE(fromA && fromB);
  // Each set is serialized on its own, so the one record put into both comes back as two objects
  // with the same GUID. A change to one is not seen through the other.
  EXPECT_NE(fromA, fromB);
}

TEST_F(StashManagerTest, AFailedSerializationLeavesTheStoredValue) {
  engine::LogCapture log;
  StashManager::SetString("PlayerRecord", "previous");
  events_.clear();
  // The null object fails in serialization, before the store is touched. Saving null is therefore
  // no way to delete a key: the previous text stays and nothing is notified.
  StashManager::SetObject("PlayerRecord", std::shared_ptr<ItemDatabase>());
  EXPECT_EQ(store_->GetString("PlayerRecord"), "previous");
  EXPECT_TRUE(events_.empty());
  EXPECT_TRUE(
      log.Contains(engine::LogType::Error, "SerializeToString: serializableObject is null!"));
}

// A record of a class that is not registered cannot be written.
class UnlistedRecord : public ItemRecord {};

using RecordList = std::vector<std::shared_ptr<ItemRecord>>;

// Builds three records whose titles carry their index and whose levels start at 1: "d" gives d0,
// d1, d2 with levels 1, 2, 3.
RecordList MakeRecords(const char* first) {
  RecordList list;
  for (int i = 0; i < 3; ++i) {
    auto r = std::make_shared<ItemRecord>();
    r->title = first + std::to_string(i);
    r->level = i + 1;
    list.push_back(r);
  }
  return list;
}

TEST_F(StashManagerTest, ListsBehaveAsObjects) {
  engine::LogCapture log;
  // An absent key: the default is stored at once and notified.
  RecordList dflt = MakeRecords("d");
  // Comparing the vectors compares their shared pointers, so equality means the very same records
  // were returned.
  EXPECT_EQ(StashManager::GetObject("globalTimers", dflt), dflt);
  EXPECT_EQ(events_, (std::vector<std::string>{"stash:globalTimers", "changed:globalTimers"}));
  events_.clear();
  RecordList again = StashManager::GetObject("globalTimers", RecordList{});
  ASSERT_EQ(again.size(), 3u);
  // A later read builds new record objects; what ties them to the originals is the GUID.
  EXPECT_NE(again[0], dflt[0]);
  EXPECT_EQ(again[2]->Guid(), dflt[2]->Guid());
  EXPECT_TRUE(events_.empty());

  // Encrypted, and an empty list.
  StashManager::SetObject("timers", RecordList{}, "pw");
  EXPECT_TRUE(StashManager::HasKey("timers", true));
  // A stored empty list counts as a value, so it wins over the default of three records.
  EXPECT_TRUE(StashManager::GetObject("timers", dflt, "pw").empty());

  // A failed write leaves the stored value and notifies nothing.
  events_.clear();
  std::size_t failures = log.Count(engine::LogType::Exception);
  StashManager::SetObject("globalTimers", RecordList{std::make_shared<UnlistedRecord>()});
  // Only an increase is required, as one failed write may log more than one exception.
  EXPECT_GT(log.Count(engine::LogType::Exception), failures);
  EXPECT_TRUE(events_.empty());
  // The three records of the earlier write are still there.
  EXPECT_EQ(StashManager::GetObject("globalTimers", RecordList{}).size(), 3u);

  // Unreadable texts (garbage, an object root) give the default, kept aside and logged once.
  const std::string object =
      *Quarn::Serialization::CustomSerializer::SerializeToString(std::make_shared<ItemDatabase>());
  for (const std::string& text : {std::string("no longer a list"), object}) {
    store_->SetString("bad", text);
    // Drops the side copy of the previous round. Otherwise the second text would differ from it
    // and go to "bad.unreadable-2", and the check below would fail.
    store_->DeleteKey("bad.unreadable");
    std::size_t errors = log.Count(engine::LogType::Error);
    EXPECT_EQ(StashManager::GetObject("bad", dflt), dflt) << text;
    EXPECT_EQ(log.Count(engine::LogType::Error), errors + 1) << text;
    EXPECT_EQ(store_->GetString("bad"), text);  // the default is not stored
    EXPECT_EQ(store_->GetString("bad.unreadable"), text);
  }
  // An empty stored text gives the default without a log.
  store_->SetString("blank", "");
  std::size_t entries = log.Entries().size();
  EXPECT_EQ(StashManager::GetObject("blank", dflt), dflt);
  EXPECT_EQ(log.Entries().size(), entries);
}

// Lists the titles in the database's own iteration order, which makes the slot order comparable as
// plain text.
std::vector<std::string> Titles(const ItemDatabase& db) {
  std::vector<std::string> out;
  for (const auto& r : db) out.push_back(r->title);
  return out;
}

// A saved record set survives a restart: a fresh store opened on the same file reads back the
// same GUIDs, values, order (with a reused slot) and sharing.
TEST(StashManagerPersistence, ARecordSetSurvivesARestart) {
  // The fresh GUID in the name keeps test runs that share the temporary directory apart.
  std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("stash-" + engine::Guid::NewGuid().ToString());
  std::filesystem::path file = dir / "settings.db";

  auto shared = std::make_shared<Habitat>();
  shared->name = "shared";
  auto db = std::make_shared<ItemDatabase>();
  db->dataVersion = 2;
  std::vector<std::shared_ptr<ItemRecord>> made;
  for (const char* title : {"A", "B", "C", "D"}) {
    auto r = std::make_shared<ItemRecord>();
    r->title = title;
    // `made` grows by one per round, so A to D get the levels 10 to 13.
    r->level = static_cast<int>(made.size()) + 10;
    made.push_back(r);
  }
  // A and C point to one Habitat, to see later whether it comes back as one object or as two.
  made[0]->habitat = shared;
  made[2]->habitat = shared;
  db->Add(made[0]);
  db->Add(made[1]);
  db->Add(made[2]);
  // Removing B frees the middle slot, and D, added next, takes it. The order becomes A, D, C
  // rather than A, C, D.
  db->Remove(made[1]);
  db->Add(made[3]);
  ASSERT_EQ(Titles(*db), (std::vector<std::string>{"A", "D", "C"}));

  engine::SettingsStore::SetDefault(std::make_shared<engine::SettingsStore>(file));
  StashManager::SetObject("ItemRDB", db);
  ASSERT_TRUE(StashManager::Save());
  engine::SettingsStore::SetDefault(nullptr);  // closes the file

  engine::SettingsStore::SetDefault(std::make_shared<engine::SettingsStore>(file));
  auto back = StashManager::GetObject<ItemDatabase>("ItemRDB", std::make_shared<ItemDatabase>());
  engine::SettingsStore::SetDefault(nullptr);
  // The store is dropped and the directory removed before the checks, so a failing check below
  // leaves no files behind.
  std::filesystem::remove_all(dir);

  ASSERT_TRUE(back);
  EXPECT_EQ(back->dataVersion, 2);
  EXPECT_EQ(Titles(*back), (std::vector<std::string>{"A", "D", "C"}));
  std::vector<std::shared_ptr<ItemRecord>> records = back->ToArray();
  ASSERT_EQ(records.size(), 3u);
  EXPECT_EQ(records[0]->Guid(), made[0]->Guid());
  // Position 1 holds D, which is made[3]; its level is 3 + 10 = 13.
  EXPECT_EQ(records[1]->Guid(), made[3]->Guid());
  EXPECT_EQ(records[2]->Guid(), made[2]->Guid());
  EXPECT_EQ(records[1]->level, 13);
  ASSERT_TRUE(records[0]->habitat);
  // Pointer equality shows that the Habitat was restored as one shared object, not as two with
  // equal values.
  EXPECT_EQ(records[0]->habitat, records[2]->habitat);
  EXPECT_EQ(records[0]->habitat->name, "shared");

  // The order after loading still follows the slot rule.
  auto e = std::make_shared<ItemRecord>();
  e->title = "E";
  // Removing D opens the middle slot again and E moves in. A loaded set that merely appended would
  // give A, C, E.
  back->Remove(records[1]);
  back->Add(e);
  EXPECT_EQ(Titles(*back), (std::vector<std::string>{"A", "E", "C"}));
}

// The same in two processes: a child process saves the record set and ends; this process, which
// never held a store on that file, reads it back.
TEST(StashManagerPersistence, ARecordSetSavedByAnotherProcessReadsBack) {
  std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("stash-" + engine::Guid::NewGuid().ToString());
  std::filesystem::path file = dir / "settings.db";
  auto shared = std::make_shared<Habitat>();
  shared->name = "shared";
  shared->capacity = 4;
  auto db = std::make_shared<ItemDatabase>();
  db->dataVersion = 7;
  std::vector<std::shared_ptr<ItemRecord>> made;
  for (const char* title : {"A", "B", "C", "D"}) {
    auto r = std::make_shared<ItemRecord>();
    r->title = title;
    r->level = static_cast<int>(made.size()) + 20;
    // The points are 0, 1.25, 2.5 and 3.75, all exact in binary, so they can be compared with
    // plain equality.
    r->points = 1.25 * static_cast<double>(made.size());
    made.push_back(r);
  }
  made[0]->habitat = shared;
  made[3]->habitat = shared;
  for (int i : {0, 1, 2}) db->Add(made[static_cast<std::size_t>(i)]);
  db->Remove(made[1]);
  db->Add(made[3]);  // takes B's slot: A, D, C

  // The records are built before the fork, so both processes hold copies with the same GUIDs and
  // the parent can compare against its own.
  pid_t child = fork();
  ASSERT_NE(child, -1);
  if (child == 0) {
    engine::SettingsStore::SetDefault(std::make_shared<engine::SettingsStore>(file));
    StashManager::SetObject("ItemRDB", db);
    bool saved = StashManager::Save();
    // _exit runs no static destructors, so the store has to be released by hand.
    engine::SettingsStore::SetDefault(nullptr);
    // Leaves at once with the result as exit status; returning instead would let the child carry
    // on with the remaining tests.
    _exit(saved ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  // The exit status means something only for a child that ended normally, so one killed by a
  // signal has to fail here first.
  ASSERT_TRUE(WIFEXITED(status));
  ASSERT_EQ(WEXITSTATUS(status), 0);

  engine::SettingsStore::SetDefault(std::make_shared<engine::SettingsStore>(file));
  auto back = StashManager::GetObject<ItemDatabase>("ItemRDB", std::make_shared<ItemDatabase>());
  engine::SettingsStore::SetDefault(nullptr);
  std::filesystem::remove_all(dir);

  ASSERT_TRUE(back);
  EXPECT_EQ(back->dataVersion, 7);
  std::vector<std::shared_ptr<ItemRecord>> records = back->ToArray();
  // Maps each loaded position to its index in `made`: A is 0, D is 3 and C is 2.
  const std::size_t order[] = {0, 3, 2};
  ASSERT_EQ(records.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    const ItemRecord& expected = *made[order[i]];
    EXPECT_EQ(records[i]->Guid(), expected.Guid()) << i;
    EXPECT_EQ(records[i]->title, expected.title) << i;
    EXPECT_EQ(records[i]->level, expected.level) << i;
    EXPECT_EQ(records[i]->points, expected.points) << i;
  }
  ASSERT_TRUE(records[0]->habitat);
  EXPECT_EQ(records[0]->habitat, records[1]->habitat);
  EXPECT_EQ(records[0]->habitat->capacity, 4);
  // C had no Habitat, and null has to stay null.
  EXPECT_EQ(records[2]->habitat, nullptr);
}

// A list whose records share an object survives a restart with its values, order and sharing.
TEST(StashManagerPersistence, AListRecordSetSurvivesARestart) {
  std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("stash-" + engine::Guid::NewGuid().ToString());
  std::filesystem::path file = dir / "settings.db";
  RecordList list = MakeRecords("t");
  list[0]->habitat = std::make_shared<Habitat>();
  list[0]->habitat->name = "shared";
  // The first and third records share one Habitat and the second has none, so both cases are
  // covered.
  list[2]->habitat = list[0]->habitat;

  engine::SettingsStore::SetDefault(std::make_shared<engine::SettingsStore>(file));
  StashManager::SetObject("globalTimers", list);
  ASSERT_TRUE(StashManager::Save());
  engine::SettingsStore::SetDefault(nullptr);  // closes the file

  engine::SettingsStore::SetDefault(std::make_shared<engine::SettingsStore>(file));
  // The default is empty, so the size of 3 below can only come from the file.
  RecordList back = StashManager::GetObject("globalTimers", RecordList{});
  engine::SettingsStore::SetDefault(nullptr);
  std::filesystem::remove_all(dir);

  ASSERT_EQ(back.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(back[i]->Guid(), list[i]->Guid()) << i;
    EXPECT_EQ(back[i]->title, list[i]->title) << i;
    EXPECT_EQ(back[i]->level, list[i]->level) << i;
  }
  ASSERT_TRUE(back[0]->habitat);
  EXPECT_EQ(back[0]->habitat, back[2]->habitat);
  EXPECT_EQ(back[0]->habitat->name, "shared");
  EXPECT_EQ(back[1]->habitat, nullptr);
}

}  // namespace
