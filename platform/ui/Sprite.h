// Sprites: PNG images under content/ that UI images and markers show. The headless runtime only
// needs to know that the file is a real image and how big it is; the renderer decodes pixels.
#pragma once

#include <memory>
#include <string>

#include "platform/content/Assets.h"

namespace ph {

struct Sprite {
    std::string file;  // absolute path
    int width = 0;
    int height = 0;
};

template <> struct AssetTraits<Sprite> {
    static constexpr const char* kind = "sprite";
    static std::shared_ptr<Sprite> load(const std::string& absPath, std::string& error);
};

using SpriteRef = AssetRef<Sprite>;

}  // namespace ph
