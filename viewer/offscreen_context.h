// An off-screen rendering context (OSMesa): pictures of the scene without a window, and
// the renderer's tests.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "viewer/gl_scene.h"

namespace viewer {

class OffscreenContext : public GlContext {
 public:
  // Throws std::runtime_error when no context can be made.
  OffscreenContext(int width, int height);
  ~OffscreenContext() override;

  bool makeCurrent() override;
  void doneCurrent() override {}
  void swapBuffers() override {}
  // A new picture size; the context keeps its state (lists, matrices, light).
  void resize(int width, int height);
  int width() const override { return m_width; }
  int height() const override { return m_height; }

  // The picture as 8-bit RGB rows, top row first.
  std::vector<std::uint8_t> rgb() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> m_impl;
  int m_width;
  int m_height;
};

}  // namespace viewer
