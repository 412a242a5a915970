// The renderer's one door to OpenGL ES 3.0 (GLSL ES 3.00): the core header and nothing outside
// it, so the same code builds for WebGL 2. No loader library: the functions come straight from
// the GLES library of the context SDL made.
//
// Small helpers shared by the 3D scene, the canvases and the tests: shader programs that say
// clearly which shader failed and why, owning handles for buffers and textures, and reading
// pixels back.
#pragma once

#include <GLES3/gl3.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace ph::gl {

// An owning GL name (buffer, texture, vertex array, framebuffer, program); moves, never copies.
template <void (*Delete)(GLuint)> class Handle {
public:
    Handle() = default;
    explicit Handle(GLuint id) : m_id(id) {}
    ~Handle() { reset(); }
    Handle(Handle&& o) noexcept : m_id(std::exchange(o.m_id, 0)) {}
    Handle& operator=(Handle&& o) noexcept {
        if (this != &o) {
            reset();
            m_id = std::exchange(o.m_id, 0);
        }
        return *this;
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    GLuint id() const { return m_id; }
    explicit operator bool() const { return m_id != 0; }
    void reset() {
        if (m_id) Delete(m_id);
        m_id = 0;
    }
    GLuint release() { return std::exchange(m_id, 0); }

private:
    GLuint m_id = 0;
};

void deleteBuffer(GLuint id);
void deleteTexture(GLuint id);
void deleteVertexArray(GLuint id);
void deleteFramebuffer(GLuint id);
void deleteRenderbuffer(GLuint id);
void deleteProgram(GLuint id);

using Buffer = Handle<deleteBuffer>;
using Texture = Handle<deleteTexture>;
using VertexArray = Handle<deleteVertexArray>;
using Framebuffer = Handle<deleteFramebuffer>;
using Renderbuffer = Handle<deleteRenderbuffer>;

Buffer makeBuffer();
Texture makeTexture();
VertexArray makeVertexArray();
Framebuffer makeFramebuffer();
Renderbuffer makeRenderbuffer();

// A linked shader program with its uniform locations looked up once.
class Program {
public:
    Program() = default;
    // Compiles both stages (each source without its "#version" line: it is added here) and
    // links them. On failure the program is empty and `error` reads
    // "shader <name> (vertex): <driver log>" or "... (link): ...".
    static Program build(const std::string& name, const std::string& vertexSource,
                         const std::string& fragmentSource, std::string& error);

    GLuint id() const { return m_program.id(); }
    explicit operator bool() const { return bool(m_program); }
    void use() const { glUseProgram(m_program.id()); }
    // -1 when the program has no such active uniform (the driver removed it or it is misspelt).
    // Looked up once per name: pass string literals, the cache keys on their address.
    GLint uniform(const char* name) const;
    // Binds a sampler uniform to a texture unit.
    void sampler(const char* name, int unit) const;

private:
    Handle<deleteProgram> m_program;
    mutable std::vector<std::pair<const char*, GLint>> m_uniforms;
};

// The last GL error as text ("GL_INVALID_ENUM"), "" when there is none; clears the error flags.
std::string takeError();

// Reads a rectangle of the current read framebuffer as RGBA bytes, rows from the top of the
// rectangle down (the order image files use; GL counts rows from the bottom).
std::vector<uint8_t> readPixels(int x, int y, int width, int height);

}  // namespace ph::gl
