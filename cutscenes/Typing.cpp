#include "cutscenes/Typing.h"

#include <algorithm>

#include "cutscenes/TypingSteps.h"
#include "platform/core/SceneChecks.h"

void Typing::start() {
    txt = getComponent<ph::Text>();
    if (!txt) {
        ph::sceneError(*this, "txt", "no text label on this object");
        return;
    }
    txt->text.clear();
    startRoutine("PlayText", PlayText());
}

ph::Routine Typing::PlayText() {
    // The story as it is now; later edits of the field do not change this run.
    const std::string text = story;
    // Each character is due `typingSpeed` after the one before, however the frames fall.
    double due = world().time().time;
    for (const std::string& piece : ph::typingSteps(text)) {
        if (auto* label = txt.get()) label->text += piece;
        due += std::max(0.0, double(typingSpeed));
        co_await ph::untilTime(due);
    }
}

PH_REGISTER_TYPE(Typing, "Typing", ph::Behaviour) {
    t.field("txt", &Typing::txt);
    t.field("story", &Typing::story);
    t.field("typingSpeed", &Typing::typingSpeed);
}
