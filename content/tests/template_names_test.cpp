// The pool keeps copies by the template's name, so two different templates of one name hand out
// each other's copies (a page of shop cards filled with the gallery's animal cards). Every
// template of the shipped scenes and archetypes (a child of a node named "Templates") that
// shares its name with another must be built alike.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// The node's build: its name, its components' classes and its children's builds.
std::string Build(const json& node) {
  std::string text = node.value("name", "") + "(";
  if (const auto components = node.find("components"); components != node.end())
    for (const json& c : *components) text += c.value("class", "") + ",";
  text += ")[";
  if (const auto children = node.find("children"); children != node.end())
    for (const json& child : *children) text += Build(child) + ";";
  return text + "]";
}

void CollectTemplates(const json& node, const std::string& path, bool underTemplates,
                      std::map<std::string, std::map<std::string, std::string>>& byName) {
  const std::string name = node.value("name", "");
  const std::string here = path + "/" + name;
  if (underTemplates) byName[name][here] = Build(node);
  if (const auto children = node.find("children"); children != node.end())
    for (const json& child : *children) CollectTemplates(child, here, name == "Templates", byName);
}

TEST(TemplateNamesTest, TemplatesOfOneNameAreBuiltAlike) {
  std::map<std::string, std::map<std::string, std::string>> byName;
  int files = 0;
  for (const auto& entry : fs::recursive_directory_iterator(ORLIN_CONTENT_DIR)) {
    const std::string file = entry.path().string();
    if (entry.path().extension() != ".json" || (file.find("/scenes/") == std::string::npos &&
                                                file.find("/archetypes/") == std::string::npos))
      continue;
    std::ifstream in(entry.path());
    const json data = json::parse(in, nullptr, /*allow_exceptions=*/false);
    if (data.is_discarded()) continue;
    const json& roots = data.contains("nodes") ? data["nodes"] : json::array({data});
    for (const json& root : roots) CollectTemplates(root, file, false, byName);
    ++files;
  }
  ASSERT_GT(files, 3);
  ASSERT_FALSE(byName.empty()) << "no templates found";
  for (const auto& [name, builds] : byName) {
    const std::string& first = builds.begin()->second;
    for (const auto& [path, build] : builds)
      EXPECT_EQ(build, first) << "the template " << path << " is built otherwise than "
                              << builds.begin()->first << ": give one of them its own name";
  }
}

}  // namespace
