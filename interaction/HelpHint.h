// A hint in the level's help label. On an area of its own it shows as the player walks in; on
// a task or placement spot the spot shows it, `Text` while the spot's action is on offer and
// `Wanting` while it cannot be done yet. A hint is done once what it asks for is done: it never
// shows again, and it leaves the label if its line is still there. A hint on the way (`Once`)
// tells the player the first time only; with `Keep` it goes that many seconds after it showed
// unless another line has replaced it.
#pragma once

#include <string>

#include "platform/core/SceneChecks.h"
#include "platform/core/Core.h"

namespace ph {
class RichText;
}

class HelpHint : public ph::Behaviour {
public:
    std::string Text;
    std::string Wanting;
    float Keep = 0;     // seconds; 0: the line stays until another replaces it
    bool Once = false;  // shows on the first walk-in only
    bool Done = false;  // what it asks for is done: it shows no more

    void onTriggerEnter(ph::Collider& other) override;

    // Puts `Text` (or, with `ready` false, `Wanting`) in the label unless the hint is done.
    void Show(bool ready = true);
    // What the hint asks for is done.
    void Finish();
    // Takes its own line out of the label; another line that replaced it stays.
    void Clear();

    // A spot on the same object shows the hint itself: walking in no longer does.
    void driveBySpot() { m_bySpot = true; }

private:
    void put(const std::string& line);
    ph::RichText* label();
    std::string m_shown;
    bool m_bySpot = false;
    bool m_seen = false;
    ph::ReportOnce m_report;
};
