/*
 * Turns shader sources into linked programs, wraps new GL names in handles that delete them, and
 * reads errors and pixels back. Program::build compiles the vertex stage, then the fragment stage,
 * and links them; at the first failure it fills in the error text and returns an empty Program.
 * These calls act on the current GL context, so one must be current, also when a handle is
 * destroyed.
 */
#include "platform/render/Gl.h"

#include <cstring>

namespace ph::gl {

// Plain functions, because Handle takes its deleter as a template argument with the signature
// void(GLuint), while most GL delete calls want a count and an array.
void deleteBuffer(GLuint id) { glDeleteBuffers(1, &id); }
void deleteTexture(GLuint id) { glDeleteTextures(1, &id); }
void deleteVertexArray(GLuint id) { glDeleteVertexArrays(1, &id); }
void deleteFramebuffer(GLuint id) { glDeleteFramebuffers(1, &id); }
void deleteRenderbuffer(GLuint id) { glDeleteRenderbuffers(1, &id); }
void deleteProgram(GLuint id) { glDeleteProgram(id); }

Buffer makeBuffer() {
    GLuint id = 0;
    glGenBuffers(1, &id);
    return Buffer(id);
}
Texture makeTexture() {
    GLuint id = 0;
    glGenTextures(1, &id);
    return Texture(id);
}
VertexArray makeVertexArray() {
    GLuint id = 0;
    glGenVertexArrays(1, &id);
    return VertexArray(id);
}
Framebuffer makeFramebuffer() {
    GLuint id = 0;
    glGenFramebuffers(1, &id);
    return Framebuffer(id);
}
Renderbuffer makeRenderbuffer() {
    GLuint id = 0;
    glGenRenderbuffers(1, &id);
    return Renderbuffer(id);
}

namespace {

// The reported length includes the closing zero, so a log of 11 characters gives 12; the loop
// below trims that zero and trailing newlines.
std::string shaderLog(GLuint shader) {
    GLint length = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    std::string log(size_t(length > 0 ? length : 0), '\0');
    if (length > 0) glGetShaderInfoLog(shader, length, nullptr, log.data());
    while (!log.empty() && (log.back() == '\0' || log.back() == '\n')) log.pop_back();
    return log.empty() ? "no log" : log;
}

GLuint compile(GLenum stage, const std::string& source, std::string& error) {
    GLuint s = glCreateShader(stage);
    // Every shader speaks GLSL ES 3.00, the language WebGL 2 shares.
    std::string full = "#version 300 es\nprecision highp float;\nprecision highp int;\n";
    full += "precision mediump sampler2DShadow;\n#line 1\n";
    full += source;
    const char* text = full.c_str();
    glShaderSource(s, 1, &text, nullptr);
    glCompileShader(s);
    // Starts as false so that a query which fails and writes nothing, as for shader 0, counts as a
    // failed compile.
    GLint ok = GL_FALSE;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        error = shaderLog(s);
        glDeleteShader(s);
        return 0;
    }
    return s;
}

}  // namespace

Program Program::build(const std::string& name, const std::string& vs, const std::string& fs, std::string& error) {
    Program p;
    std::string why;
    GLuint v = compile(GL_VERTEX_SHADER, vs, why);
    if (!v) {
        error = "shader " + name + " (vertex): " + why;
        return p;
    }
    GLuint f = compile(GL_FRAGMENT_SHADER, fs, why);
    if (!f) {
        glDeleteShader(v);
        error = "shader " + name + " (fragment): " + why;
        return p;
    }
    GLuint prog = glCreateProgram();
    glAttachShader(prog, v);
    glAttachShader(prog, f);
    glLinkProgram(prog);
    // An attached shader is only marked for deletion here; GL frees it when the program goes, so
    // both paths below have just the program to delete.
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = GL_FALSE;
    glGetProgramiv(prog, GL_LINK_STATUS, &ok);
    if (!ok) {
        GLint length = 0;
        glGetProgramiv(prog, GL_INFO_LOG_LENGTH, &length);
        std::string log(size_t(length > 0 ? length : 0), '\0');
        if (length > 0) glGetProgramInfoLog(prog, length, nullptr, log.data());
        while (!log.empty() && (log.back() == '\0' || log.back() == '\n')) log.pop_back();
        glDeleteProgram(prog);
        error = "shader " + name + " (link): " + (log.empty() ? "no log" : log);
        return p;
    }
    p.m_program = Handle<deleteProgram>(prog);
    return p;
}

// A result of -1 is cached too, so an absent uniform is not asked for again. The list keeps the
// pointer and not the text, so the name must outlive the Program.
GLint Program::uniform(const char* name) const {
    for (auto& [n, loc] : m_uniforms)
        if (n == name) return loc;
    GLint loc = glGetUniformLocation(m_program.id(), name);
    m_uniforms.emplace_back(name, loc);
    return loc;
}

// glUniform1i writes to the program in use, hence use() first; this program stays current
// afterwards.
void Program::sampler(const char* name, int unit) const {
    use();
    glUniform1i(uniform(name), unit);
}

std::string takeError() {
    std::string out;
    // Each glGetError call returns and clears one flag, so the loop runs until none is left,
    // giving for example "GL_INVALID_ENUM, GL_INVALID_OPERATION".
    for (GLenum e = glGetError(); e != GL_NO_ERROR; e = glGetError()) {
        const char* n = e == GL_INVALID_ENUM                    ? "GL_INVALID_ENUM"
                        : e == GL_INVALID_VALUE                 ? "GL_INVALID_VALUE"
                        : e == GL_INVALID_OPERATION             ? "GL_INVALID_OPERATION"
                        : e == GL_INVALID_FRAMEBUFFER_OPERATION ? "GL_INVALID_FRAMEBUFFER_OPERATION"
                        : e == GL_OUT_OF_MEMORY                 ? "GL_OUT_OF_MEMORY"
                                                                : "GL error";
        if (!out.empty()) out += ", ";
        out += n;
        if (e == GL_OUT_OF_MEMORY) break;  // the flag may not clear
    }
    return out;
}

std::vector<uint8_t> readPixels(int x, int y, int width, int height) {
    std::vector<uint8_t> rows(size_t(width) * size_t(height) * 4);
    if (width <= 0 || height <= 0) return rows;
    // Rows arrive without padding, matching the stride of width * 4 used below. The setting stays
    // at 1 after the call.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
    // GL's first row is the bottom one.
    const size_t stride = size_t(width) * 4;
    std::vector<uint8_t> line(stride);
    // Swaps rows from the outside in: with height 5, rows 0 and 4, then 1 and 3, while row 2
    // stays.
    for (int top = 0, bottom = height - 1; top < bottom; ++top, --bottom) {
        std::memcpy(line.data(), &rows[size_t(top) * stride], stride);
        std::memcpy(&rows[size_t(top) * stride], &rows[size_t(bottom) * stride], stride);
        std::memcpy(&rows[size_t(bottom) * stride], line.data(), stride);
    }
    return rows;
}

}  // namespace ph::gl
