// Flips a UI image through a list of sprites, ten pictures a second, looping: an animated
// picture. The picture shown follows the game clock, so a pause holds it.
#pragma once

#include <vector>

#include "platform/core/Core.h"
#include "platform/ui/Widgets.h"
#include "platform/core/SceneChecks.h"

class GifAnimation : public ph::Behaviour {
public:
    std::vector<ph::SpriteRef> animatedImages;
    ph::Ref<ph::Image> animateImageObj;

    void start() override;
    void update() override;

private:
    bool m_usable = true;
    int m_shown = -1;
    ph::ReportOnce m_report;
};
