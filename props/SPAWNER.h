// Sends a crowd past: every 1 to 3 s of game time it places a copy of one of its characters a
// little to the side of itself, turned a little off its own heading. The first half of the
// characters walk with the F_anim controller, the second half (but the middle one) with M_anim;
// the last character is never spawned.
//
// The copies it has made count against a cap, so a level whose despawn volume is missing cannot
// eat the phone's memory; when the cap holds it back it waits for the crowd to thin.
#pragma once

#include <vector>

#include "platform/anim/AnimatorController.h"
#include "platform/core/Core.h"
#include "platform/core/SceneChecks.h"

class SPAWNER : public ph::Behaviour {
public:
    static constexpr int kMaxLiveCopies = 500;

    std::vector<ph::Ref<ph::GameObject>> characters;
    ph::AssetRef<ph::AnimatorController> F_anim;
    ph::AssetRef<ph::AnimatorController> M_anim;
    // Seconds until the next spawn, counted by timeCounter.
    float randomTime = 1.0f;
    float timeCounter = 0.0f;
    // Degrees a copy may turn away from the spawner's heading, either way.
    float deviation = 0.0f;

    void start() override;
    void update() override;

    // Copies still in the scene, and all it has made.
    int liveCopies();
    int spawned() const { return m_spawned; }

private:
    void spawn();

    bool m_usable = true;
    bool m_capLogged = false;
    int m_spawned = 0;
    std::vector<ph::Ref<ph::GameObject>> m_copies;
    ph::ReportOnce m_report;
};
