/*
 * Implements the recording doubles and installs them on a director for one test. Drawing appends
 * copies to a per-frame list, text gets a size computed from its character count, and waiting for
 * input takes the next scripted entry without sleeping. The test keeps access to the same objects
 * the director uses, so it can queue input beforehand and inspect the records afterwards.
 */
#include "tests/support/RecordingBackend.h"

#include "platform/engine/AutoreleasePool.h"
#include "platform/engine/Director.h"
#include "platform/engine/Utf8.h"

#include <cmath>

namespace testsupport {

std::vector<engine::Vertex> DrawCall::triangleVertices() const {
  // An empty index list means the vertices are already in triangle order. Otherwise a vertex
  // shared by two triangles appears once for each use, and an index out of range throws.
  if (indices.empty()) return vertices;
  std::vector<engine::Vertex> ordered;
  for (const int index : indices) ordered.push_back(vertices.at(static_cast<std::size_t>(index)));
  return ordered;
}

std::shared_ptr<engine::Texture> RecordingRenderBackend::loadTexture(const std::string& fullPath) {
  return loader_.loadTexture(fullPath);
}

std::shared_ptr<engine::Texture> RecordingRenderBackend::createTexture(const engine::Image& image) {
  ++texturesCreated;
  lastImage = image;
  return std::make_shared<RecordingTexture>(image.width, image.height);
}

void RecordingRenderBackend::beginFrame(engine::Color4B clearColor) {
  ++framesBegun;
  lastClearColor = clearColor;
  // Clearing here and not in endFrame() leaves a finished frame's calls readable until the next
  // one begins.
  calls.clear();
}

void RecordingRenderBackend::drawTriangles(const engine::Texture* texture, std::span<const engine::Vertex> vertices,
                                           std::span<const int> indices, engine::BlendMode blend) {
  // The spans only view the caller's memory, so their contents are copied. The texture stays a
  // plain pointer and must not be dereferenced once its owner is gone.
  calls.push_back(DrawCall{texture, {vertices.begin(), vertices.end()}, {indices.begin(), indices.end()}, blend});
}

std::optional<engine::Size> RecordingFontBackend::measureLine(const std::string& fontPath, float size,
                                                              const std::string& utf8) {
  if (fontPath.find("missing") != std::string::npos) return std::nullopt;
  ++measured;
  // Counts decoded characters and not bytes, so an accented letter is as wide as a plain one.
  const auto characters = static_cast<float>(engine::decodeUtf8(utf8).size());
  return engine::Size(characters * size * 0.5f, size);
}

std::optional<float> RecordingFontBackend::lineHeight(const std::string& fontPath, float size) {
  if (fontPath.find("missing") != std::string::npos) return std::nullopt;
  return size;
}

std::shared_ptr<const engine::Image> RecordingFontBackend::renderLine(const std::string& fontPath, float size,
                                                                     const std::string& utf8) {
  // Recorded before the font is checked, so a text in a missing font is listed too; its result is
  // an empty image, not null.
  rendered.push_back(utf8);
  const std::optional<engine::Size> measuredSize = measureLine(fontPath, size, utf8);
  --measured;  // not a measurement of the label's
  auto image = std::make_shared<engine::Image>();
  if (!measuredSize) return image;
  // Rounds up to whole pixels: three characters at size 15 measure 22.5 by 15 and give an image 23
  // wide, plus the overhang.
  image->width = static_cast<int>(std::ceil(measuredSize->width)) + renderOverhang;
  image->height = static_cast<int>(std::ceil(measuredSize->height));
  image->rgba.assign(static_cast<std::size_t>(image->width) * image->height * 4, 255);
  return image;
}

std::optional<engine::InputEvent> ScriptedEventSource::waitEvent(double timeoutSeconds) {
  timeouts.push_back(timeoutSeconds);
  if (script.empty()) return engine::InputEvent{engine::InputEvent::Type::Quit};
  // An entry may itself hold no event; it is returned as a timeout, unlike an exhausted script,
  // which quits.
  std::optional<engine::InputEvent> event = script.front();
  script.pop_front();
  return event;
}

ScopedDirector::ScopedDirector(engine::Size drawable)
    : director_(&engine::Director::createInstance()),
      render_(std::make_shared<RecordingRenderBackend>(drawable)),
      fonts_(std::make_shared<RecordingFontBackend>()),
      events_(std::make_shared<ScriptedEventSource>()) {
  director_->setBackend(engine::Backend{render_, fonts_, nullptr, events_});
}

ScopedDirector::~ScopedDirector() {
  engine::Director::destroyInstance();
  // Runs after the director is gone, so objects still waiting in the shared pool are released
  // before the next test.
  engine::AutoreleasePool::instance().drain();
}

}  // namespace testsupport
