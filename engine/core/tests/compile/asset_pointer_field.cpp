// Compiled by cmake/compile_check.cmake once per CASE: a saved field that holds an engine object
// by plain shared pointer (1, 2) does not compile; an asset reference (0) or a class saved
// inline by design (3) does.
#include <memory>
#include <vector>

#include "engine/core/asset_ref.h"
#include "engine/core/object.h"

namespace compilecheck {

struct Picture : engine::Object {
  ORLIN_REFLECT(Picture);
};
struct Settings : engine::Object {
  using SavedInline = void;
  ORLIN_REFLECT(Settings);
};

struct Holder {
#if CASE == 1
  std::shared_ptr<Picture> field;
#elif CASE == 2
  std::vector<std::shared_ptr<Picture> > field;
#elif CASE == 3
  std::shared_ptr<Settings> field;
#else
  engine::AssetRef<Picture> field;
#endif
  ORLIN_REFLECT(Holder);
};

}  // namespace compilecheck

ORLIN_TYPE(compilecheck::Picture, engine::Object, "Test.CompileCheck.Picture")
void compilecheck::Picture::Reflect(engine::ClassBuilder<Picture>&) {}
ORLIN_TYPE(compilecheck::Settings, engine::Object, "Test.CompileCheck.Settings")
void compilecheck::Settings::Reflect(engine::ClassBuilder<Settings>&) {}
ORLIN_TYPE(compilecheck::Holder, engine::NoBase, "Test.CompileCheck.Holder")
void compilecheck::Holder::Reflect(engine::ClassBuilder<Holder>& b) {
  b.Field<&Holder::field>("field");
}
