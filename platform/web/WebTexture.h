// A WebGL texture. Its pixels may arrive after it is made (an image the
// browser decodes); until then it draws nothing.
#pragma once

#include "platform/engine/Backend.h"

namespace web {

class WebTexture final : public engine::Texture {
 public:
  WebTexture(unsigned id, int width, int height) : id_(id), width_(width), height_(height) {}
  ~WebTexture() override;
  WebTexture(const WebTexture&) = delete;
  WebTexture& operator=(const WebTexture&) = delete;

  [[nodiscard]] int width() const override { return width_; }
  [[nodiscard]] int height() const override { return height_; }
  [[nodiscard]] unsigned id() const { return id_; }

 private:
  unsigned id_;
  int width_;
  int height_;
};

}  // namespace web
