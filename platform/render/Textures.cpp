/*
 * Turns image files into GL textures and keeps them in one map keyed by path. content resolves a
 * relative path and hands over to file, which decodes and uploads; a failure in either stores the
 * white texture under that path, so asking again neither retries nor warns. Entries are plain
 * values holding a GL name, and several may share one. The GL context must be current throughout.
 */
#include "platform/render/Textures.h"

#include <stb_image.h>

#include <set>
#include <vector>

#include "platform/content/Assets.h"
#include "platform/core/Log.h"

namespace ph {

TextureCache::TextureCache() {
    const unsigned char white[4] = {255, 255, 255, 255};
    m_white = upload(white, 1, 1, false, true);
}

GlTexture TextureCache::upload(const unsigned char* rgba, int width, int height, bool mipmaps, bool repeat) {
    GlTexture t;
    t.width = width;
    t.height = height;
    const size_t stride = size_t(width) * 4;
    std::vector<unsigned char> flipped(stride * size_t(height));
    for (int y = 0; y < height; ++y) {
        // Output row 0 takes the last input row, turning top-first pixels into the bottom-first
        // order GL expects.
        const unsigned char* src = rgba + size_t(height - 1 - y) * stride;
        std::copy(src, src + stride, flipped.begin() + std::ptrdiff_t(size_t(y) * stride));
        for (size_t x = 3; x < stride; x += 4) t.hasAlpha |= src[x] < 255;
    }
    glGenTextures(1, &t.id);
    glBindTexture(GL_TEXTURE_2D, t.id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, flipped.data());
    GLint wrap = repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    if (mipmaps) {
        glGenerateMipmap(GL_TEXTURE_2D);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    } else {
        // GL's default minifying filter reads mipmaps; without this, a texture that has none would
        // be incomplete.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    }
    return t;
}

const GlTexture& TextureCache::content(const std::string& relativePath) {
    if (auto it = m_byPath.find(relativePath); it != m_byPath.end()) return it->second;
    std::string error;
    auto abs = resolveContentPath(relativePath, &error);
    if (!abs) {
        Log::warning("texture ", relativePath, ": ", error, "; drawn white");
        return m_byPath[relativePath] = m_white;
    }
    // The reference stays valid through the insertion below, because std::map does not move its
    // entries.
    const GlTexture& t = file(*abs);
    return m_byPath[relativePath] = t;
}

const GlTexture& TextureCache::file(const std::string& absolutePath) {
    if (auto it = m_byPath.find(absolutePath); it != m_byPath.end()) return it->second;
    int w = 0, h = 0, channels = 0;
    // The final 4 forces RGBA whatever the file holds, matching the stride upload assumes.
    unsigned char* pixels = stbi_load(absolutePath.c_str(), &w, &h, &channels, 4);
    if (!pixels) {
        Log::warning("texture ", absolutePath, " cannot be decoded (", stbi_failure_reason(), "); drawn white");
        return m_byPath[absolutePath] = m_white;
    }
    GlTexture t = upload(pixels, w, h, true, true);
    stbi_image_free(pixels);
    return m_byPath[absolutePath] = t;
}

void TextureCache::clear() {
    // A content file is kept under its relative and its absolute path: delete each name once.
    std::set<GLuint> names;
    for (auto& [path, t] : m_byPath)
        if (t.id != m_white.id) names.insert(t.id);
    for (GLuint id : names) glDeleteTextures(1, &id);
    // References handed out by content and file dangle from here on; white() stays valid.
    m_byPath.clear();
}

TextureCache::~TextureCache() {
    clear();
    glDeleteTextures(1, &m_white.id);
}

}  // namespace ph
