// The carried objects the level keeps track of: a generic object (the level's held `Object`,
// which doors and placement spots test), the doll (its `Doll`) and the spear that kills the
// teacher when it hits her.
#pragma once

#include "interaction/pickableObject.h"
#include "platform/audio/AudioClip.h"

class Objects : public PickAbleObjects {
public:
    bool drop = false;
    bool thro = false;
    float pickwithtime = 0.0f;

    void Interact() override;
    // The object's own pick animation plays first; PickWithTime takes it `pickwithtime` s later.
    void Pick() override;
    void PickWithTime();
    void Drop() override;
    void Throw() override;

private:
    void setAnimator(bool on);
};

class Doll : public PickAbleObjects {
public:
    void Interact() override;
    void Pick() override;
    void Drop() override;
    void Throw() override;
};

class Spear : public PickAbleObjects {
public:
    ph::EventList ConditionalEvents;
    bool DropSpear = false;
    ph::AudioClipRef SpearSFX;

    void Interact() override;
    void Pick() override;
    void Drop() override;
    void Throw() override;
    void onCollisionEnter(const ph::Collision& collision) override;
    void conditionalevent();

private:
    // Back in the world: on the minimap and the HUD's pointer again, its landing sound loaded.
    void letGo();
};

// Shows or hides the HUD's pointer to an object and its dot on the minimap (either may be absent).
void setNavigationMarker(ph::GameObject& object, bool enabled);
void setMinimapMarker(ph::GameObject& object, bool active);
