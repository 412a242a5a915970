// Sits on scene objects that start a cutscene: asks the registry for its Cutscene, at once or
// after a delay, or plays a timeline of its own on a player it is given.
#pragma once

#include "cutscenes/Cutscene.h"
#include "platform/core/Core.h"
#include "platform/timeline/PlayableDirector.h"
#include "platform/ui/Widgets.h"

class TimelineController : public ph::Behaviour {
public:
    // The registry entry Play plays; the treadmill task overwrites it before it runs.
    ::Cutscene Cutscene = ::Cutscene::UpdatedLevel1StartingTimeLine;
    // What PlayThisTimeline plays.
    ph::AssetRef<ph::TimelineAsset> OverideThisTimeline;
    // May be empty: the timeline then plays unskippable.
    ph::Ref<ph::Button> SkipButton;
    // The player last given to PlayThisTimeline.
    ph::Ref<ph::PlayableDirector> playableDirector;

    void Play();
    // After Time s of game time, plays the value Cutscene holds then.
    void Play(float Time);
    ph::Routine PlayTimeLine(float Time);
    void PlayThisTimeline(ph::PlayableDirector* playable);
    // Jumps the remembered player to 0.2 s before its end.
    void SkipCutscene();
};
