// A placement spot: a trigger area where the player puts down the pickable the level holds in
// its `Object` slot. The carried object is destroyed and a prepared copy is shown in its place.
// The spot offers PUT while the player stands in it carrying an object, and places once: then it
// and its hint are done for the level.
#pragma once

#include <string>

#include "interaction/TriggerOccupants.h"
#include "interaction/interactable.h"
#include "platform/core/SceneChecks.h"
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
    // While the player stands in the spot, PUT follows whether an object is carried.
    void update() override;
    void objectPlacement();
    void particle_active(ph::GameObject* particle);

    bool placedAlready() const { return m_done; }

private:
    ph::Routine placed();
    ph::Routine showParticle(ph::Ref<ph::GameObject> particle);
    bool carrying() const;
    void refreshOffer(bool entered);
    void withdraw();
    TriggerOccupants m_presence;
    bool m_wasInside = false;
    bool m_offered = false;
    bool m_done = false;
    ph::Ref<class HelpHint> m_hint;
    ph::ReportOnce m_report;
};
