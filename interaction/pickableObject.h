// Objects the player picks up by looking at them and carries in front of them under a holder:
// pickableObject handles the pick, drop and throw buttons, PickAbleObjects the carrying itself
// (rigid body, holder, pose in the hand, glow).
#pragma once

#include "platform/core/SceneChecks.h"
#include "interaction/interactable.h"
#include "platform/ui/Widgets.h"

class pickableObject : public interactable {
public:
    ph::Ref<ph::Button> interactionbtn;
    ph::Ref<ph::Button> throwbtn;
    ph::Ref<ph::Button> DropBtn;

    void start() override;

    void Interact() override;
    void Pick() override;
    void Drop() override;
    void Throw() override;
    // Takes the three HUD buttons from the level's GameManager.
    virtual void Setup();

protected:
    // Shows `button` and makes `action` (this object's most derived operation) its one listener.
    void offer(const ph::Ref<ph::Button>& button, const char* field, void (interactable::*action)());
    void hide(const ph::Ref<ph::Button>& button, const char* field);
    // The level's GameManager, with one error when there is none.
    class GameManager* gameManager();
    ph::ReportOnce m_report;
};

class PickAbleObjects : public pickableObject {
public:
    ph::Vec3 position;
    ph::Vec3 rotation;
    ph::Vec3 scale{1, 1, 1};
    ph::EventList TaskEvent;
    ph::Ref<ph::Transform> glow;

    void Setup() override;
    void Interact() override;
    void Pick() override;
    void Drop() override;
    void Throw() override;
    void Use() override;

protected:
    // The held object under `parent` lets go where it is (the step "drop held").
    void dropHeld();
    void setGlow(bool on);
    // Whether the object can be carried at all: a holder, an object and its body and box.
    bool carriable();
};
