// Enum fields in scene data: by member name, or by integer as before.
#include <gtest/gtest.h>

#include <string>

#include "engine/assets/scene_data.h"
#include "engine/core/scene_node.h"
#include "engine/testing/headless_app.h"
#include "engine/ui/graphics/image.h"
#include "engine/ui/text/text.h"

namespace {

using namespace engine;

// The value is spliced in as raw JSON text, so a member name must bring its own quotes ("Sliced"
// with them) while an integer comes bare. The fixed m_FillMethod puts a second enum field, read by
// name, beside the one under test.
SceneData ImageWithType(const std::string& value) {
  return SceneData::Parse(R"({"nodes": [{"name": "P", "rectTransform": {}, "components": [
      {"class": "Engine.UI.Image", "fields": {"m_Type": )" +
                          value + R"(, "m_FillMethod": "Radial90"}}]}]})");
}

TEST(EnumNames, MembersReadByNameOrByInteger) {
  HeadlessApp app;
  struct Case {
    const char* value;
    Image::Type type;
  };
  // The last case passes the bare number 2 and expects Tiled, so an integer is taken as the
  // member's numeric value.
  for (const Case& c : {Case{R"("Sliced")", Image::Type::Sliced},
                        Case{R"("Filled")", Image::Type::Filled}, Case{"2", Image::Type::Tiled}}) {
    SCOPED_TRACE(c.value);
    SceneData data = ImageWithType(c.value);
    ASSERT_TRUE(data.Ok()) << data.Errors()[0];
    auto* image = data.Instantiate().roots[0]->GetComponent<Image>();
    EXPECT_EQ(image->GetType(), c.type);
    EXPECT_EQ(image->GetFillMethod(), Image::FillMethod::Radial90);
  }
  SceneData text = SceneData::Parse(R"({"nodes": [{"name": "T", "rectTransform": {}, "components": [
      {"class": "Engine.UI.Text", "fields": {"m_Alignment": "LowerRight"}}]}]})");
  ASSERT_TRUE(text.Ok()) << text.Errors()[0];
  EXPECT_EQ(text.Instantiate().roots[0]->GetComponent<Text>()->Alignment(), TextAnchor::LowerRight);
}

TEST(EnumNames, AnUnknownNameIsAnErrorListingTheMembers) {
  // Only the case of the first letter differs from the member Sliced, so names match
  // case-sensitively. The failure shows up at Parse, before any node is built.
  SceneData data = ImageWithType(R"("sliced")");
  ASSERT_FALSE(data.Ok());
  EXPECT_NE(data.Errors()[0].find("'sliced' is not a member of Engine.UI.Image+Type (Simple, "
                                  "Sliced, Tiled, Filled)"),
            std::string::npos)
      << data.Errors()[0];
}

TEST(EnumNames, MembersOfAnEnumerationInValueOrder) {
  // Below shows that negative values are listed and Top that 255 still is. Outside, at 256, is
  // expected to be missing from the list.
  enum class Signed : int { Below = -3, Zero = 0, Top = 255, Outside = 256 };
  // An unscoped enum with an unsigned underlying type and a gap: the values 2 to 6 have no member
  // and must yield no entry.
  enum Plain : unsigned char { kFirst = 1, kSecond = 7 };
  std::vector<std::string> names;
  for (const EnumMember& m : EnumMembersOf<Signed>())
    names.push_back(m.name + "=" + std::to_string(m.value));
  EXPECT_EQ(names, (std::vector<std::string>{"Below=-3", "Zero=0", "Top=255"}));
  names.clear();
  for (const EnumMember& m : EnumMembersOf<Plain>())
    names.push_back(m.name + "=" + std::to_string(m.value));
  EXPECT_EQ(names, (std::vector<std::string>{"kFirst=1", "kSecond=7"}));
}

}  // namespace
