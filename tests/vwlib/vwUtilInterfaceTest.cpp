// The host utility calls: each one reaches its static method with the right
// signature and arguments, releases the class reference, and falls back to
// its default when the host lacks the method or answers with another type.
#include "vwlib/vwUtilInterface.h"

#include <gtest/gtest.h>

#include <functional>

#include "platform/engine/JavaBridge.h"

namespace {

using engine::JavaBridge;
using engine::JavaValue;

// Plays the host by registering fake static methods with JavaBridge, then calls the static
// functions of vwUtilInterface and checks what comes back. The bridge is one instance shared by
// the whole process, so what a test registers has to be removed when it ends. Each fake notes its
// name and arguments in the fixture, where a test can see which method ran and with what. A held
// reference count of zero at the end shows that the class reference was released, also when the
// lookup failed.
constexpr const char* kClass = "com/velkor/vklib/vwUtilJava";

class HostUtilities : public ::testing::Test {
 protected:
  // The registered lambdas point to this fixture object, which is destroyed after the test. Left
  // in the bridge, they would write to freed memory and also answer calls meant to find no method.
  void TearDown() override { JavaBridge::instance().unregisterAll(); }

  // Registers a method answering `result` and recording its arguments.
  void answer(const char* method, const char* signature, JavaValue result) {
    // The signature is part of the lookup, so it must match what the wrapper asks for. The lambda
    // copies the result because it outlives this call.
    JavaBridge::instance().registerStaticMethod(kClass, method, signature,
                                                [this, method, result](const std::vector<JavaValue>& arguments) {
                                                  lastMethod_ = method;
                                                  lastArguments_ = arguments;
                                                  return result;
                                                });
  }

  // Holds the last call only and stays empty until a fake has run.
  std::string lastMethod_;
  std::vector<JavaValue> lastArguments_;
};

}  // namespace

TEST_F(HostUtilities, ValueQueriesReturnTheHostsAnswerAndReleaseTheClass) {
  // The C++ type of each answer has to match its signature: a float for F, a double for D, an
  // int32_t for I.
  answer("nativeGetScale", "()F", 2.5f);
  answer("nativeGetDpi", "()F", 440.0f);
  answer("nativeGetScreenDiagonalSize", "()F", 6.1f);
  answer("nativeGetSystemScaleFactor", "()D", 1.75);
  // A negative number shows that the answer is passed on with its sign and not clamped.
  answer("nativeGetFreeDiskspace", "(Z)I", int32_t{-7});
  answer("nativeGetDocsPath", "()Ljava/lang/String;", std::string("/data/docs"));
  answer("nativeGetBundlePath", "()Ljava/lang/String;", std::string("/bundle"));
  answer("nativeGetBundleAppName", "()Ljava/lang/String;", std::string("Pyramid"));
  answer("nativeGetBundleAppVersion", "()Ljava/lang/String;", std::string("1.2"));
  answer("nativeGetSystemLanguage", "()Ljava/lang/String;", std::string("pt"));
  // Only the first two numbers make up the size; the third is ignored.
  answer("nativeGetScreenSize", "()[F", std::vector<float>{1080.0f, 1920.0f, 3.0f});

  EXPECT_FLOAT_EQ(vwUtilInterface::vkGetScale(), 2.5f);
  EXPECT_FLOAT_EQ(vwUtilInterface::vkGetDpi(), 440.0f);
  EXPECT_FLOAT_EQ(vwUtilInterface::vkGetScreenDiagonalSize(), 6.1f);
  EXPECT_DOUBLE_EQ(vwUtilInterface::vkGetSystemScaleFactor(), 1.75);
  EXPECT_EQ(vwUtilInterface::getFreeDiskspace(true), -7);
  // Checked right away, since the next call overwrites the recorded arguments.
  ASSERT_EQ(lastArguments_.size(), 1u);
  EXPECT_EQ(lastArguments_[0], JavaValue{true});
  EXPECT_EQ(vwUtilInterface::vkGetDocsPath(), "/data/docs");
  EXPECT_EQ(vwUtilInterface::vkGetBundlePath(), "/bundle");
  EXPECT_EQ(vwUtilInterface::vkGetBundleAppName(), "Pyramid");
  EXPECT_EQ(vwUtilInterface::vkGetBundleAppVersion(), "1.2");
  EXPECT_EQ(vwUtilInterface::vkGetSystemLanguage(), "pt");
  EXPECT_EQ(vwUtilInterface::vkGetScreenSize(), engine::Size(1080.0f, 1920.0f));
  EXPECT_EQ(JavaBridge::instance().heldClassReferences(), 0);
}

TEST_F(HostUtilities, VoidCallsReachTheirMethods) {
  // A void method still has to return something to the bridge, so the fake gives a default
  // JavaValue.
  answer("nativeGetUrlTypesList", "()V", {});
  answer("nativeShowVersao", "()V", {});
  vwUtilInterface::vkGetUrlTypesList();
  EXPECT_EQ(lastMethod_, "nativeGetUrlTypesList");
  vwUtilInterface::vkShowVersao();
  EXPECT_EQ(lastMethod_, "nativeShowVersao");
  EXPECT_EQ(JavaBridge::instance().heldClassReferences(), 0);
}

TEST_F(HostUtilities, FileCallsPassTheirPathsAsStrings) {
  const struct {
    const char* method;
    const char* signature;
    // Wrapping each call hides its own argument list, so functions with one path and with two can
    // share the loop.
    std::function<bool()> call;
    std::vector<JavaValue> arguments;
  } cases[] = {
      {"nativeCheckIfFileExistsAtPath", "(Ljava/lang/String;)Z",
       [] { return vwUtilInterface::vkCheckIfFileExistsAtPath("/a"); }, {std::string("/a")}},
      {"nativeCheckFileExtentionAtPath", "(Ljava/lang/String;Ljava/lang/String;)Z",
       [] { return vwUtilInterface::vkCheckFileExtentionAtPath("/a.png", "png"); },
       {std::string("/a.png"), std::string("png")}},
      {"nativeCreateDirectoryAtPath", "(Ljava/lang/String;)Z",
       [] { return vwUtilInterface::vkCreateDirectoryAtPath("/d"); }, {std::string("/d")}},
      {"nativeCopyToFile", "(Ljava/lang/String;Ljava/lang/String;)Z",
       [] { return vwUtilInterface::vkCopyToFile("/from", "/to"); }, {std::string("/from"), std::string("/to")}},
      {"nativeDeleteFile", "(Ljava/lang/String;)Z", [] { return vwUtilInterface::vkDeleteFile("/x"); },
       {std::string("/x")}},
  };
  for (const auto& each : cases) {
    // Has to come before answer: each row names a different method, so none is registered yet and
    // the call gives its default, false.
    EXPECT_FALSE(each.call()) << each.method << " without a host";
    answer(each.method, each.signature, true);
    EXPECT_TRUE(each.call()) << each.method;
    // Comparing the whole vector also checks the order, such as source before target in the copy.
    EXPECT_EQ(lastArguments_, each.arguments) << each.method;
  }
  EXPECT_EQ(JavaBridge::instance().heldClassReferences(), 0);
}

TEST_F(HostUtilities, MissingMethodsGiveTheDefaults) {
  EXPECT_EQ(vwUtilInterface::vkGetScale(), 0.0f);
  EXPECT_EQ(vwUtilInterface::vkGetSystemScaleFactor(), 0.0);
  EXPECT_EQ(vwUtilInterface::getFreeDiskspace(false), 0);
  EXPECT_EQ(vwUtilInterface::vkGetDocsPath(), "");
  EXPECT_EQ(vwUtilInterface::vkGetScreenSize(), engine::Size(0.0f, 0.0f));
  // Has no result to check; it only has to return normally when the method is absent.
  vwUtilInterface::vkShowVersao();
  EXPECT_EQ(JavaBridge::instance().heldClassReferences(), 0);
}

TEST_F(HostUtilities, AnswersOfTheWrongShapeGiveTheDefaults) {
  answer("nativeGetDocsPath", "()Ljava/lang/String;", int32_t{4});
  // The literal 3.0 is a double. It is not narrowed to the float that F asks for, so the result is
  // 0 and not 3.
  answer("nativeGetScale", "()F", 3.0);
  // One number is too few for a width and a height, so the whole size falls back to 0 x 0 and the
  // 1080 is not used.
  answer("nativeGetScreenSize", "()[F", std::vector<float>{1080.0f});
  answer("nativeGetFreeDiskspace", "(Z)I", std::string("lots"));
  EXPECT_EQ(vwUtilInterface::vkGetDocsPath(), "");
  EXPECT_EQ(vwUtilInterface::vkGetScale(), 0.0f);
  EXPECT_EQ(vwUtilInterface::vkGetScreenSize(), engine::Size(0.0f, 0.0f));
  EXPECT_EQ(vwUtilInterface::getFreeDiskspace(true), 0);
  EXPECT_EQ(JavaBridge::instance().heldClassReferences(), 0);
}

TEST_F(HostUtilities, MethodWithAnotherSignatureIsNotCalled) {
  answer("nativeGetDocsPath", "()V", std::string("/wrong"));
  EXPECT_EQ(vwUtilInterface::vkGetDocsPath(), "");
  // Still empty, so the fake never ran: the empty path comes from the failed lookup, not from a
  // rejected answer.
  EXPECT_EQ(lastMethod_, "");
}
