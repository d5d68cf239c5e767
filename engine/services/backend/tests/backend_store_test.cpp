#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/services/backend/tests/backend_fixture.h"

namespace engine::services::testing {
namespace {

TEST_F(BackendTest, TransactionsRollBackWholeAndNestedOnesAlone) {
  BackendStore& store = backend_->State();
  EXPECT_THROW(store.Transaction([&] {
    store.SetUserData("P", "outer", "1");
    throw std::runtime_error("stop");
  }),
               std::runtime_error);
  EXPECT_TRUE(store.UserData("P").empty());

  store.Transaction([&] {
    store.SetUserData("P", "kept", "1");
    try {
      store.Transaction([&] {
        store.SetUserData("P", "dropped", "1");
        throw std::runtime_error("inner");
      });
    } catch (const std::runtime_error&) {
    }
  });
  EXPECT_EQ(store.UserData("P"), (std::map<std::string, std::string>{{"kept", "1"}}));
}

}  // namespace
}  // namespace engine::services::testing
