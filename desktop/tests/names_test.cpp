#include <gtest/gtest.h>

#include "app/names.h"

namespace veltra {
namespace {

TEST(ApplicationNames, TitleIdAndVersion) {
  EXPECT_EQ(window_title(), "VELTRA Electronics Engineering");
  EXPECT_EQ(app_id(), "veltra-electronics-engineering");
  EXPECT_EQ(APP_VERSION, "1.2.0");
  // An index without the shipped model leaves the product name alone.
  EXPECT_EQ(window_title(std::vector<IndexModel>{}), "VELTRA");
  IndexModel other;
  other.id = "chemistry";
  other.display = "Chemistry";
  EXPECT_EQ(window_title(std::vector<IndexModel>{other}), "VELTRA");
  other.id = "electronics_engineering";
  EXPECT_EQ(window_title(std::vector<IndexModel>{other}), "VELTRA Chemistry");
}

}  // namespace
}  // namespace veltra
