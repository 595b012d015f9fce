/*
 * Exercises the table that stands in for static Java methods: a body is registered under class
 * path, name and signature, looked up under the same three, called through the info found, and its
 * class reference released afterwards. The tests share one bridge instance, so registrations and
 * held references outlive a test unless they are taken back.
 */
#include "platform/engine/JavaBridge.h"

#include "tests/support/EngineLogCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using engine::JavaBridge;
using engine::JavaValue;

constexpr const char* kActivity = "com/velkor/vklib/LibActivity";
constexpr const char* kUtil = "com/velkor/vklib/vwUtilJava";

class JavaBridgeTest : public ::testing::Test {
 protected:
  // The bodies registered below capture locals of their tests by reference, so they must be gone
  // from the shared bridge before another test could call them.
  ~JavaBridgeTest() override { bridge_.unregisterAll(); }
  JavaBridge& bridge_ = JavaBridge::instance();
};

TEST_F(JavaBridgeTest, ARegisteredMethodIsFoundByClassNameAndSignatureAndCalled) {
  std::vector<JavaValue> received;
  bridge_.registerStaticMethod(kActivity, "SetRecord", "(IJ)V", [&](const std::vector<JavaValue>& arguments) {
    received = arguments;
    return JavaValue{};
  });
  bridge_.registerStaticMethod(kUtil, "nativeGetDocsPath", "()Ljava/lang/String;",
                               [](const std::vector<JavaValue>&) { return JavaValue{std::string("/data/docs")}; });

  auto record = bridge_.findStaticMethod(kActivity, "SetRecord", "(IJ)V");
  ASSERT_TRUE(record.has_value());
  EXPECT_TRUE(std::holds_alternative<std::monostate>(bridge_.callStatic(*record, {int32_t{3}, int64_t{1500}})));
  EXPECT_EQ(received, (std::vector<JavaValue>{int32_t{3}, int64_t{1500}}));

  auto docs = bridge_.findStaticMethod(kUtil, "nativeGetDocsPath", "()Ljava/lang/String;");
  ASSERT_TRUE(docs.has_value());
  EXPECT_EQ(bridge_.callStatic(*docs), JavaValue{std::string("/data/docs")});

  // Other tests compare heldClassReferences() with fixed numbers on the same instance, so a
  // reference left held here could show up there.
  bridge_.releaseClassReference(*record);
  bridge_.releaseClassReference(*docs);
}

TEST_F(JavaBridgeTest, AFailedLookupIsLoggedAndGivesNothing) {
  bridge_.registerStaticMethod(kActivity, "onHelp", "()V", [](const std::vector<JavaValue>&) { return JavaValue{}; });
  // Registering a null body is accepted; it is the lookup that treats the method as absent.
  bridge_.registerStaticMethod(kActivity, "onGames", "()V", nullptr);
  const struct {
    const char* classPath;
    const char* method;
    const char* signature;
  } misses[] = {
      {kActivity, "onHelp", "(I)V"},        // another signature
      {kUtil, "onHelp", "()V"},             // another class
      {kActivity, "onhelp", "()V"},         // names are exact
      {kActivity, "onGames", "()V"},        // registered without a body
      {kActivity, "nativeFinish", "()V"},   // never registered
  };
  for (const auto& miss : misses) {
    SCOPED_TRACE(std::string(miss.classPath) + "." + miss.method + miss.signature);
    // A new capture for each miss, so that the single line expected belongs to this lookup alone.
    testsupport::EngineLogCapture log;
    EXPECT_FALSE(bridge_.findStaticMethod(miss.classPath, miss.method, miss.signature).has_value());
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.count(std::string(miss.classPath) + "." + miss.method + miss.signature), 1);
  }
  testsupport::EngineLogCapture log;
  // A null in any of the three places is a failed lookup too, with one log line each, hence three.
  EXPECT_FALSE(bridge_.findStaticMethod(nullptr, "onHelp", "()V").has_value());
  EXPECT_FALSE(bridge_.findStaticMethod(kActivity, nullptr, "()V").has_value());
  EXPECT_FALSE(bridge_.findStaticMethod(kActivity, "onHelp", nullptr).has_value());
  EXPECT_EQ(log.lines().size(), 3u);
  // Neither the five misses nor the three null lookups may take a reference, since the caller gets
  // nothing to release.
  EXPECT_EQ(bridge_.heldClassReferences(), 0);
}

TEST_F(JavaBridgeTest, EveryLookupHoldsAClassReferenceUntilReleasedOnce) {
  bridge_.registerStaticMethod(kActivity, "onHelp", "()V", [](const std::vector<JavaValue>&) { return JavaValue{}; });
  auto first = bridge_.findStaticMethod(kActivity, "onHelp", "()V");
  auto second = bridge_.findStaticMethod(kActivity, "onHelp", "()V");
  ASSERT_TRUE(first && second);
  EXPECT_EQ(bridge_.heldClassReferences(), 2);
  bridge_.releaseClassReference(*first);
  // Releasing the same info again does nothing: the count goes from 2 to 1 and stays there, so the
  // reference held by second survives.
  bridge_.releaseClassReference(*first);
  EXPECT_EQ(bridge_.heldClassReferences(), 1);
  bridge_.releaseClassReference(*second);
  EXPECT_EQ(bridge_.heldClassReferences(), 0);
}

TEST_F(JavaBridgeTest, ANewRegistrationReplacesTheOldAndUnregisteringEndsLookups) {
  int calls = 0;
  bridge_.registerStaticMethod(kActivity, "isRecordEnabled", "()Z",
                               [](const std::vector<JavaValue>&) { return JavaValue{false}; });
  bridge_.registerStaticMethod(kActivity, "isRecordEnabled", "()Z", [&](const std::vector<JavaValue>&) {
    ++calls;
    return JavaValue{true};
  });
  auto method = bridge_.findStaticMethod(kActivity, "isRecordEnabled", "()Z");
  ASSERT_TRUE(method.has_value());
  // Both bodies were registered under the same key; true, and a count of one, show that the later
  // one ran and the earlier is gone.
  EXPECT_EQ(bridge_.callStatic(*method), JavaValue{true});
  EXPECT_EQ(calls, 1);
  bridge_.releaseClassReference(*method);

  bridge_.unregisterAll();
  testsupport::EngineLogCapture log;
  EXPECT_FALSE(bridge_.findStaticMethod(kActivity, "isRecordEnabled", "()Z").has_value());
  // An info that no lookup filled in can still be passed to callStatic, which answers with the
  // empty value.
  EXPECT_TRUE(std::holds_alternative<std::monostate>(bridge_.callStatic(engine::JavaMethodInfo{})));
}

}  // namespace
