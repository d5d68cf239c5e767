// Lists every registered class of the program, for content authors and the content generator:
// its full name and base, then each field in order with its kind, its type and, for enum
// fields, the member names scene data accepts. Usage: orlin_registry_dump [--json]
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>

#include <nlohmann/json.hpp>

#include "backend/art/utilities.h"
#include "engine/core/type_registry.h"

namespace {

// Gives what the kind alone does not tell: the full name for classes, and brackets around the
// element for lists and arrays, by recursion, so a list of lists of Foo gives [[Foo]]. Plain
// values give an empty string, and a null accessor is tested before the call and replaced by a
// generic text.
std::string TypeName(const engine::TypeDesc& type) {
  switch (type.kind) {
    case engine::TypeKind::Enum:
      return type.enumName ? type.enumName() : "enum";
    case engine::TypeKind::Struct:
    case engine::TypeKind::Object:
      return type.classInfo ? type.classInfo().FullName() : "";
    case engine::TypeKind::List:
    case engine::TypeKind::Array:
      return type.element ? "[" + TypeName(type.element()) + "]" : "[]";
    default:
      return type.assetRef ? "asset path" : "";
  }
}

// Covers only the class's own fields and methods; inherited ones are found under the class named
// in `base`, so a full list means following that chain.
nlohmann::json Describe(const engine::ClassInfo& cls) {
  // Starts as an array because a default json is null, and a class without fields would then print
  // null instead of [].
  nlohmann::json fields = nlohmann::json::array();
  for (const engine::FieldInfo& f : cls.OwnFields()) {
    nlohmann::json field = {{"name", f.name},
                            {"kind", engine::TypeKindName(f.type->kind)},
                            {"type", TypeName(*f.type)},
                            {"saved", f.Serialized()},
                            {"inScene", (f.flags & engine::kNotInScene) == 0}};
    // `members` exists only for enums that can list their names, so the text output tests for the
    // key first.
    if (f.type->kind == engine::TypeKind::Enum && f.type->enumMembers) {
      nlohmann::json members = nlohmann::json::array();  // in value order
      for (const engine::EnumMember& m : f.type->enumMembers())
        members.push_back({{"name", m.name}, {"value", m.value}});
      field["members"] = members;
    }
    fields.push_back(field);
  }
  nlohmann::json methods = nlohmann::json::array();
  for (const engine::MethodInfo& m : cls.OwnMethods()) methods.push_back(m.name);
  // A class without a base gets an empty string, which the text output takes as no base to print.
  return {{"class", cls.FullName()},
          {"base", cls.Base() ? cls.Base()->FullName() : ""},
          {"abstract", cls.IsAbstract()},
          {"fields", fields},
          {"methods", methods}};
}

}  // namespace

// Both outputs come from the same json, so a key renamed in Describe must be renamed in the loops
// here too.
int main(int argc, char** argv) {
  // Makes sure the game's libraries (and with them every registration) are loaded.
  (void)engine::ClassOf<Orlin::Utilities>();
  // Only the first argument counts; anything but --json there gives the text form.
  const bool json = argc > 1 && std::strcmp(argv[1], "--json") == 0;
  nlohmann::json all = nlohmann::json::array();
  for (const engine::ClassInfo* cls : engine::ClassInfo::All()) all.push_back(Describe(*cls));
  if (json) {
    std::cout << all.dump(1) << "\n";
    return 0;
  }
  for (const nlohmann::json& cls : all) {
    std::cout << cls["class"].get<std::string>();
    if (!cls["base"].get<std::string>().empty())
      std::cout << " : " << cls["base"].get<std::string>();
    std::cout << (cls["abstract"].get<bool>() ? " (abstract)" : "") << "\n";
    for (const nlohmann::json& f : cls["fields"]) {
      std::cout << "  " << f["name"].get<std::string>() << ": " << f["kind"].get<std::string>();
      if (!f["type"].get<std::string>().empty()) std::cout << " " << f["type"].get<std::string>();
      if (!f["saved"].get<bool>()) std::cout << " [not saved]";
      if (!f["inScene"].get<bool>()) std::cout << " [not in scene]";
      if (f.contains("members")) {
        std::cout << " {";
        // Puts the comma before each name except the first, as in {A = 0, B = 1}.
        bool first = true;
        for (const nlohmann::json& m : f["members"]) {
          std::cout << (first ? "" : ", ") << m["name"].get<std::string>() << " = "
                    << m["value"].get<std::int64_t>();
          first = false;
        }
        std::cout << "}";
      }
      std::cout << "\n";
    }
    for (const nlohmann::json& m : cls["methods"])
      std::cout << "  " << m.get<std::string>() << "()\n";
  }
  return 0;
}
