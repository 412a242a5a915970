// Doors that open and close through an animation on the door, driven by animator booleans, each
// with a trigger area beside it where the player gets the door button:
//   DoorOpenClose       a single door, simple or locked; a locked one opens only for its
//                       unlocking object and stays unlocked across runs (the "DoorN" key);
//   LockedDoor          a double door that stays shut until the player carries an object;
//   NewDoorController   one side of a door that opens either way, for the player's button and
//                       for the teacher walking through.
#pragma once

#include <cstdint>
#include <string>

#include "platform/core/SceneChecks.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Core.h"
#include "platform/ui/Widgets.h"

namespace ph {
class Animator;
}

class DoorOpenClose : public ph::Behaviour {
public:
    enum class DoorMode : int32_t { SimpleDoor = 0, LockedDoor = 1 };

    DoorMode doormode = DoorMode::SimpleDoor;
    bool doorstate = false;
    ph::Ref<ph::Button> actionbtn;
    ph::Ref<ph::GameObject> Door;
    ph::Ref<ph::GameObject> UnlockingObject;
    int LockedDoorIndex = 0;
    std::string Help;
    // What the help line says once the door is unlocked.
    static constexpr const char* kUnlockedLine = "Door is Unlocked";
    ph::EventList TaskEvents;
    ph::EventList HelpEvent;

    void start() override;
    void onTriggerEnter(ph::Collider& other) override;
    void onTriggerExit(ph::Collider& other) override;
    void ActionButtonFunction(ph::Button* action);
    void doorcloseopen();
    void ResetDoorPrefence();
    void DoorOpen();
    void DoorClose();

    // "Door" followed by the index: the door's key in the progress store.
    std::string storeKey() const { return "Door" + std::to_string(LockedDoorIndex); }

private:
    // The stored value: 1 unlocked; anything else counts as locked (said once if not 0).
    bool storedUnlocked();
    void setOpen(bool open);
    ph::Routine showHelp();
    ph::ReportOnce m_report;
};

PH_ENUM(DoorOpenClose::DoorMode, {"SimpleDoor", 0}, {"LockedDoor", 1});

class LockedDoor : public ph::Behaviour {
public:
    bool doorstate = false;
    ph::AudioClipRef doorclose;
    ph::AudioClipRef dooropen;
    ph::Ref<ph::AudioSource> audiosource;
    ph::Ref<ph::Button> actionbtn;
    ph::Ref<ph::GameObject> Left;
    ph::Ref<ph::GameObject> Right;
    std::string LockdDoorText;
    ph::EventList DoorOpenEvents;
    bool DoorUnlocked = false;

    void start() override;
    void onTriggerEnter(ph::Collider& other) override;
    void onTriggerExit(ph::Collider& other) override;
    void ActionButtonFunction(ph::Button* action);
    void doorcloseopen();
    void doorOpenSound();
    void doorCloseSound();

private:
    void setOpen(bool open);
    void playSound(const ph::AudioClipRef& clip);
    ph::Routine showHelp();
    ph::ReportOnce m_report;
};

enum class Door : int32_t { DoorInside = 0, DoorOutside = 1 };

PH_ENUM(Door, {"DoorInside", 0}, {"DoorOutside", 1});

class NewDoorController : public ph::Behaviour {
public:
    ph::Ref<ph::Button> ActionBtn;
    ph::Ref<ph::Animator> DoorAnimator;
    Door door = Door::DoorInside;
    bool status = false;
    ph::EventList DoorOpenEvent;
    ph::EventList ConditionalEvent;
    ph::Ref<NewDoorController> newDoorController;

    void start() override;
    void onTriggerEnter(ph::Collider& other) override;
    void onTriggerExit(ph::Collider& other) override;
    void OpenDoor();

    // The animator boolean a side drives is named after it.
    static const char* boolOf(Door side) { return side == Door::DoorOutside ? "DoorOutside" : "DoorInside"; }

private:
    ph::ReportOnce m_report;
    // She opened the door walking into this area; hers to shut when she walks out.
    bool m_openedForHer = false;
};
