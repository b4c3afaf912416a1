#include <gtest/gtest.h>

#include "data/data.h"

namespace veltra {
namespace {

TEST(ModelIndex, ShippedRowHasElevenTopicsAndNinetyTwoCapabilities) {
  const IndexModel* m = find_index_model("electronics_engineering");
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->topics.size(), 11u);
  EXPECT_EQ(capability_count(*m), 92u);
}

}  // namespace
}  // namespace veltra
