#include "viewer/offscreen_context.h"

#include <GL/osmesa.h>

#include <stdexcept>

namespace viewer {

struct OffscreenContext::Impl {
  OSMesaContext context = nullptr;
  std::vector<std::uint8_t> buffer;
};

OffscreenContext::OffscreenContext(int width, int height)
    : m_impl(std::make_unique<Impl>()), m_width(width), m_height(height) {
  // RGBA, a 32-bit depth buffer as the window asks for, no stencil or accumulation.
  m_impl->context = OSMesaCreateContextExt(OSMESA_RGBA, 32, 0, 0, nullptr);
  if (!m_impl->context) throw std::runtime_error("cannot create an off-screen OpenGL context");
  m_impl->buffer.assign(std::size_t(width) * std::size_t(height) * 4, 0);
  if (!makeCurrent()) throw std::runtime_error("cannot use the off-screen OpenGL context");
  // When another GL library's entry points win the symbol lookup, every call would vanish
  // into a dispatcher with no context and the pictures would stay black.
  if (glGetString(GL_RENDERER) == nullptr)
    throw std::runtime_error("OpenGL calls do not reach the off-screen context: link OSMesa first");
}

OffscreenContext::~OffscreenContext() {
  if (!m_impl->context) return;
  // Unbind first: a context destroyed while current keeps its framebuffers alive.
  if (OSMesaGetCurrentContext() == m_impl->context) OSMesaMakeCurrent(nullptr, nullptr, 0, 0, 0);
  OSMesaDestroyContext(m_impl->context);
}

void OffscreenContext::resize(int width, int height) {
  m_width = width;
  m_height = height;
  m_impl->buffer.assign(std::size_t(width) * std::size_t(height) * 4, 0);
  makeCurrent();
}

bool OffscreenContext::makeCurrent() {
  return OSMesaMakeCurrent(m_impl->context, m_impl->buffer.data(), GL_UNSIGNED_BYTE, m_width,
                           m_height) == GL_TRUE;
}

std::vector<std::uint8_t> OffscreenContext::rgb() const {
  // The buffer is complete only once every queued call has run.
  glFinish();
  std::vector<std::uint8_t> out(std::size_t(m_width) * std::size_t(m_height) * 3);
  // OSMesa's rows run bottom-up by default.
  for (int y = 0; y < m_height; ++y)
    for (int x = 0; x < m_width; ++x)
      for (int c = 0; c < 3; ++c)
        out[(std::size_t(m_height - 1 - y) * std::size_t(m_width) + std::size_t(x)) * 3 +
            std::size_t(c)] =
            m_impl->buffer[(std::size_t(y) * std::size_t(m_width) + std::size_t(x)) * 4 +
                           std::size_t(c)];
  return out;
}

}  // namespace viewer
