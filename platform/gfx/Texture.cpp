#include "platform/gfx/Texture.h"

#include "platform/ui/Sprite.h"

namespace ph {

std::shared_ptr<Texture> AssetTraits<Texture>::load(const std::string& absPath, std::string& error) {
    // A texture is read exactly like a sprite: a PNG whose header gives its size.
    auto image = AssetTraits<Sprite>::load(absPath, error);
    if (!image) return nullptr;
    return std::make_shared<Texture>(Texture{image->file, image->width, image->height});
}

}  // namespace ph
