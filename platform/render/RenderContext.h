// What every part of the client's drawing shares while its GL context lives: the texture cache
// and the frame's counters (draw calls and triangles, shown by the debug view and printed by the
// benchmarks), and where a frame is drawn to.
#pragma once

#include <cstdint>

#include "platform/render/Gl.h"
#include "platform/render/Textures.h"

namespace ph {

// A framebuffer to draw into: 0 is the window's; pixels.
struct FrameTarget {
    GLuint framebuffer = 0;
    int width = 0;
    int height = 0;
};

struct RenderStats {
    int drawCalls = 0;
    int64_t triangles = 0;
};

class RenderContext {
public:
    TextureCache& textures() { return m_textures; }
    RenderStats& stats() { return m_stats; }
    // Every draw call goes through here so the counters are right.
    void drawElements(GLenum mode, GLsizei count, GLenum type, const void* offset, GLsizei instances = 1) {
        if (instances == 1) glDrawElements(mode, count, type, offset);
        else glDrawElementsInstanced(mode, count, type, offset, instances);
        tally(mode, count, instances);
    }
    void drawArrays(GLenum mode, GLint first, GLsizei count, GLsizei instances = 1) {
        if (instances == 1) glDrawArrays(mode, first, count);
        else glDrawArraysInstanced(mode, first, count, instances);
        tally(mode, count, instances);
    }

private:
    void tally(GLenum mode, GLsizei vertices, GLsizei instances) {
        m_stats.drawCalls++;
        if (mode == GL_TRIANGLES) m_stats.triangles += int64_t(vertices / 3) * instances;
    }
    TextureCache m_textures;
    RenderStats m_stats;
};

}  // namespace ph
