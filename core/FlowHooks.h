// The level flow calls into the cutscene registry, the dialogue label and the ad facade, which
// live in other folders and may not be in a build or a scene at all. Those modules fill these
// hooks when they register, and the flow calls a hook only when it is set, so this folder
// builds and runs without them:
//
//   // in cutscenes/TimelineManager.cpp
//   static const bool hooked = (FlowHooks::timelineInit = [] {
//       if (TimelineManager::Instance) TimelineManager::Instance->Init();
//   }, true);
//
// A hook does nothing when its receiver has no registered instance in the scene.
#pragma once

#include <functional>
#include <string>

struct FlowHooks {
    // TimelineManager.Instance.Init(): takes the player and switches the scene to play mode.
    static std::function<void()> timelineInit;
    // DialogueManager.Instance's label `Dialogue` := text, written at once, without typing.
    static std::function<void(const std::string&)> dialogueText;
    // AddsCalling.Show_Rewarded_Ads(): may throw; callers swallow whatever it raises.
    static std::function<void()> showRewardedAds;
};
