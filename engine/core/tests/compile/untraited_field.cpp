// Compiled by cmake/compile_check.cmake once per CASE: a field whose type has no type traits
// must not compile (1-4), unless it is registered as not saved (0).
#include <array>
#include <map>
#include <memory>
#include <vector>

#include "engine/core/type_registry.h"

namespace compilecheck {

struct Undeclared;  // registered somewhere, but its registration is not included here

struct Holder {
#if CASE == 1
  std::vector<bool> field;
#elif CASE == 2
  std::map<int, int> field;
#elif CASE == 3
  std::array<int, 3> field;
#elif CASE == 4
  std::shared_ptr<Undeclared> field;
#else
  std::map<int, int> field;
#endif
  ORLIN_REFLECT(Holder);
};

}  // namespace compilecheck

ORLIN_TYPE(compilecheck::Holder, engine::NoBase, "Test.CompileCheck.Holder")
void compilecheck::Holder::Reflect(engine::ClassBuilder<Holder>& b) {
#if CASE == 0
  b.NotSaved<&Holder::field>("field");
#else
  b.Field<&Holder::field>("field");
#endif
}
