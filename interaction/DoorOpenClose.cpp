/*
 * Runs three kinds of door on one pattern: a trigger area shows the player a button taken from the
 * GameManager, a press toggles the door, and the toggle sets Animator booleans. The start methods
 * put the button in place for the trigger methods. DoorOpenClose and LockedDoor take the same
 * button, so each area entered replaces the listener the last one left. Those two also share the
 * manager's help label, reached through helpLabel. A missing reference skips the step that needed
 * it and lets the others go on.
 */
#include "interaction/DoorOpenClose.h"

#include "antagonist/DredaDoor_Open_Close.h"
#include "core/GameManager.h"
#include "platform/anim/Animator.h"
#include "platform/physics/Collider.h"
#include "platform/prefs/Prefs.h"
#include "platform/ui/TextRoutes.h"

using namespace ph;

namespace {

// The door button of a door's area: shown with the door's toggle as its one listener.
template <class D> void offerDoor(Button& b, D& door) {
    b.gameObject().setActive(true);
    // The button is shared between doors: without this, one press would also toggle the door whose
    // area was visited before.
    b.removeAllListeners();
    // The listener stays on the button after the player walks away, so it holds a Ref and checks
    // it at each press instead of keeping a bare pointer to the door.
    Ref<D> self(&door);
    b.addListener([self] {
        if (D* d = self.get()) d->doorcloseopen();
    });
}

// Returns null when the manager or its label is missing, so callers test the result before they
// write to it.
RichText* helpLabel(ph::ReportOnce& report, const Component& owner) {
    GameManager* gm = GameManager::Instance.get();
    if (!gm) {
        report.error(owner, "GameManager", "no GameManager is registered: no help label, sounds or carried object");
        return nullptr;
    }
    return report.need(gm->HelpText, owner, "GameManager.HelpText");
}

}  // namespace

// ---- DoorOpenClose --------------------------------------------------------------------------

void DoorOpenClose::start() {
    if (GameManager* gm = GameManager::Instance.get()) actionbtn = gm->DoorOpenBtn;
    else m_report.error(*this, "GameManager", "no GameManager is registered: no door button");
    // The store can only turn a locked door into a simple one. A stored 0 leaves doormode as it
    // was set, so a simple door never becomes locked here.
    if (storedUnlocked()) doormode = DoorMode::SimpleDoor;
}

// Only exactly 1 unlocks. A stored 2, for example, is reported and returns false, so a damaged
// value keeps the door locked.
bool DoorOpenClose::storedUnlocked() {
    int stored = Prefs::getInt(storeKey(), 0);
    if (stored != 0 && stored != 1)
        m_report.error(*this, "stored", "the stored " + storeKey() + " is " + std::to_string(stored) +
                                            ", neither 0 nor 1: the door counts as locked");
    return stored == 1;
}

void DoorOpenClose::onTriggerEnter(Collider& other) {
    if (!other.compareTag("Player")) return;
    if (Button* b = m_report.need(actionbtn, *this, "actionbtn")) offerDoor(*b, *this);
}

void DoorOpenClose::onTriggerExit(Collider& other) {
    if (!other.compareTag("Player")) return;
    // Only hides the button; its listener stays until the next offerDoor or ActionButtonFunction
    // clears it.
    if (Button* b = actionbtn.get()) b->gameObject().setActive(false);
}

// Gives the shared button this door's toggle without showing the button. It works on actionbtn;
// the argument is not used.
void DoorOpenClose::ActionButtonFunction(Button*) {
    if (Button* b = m_report.need(actionbtn, *this, "actionbtn")) {
        b->removeAllListeners();
        Ref<DoorOpenClose> self(this);
        b->addListener([self] {
            if (DoorOpenClose* d = self.get()) d->doorcloseopen();
        });
    }
}

// Writes only the animator boolean; doorstate is left to doorcloseopen.
void DoorOpenClose::setOpen(bool open) {
    GameObject* door = m_report.need(Door, *this, "Door");
    Animator* a = door ? door->getComponent<Animator>() : nullptr;
    if (door && !a) m_report.error(*this, "Door.Animator", "Door '" + door->name() + "' has no Animator to open it with");
    if (a) a->setBool("Open", open);
}

// A simple door just toggles. A locked one first compares what the player carries with
// UnlockingObject: a match stores the unlock, turns the door into a simple one and opens it in the
// same press, while anything else shows the Help text and plays the locked sound.
void DoorOpenClose::doorcloseopen() {
    GameManager* gm = GameManager::Instance.get();
    if (doormode == DoorMode::SimpleDoor) {
        doorstate = !doorstate;
        setOpen(doorstate);
        // doorstate is already flipped here, so true means the door is opening now.
        if (gm) doorstate ? gm->DoorOpenSound() : gm->DoorCloseSound();
        return;
    }
    // Another door with the same number was unlocked in this scene: this one waits for a reload.
    if (storedUnlocked()) return;
    GameObject* carried = gm ? gm->Object.get() : nullptr;
    if (carried == UnlockingObject.get()) {
        Prefs::setInt(storeKey(), 1);
        // Has to come before the nested doorcloseopen call. The store already holds 1, so with the
        // mode still LockedDoor that call would return at the storedUnlocked test and the door
        // would stay shut.
        doormode = DoorMode::SimpleDoor;
        if (RichText* help = helpLabel(m_report, *this)) help->setText(kUnlockedLine);
        doorcloseopen();
        if (gm) gm->DoorOpenSound();
        TaskEvents.invoke();
        return;
    }
    // Written at each refused press, because other doors put their own lines into the same label.
    if (RichText* help = helpLabel(m_report, *this)) help->setText(Help);
    if (gm) gm->DoorLockSound();
    startRoutine("showHelp", showHelp());
}

Routine DoorOpenClose::showHelp() {
    HelpEvent.invoke();
    RichText* help = helpLabel(m_report, *this);
    // The label is looked up again through the Ref after the wait, since it may be gone by then.
    Ref<RichText> label(help);
    if (help) help->gameObject().setActive(true);
    co_await seconds(2.0);
    if (RichText* l = label.get()) l->gameObject().setActive(false);
}

// Changes only the store. doormode stays as it is, so a door unlocked in this scene keeps working
// until its start reads the store again.
void DoorOpenClose::ResetDoorPrefence() { Prefs::setInt(storeKey(), 0); }
void DoorOpenClose::DoorOpen() { setOpen(true); }
void DoorOpenClose::DoorClose() { setOpen(false); }

// ---- LockedDoor -----------------------------------------------------------------------------

void LockedDoor::start() {
    if (RichText* help = helpLabel(m_report, *this)) help->setText(LockdDoorText);
    if (GameManager* gm = GameManager::Instance.get()) actionbtn = gm->DoorOpenBtn;
}

void LockedDoor::onTriggerEnter(Collider& other) {
    if (!other.compareTag("Player")) return;
    if (Button* b = m_report.need(actionbtn, *this, "actionbtn")) offerDoor(*b, *this);
}

void LockedDoor::onTriggerExit(Collider& other) {
    if (!other.compareTag("Player")) return;
    if (Button* b = actionbtn.get()) b->gameObject().setActive(false);
}

void LockedDoor::ActionButtonFunction(Button*) {
    if (Button* b = m_report.need(actionbtn, *this, "actionbtn")) {
        b->removeAllListeners();
        Ref<LockedDoor> self(this);
        b->addListener([self] {
            if (LockedDoor* d = self.get()) d->doorcloseopen();
        });
    }
}

// Each wing is looked up and reported on its own, so one without an object or Animator does not
// keep the other from moving.
void LockedDoor::setOpen(bool open) {
    for (auto [wing, field] : {std::pair{&Left, "Left"}, std::pair{&Right, "Right"}}) {
        GameObject* w = m_report.need(*wing, *this, field);
        Animator* a = w ? w->getComponent<Animator>() : nullptr;
        if (w && !a) m_report.error(*this, std::string(field) + ".Animator", std::string(field) + " '" + w->name() + "' has no Animator to open it with");
        if (a) a->setBool("Open", open);
    }
}

// Any carried object will do, and it is needed only once. First press with an object: doorstate
// goes from false to true, DoorUnlocked becomes true and DoorOpenEvents fire. Second press with
// empty hands: DoorUnlocked lets it through, the door closes and no events fire. Nothing is
// stored, unlike with DoorOpenClose.
void LockedDoor::doorcloseopen() {
    GameManager* gm = GameManager::Instance.get();
    if ((gm && gm->Object) || DoorUnlocked) {
        if (doorstate) {
            doorCloseSound();
            setOpen(false);
            doorstate = false;
        } else {
            doorOpenSound();
            setOpen(true);
            doorstate = true;
        }
        if (!DoorUnlocked) {
            DoorUnlocked = true;
            DoorOpenEvents.invoke();
        }
        return;
    }
    startRoutine("showHelp", showHelp());
}

Routine LockedDoor::showHelp() {
    Ref<RichText> label(helpLabel(m_report, *this));
    if (RichText* l = label.get()) l->setEnabled(true);
    co_await seconds(2.0);
    if (RichText* l = label.get()) l->setEnabled(false);
}

// One AudioSource serves both clips, so the clip is set before each play. The source is looked up
// on the door's own object each time, which replaces whatever audiosource held.
void LockedDoor::playSound(const AudioClipRef& clip) {
    audiosource = getComponent<AudioSource>();
    AudioSource* s = m_report.need(audiosource, *this, "audiosource");
    if (!s) return;
    s->setClip(clip);
    s->play();
}

void LockedDoor::doorOpenSound() { playSound(dooropen); }
void LockedDoor::doorCloseSound() { playSound(doorclose); }

// ---- NewDoorController ----------------------------------------------------------------------

namespace {

// Her body: the capsule on her "AI" object, not her hearing sphere nor any other shape.
bool herBody(Collider& c) { return c.compareTag("AI") && c.isExactly<CapsuleCollider>(); }

}  // namespace

void NewDoorController::start() {
    if (GameManager* gm = GameManager::Instance.get()) ActionBtn = gm->DoorButton;
    else m_report.error(*this, "GameManager", "no GameManager is registered: no door button");
}

void NewDoorController::onTriggerEnter(Collider& other) {
    if (other.compareTag("Player")) {
        if (Button* b = m_report.need(ActionBtn, *this, "ActionBtn")) {
            b->gameObject().setActive(true);
            b->removeAllListeners();
            Ref<NewDoorController> self(this);
            b->addListener([self] {
                if (NewDoorController* d = self.get()) d->OpenDoor();
            });
        }
        // Fires each time the player enters, even when there is no button to show.
        ConditionalEvent.invoke();
    } else if (herBody(other)) {
        // She opens a shut door as she comes up to it; one standing open she leaves open.
        Animator* a = m_report.need(DoorAnimator, *this, "DoorAnimator");
        // Asks the animator and not status, because status knows only this side's toggles and the
        // door may have been opened from the other side.
        if (a && !DredaDoor_Open_Close::standsOpen(*a)) {
            OpenDoor();
            m_openedForHer = true;
        }
    }
}

void NewDoorController::onTriggerExit(Collider& other) {
    if (other.compareTag("Player")) {
        if (Button* b = ActionBtn.get()) {
            b->gameObject().setActive(false);
            b->removeAllListeners();
        }
    } else if (herBody(other)) {
        // She shuts behind her only what she opened, and only if nobody shut it meanwhile: a
        // toggle here would shut the door the player left open for her to find.
        if (!m_openedForHer) return;
        // Cleared before the test below, so one opening is answered by at most one closing. If she
        // opened the door (status true) and the player then shut it from this side (status false),
        // she walks out without toggling it.
        m_openedForHer = false;
        if (status) OpenDoor();
    }
}

// A toggle for this side of the door. With door at DoorInside and status false, it sets
// "DoorInside" to true, makes status true and sets "DoorOutside" to false. DoorOpenEvent fires on
// closing as well as on opening, and status flips even when the animator is missing.
void NewDoorController::OpenDoor() {
    Animator* a = m_report.need(DoorAnimator, *this, "DoorAnimator");
    if (a) a->setBool(boolOf(door), !status);
    status = !status;
    DoorOpenEvent.invoke();
    NewDoorController* other = m_report.need(newDoorController, *this, "newDoorController");
    // Both sides' booleans are set on this side's animator; clearing the other one leaves at most
    // this side's boolean set.
    if (a && other) a->setBool(boolOf(other->door), false);
}

// ---- Registration ---------------------------------------------------------------------------

namespace {
// The hints the doors write into the help line, for the content check.
const Text* helpLine(const Component& door) {
    // Looks the manager up from the door itself, not through GameManager::Instance; without a
    // manager the text is listed with a null label.
    const GameManager* gm = ph::TextRoutes::find<GameManager>(door);
    return gm ? gm->HelpText.get() : nullptr;
}

// The constant exists for its initialiser, which registers both door types when the program's
// static objects are set up.
const bool g_texts = [] {
    ph::TextRoutes::addTexts<DoorOpenClose>([](const DoorOpenClose& d, std::vector<ph::TextUse>& out) {
        out.push_back({helpLine(d), d.Help, "/Help"});
        out.push_back({helpLine(d), DoorOpenClose::kUnlockedLine, ""});
    });
    ph::TextRoutes::addTexts<LockedDoor>([](const LockedDoor& d, std::vector<ph::TextUse>& out) {
        out.push_back({helpLine(d), d.LockdDoorText, "/LockdDoorText"});
    });
    return true;
}();
}  // namespace

PH_REGISTER_TYPE(DoorOpenClose, "DoorOpenClose", ph::Behaviour) {
    t.field("doormode", &DoorOpenClose::doormode);
    t.field("doorstate", &DoorOpenClose::doorstate);
    t.field("actionbtn", &DoorOpenClose::actionbtn);
    t.field("Door", &DoorOpenClose::Door);
    t.field("UnlockingObject", &DoorOpenClose::UnlockingObject);
    t.field("LockedDoorIndex", &DoorOpenClose::LockedDoorIndex);
    t.field("Help", &DoorOpenClose::Help);
    t.field("TaskEvents", &DoorOpenClose::TaskEvents);
    t.field("HelpEvent", &DoorOpenClose::HelpEvent);
    t.op("ActionButtonFunction", &DoorOpenClose::ActionButtonFunction);
    t.op("doorcloseopen", &DoorOpenClose::doorcloseopen);
    t.op("ResetDoorPrefence", &DoorOpenClose::ResetDoorPrefence);
    t.op("DoorOpen", &DoorOpenClose::DoorOpen);
    t.op("DoorClose", &DoorOpenClose::DoorClose);
}

// DoorUnlocked is a registered field: a door that begins with it true opens for empty hands and
// never fires DoorOpenEvents.
PH_REGISTER_TYPE(LockedDoor, "LockedDoor", ph::Behaviour) {
    t.field("doorstate", &LockedDoor::doorstate);
    t.field("doorclose", &LockedDoor::doorclose);
    t.field("dooropen", &LockedDoor::dooropen);
    t.field("audiosource", &LockedDoor::audiosource);
    t.field("actionbtn", &LockedDoor::actionbtn);
    t.field("Left", &LockedDoor::Left);
    t.field("Right", &LockedDoor::Right);
    t.field("LockdDoorText", &LockedDoor::LockdDoorText);
    t.field("DoorOpenEvents", &LockedDoor::DoorOpenEvents);
    t.field("DoorUnlocked", &LockedDoor::DoorUnlocked);
    t.op("ActionButtonFunction", &LockedDoor::ActionButtonFunction);
    t.op("doorcloseopen", &LockedDoor::doorcloseopen);
    t.op("doorOpenSound", &LockedDoor::doorOpenSound);
    t.op("doorCloseSound", &LockedDoor::doorCloseSound);
}

// m_openedForHer is not registered: it is running state, set and cleared by the trigger methods
// alone.
PH_REGISTER_TYPE(NewDoorController, "NewDoorController", ph::Behaviour) {
    t.field("ActionBtn", &NewDoorController::ActionBtn);
    t.field("DoorAnimator", &NewDoorController::DoorAnimator);
    t.field("door", &NewDoorController::door);
    t.field("status", &NewDoorController::status);
    t.field("DoorOpenEvent", &NewDoorController::DoorOpenEvent);
    t.field("ConditionalEvent", &NewDoorController::ConditionalEvent);
    t.field("newDoorController", &NewDoorController::newDoorController);
    t.op("OpenDoor", &NewDoorController::OpenDoor);
}
