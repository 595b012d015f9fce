// The file operations of vwUtilJava. As on the phone, the game may look at
// any path but changes files only in its own writable directory: relative
// paths are taken from there, and a path that leads out of it is refused.
#include "platform/host/HostActivity.h"

#include "platform/engine/FileUtils.h"
#include "platform/engine/JavaBridge.h"
#include "platform/engine/Log.h"
#include "platform/host/JavaArguments.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

namespace host {
namespace {

namespace fs = std::filesystem;
using engine::JavaValue;
using Arguments = std::vector<JavaValue>;

// Java method signatures: one string, or two, in and a boolean out.
constexpr const char* kOnePath = "(Ljava/lang/String;)Z";
constexpr const char* kTwoPaths = "(Ljava/lang/String;Ljava/lang/String;)Z";

// Only joins the paths: in /data, a.txt becomes /data/a.txt, and ../x becomes /data/../x with its
// dots left in. Code that changes files must go through insideDirectory() instead.
fs::path resolved(const std::string& directory, const std::string& path) {
  const fs::path given(path);
  return given.is_absolute() ? given : fs::path(directory) / given;
}

// The path, links followed, when it lies inside the directory; none otherwise.
std::optional<fs::path> insideDirectory(const std::string& directory, const std::string& path) {
  // An empty path would otherwise resolve to the directory itself.
  if (path.empty()) return std::nullopt;
  std::error_code error;
  // The root is made canonical like the target; if its own path held a link, the two would not
  // compare equal below.
  const fs::path root = fs::weakly_canonical(directory, error);
  if (error) return std::nullopt;
  // The weak form accepts a path whose last parts do not exist yet, as a new folder or the target
  // of a copy needs. It also resolves the dots, so ../x is judged by where it really leads.
  const fs::path target = fs::weakly_canonical(resolved(directory, path), error);
  if (error) return std::nullopt;
  const auto [rootEnd, targetAt] = std::mismatch(root.begin(), root.end(), target.begin(), target.end());
  if (rootEnd != root.end()) return std::nullopt;
  return target;
}

std::string lowered(std::string text) {
  // Taking each char as unsigned keeps bytes above 127 from reaching tolower as negative numbers,
  // which is undefined.
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

}  // namespace

void HostActivity::registerUtilJavaFiles() {
  auto& bridge = engine::JavaBridge::instance();
  // The bodies below capture this reference, which names the member of settings_ and not a local
  // copy. They are valid only while the activity lives; its destructor unregisters them.
  const std::string& folder = settings_.writableDirectory;

  bridge.registerStaticMethod(kUtilJava, "nativeCheckIfFileExistsAtPath", kOnePath,
                              [&folder](const Arguments& arguments) -> JavaValue {
                                const auto path = javaArgument<std::string>(arguments, 0);
                                std::error_code error;
                                // Looking is allowed anywhere, so insideDirectory() is not asked.
                                // The error_code overload gives false instead of throwing when the
                                // path cannot be examined.
                                return path && !path->empty() && fs::exists(resolved(folder, *path), error);
                              });
  bridge.registerStaticMethod(kUtilJava, "nativeCheckFileExtentionAtPath", kTwoPaths,
                              [](const Arguments& arguments) -> JavaValue {
                                const auto path = javaArgument<std::string>(arguments, 0);
                                const auto extension = javaArgument<std::string>(arguments, 1);
                                if (!path || !extension || extension->empty()) return false;
                                // The dot is optional and case is ignored: TXT and .txt both match
                                // notes.Txt. Only the last extension counts, so a.tar.gz matches
                                // gz but not tar.gz. The file need not exist.
                                const std::string wanted = extension->front() == '.' ? *extension : "." + *extension;
                                return lowered(fs::path(*path).extension().string()) == lowered(wanted);
                              });
  bridge.registerStaticMethod(kUtilJava, "nativeCreateDirectoryAtPath", kOnePath,
                              [&folder](const Arguments& arguments) -> JavaValue {
                                const auto path = javaArgument<std::string>(arguments, 0);
                                const auto target = path ? insideDirectory(folder, *path) : std::nullopt;
                                if (!target) {
                                  engine::log("host: no folder made outside %s", folder.c_str());
                                  return false;
                                }
                                std::error_code error;
                                fs::create_directories(*target, error);
                                // Asked separately because create_directories returns false for a
                                // folder that already exists, which counts as success here.
                                return fs::is_directory(*target, error);
                              });
  bridge.registerStaticMethod(kUtilJava, "nativeCopyToFile", kTwoPaths,
                              [&folder](const Arguments& arguments) -> JavaValue {
                                const auto from = javaArgument<std::string>(arguments, 0);
                                const auto to = javaArgument<std::string>(arguments, 1);
                                // Only the target is confined to the writable directory; the
                                // source may be any path that can be read.
                                const auto target = to ? insideDirectory(folder, *to) : std::nullopt;
                                if (!from || !target) {
                                  engine::log("host: no copy made outside %s", folder.c_str());
                                  return false;
                                }
                                auto& files = engine::FileUtils::instance();
                                const auto bytes = files.stringFromFile(resolved(folder, *from).string());
                                // The source is read whole into memory before the target is
                                // touched, so a failed read leaves an existing target as it was.
                                return bytes && files.writeFileAtomically(target->string(), *bytes);
                              });
  bridge.registerStaticMethod(kUtilJava, "nativeDeleteFile", kOnePath,
                              [&folder](const Arguments& arguments) -> JavaValue {
                                const auto path = javaArgument<std::string>(arguments, 0);
                                const auto target = path ? insideDirectory(folder, *path) : std::nullopt;
                                if (!target) {
                                  engine::log("host: no file deleted outside %s", folder.c_str());
                                  return false;
                                }
                                std::error_code error;
                                // The type is checked first because fs::remove also deletes empty
                                // folders, and insideDirectory() lets the writable directory
                                // itself through.
                                return fs::is_regular_file(*target, error) && fs::remove(*target, error);
                              });
}

}  // namespace host
