// The legacy animation component: plays one clip (transform curves and events) on its object
// and its children, from the moment it is enabled. Switched off, it holds its pose; switched
// on again, it goes on from where it stood.
#pragma once

#include <string>
#include <unordered_set>
#include <vector>

#include "platform/anim/AnimatorController.h"
#include "platform/core/LiveList.h"
#include "platform/core/World.h"

namespace ph {

class Animation : public Behaviour {
public:
    AssetRef<AnimationClip> clip;
    bool playAutomatically = true;

    ~Animation() override;

    // Starts the clip from its beginning.
    void play();
    void stop();
    bool isPlaying() const { return m_playing; }
    float time() const { return m_time; }

    void advance(float dt);
    void onEnable() override;
    void onDisable() override;

private:
    Transform* target(const AnimationClip& c, int path);
    bool m_playing = false;
    bool m_autoStarted = false;
    bool m_eventsAtZero = true;
    float m_time = 0;
    const AnimationClip* m_bound = nullptr;
    std::vector<Ref<Transform>> m_targets;
    std::unordered_set<std::string> m_warned;
    int m_systemIndex = -1;
    friend class AnimationSystem;
};

class AnimationSystem final : public System {
public:
    int order() const override { return SystemOrder::Animators + 1; }
    void frameUpdate(World&, float dt) override;
    void add(Animation& a);
    void remove(Animation& a);

private:
    LiveList<Animation, IndexMember<&Animation::m_systemIndex>> m_list;
};

}  // namespace ph
