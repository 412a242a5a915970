/*
 * Works out the picture from the game clock alone, so there is no timer to keep and lists of equal
 * length stay in step. start() settles whether the settings are usable, and update() writes the
 * sprite only when it has to change.
 */
#include "props/GifAnimation.h"

#include <cmath>

namespace {
constexpr double kPicturesPerSecond = 10.0;
// Game time is a sum of frame times; a picture due at 1.3 s must not wait for 1.3000001.
constexpr double kSlack = 1e-6;
}  // namespace

void GifAnimation::start() { m_usable = ph::settingsUsable(*this); }

void GifAnimation::update() {
    if (!m_usable || animatedImages.empty()) return;
    ph::Image* image = m_report.need(animateImageObj, *this, "animateImageObj");
    if (!image) return;
    // At 1.3 s this gives 13; with four sprites, 13 mod 4 shows index 1.
    const double frame = std::floor(world().time().time * kPicturesPerSecond + kSlack);
    // Reduced while still a double, so the int only has to hold a value below the list size.
    const int index = int(std::fmod(frame, double(animatedImages.size())));
    // Comparing the sprite as well restores the picture if something else replaced it.
    if (index == m_shown && image->sprite == animatedImages[size_t(index)]) return;
    m_shown = index;
    image->sprite = animatedImages[size_t(index)];
}

PH_REGISTER_TYPE(GifAnimation, "GifAnimation", ph::Behaviour) {
    t.field("animatedImages", &GifAnimation::animatedImages);
    t.field("animateImageObj", &GifAnimation::animateImageObj);
    t.settings([](const GifAnimation& g, std::vector<ph::SettingProblem>& problems) {
        if (g.animatedImages.empty()) problems.push_back({"animatedImages", "needs at least one sprite to show"});
    });
}
