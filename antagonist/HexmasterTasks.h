// The teacher's routine tasks: reading, the newspaper seller, putting a book down, the
// boyfriend, the treadmill, passing by, and laughing at the spray.
#pragma once

#include "antagonist/HexmasterTasksController.h"
#include "platform/physics/Physics.h"

class TimelineController;

class BookReading : public HexmasterTasksController {
public:
    void StopAll() override;
    ph::Routine PerformingTask() override;

protected:
    void release() override;
};

class NewsWalaTalk : public HexmasterTasksController {
public:
    ph::Ref<ph::Transform> NewsWala;
    ph::Ref<ph::Animator> NewsWalaAnimator;
    ph::Ref<ph::GameObject> NewsWalaNewsPaper;
    ph::Ref<ph::GameObject> HexmasterNewsPaper;

    void StopAll() override;
    void start() override;
    ph::Routine PerformingTask() override;
    void PickObject();

protected:
    void release() override;
};

class PuttingBook : public HexmasterTasksController {
public:
    ph::Ref<ph::GameObject> BookOnTable;
    ph::Ref<ph::GameObject> HexmasterHandBook;

    ph::Routine PerformingTask() override;
};

class TalkWithBoyFriend : public HexmasterTasksController {
public:
    ph::Ref<ph::Transform> BoyFriend;
    ph::Ref<ph::Animator> BoyFriendAnimator;

    void StopAll() override;
    void start() override;
    ph::Routine PerformingTask() override;

protected:
    void release() override;
};

class TeacherRunningOnTreadmill : public HexmasterTasksController {
public:
    ph::Ref<TimelineController> timelineController;

    void start() override;
    void PerformTask() override;
};

class SimpleHexmasterTasksIncrement : public HexmasterTasksController {
public:
    void PerformTask() override;
};

class Spray : public HexmasterTasksController {
public:
    // Typed once the spray has made her drop the key.
    static constexpr const char* kKeyLine = "Drop spray and go towards hexmaster to pick key from teacher";

    ph::RaycastHit hit;
    bool SprayBegan = false;
    bool spraying = false;
    ph::Ref<ph::GameObject> Key;

    ph::Routine PerformingTask() override;
    void update() override;
    void SprayMagic(bool Status);

protected:
    // The can put out of play while she laughs: the laugh ends there.
    void release() override;

private:
    void endLaugh();
    void setKeyOffered(bool on);
    // Fills `hit` with what the spray meets now; true when it met something.
    bool castSpray(ph::Vec3 from, ph::Vec3 aim);
};
