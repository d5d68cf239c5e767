/*
 * Checks the record serializer by saving small databases, lists and single records to text, then
 * looking at the stream's bytes, the rebuilt objects and the log. MakeDatabase supplies records
 * with known values and one shared habitat. Relabel changes names inside a saved stream to imitate
 * data from a renamed class, another module or another class version. The byte helpers build names
 * and ids as the stream writes them, so its layout can be checked without a parser. The last test
 * puts ObjectExtension::Clone through the same checks of values and sharing.
 */
#include "foundation/serialization/custom_serializer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/runtime/base64.h"
#include "engine/runtime/guid.h"
#include "engine/testing/log_capture.h"
#include "foundation/extensions/object_extension.h"
#include "foundation/serialization/tests/records_fixture.h"

namespace SerializerTest {

// Two versions of one record class, with names of equal length so that a stream of the first
// can be re-labelled as the second by rewriting bytes.
class ItemV1 {
 public:
  ORLIN_REFLECT(ItemV1);
  int level = 0;
  std::string title;
};

class ItemV2 {
 public:
  ORLIN_REFLECT(ItemV2);
  int level = 0;
  std::string title;
  // Both initial values differ from zero and empty, so the test can tell a skipped constructor
  // from one that ran.
  int gainedLater = 77;  // a field the saved stream does not hold
  std::vector<int> gainedList{1, 2};
};

// Reads the old name "RecordsTest.Hab1tat" as the habitat class.
class RenameRule : public Quarn::Serialization::AbstractCustomSerializationTypeReplacer {
 public:
  ORLIN_REFLECT(RenameRule);
  // Edits both names in place for the one old name; for any other it returns false and leaves them
  // as they were.
  bool ReplaceType(std::string& assemblyName, std::string& typeName) override {
    if (typeName != "RecordsTest.Hab1tat") return false;
    typeName = "RecordsTest.Habitat";
    assemblyName = "Orlin";
    return true;
  }
};

}  // namespace SerializerTest

// Registration ties each class to its stream name. No code here adds RenameRule to the binder's
// rules by hand, yet RenamingRulesAreOfferedTheNames expects to find it there.
ORLIN_TYPE(SerializerTest::ItemV1, engine::NoBase, "SerializerTest.ItemV1")
ORLIN_TYPE(SerializerTest::ItemV2, engine::NoBase, "SerializerTest.ItemV2")
ORLIN_TYPE(SerializerTest::RenameRule,
           Quarn::Serialization::AbstractCustomSerializationTypeReplacer,
           "SerializerTest.RenameRule")

void SerializerTest::ItemV1::Reflect(engine::ClassBuilder<ItemV1>& b) {
  b.Field<&ItemV1::level>("level").Field<&ItemV1::title>("title");
}
// The first two names must equal those of ItemV1, or a relabelled stream would not fill them. The
// last two are the ones such a stream lacks.
void SerializerTest::ItemV2::Reflect(engine::ClassBuilder<ItemV2>& b) {
  b.Field<&ItemV2::level>("level")
      .Field<&ItemV2::title>("title")
      .Field<&ItemV2::gainedLater>("gainedLater")
      .Field<&ItemV2::gainedList>("gainedList");
}
void SerializerTest::RenameRule::Reflect(engine::ClassBuilder<RenameRule>&) {}

namespace {

using Quarn::ObjectExtension;
using Quarn::Serialization::CustomSerializationBinder;
using Quarn::Serialization::CustomSerializer;
using RecordsTest::Habitat;
using RecordsTest::ItemDatabase;
using RecordsTest::ItemRecord;
using namespace SerializerTest;

// The stream's bytes with every `from` replaced by `to` (same length), as Base64 again.
std::string Relabel(const std::string& text, const std::string& from, const std::string& to) {
  // The lengths must match because each name follows its own length prefix in the stream:
  // "RecordsTest.Habitat" and "RecordsTest.Hab1tat" both have 19 characters, so the prefix stays
  // right.
  std::vector<std::uint8_t> bytes = engine::Base64::Decode(text);
  std::string raw(bytes.begin(), bytes.end());
  std::size_t hits = 0;
  for (std::size_t pos = raw.find(from); pos != std::string::npos; pos = raw.find(from, pos + 1)) {
    raw.replace(pos, from.size(), to);
    ++hits;
  }
  // Without a hit the text would come back unchanged and the calling test would check nothing.
  EXPECT_GT(hits, 0u) << from;
  return engine::Base64::Encode(raw);
}

// A plain substring search: "records" is also found inside "RuntimeDatabase`1+records". Tests that
// need the exact name search for it with its length prefix.
bool StreamContains(const std::string& text, const std::string& what) {
  std::vector<std::uint8_t> bytes = engine::Base64::Decode(text);
  return std::string(bytes.begin(), bytes.end()).find(what) != std::string::npos;
}

// Records A, B and C get levels 1, 2, 3, points 0.5, 1.0, 1.5 and histories {0, 0}, {1, 10}, {2,
// 20}. A and C point to the same habitat and B has none, so sharing and null references are both
// covered.
std::shared_ptr<ItemDatabase> MakeDatabase() {
  auto db = std::make_shared<ItemDatabase>();
  db->dataVersion = 4;
  auto shared = std::make_shared<Habitat>();
  shared->name = "oak hollow";
  shared->capacity = 3;
  const char* titles[] = {"A", "B", "C"};
  for (int i = 0; i < 3; ++i) {
    auto r = std::make_shared<ItemRecord>();
    r->title = titles[i];
    r->level = i + 1;
    r->points = 0.5 * (i + 1);
    r->tier = i == 2 ? RecordsTest::Tier::Epic : RecordsTest::Tier::Rare;
    r->history = {i, i * 10};
    // Not zero, so a value that came through the stream would show up after loading.
    r->transientCounter = 99;
    if (i != 1) r->habitat = shared;
    db->Add(r);
  }
  return db;
}

TEST(CustomSerializer, SavedTextIsBase64OfAStreamWithTheRecordNames) {
  std::optional<std::string> text = CustomSerializer::SerializeToString(MakeDatabase());
  ASSERT_TRUE(text);
  EXPECT_TRUE(engine::Base64::TryDecode(*text).has_value());
  // The Base64 text must be one unbroken line.
  EXPECT_EQ(text->find('\n'), std::string::npos);
  // The names cover the record classes, fields held under a base class's name and the enum, whose
  // single field .NET calls value__.
  for (const char* name :
       {"RecordsTest.ItemDatabase", "SerializedUnique+guid", "records", "RuntimeDatabase`1+records",
        "dataVersion", "RecordsTest.ItemRecord", "RecordsTest.Tier", "value__"})
    EXPECT_TRUE(StreamContains(*text, name)) << name;
  // Even the field's name is missing, so the field is left out altogether and not written as zero.
  EXPECT_FALSE(StreamContains(*text, "transientCounter"));
}

// A text as the stream writes it: a 7-bit length prefix, then the bytes.
std::string LengthPrefixed(const std::string& text) {
  // Writes seven bits at a time, lowest first, with the high bit set while more follow. A length
  // of 20 is the single byte 0x14; 200 gives 0xC8, then 0x01. The loop tests its end after
  // writing, so an empty text still gets its one zero byte.
  std::string out;
  for (std::size_t n = text.size();; n >>= 7) {
    out += static_cast<char>((n & 0x7F) | (n > 0x7F ? 0x80 : 0));
    if (n <= 0x7F) break;
  }
  return out + text;
}

// Restarts one character after each hit, so overlapping matches count too: "aa" occurs twice in
// "aaa".
std::size_t Occurrences(const std::string& haystack, const std::string& needle) {
  std::size_t n = 0;
  for (std::size_t p = haystack.find(needle); p != std::string::npos;
       p = haystack.find(needle, p + 1))
    ++n;
  return n;
}

// Lowest byte first: 258 gives 02 01 00 00.
std::string Int32Bytes(std::int32_t v) {
  std::string out;
  for (int i = 0; i < 4; ++i)
    out += static_cast<char>((static_cast<std::uint32_t>(v) >> (8 * i)) & 0xFF);
  return out;
}

// The record's GUID is saved only under its base's name, and the database's dictionary under
// "records" and "RuntimeDatabase`1+records" is one object: one class record, referred to once more
// by object id, and no second dictionary record.
TEST(CustomSerializer, TheDictionaryIsOneObjectUnderBothNames) {
  std::vector<std::uint8_t> bytes =
      engine::Base64::Decode(*CustomSerializer::SerializeToString(MakeDatabase()));
  const std::string raw(bytes.begin(), bytes.end());
  // Once for three records, because the field names are written with the first one and not
  // repeated for those after it.
  EXPECT_EQ(Occurrences(raw, LengthPrefixed("SerializedUnique+guid")), 1u);
  // The prefix makes this exact: the "guid" that ends the longer name follows a plus sign, not a
  // length byte of 4.
  EXPECT_EQ(Occurrences(raw, LengthPrefixed("guid")), 0u);
  EXPECT_EQ(Occurrences(raw, LengthPrefixed("records")), 1u);
  EXPECT_EQ(Occurrences(raw, LengthPrefixed("RuntimeDatabase`1+records")), 1u);

  // The dictionary's class record: kind 4 (a run-time class with member types), its object id,
  // its name. The name also appears in the database's member types, without that head.
  const std::string name = LengthPrefixed(
      "System.Collections.Generic.Dictionary`2[[System.String, mscorlib],"
      "[RecordsTest.ItemRecord, Orlin]]");
  std::vector<std::size_t> heads;
  // The head before the name is five bytes, the kind and then a four-byte id, so the kind is at p
  // - 5. The bound on p keeps that index inside the stream.
  for (std::size_t p = raw.find(name); p != std::string::npos; p = raw.find(name, p + 1))
    if (p >= 5 && raw[p - 5] == 4) heads.push_back(p - 5);
  // Stops the test unless there is exactly one, since heads[0] is used below.
  ASSERT_EQ(heads.size(), 1u);
  std::int32_t id = 0;
  // Copied bytewise because the id can lie at any offset. It is read in the machine's own byte
  // order, which has to be little-endian to agree with Int32Bytes.
  std::memcpy(&id, raw.data() + heads[0] + 1, 4);
  ASSERT_GT(id, 0);
  const std::string idBytes = Int32Bytes(id);

  // One reference by id (record kind 9), after the record itself.
  const std::string reference = std::string(1, '\x09') + idBytes;
  EXPECT_EQ(Occurrences(raw, reference), 1u);
  // The first of the two field names holds the dictionary itself and the second only points back
  // to it.
  EXPECT_GT(raw.find(reference), heads[0]);
  // No other record of the same layout (kind 1: object id, then the layout's id).
  for (std::size_t p = 0; p + 9 <= raw.size(); ++p)
    EXPECT_FALSE(raw[p] == 1 && raw.compare(p + 5, 4, idBytes) == 0) << "at " << p;
}

TEST(CustomSerializer, ReadingARecordSetMakesNoNewGuids) {
  auto db = std::make_shared<ItemDatabase>();
  for (int i = 0; i < 3; ++i) db->Add(std::make_shared<ItemRecord>());
  const std::string text = CustomSerializer::SerializeToString(db).value();
  // Taken after the records are made and saved, so that only GUIDs made while reading could raise
  // the count.
  const std::uint64_t before = engine::Guid::NewGuidCount();
  auto back = CustomSerializer::DeserializeFromString<ItemDatabase>(text);
  ASSERT_TRUE(back);
  // Has to stand before the ItemRecord made at the end of the test, which does raise the count.
  EXPECT_EQ(engine::Guid::NewGuidCount(), before);
  std::vector<std::string> original, read;
  for (const auto& r : db->ToArray()) original.push_back(r->Guid());
  for (const auto& r : back->ToArray()) read.push_back(r->Guid());
  // Comparing the whole lists also proves that the records kept their order.
  EXPECT_EQ(read, original);
  EXPECT_EQ(ItemRecord().Guid().size(), 36u) << "records made in code still get one";
}

TEST(CustomSerializer, RoundTripKeepsValuesOrderAndSharing) {
  auto db = MakeDatabase();
  std::vector<std::shared_ptr<ItemRecord>> before = db->ToArray();
  auto back = CustomSerializer::DeserializeFromString<ItemDatabase>(
      *CustomSerializer::SerializeToString(db));
  ASSERT_TRUE(back);
  EXPECT_EQ(back->dataVersion, 4);
  std::vector<std::shared_ptr<ItemRecord>> after = back->ToArray();
  ASSERT_EQ(after.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(after[i]->Guid(), before[i]->Guid());
    EXPECT_EQ(after[i]->title, before[i]->title);
    EXPECT_EQ(after[i]->level, before[i]->level);
    EXPECT_EQ(after[i]->points, before[i]->points);
    EXPECT_EQ(after[i]->tier, before[i]->tier);
    EXPECT_EQ(after[i]->history, before[i]->history);
    EXPECT_EQ(after[i]->transientCounter, 0);  // not saved: rebuilt at zero
    // Looks each record up by its GUID and expects the very object from the array, so the loaded
    // dictionary must work as an index and not merely hold the values.
    EXPECT_EQ(back->GetByGUID(before[i]->Guid()), after[i]);
  }
  // Two null habitats would also compare equal, so the sharing check needs this first.
  ASSERT_TRUE(after[0]->habitat);
  EXPECT_EQ(after[0]->habitat, after[2]->habitat);
  // A new object, not the one the source still holds.
  EXPECT_NE(after[0]->habitat, before[0]->habitat);
  EXPECT_EQ(after[0]->habitat->name, "oak hollow");
  EXPECT_EQ(after[1]->habitat, nullptr);
}

TEST(CustomSerializer, MissingEmptyAndUnreadableTexts) {
  engine::LogCapture log;
  // A null root gives no text and exactly one error, which the two checks after it confirm.
  EXPECT_FALSE(CustomSerializer::SerializeToString(std::shared_ptr<ItemDatabase>()));
  EXPECT_TRUE(
      log.Contains(engine::LogType::Error, "SerializeToString: serializableObject is null!"));
  EXPECT_EQ(log.Entries().size(), 1u);

  EXPECT_FALSE(CustomSerializer::DeserializeFromString(""));
  EXPECT_EQ(log.Entries().size(), 1u);  // no log for the empty text

  std::string good = *CustomSerializer::SerializeToString(MakeDatabase());
  // Each text fails at a different stage: decoding the Base64, reading a stream cut after 40
  // bytes, and finding a class by a name that nobody registered.
  const struct {
    const char* name;
    std::string text;
  } bad[] = {
      {"not Base64", "%%%"},
      {"truncated stream", engine::Base64::Encode(std::span<const std::uint8_t>(
                               engine::Base64::Decode(good).data(), 40))},
      {"unknown class", Relabel(good, "RecordsTest.Habitat", "RecordsTest.Hxbitat")},
  };
  for (const auto& c : bad) {
    // The log keeps growing over the cases, so after the first one the exception count is above
    // zero anyway. Comparing with this size shows that each case logged something itself.
    std::size_t logged = log.Entries().size();
    EXPECT_FALSE(CustomSerializer::DeserializeFromString<ItemDatabase>(c.text)) << c.name;
    EXPECT_GT(log.Count(engine::LogType::Exception), 0u) << c.name;
    EXPECT_GT(log.Entries().size(), logged) << c.name;
  }
  // A root of another class than asked for gives none.
  auto habitat = std::make_shared<Habitat>();
  // The stream is sound and its class is known; only the requested type does not fit.
  EXPECT_FALSE(CustomSerializer::DeserializeFromString<ItemDatabase>(
      *CustomSerializer::SerializeToString(habitat)));
}

TEST(CustomSerializer, AFieldAddedSinceSavingReadsAsZero) {
  auto old = std::make_shared<ItemV1>();
  old->level = 12;
  old->title = "saved";
  std::string text = Relabel(*CustomSerializer::SerializeToString(old), "SerializerTest.ItemV1",
                             "SerializerTest.ItemV2");
  auto now = CustomSerializer::DeserializeFromString<ItemV2>(text);
  ASSERT_TRUE(now);
  EXPECT_EQ(now->level, 12);
  EXPECT_EQ(now->title, "saved");
  // The stream holds just level and title, and the initial value 77 is not applied. A field added
  // to a saved class must therefore accept zero or empty from older data.
  EXPECT_EQ(now->gainedLater, 0);  // rebuilt without the constructor
  EXPECT_TRUE(now->gainedList.empty());
}

TEST(CustomSerializer, ClassesAreFoundByNameWhateverTheModule) {
  std::string text = *CustomSerializer::SerializeToString(MakeDatabase());
  // Makes sure the module name is in the stream at all before it is replaced by another of five
  // letters.
  ASSERT_TRUE(StreamContains(text, "Orlin"));
  auto back =
      CustomSerializer::DeserializeFromString<ItemDatabase>(Relabel(text, "Orlin", "Other"));
  ASSERT_TRUE(back);
  EXPECT_EQ(back->Count(), 3);

  CustomSerializationBinder binder;
  const engine::ClassInfo* base = engine::ClassOf<ItemDatabase>().Base();
  // The module part may carry a version, and neither it nor the module's name affects which class
  // is found.
  EXPECT_EQ(binder.BindToType("Other, Version=1.0.0.0", "RecordsTest.ItemDatabase"),
            &engine::ClassOf<ItemDatabase>());
  // The same holds inside the brackets: the module, version, culture and key token of the type
  // argument are ignored and the generic base is still found.
  EXPECT_EQ(binder.BindToType("Other",
                              "Quarn.Database.RuntimeDatabase`1[[RecordsTest.ItemRecord, Other, "
                              "Version=1.0.0.0, Culture=neutral, PublicKeyToken=null]]"),
            base);
  // The module's name is not compared, but it may not be empty. An empty or unknown class name
  // likewise gives null.
  EXPECT_EQ(binder.BindToType("", "RecordsTest.ItemDatabase"), nullptr);
  EXPECT_EQ(binder.BindToType("Orlin", ""), nullptr);
  EXPECT_EQ(binder.BindToType("Orlin", "RecordsTest.NoSuchClass"), nullptr);
}

TEST(CustomSerializer, RenamingRulesAreOfferedTheNames) {
  const auto& rules = CustomSerializationBinder::TypeReplacer();
  // Exactly one instance: the rule is neither missing nor listed twice.
  EXPECT_EQ(std::count_if(rules.begin(), rules.end(),
                          [](const auto& r) { return dynamic_cast<RenameRule*>(r.get()); }),
            1);
  CustomSerializationBinder binder;
  // The rule looks at the type name alone, so any module text will do.
  EXPECT_EQ(binder.BindToType("Anything", "RecordsTest.Hab1tat"), &engine::ClassOf<Habitat>());

  auto habitat = std::make_shared<Habitat>();
  habitat->name = "renamed";
  // Imitates a stream saved while the class still had its old name; the rule has to lead it to
  // today's class.
  std::string text = Relabel(*CustomSerializer::SerializeToString(habitat), "RecordsTest.Habitat",
                             "RecordsTest.Hab1tat");
  auto back = CustomSerializer::DeserializeFromString<Habitat>(text);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->name, "renamed");
}

// Three records (the first and the third share one habitat), then the second once more.
std::vector<std::shared_ptr<ItemRecord>> MakeRecordList() {
  // The result is A, B, C, B, where the last entry is the same pointer as the second.
  std::vector<std::shared_ptr<ItemRecord>> list = MakeDatabase()->ToArray();
  list.push_back(list[1]);
  return list;
}

TEST(CustomSerializer, AListRootRoundTripsWithOrderAndSharing) {
  std::vector<std::shared_ptr<ItemRecord>> list = MakeRecordList();
  std::optional<std::string> text = CustomSerializer::SerializeToString(list);
  ASSERT_TRUE(text);
  EXPECT_TRUE(
      StreamContains(*text, "System.Collections.Generic.List`1[[RecordsTest.ItemRecord, Orlin]]"));
  std::optional<std::vector<std::shared_ptr<ItemRecord>>> back =
      CustomSerializer::DeserializeListFromString<std::shared_ptr<ItemRecord>>(*text);
  // Checks that a list came back at all before its size is read.
  ASSERT_TRUE(back);
  ASSERT_EQ(back->size(), 4u);
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ((*back)[i]->Guid(), list[i]->Guid());
    EXPECT_EQ((*back)[i]->title, list[i]->title);
    EXPECT_EQ((*back)[i]->history, list[i]->history);
  }
  // The repeated record is one object in two places, not two equal copies.
  EXPECT_EQ((*back)[3], (*back)[1]);
  ASSERT_TRUE((*back)[0]->habitat);
  EXPECT_EQ((*back)[0]->habitat, (*back)[2]->habitat);
  EXPECT_NE((*back)[0]->habitat, list[0]->habitat);

  // Another module and a renamed element class still read.
  EXPECT_TRUE(CustomSerializer::DeserializeListFromString<std::shared_ptr<ItemRecord>>(
      Relabel(*text, "Orlin", "Other")));
  // Here the renamed class is the list's element type, so its old name also stands inside the
  // brackets of the list's type name and must be replaced there too.
  std::vector<std::shared_ptr<Habitat>> habitats{list[0]->habitat};
  auto renamed = CustomSerializer::DeserializeListFromString<std::shared_ptr<Habitat>>(
      Relabel(*CustomSerializer::SerializeToString(habitats), "RecordsTest.Habitat",
              "RecordsTest.Hab1tat"));
  ASSERT_TRUE(renamed);
  ASSERT_EQ(renamed->size(), 1u);
  EXPECT_EQ((*renamed)[0]->name, "oak hollow");

  // An empty list is a list, not none.
  auto empty = CustomSerializer::DeserializeListFromString<std::shared_ptr<ItemRecord>>(
      *CustomSerializer::SerializeToString(std::vector<std::shared_ptr<ItemRecord>>{}));
  ASSERT_TRUE(empty);
  EXPECT_TRUE(empty->empty());
}

// A record of a class that is not registered cannot be written.
class UnlistedRecord : public ItemRecord {};

TEST(CustomSerializer, ListTextsThatCannotBeReadOrWritten) {
  engine::LogCapture log;
  using List = std::vector<std::shared_ptr<ItemRecord>>;
  EXPECT_FALSE(CustomSerializer::DeserializeListFromString<std::shared_ptr<ItemRecord>>(""));
  EXPECT_TRUE(log.Entries().empty());  // no log for the empty text

  std::string list = *CustomSerializer::SerializeToString(MakeRecordList());
  // The second and third texts are sound streams with the wrong root. The list of habitats is
  // empty, so only its element type can be the reason for refusing it.
  const struct {
    const char* name;
    std::string text;
  } bad[] = {
      {"not Base64", "%%%"},
      {"an object root", *CustomSerializer::SerializeToString(MakeDatabase())},
      {"a list of other records",
       *CustomSerializer::SerializeToString(std::vector<std::shared_ptr<Habitat>>{})},
      {"truncated", engine::Base64::Encode(
                        std::span<const std::uint8_t>(engine::Base64::Decode(list).data(), 60))},
  };
  for (const auto& c : bad) {
    std::size_t logged = log.Count(engine::LogType::Exception);
    EXPECT_FALSE(CustomSerializer::DeserializeListFromString<std::shared_ptr<ItemRecord>>(c.text))
        << c.name;
    // Exactly one more exception for each case, so a failure is neither silent nor reported twice.
    EXPECT_EQ(log.Count(engine::LogType::Exception), logged + 1) << c.name;
  }
  // A list text read as an object gives none.
  EXPECT_FALSE(CustomSerializer::DeserializeFromString<ItemDatabase>(list));

  // Counted afresh, because the reads above have already logged exceptions.
  std::size_t logged = log.Count(engine::LogType::Exception);
  // The element type of the list is registered; what fails is the run-time class of the object in
  // it.
  EXPECT_FALSE(CustomSerializer::SerializeToString(List{std::make_shared<UnlistedRecord>()}));
  EXPECT_GT(log.Count(engine::LogType::Exception), logged);
}

TEST(ObjectExtension, CloneSharesNothingWithItsSource) {
  auto source = MakeDatabase();
  auto copy = ObjectExtension::Clone(source);
  ASSERT_TRUE(copy);
  ASSERT_NE(copy, source);
  std::vector<std::shared_ptr<ItemRecord>> a = source->ToArray(), b = copy->ToArray();
  ASSERT_EQ(b.size(), a.size());
  for (std::size_t i = 0; i < a.size(); ++i) {
    EXPECT_NE(a[i], b[i]);
    // A clone keeps the identity of its source: the GUIDs are equal although the objects differ.
    EXPECT_EQ(a[i]->Guid(), b[i]->Guid());
    EXPECT_EQ(a[i]->title, b[i]->title);
  }
  EXPECT_NE(a[0]->habitat, b[0]->habitat);
  // Sharing inside the copy is kept: A and C have one habitat between them, as in the source.
  EXPECT_EQ(b[0]->habitat, b[2]->habitat);
  // From here the copy is changed and the source examined, which would expose any habitat or
  // dictionary the two still had in common.
  b[0]->habitat->name = "changed";
  copy->Remove(b[1]);
  EXPECT_EQ(a[0]->habitat->name, "oak hollow");
  EXPECT_EQ(source->Count(), 3);
  // Cloning a null pointer gives null.
  EXPECT_EQ(ObjectExtension::Clone(std::shared_ptr<Habitat>()), nullptr);
}

}  // namespace
