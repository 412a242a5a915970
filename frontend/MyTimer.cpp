#include "frontend/MyTimer.h"

#include <cmath>
#include <string>

#include "core/GameManager.h"
#include "platform/core/Core.h"
#include "platform/ui/TextRoutes.h"

void MyTimer::onObjectActivated() { textCount = levelTime; }

std::string MyTimer::format(float seconds) {
    // Whole minutes, then the seconds of the last minute rounded, unpadded: 59.6 s reads 0:60.
    int minutes = int(std::trunc(seconds)) / 60;
    // The last frame may overshoot: -0.2 s gives 0 minutes and rounds to 0 seconds, so it reads
    // 0:0.
    long rest = std::lround(std::fmod(seconds, 60.0f));
    return std::to_string(minutes) + ":" + std::to_string(rest);
}

void MyTimer::update() {
    if (!setval) return;
    ph::RichText* label = timerText.get();
    if (!label) {
        // Without its label the player could not see the time run out: it does not run.
        if (!m_saidNoText) ph::Log::error("MyTimer on '", gameObject().name(), "': timerText: not set");
        m_saidNoText = true;
        return;
    }
    textCount -= world().time().deltaTime;
    label->setText(format(textCount));
    if (textCount <= 0) checkTime();
}

void MyTimer::boolenbabled(bool setbool) { setval = setbool; }

// Called from outside, it fails the level whatever time is left, provided setval is still true;
// update calls it only at zero. Without a GameManager the timer logs that and stops all the same.
void MyTimer::checkTime() {
    if (!setval) return;
    if (GameManager* gm = GameManager::Instance.get())
        gm->GameOver();
    else if (!m_saidNoManager) {
        ph::Log::error("MyTimer on '", gameObject().name(), "': the level has no GameManager to fail");
        m_saidNoManager = true;
    }
    setval = false;
    setEnabled(false);
}

// What the count-down shows, for the content check: its start and the widest reading after it.
static const bool g_texts = (ph::TextRoutes::addTexts<MyTimer>([](const MyTimer& t, std::vector<ph::TextUse>& out) {
                                 for (float s : {t.levelTime, std::max(t.levelTime - 1.0f, 0.0f)})
                                     out.push_back({t.timerText.get(), MyTimer::format(s), "/levelTime"});
                             }),
                             true);

PH_REGISTER_TYPE(MyTimer, "MyTimer", ph::Behaviour) {
    t.field("timerText", &MyTimer::timerText);
    t.field("levelTime", &MyTimer::levelTime);
    t.field("textCount", &MyTimer::textCount);
    t.field("setval", &MyTimer::setval);
    t.op("boolenbabled", &MyTimer::boolenbabled);
    t.op("checkTime", &MyTimer::checkTime);
}
