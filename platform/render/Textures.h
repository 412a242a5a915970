// Textures from PNG (or JPEG) files under content/, decoded with stb_image and kept for the
// life of the GL context (destroy the cache before the context). Images are uploaded bottom row first, so texture coordinate (0, 0) is
// the image's lower-left corner and (0, 1) its upper-left: a picture reads the right way up on a
// quad whose v runs upward.
#pragma once

#include <map>
#include <string>

#include "platform/render/Gl.h"

namespace ph {

struct GlTexture {
    GLuint id = 0;
    int width = 0;
    int height = 0;
    bool hasAlpha = false;  // some pixel is not fully opaque
};

class TextureCache {
public:
    TextureCache();
    ~TextureCache();
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;
    // A file under content/ ("textures/floor.png"). A missing or undecodable file gives the
    // white texture, with one warning per file.
    const GlTexture& content(const std::string& relativePath);
    // A file by absolute path (a sprite's file), same rules.
    const GlTexture& file(const std::string& absolutePath);
    // 1 x 1 opaque white: what an untextured material samples.
    const GlTexture& white() const { return m_white; }
    // Decodes and uploads RGBA pixels given top row first; `repeat` wraps, else clamps.
    static GlTexture upload(const unsigned char* rgbaTopFirst, int width, int height, bool mipmaps, bool repeat);

    void clear();

private:
    std::map<std::string, GlTexture> m_byPath;
    GlTexture m_white;
};

}  // namespace ph
