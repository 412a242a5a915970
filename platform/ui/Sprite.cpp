#include "platform/ui/Sprite.h"

#include <cstring>
#include <fstream>

#include "platform/core/Files.h"

namespace ph {

std::shared_ptr<Sprite> AssetTraits<Sprite>::load(const std::string& absPath, std::string& error) {
    // Only a regular file is opened: a named pipe would block the load for ever.
    if (!isRegularFile(absPath, &error)) return nullptr;
    std::ifstream in(absPath, std::ios::binary);
    if (!in) {
        error = "cannot read the sprite file";
        return nullptr;
    }
    // Signature, then the IHDR chunk: length, "IHDR", width and height big-endian.
    unsigned char head[24] = {};
    in.read(reinterpret_cast<char*>(head), sizeof head);
    static const unsigned char sig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (in.gcount() < 24 || std::memcmp(head, sig, 8) != 0 || std::memcmp(head + 12, "IHDR", 4) != 0) {
        error = "not a PNG image";
        return nullptr;
    }
    auto be32 = [&](int o) {
        return (uint32_t(head[o]) << 24) | (uint32_t(head[o + 1]) << 16) | (uint32_t(head[o + 2]) << 8) | head[o + 3];
    };
    uint32_t w = be32(16), h = be32(20);
    if (w == 0 || h == 0 || w > 16384 || h > 16384) {
        error = "PNG image has an impossible size " + std::to_string(w) + "x" + std::to_string(h);
        return nullptr;
    }
    auto s = std::make_shared<Sprite>();
    s->file = absPath;
    s->width = int(w);
    s->height = int(h);
    return s;
}

}  // namespace ph
