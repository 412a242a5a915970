// The cutscene registry of the gameplay scene: one timeline player plays the registry's
// timelines by their Cutscene value, a skip button jumps the running one to its end, and
// isTimeLine flips the scene between play mode and cutscene mode.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "cutscenes/Cutscene.h"
#include "platform/core/Core.h"
#include "platform/gfx/Camera.h"
#include "platform/timeline/PlayableDirector.h"
#include "platform/ui/Widgets.h"

class TimelineManager : public ph::Behaviour {
public:
    // The registered registry, or null. The first live one wins: a registry whose object was
    // destroyed (its scene unloaded) counts as absent.
    static TimelineManager* Instance() { return s_instance.get(); }

    // Its object is active only in cutscene mode.
    ph::Ref<ph::Camera> CutsceneCamera;
    // Transparent in cutscene mode, opaque in play mode.
    std::vector<ph::Ref<ph::CanvasGroup>> Fade;
    // Rewired on every registry play.
    ph::Ref<ph::Button> SkipButton;
    // The one player every registry cutscene runs on.
    ph::Ref<ph::PlayableDirector> playableDirector;
    // Entry i is the cutscene with Cutscene value i.
    std::vector<ph::AssetRef<ph::TimelineAsset>> Custscens;
    // Its direct children are the cutscene set pieces.
    ph::Ref<ph::GameObject> AllCutscenesAssets;
    // Active only in cutscene mode.
    std::vector<ph::Ref<ph::GameObject>> CutscenesShowObject;
    // Active only in play mode.
    std::vector<ph::Ref<ph::GameObject>> CutscenesHideObjects;
    // The cutscene double of each character, indexed like the stored character choice.
    std::vector<ph::Ref<ph::GameObject>> TimeLinePlayers;
    // The gameplay character, taken from the level flow controller by Init.
    ph::Ref<ph::GameObject> Player;

    void awake() override;

    // Level start: takes the level's player and switches the scene to play mode.
    void Init();
    // true: cutscene mode; false: play mode.
    void isTimeLine(bool status);
    void PlayFromTimelines(Cutscene CurrentCutscene);
    void PlayFromTimelines(int index);
    // Jumps the running cutscene to 0.1 s before its end, so its ending still plays. A cutscene
    // the skipped one hands on to at its end (an opening told in two timelines) is skipped too,
    // once it has begun: one tap skips the whole of it.
    void SkipCutscene();
    void SetAllTimeLineAssets();

    void lateUpdate() override;

private:
    static ph::Ref<TimelineManager> s_instance;
    // The timeline a skip jumped to its end, while it plays out its last moment.
    ph::AssetRef<ph::TimelineAsset> m_skipped;
    // The one it handed on to, to be skipped as soon as it has begun.
    ph::AssetRef<ph::TimelineAsset> m_skipNext;
};
