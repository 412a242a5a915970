// A placement spot: a trigger area where the player puts down the pickable the level holds in
// its `Object` slot. The carried object is destroyed and a prepared copy is shown in its place.
#pragma once

#include <string>

#include "platform/core/SceneChecks.h"
#include "interaction/interactable.h"
#include "platform/ui/Widgets.h"

class ObjectPlacement : public interactable {
public:
    ph::Ref<ph::Button> interactionBtn;
    ph::Ref<ph::Button> DropBtn;
    ph::Ref<ph::Button> ThrowBtn;
    ph::Ref<ph::GameObject> Object;
    ph::EventList objectplacementtrigger;
    ph::EventList WaitEvent;
    std::string HelpText;
    int patime = 0;
    int eventwait = 0;

    void start() override;
    void onTriggerEnter(ph::Collider& other) override;
    void onTriggerExit(ph::Collider& other) override;
    void objectPlacement();
    void particle_active(ph::GameObject* particle);

private:
    ph::Routine placed();
    ph::Routine showParticle(ph::Ref<ph::GameObject> particle);
    ph::ReportOnce m_report;
};
