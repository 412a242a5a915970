/*
 * Starts timelines in two ways. Play hands the Cutscene value to the TimelineManager, directly or
 * from a routine after a wait. PlayThisTimeline runs this component's own asset on a given player,
 * remembers that player and points the skip button at SkipCutscene, which works on the remembered
 * player.
 */
#include "cutscenes/TimelineController.h"

#include "cutscenes/TimelineManager.h"
#include "platform/core/SceneChecks.h"

namespace {
constexpr double kSkipMargin = 0.2;
}  // namespace

void TimelineController::Play() {
    TimelineManager* registry = TimelineManager::Instance();
    if (!registry) {
        ph::sceneError(*this, "Cutscene", "no TimelineManager is registered; nothing is played");
        return;
    }
    registry->PlayFromTimelines(Cutscene);
}

void TimelineController::Play(float Time) { startRoutine("PlayTimeLine", PlayTimeLine(Time)); }

ph::Routine TimelineController::PlayTimeLine(float Time) {
    co_await ph::seconds(Time);
    Play();
}

void TimelineController::PlayThisTimeline(ph::PlayableDirector* playable) {
    if (!playable) {
        ph::sceneError(*this, "playableDirector", "no timeline player given; nothing is played");
        return;
    }
    playable->play(OverideThisTimeline);
    // Remembered before the button is checked, so SkipCutscene can still be called directly when
    // no button is set.
    playableDirector = playable;
    ph::Button* skip = SkipButton.get();
    if (!skip) {
        ph::Log::error("NoSkipButtton");
        return;
    }
    // Without this, each replay would add another handler to the same button.
    skip->removeAllListeners();
    // The listener keeps a Ref and checks it on each press, so a press after this component is
    // gone does nothing.
    ph::Ref<TimelineController> self(this);
    skip->addListener([self] {
        if (TimelineController* controller = self.get()) controller->SkipCutscene();
    });
}

void TimelineController::SkipCutscene() {
    ph::PlayableDirector* director = playableDirector.get();
    if (!director) {
        ph::sceneError(*this, "playableDirector", "nothing has been played here to skip");
        return;
    }
    // A 10 s timeline jumps to 9.8 s.
    director->setTime(director->duration() - kSkipMargin);
}

PH_REGISTER_TYPE(TimelineController, "TimelineController", ph::Behaviour) {
    t.field("Cutscene", &TimelineController::Cutscene);
    t.field("OverideThisTimeline", &TimelineController::OverideThisTimeline);
    t.field("SkipButton", &TimelineController::SkipButton);
    t.field("playableDirector", &TimelineController::playableDirector);
    t.op("Play", ph::overload<>(&TimelineController::Play));
    t.op("Play", ph::overload<float>(&TimelineController::Play));
    t.op("PlayThisTimeline", &TimelineController::PlayThisTimeline);
    t.op("SkipCutscene", &TimelineController::SkipCutscene);
}
