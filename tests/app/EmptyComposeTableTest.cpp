// The empty compose table while SDL opens the display: only where the user
// named no compose file, and only for as long as the guard lives.
#include "app/EmptyComposeTable.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace {

constexpr const char* kVariable = "XCOMPOSEFILE";

std::optional<std::string> composeFile() {
  const char* value = std::getenv(kVariable);
  return value ? std::optional<std::string>(value) : std::nullopt;
}

// Puts the variable back as the test found it.
class ComposeFileVariable : public ::testing::Test {
 protected:
  void SetUp() override { saved_ = composeFile(); }
  void TearDown() override {
    if (saved_) {
      setenv(kVariable, saved_->c_str(), 1);
    } else {
      unsetenv(kVariable);
    }
  }

 private:
  std::optional<std::string> saved_;
};

TEST_F(ComposeFileVariable, AnUnsetComposeFileIsEmptyWhileTheGuardLivesAndUnsetAfter) {
  unsetenv(kVariable);
  {
    const app::EmptyComposeTable guard;
    EXPECT_TRUE(guard.active());
    EXPECT_EQ(composeFile(), "/dev/null");
  }
  EXPECT_EQ(composeFile(), std::nullopt);
}

TEST_F(ComposeFileVariable, TheUsersComposeFileIsLeftAlone) {
  for (const char* users : {"/home/someone/.XCompose", ""}) {
    setenv(kVariable, users, 1);
    {
      const app::EmptyComposeTable guard;
      EXPECT_FALSE(guard.active());
      EXPECT_EQ(composeFile(), users);
    }
    EXPECT_EQ(composeFile(), users);
  }
}

}  // namespace
