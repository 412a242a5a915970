// Textures: PNG images under content/ that materials sample. Like sprites, the headless runtime
// only checks that the file is a real image and how big it is; the client decodes the pixels.
#pragma once

#include <memory>
#include <string>

#include "platform/content/Assets.h"

namespace ph {

struct Texture {
    std::string file;  // absolute path
    int width = 0;
    int height = 0;
};

template <> struct AssetTraits<Texture> {
    static constexpr const char* kind = "texture";
    static std::shared_ptr<Texture> load(const std::string& absPath, std::string& error);
};

using TextureRef = AssetRef<Texture>;

}  // namespace ph
