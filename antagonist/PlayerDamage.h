// The player's end sequences: blows, the rag-doll body and the delayed level failure, started by
// animation events and scene event lists.
#pragma once

#include "platform/audio/AudioSource.h"
#include "platform/core/Core.h"

class PlayerDamage : public ph::Behaviour {
public:
    bool ragDollActive = true;
    ph::Ref<ph::GameObject> ragDoll;
    ph::Ref<ph::GameObject> player;
    bool Die = false;
    ph::Ref<PlayerDamage> Instance;
    ph::Ref<ph::GameObject> PlayerPosition;
    ph::Ref<ph::AudioSource> audiosource;
    ph::AudioClipRef hit;
    ph::AudioClipRef hurtSound;
    ph::Ref<ph::GameObject> PlayerCamera;

    void start() override;
    void ZombieAttack();
    void playerDie();
    void GameOver();
    void PlayerDieThroughZombie();
    ph::Routine EndRoutine();
    ph::Routine RagDollRoutine();

private:
    void placeRagDoll();
};
