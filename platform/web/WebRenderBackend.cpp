/*
 * Draws batches of coloured, textured triangles with one shader program and two streaming buffers,
 * all made once when the backend is created. A frame runs from beginFrame or beginPartialFrame,
 * through clips and triangle batches, to endFrame. frameSize_ holds the size while a frame is
 * open, and endFrame moves it to keptSize_, which decides whether the next frame may redraw only
 * damaged parts. Textures loaded from files are given storage at once and filled later by a
 * browser decode that runs between frames.
 */
#include "platform/web/WebRenderBackend.h"

#include "platform/engine/FileUtils.h"
#include "platform/engine/Log.h"
#include "platform/web/PngHeader.h"
#include "platform/web/WebTexture.h"

#include <GLES2/gl2.h>
#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cstddef>
#include <cstdio>

namespace web {
namespace {

// Positions arrive in drawable pixels with y pointing down, and the shader maps them to GL's -1 to
// 1 with y up. On an 800 by 600 drawable, (0, 0) becomes (-1, 1) and (800, 600) becomes (1, -1).
constexpr const char* kVertexShader = R"(
attribute vec2 position;
attribute vec2 texCoord;
attribute vec4 color;
uniform vec2 drawable;
varying vec2 vTexCoord;
varying vec4 vColor;
void main() {
  gl_Position = vec4(position.x / drawable.x * 2.0 - 1.0, 1.0 - position.y / drawable.y * 2.0, 0.0, 1.0);
  vTexCoord = texCoord;
  vColor = color;
})";

// The texel is multiplied by the vertex colour, so a white texel leaves the colour as it is; that
// is how shapes without a texture share this program.
constexpr const char* kFragmentShader = R"(
precision mediump float;
uniform sampler2D image;
varying vec2 vTexCoord;
varying vec4 vColor;
void main() { gl_FragColor = texture2D(image, vTexCoord) * vColor; })";

enum Attribute : GLuint { kPosition = 0, kTexCoord = 1, kColor = 2 };

// A failed compile is logged but the shader is still returned; setUp notices the failure when the
// program does not link.
GLuint compile(GLenum type, const char* source) {
  const GLuint shader = glCreateShader(type);
  glShaderSource(shader, 1, &source, nullptr);
  glCompileShader(shader);
  GLint ok = GL_FALSE;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (ok != GL_TRUE) {
    char text[512] = {};
    glGetShaderInfoLog(shader, sizeof text - 1, nullptr, text);
    engine::log("web: shader does not compile: %s", text);
  }
  return shader;
}

void setClearColour(engine::Color4B colour) {
  glClearColor(colour.r / 255.0f, colour.g / 255.0f, colour.b / 255.0f, 1.0f);
}

// WebGL 1 samples textures whose sides are not powers of two only with clamped edges and no
// mipmaps, so both settings are needed for images of arbitrary size.
void setSampling() {
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

// With null pixels this only reserves storage, which WebGL fills with zeros: the texture draws as
// transparent until its image arrives. The new texture stays bound.
GLuint makeTexture(int width, int height, const uint8_t* rgba) {
  GLuint id = 0;
  glGenTextures(1, &id);
  glBindTexture(GL_TEXTURE_2D, id);
  setSampling();
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
  return id;
}

// The first bytes of a file: enough for a PNG header.
std::vector<uint8_t> fileStart(const std::string& path, size_t count) {
  std::vector<uint8_t> bytes(count);
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) return {};
  // A file shorter than count leaves a shorter vector, so the reader of the header sees only bytes
  // that were really read.
  bytes.resize(std::fread(bytes.data(), 1, count, file));
  std::fclose(file);
  return bytes;
}

}  // namespace

// The browser decodes the file and uploads it into the texture once done: an
// image the page fetches when it is first loaded (its header alone is in the
// file system until then), or a file whole in the file system. The page's
// script counts the decodes still running and wakes the frame loop after each.
EM_JS(void, pyramidDecodeInto, (unsigned texture, const char* path), {
  const name = UTF8ToString(path);
  const done = Module.pyramidImageDecoded || function() {};
  Module.pyramidImagesPending = (Module.pyramidImagesPending || 0) + 1;
  const fetched = Module.pyramidImageBytes ? Module.pyramidImageBytes(name) : null;
  Promise.resolve(fetched)
      .then(function(bytes) {
        // Without fetched bytes the file system's copy is used; if reading it throws, the promise
        // chain goes to the catch below.
        const data = bytes || FS.readFile(name);
        const webp = data.length > 12 && data[0] === 0x52 && data[1] === 0x49 && data[8] === 0x57 && data[9] === 0x45;
        // Straight alpha must survive the decode, because the blend functions multiply by source
        // alpha themselves; premultiplied pixels would be darkened twice at soft edges.
        return createImageBitmap(new Blob([data], {type: webp ? 'image/webp' : 'image/png'}),
                                 {premultiplyAlpha: 'none', colorSpaceConversion: 'none'});
      })
      .then(function(bitmap) {
        // The texture may have been deleted while the decode ran. Its table entry is then empty
        // and the bitmap is dropped.
        const target = GL.textures[texture];
        if (target) {
          GLctx.bindTexture(GLctx.TEXTURE_2D, target);
          GLctx.pixelStorei(GLctx.UNPACK_PREMULTIPLY_ALPHA_WEBGL, false);
          GLctx.texImage2D(GLctx.TEXTURE_2D, 0, GLctx.RGBA, GLctx.RGBA, GLctx.UNSIGNED_BYTE, bitmap);
        }
        if (bitmap.close) bitmap.close();
      })
      .catch(function(error) { console.warn('pyramid: cannot show ' + name + ': ' + error); })
      .finally(function() {
        // This runs after a failure too, so the pending count always comes back down and the page
        // is still told.
        Module.pyramidImagesPending--;
        done();
      });
});

WebTexture::~WebTexture() {
  const GLuint id = id_;
  glDeleteTextures(1, &id);
}

// The limit can only lower what the context reports: 8192 with a limit of 2048 gives 2048, while
// 1024 stays 1024. If setUp fails, the half-built backend is destroyed on return.
std::shared_ptr<WebRenderBackend> WebRenderBackend::create(const std::string& canvasSelector, int textureLimit) {
  std::shared_ptr<WebRenderBackend> backend(new WebRenderBackend());
  if (!backend->setUp(canvasSelector)) return nullptr;
  backend->maxTextureSize_ = std::min(backend->maxTextureSize_, textureLimit);
  return backend;
}

bool WebRenderBackend::setUp(const std::string& canvasSelector) {
  EmscriptenWebGLContextAttributes attributes;
  emscripten_webgl_init_context_attributes(&attributes);
  attributes.alpha = EM_FALSE;
  attributes.depth = EM_FALSE;
  attributes.stencil = EM_FALSE;
  attributes.antialias = EM_FALSE;
  // Partial frames draw over the previous picture, and readPixels may be called after a frame was
  // shown; both need the buffer to outlive compositing.
  attributes.preserveDrawingBuffer = EM_TRUE;
  attributes.majorVersion = 1;
  attributes.minorVersion = 0;
  context_ = emscripten_webgl_create_context(canvasSelector.c_str(), &attributes);
  if (context_ <= 0 || emscripten_webgl_make_context_current(context_) != EMSCRIPTEN_RESULT_SUCCESS) {
    engine::log("web: no WebGL context on %s", canvasSelector.c_str());
    return false;
  }
  program_ = glCreateProgram();
  glAttachShader(program_, compile(GL_VERTEX_SHADER, kVertexShader));
  glAttachShader(program_, compile(GL_FRAGMENT_SHADER, kFragmentShader));
  // Attribute locations take effect only at link time, so these calls must come before
  // glLinkProgram. drawTriangles relies on the same numbers.
  glBindAttribLocation(program_, kPosition, "position");
  glBindAttribLocation(program_, kTexCoord, "texCoord");
  glBindAttribLocation(program_, kColor, "color");
  glLinkProgram(program_);
  GLint linked = GL_FALSE;
  glGetProgramiv(program_, GL_LINK_STATUS, &linked);
  if (linked != GL_TRUE) {
    engine::log("web: the drawing program does not link");
    return false;
  }
  glUseProgram(program_);
  sizeUniform_ = glGetUniformLocation(program_, "drawable");
  // Sampler unit 0 matches the GL_TEXTURE0 that drawTriangles activates.
  glUniform1i(glGetUniformLocation(program_, "image"), 0);
  glGenBuffers(1, &vertexBuffer_);
  glGenBuffers(1, &indexBuffer_);
  glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
  glEnableVertexAttribArray(kPosition);
  glEnableVertexAttribArray(kTexCoord);
  glEnableVertexAttribArray(kColor);
  const uint8_t white[4] = {255, 255, 255, 255};
  whiteTexture_ = makeTexture(1, 1, white);
  GLint maxSize = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
  // The member's default stays if the query yields nothing.
  if (maxSize > 0) maxTextureSize_ = maxSize;
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  return true;
}

WebRenderBackend::~WebRenderBackend() {
  if (context_ > 0) emscripten_webgl_destroy_context(context_);
}

std::shared_ptr<engine::Texture> WebRenderBackend::loadTexture(const std::string& fullPath) {
  const std::vector<uint8_t> header = fileStart(fullPath, 32);
  const std::optional<PixelCount> size = pngSize(header, maxTextureSize_);
  if (!size) return nullptr;
  // Size and id are final from here on, so the caller can lay out and draw before the pixels
  // exist.
  const GLuint id = makeTexture(size->width, size->height, nullptr);
  pyramidDecodeInto(id, fullPath.c_str());
  return std::make_shared<WebTexture>(id, size->width, size->height);
}

std::shared_ptr<engine::Texture> WebRenderBackend::createTexture(const engine::Image& image) {
  // GL reads width * height * 4 bytes from the pointer without knowing the vector's length, so a
  // short buffer is refused first.
  if (image.width <= 0 || image.height <= 0 || image.width > maxTextureSize_ || image.height > maxTextureSize_ ||
      image.rgba.size() < static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 4) {
    return nullptr;
  }
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  const GLuint id = makeTexture(image.width, image.height, image.rgba.data());
  return std::make_shared<WebTexture>(id, image.width, image.height);
}

engine::Size WebRenderBackend::drawableSize() const {
  int width = 0;
  int height = 0;
  emscripten_webgl_get_drawing_buffer_size(context_, &width, &height);
  return engine::Size(static_cast<float>(width), static_cast<float>(height));
}

// Both kinds of frame start here. The scissor is switched off because glClear obeys it, and a clip
// left from the last frame would confine the clear. Forgetting the blend mode makes the first
// batch set it again.
void WebRenderBackend::startFrame(engine::Size size) {
  frameSize_ = size;
  glViewport(0, 0, static_cast<GLsizei>(size.width), static_cast<GLsizei>(size.height));
  glUniform2f(sizeUniform_, size.width, size.height);
  glDisable(GL_SCISSOR_TEST);
  blend_.reset();
}

void WebRenderBackend::beginFrame(engine::Color4B clearColor) {
  startFrame(drawableSize());
  ++wholeFrames_;
  setClearColour(clearColor);
  glClear(GL_COLOR_BUFFER_BIT);
}

// False before the first finished frame, after loseContents, and when the drawable's size has
// changed since the last frame.
bool WebRenderBackend::keepsContents() const { return keptSize_ && *keptSize_ == drawableSize(); }

void WebRenderBackend::beginPartialFrame(engine::Color4B clearColor, std::span<const engine::Rect> damage) {
  if (!keepsContents()) {
    beginFrame(clearColor);
    return;
  }
  startFrame(*keptSize_);
  setClearColour(clearColor);
  // Each clear is confined to its rectangle by the scissor, so the rest of the old picture stays.
  // Clipping is off again afterwards; keeping later drawing within the damage is up to the
  // caller's own setClip calls.
  for (const engine::Rect& rect : damage) {
    setClip(rect);
    glClear(GL_COLOR_BUFFER_BIT);
  }
  glDisable(GL_SCISSOR_TEST);
}

// blend_ mirrors GL's state to skip repeated calls, so blending must not be changed elsewhere
// without resetting it.
void WebRenderBackend::applyBlend(engine::BlendMode blend) {
  if (blend_ == blend) return;
  blend_ = blend;
  switch (blend) {
    case engine::BlendMode::Alpha:
      glEnable(GL_BLEND);
      // Colour is weighted by source alpha, but alpha itself is added at full weight: 0.5 over 0.5
      // gives 0.75, where the colour factors would give 0.5.
      glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
      break;
    case engine::BlendMode::Additive:
      glEnable(GL_BLEND);
      // Adds light to the colour and leaves the destination's alpha untouched.
      glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
      break;
    case engine::BlendMode::None: glDisable(GL_BLEND); break;
  }
}

void WebRenderBackend::drawTriangles(const engine::Texture* texture, std::span<const engine::Vertex> vertices,
                                     std::span<const int> indices, engine::BlendMode blend) {
  if (vertices.empty()) return;
  const auto* webTexture = dynamic_cast<const WebTexture*>(texture);
  glActiveTexture(GL_TEXTURE0);
  // A null texture, or one that is not a WebTexture, draws with the white pixel. Binding on every
  // call also undoes the binding a finished decode leaves behind.
  glBindTexture(GL_TEXTURE_2D, webTexture ? webTexture->id() : whiteTexture_);
  applyBlend(blend);
  glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size_bytes()), vertices.data(), GL_STREAM_DRAW);
  constexpr GLsizei stride = sizeof(engine::Vertex);
  glVertexAttribPointer(kPosition, 2, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<const void*>(offsetof(engine::Vertex, x)));
  glVertexAttribPointer(kTexCoord, 2, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<const void*>(offsetof(engine::Vertex, u)));
  // Normalising turns colour bytes 0 to 255 into 0.0 to 1.0 for the shader.
  glVertexAttribPointer(kColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                        reinterpret_cast<const void*>(offsetof(engine::Vertex, color)));
  if (indices.empty()) {
    // The integer division drops an incomplete last triangle: 8 vertices draw 6.
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices.size() / 3 * 3));
    return;
  }
  // WebGL 1 draws 16-bit indices; an index out of range drops the call.
  indices16_.clear();
  indices16_.reserve(indices.size());
  for (const int index : indices) {
    // Indices are checked while being narrowed, before the draw, so one bad index means no
    // triangle of the batch appears.
    if (index < 0 || static_cast<size_t>(index) >= vertices.size() || index > 0xffff) return;
    indices16_.push_back(static_cast<uint16_t>(index));
  }
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices16_.size() * sizeof(uint16_t)),
               indices16_.data(), GL_STREAM_DRAW);
  glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(indices16_.size() / 3 * 3), GL_UNSIGNED_SHORT, nullptr);
}

void WebRenderBackend::setClip(std::optional<engine::Rect> clip) {
  if (!clip) {
    glDisable(GL_SCISSOR_TEST);
    return;
  }
  // Within a frame the flip uses the size the frame began with, the same one as the viewport;
  // outside a frame the current drawable size stands in. At height 600, a clip at y 100 and 50
  // high gets bottom 450.
  const engine::Size size = frameSize_.value_or(drawableSize());
  glEnable(GL_SCISSOR_TEST);
  // GL counts rows from the bottom.
  const float bottom = size.height - (clip->origin.y + clip->size.height);
  glScissor(static_cast<GLint>(clip->origin.x), static_cast<GLint>(bottom), static_cast<GLsizei>(clip->size.width),
            static_cast<GLsizei>(clip->size.height));
}

void WebRenderBackend::endFrame() {
  glFlush();
  // The finished size becomes the promise that the canvas holds a whole picture. A loseContents
  // call made during a frame would be overwritten here, so it belongs between frames.
  keptSize_ = frameSize_;
  frameSize_.reset();
}

engine::Image WebRenderBackend::readPixels() {
  const engine::Size size = drawableSize();
  engine::Image image;
  image.width = static_cast<int>(size.width);
  image.height = static_cast<int>(size.height);
  image.rgba.resize(static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, image.width, image.height, GL_RGBA, GL_UNSIGNED_BYTE, image.rgba.data());
  // Rows come bottom first.
  const size_t row = static_cast<size_t>(image.width) * 4;
  // Swapping stops at the middle, since going on would undo the flip. With 5 rows, 0 trades with 4
  // and 1 with 3, and row 2 stays.
  for (int y = 0; y < image.height / 2; ++y) {
    std::swap_ranges(image.rgba.begin() + static_cast<std::ptrdiff_t>(y * row),
                     image.rgba.begin() + static_cast<std::ptrdiff_t>((y + 1) * row),
                     image.rgba.begin() + static_cast<std::ptrdiff_t>((image.height - 1 - y) * row));
  }
  return image;
}

}  // namespace web
