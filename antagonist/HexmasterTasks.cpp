#include "antagonist/HexmasterTasks.h"

#include "antagonist/EnemySightNew.h"
#include "core/GameManager.h"
#include "cutscenes/DialogueManager.h"
#include "cutscenes/TimelineController.h"
#include "interaction/Item.h"
#include "platform/anim/Animator.h"
#include "platform/physics/Physics.h"
#include "platform/ui/TextRoutes.h"

using namespace ph;

// ---- Reading --------------------------------------------------------------------------------------

void BookReading::StopAll() { setBool("ReadingNewsPaper", false); }

Routine BookReading::PerformingTask() {
    // She stands while she reads.
    setAgentEnabled(false);
    co_await seconds(EventWait);
    PerformTaskEvent.invoke();
    setBool("ReadingNewsPaper", true);
    co_await seconds(10.0);
    setBool("ReadingNewsPaper", false);
    setAgentEnabled(true);
    incrementIndex();
}

void BookReading::release() {
    StopAll();
    setAgentEnabled(true);
}

// ---- The newspaper seller -------------------------------------------------------------------------

void NewsWalaTalk::StopAll() {
    setBool("AngryTalk", false);
    if (NewsWalaAnimator) NewsWalaAnimator->setBool("Talk", false);
}

void NewsWalaTalk::start() {
    HexmasterTasksController::start();
    NewsWalaAnimator = NewsWala ? NewsWala->getComponent<Animator>() : nullptr;
}

Routine NewsWalaTalk::PerformingTask() {
    if (NewsWalaNewsPaper) NewsWalaNewsPaper->setActive(true);
    setBool("AngryTalk", true);
    if (NewsWalaAnimator) NewsWalaAnimator->setBool("Talk", true);
    co_await seconds(1.0);
    // She turns to him unless something else has her attention by now (she watches what she
    // heard, she chases).
    if (HexmasterAIController && NewsWala && HexmasterAIController->state == states::PATROL) {
        Vec3 seller = NewsWala->position();
        HexmasterAIController->transform().lookAt(Vec3(seller.x, transform().position().y, seller.z));
    }
    co_await seconds(28.0);
    setBool("AngryTalk", false);
    setTrigger("Pick");
    if (NewsWalaAnimator) {
        NewsWalaAnimator->setBool("Talk", false);
        NewsWalaAnimator->setTrigger("Pick");
    }
    co_await seconds(1.0);
    // The paper has passed from his hand to hers.
    if (NewsWalaNewsPaper) NewsWalaNewsPaper->setActive(false);
    if (HexmasterNewsPaper) HexmasterNewsPaper->setActive(true);
    incrementIndex();
}

void NewsWalaTalk::PickObject() {}

void NewsWalaTalk::release() { StopAll(); }

// ---- Putting the book down ------------------------------------------------------------------------

Routine PuttingBook::PerformingTask() {
    Log::info("BookPuttingCall");
    setTrigger("Pick");
    co_await seconds(1.0);
    if (BookOnTable) BookOnTable->setActive(true);
    if (HexmasterHandBook) HexmasterHandBook->setActive(false);
    incrementIndex();
}

// ---- The boyfriend --------------------------------------------------------------------------------

// She stops talking to watch what she heard; he waits where he stands.
void TalkWithBoyFriend::StopAll() { setBool("Talk", false); }

void TalkWithBoyFriend::start() {
    HexmasterTasksController::start();
    BoyFriendAnimator = BoyFriend ? BoyFriend->getComponent<Animator>() : nullptr;
}

Routine TalkWithBoyFriend::PerformingTask() {
    if (HexmasterAIController) HexmasterAIController->TeacherLookAtTarget(true, BoyFriend.get());
    if (BoyFriendAnimator) BoyFriendAnimator->setBool("Sit", false);
    setBool("Talk", true);
    co_await seconds(8.0);
    setBool("Talk", false);
    if (BoyFriendAnimator) BoyFriendAnimator->setLayerWeight(2, 1.0f);
    co_await seconds(8.0);
    if (BoyFriendAnimator) BoyFriendAnimator->setBool("Sit", true);
    if (HexmasterAIController) HexmasterAIController->TeacherLookAtTarget(false, BoyFriend.get());
    incrementIndex();
    if (BoyFriendAnimator) BoyFriendAnimator->setLayerWeight(2, 0.0f);
}

void TalkWithBoyFriend::release() {
    // He sits down again and she has her legs back.
    setBool("Talk", false);
    if (BoyFriendAnimator) {
        BoyFriendAnimator->setLayerWeight(2, 0.0f);
        BoyFriendAnimator->setBool("Sit", true);
    }
    if (HexmasterAIController) HexmasterAIController->TeacherLookAtTarget(false, BoyFriend.get());
}

// ---- The treadmill --------------------------------------------------------------------------------

void TeacherRunningOnTreadmill::start() {
    HexmasterTasksController::start();
    timelineController = getComponent<TimelineController>();
}

void TeacherRunningOnTreadmill::PerformTask() {
    // She falls off when the player has oiled the treadmill before she stepped on.
    GameManager* gm = GameManager::Instance.get();
    if (timelineController)
        timelineController->Cutscene = (gm && gm->TaskDone) ? Cutscene::UpdatedHexmasterTreadmillFallingTimeLine
                                                             : Cutscene::HexmasterTreadmillRunningTimeLine;
    HexmasterTasksController::PerformTask();
}

// ---- Passing by -----------------------------------------------------------------------------------

void SimpleHexmasterTasksIncrement::PerformTask() {
    HexmasterTasksController::PerformTask();
    incrementIndex();
}

// ---- The spray ------------------------------------------------------------------------------------

namespace {

// The spray's reach: 20 along the can's aim, 5 either side of that line.
constexpr float kSprayReach = 20.0f;
constexpr float kSprayRadius = 5.0f;

// The object whose tag counts for a collider: its body's, else its own.
GameObject& bodyObject(Collider& c) {
    Rigidbody* rb = c.attachedRigidbody();
    return rb ? rb->gameObject() : c.gameObject();
}

Vec3 shapeCentre(const Collider& c) {
    const Transform& t = c.transform();
    return t.position() + t.rotation() * c.describe().center;
}

// The first thing on the line from `from` to the middle of `c`: c itself when nothing stands
// between (or when `from` is inside it).
RaycastHit lineTo(Vec3 from, Collider& c) {
    RaycastHit seen;
    const Vec3 to = shapeCentre(c) - from;
    if (c.distanceTo(from) <= 0 || !Physics::raycast(from, to, seen, to.length() + 0.01f)) {
        seen = RaycastHit{};
        seen.point = from;
        seen.collider = &c;
        seen.rigidbody = c.attachedRigidbody();
        seen.transform = &bodyObject(c).transform();
    }
    return seen;
}

}  // namespace

void Spray::update() {
    if (!spraying) return;
    if (!castSpray(transform().position(), transform().forward())) return;
    Transform* body = hit.transform.get();
    if (!body || !body->gameObject().compareTag("AI")) return;
    Log::info("Hexmaster raycast");
    if (!SprayBegan) PerformTask();
}

bool Spray::castSpray(Vec3 from, Vec3 aim) {
    hit = RaycastHit{};
    // The cast passes by whatever its wide start sphere already touches: the floor and the
    // furniture round the can, and her as well when she stands within 5 m. Up close she is met
    // at once, ahead of the can, when nothing stands between.
    for (Collider* c : Physics::overlapSphere(from, kSprayRadius, kDefaultRaycastLayers)) {
        GameObject& owner = bodyObject(*c);
        if (!owner.compareTag("AI") || dot(shapeCentre(*c) - from, aim) < 0) continue;
        RaycastHit seen = lineTo(from, *c);
        if (seen.transform.get() != &owner.transform()) continue;
        hit = seen;
        hit.distance = 0;
        return true;
    }
    if (!Physics::sphereCast(from, kSprayRadius, aim, hit, kSprayReach)) return false;
    // The cast's sphere reaches 5 past the end of the spray.
    if (dot(hit.point - from, aim) > kSprayReach) {
        hit = RaycastHit{};
        return false;
    }
    // A wall that the start sphere touched was passed by the cast, yet it stands in the way.
    Collider* met = hit.collider.get();
    if (met && bodyObject(*met).compareTag("AI")) {
        RaycastHit seen = lineTo(from, *met);
        if (seen.transform.get() != hit.transform.get()) hit = seen;
    }
    return bool(hit.collider);
}

void Spray::SprayMagic(bool Status) { spraying = Status; }

void Spray::setKeyOffered(bool on) {
    if (!Key) return;
    if (auto* box = Key->getComponent<BoxCollider>()) box->setEnabled(on);
}

Routine Spray::PerformingTask() {
    EnemySightNew* sight = HexmasterAIController.get();
    if (Key) Key->setActive(true);
    setKeyOffered(true);
    if (sight) {
        sight->state = states::Idle;
        sight->OnIdle();
    }
    SprayBegan = true;
    Log::info("Teacher Laughing");
    if (Key)
        if (auto* item = Key->getComponent<Item>()) item->setEnabled(true);
    // She laughs without seeing anything, standing where she is: the player may walk up and
    // take the key.
    if (sight) sight->setEnabled(false);
    setAgentEnabled(false);
    setBool("Laugh", true);
    if (DialogueManager* dm = DialogueManager::Instance.get())
        dm->LoadDialogue(kKeyLine);
    co_await seconds(25.0);
    endLaugh();
}

void Spray::endLaugh() {
    Log::info("Teacher TeacherLOOKING");
    EnemySightNew* sight = HexmasterAIController.get();
    if (sight) sight->setEnabled(true);
    setAgentEnabled(true);
    setBool("Laugh", false);
    if (sight) {
        // Whatever she was after before the laugh, she has lost it: she goes on with her day.
        sight->target = nullptr;
        sight->state = states::PATROL;
        sight->onPatrol();
    }
    setKeyOffered(false);
    incrementIndex();
    if (Key)
        if (auto* item = Key->getComponent<Item>()) item->setEnabled(false);
    SprayBegan = false;
    PerformTaskEvent.invoke();
}

void Spray::release() {
    if (SprayBegan) endLaugh();
}

// ---- Registration ---------------------------------------------------------------------------------

PH_REGISTER_TYPE(BookReading, "BookReading", HexmasterTasksController) {}

PH_REGISTER_TYPE(NewsWalaTalk, "NewsWalaTalk", HexmasterTasksController) {
    t.field("NewsWala", &NewsWalaTalk::NewsWala);
    t.field("NewsWalaAnimator", &NewsWalaTalk::NewsWalaAnimator);
    t.field("NewsWalaNewsPaper", &NewsWalaTalk::NewsWalaNewsPaper);
    t.field("HexmasterNewsPaper", &NewsWalaTalk::HexmasterNewsPaper);
    t.op("PickObject", &NewsWalaTalk::PickObject);
}

PH_REGISTER_TYPE(PuttingBook, "PuttingBook", HexmasterTasksController) {
    t.field("BookOnTable", &PuttingBook::BookOnTable);
    t.field("HexmasterHandBook", &PuttingBook::HexmasterHandBook);
}

PH_REGISTER_TYPE(TalkWithBoyFriend, "TalkWithBoyFriend", HexmasterTasksController) {
    t.field("BoyFriend", &TalkWithBoyFriend::BoyFriend);
    t.field("BoyFriendAnimator", &TalkWithBoyFriend::BoyFriendAnimator);
}

PH_REGISTER_TYPE(TeacherRunningOnTreadmill, "TeacherRunningOnTreadmill", HexmasterTasksController) {
    t.field("timelineController", &TeacherRunningOnTreadmill::timelineController);
}

PH_REGISTER_TYPE(SimpleHexmasterTasksIncrement, "SimpleHexmasterTasksIncrement", HexmasterTasksController) {}

// The line her spray task types once the key drops, for the content check.
static const bool g_texts = (ph::TextRoutes::addTexts<Spray>([](const Spray& s, std::vector<ph::TextUse>& out) {
                                 const DialogueManager* d = ph::TextRoutes::find<DialogueManager>(s);
                                 out.push_back({d ? d->Dialogue.get() : nullptr, Spray::kKeyLine, ""});
                             }),
                             true);

PH_REGISTER_TYPE(Spray, "Spray", HexmasterTasksController) {
    // The last cast's result is no content field; scenarios read what it hit.
    t.probe([](Spray& s, std::string_view key) -> std::optional<json> {
        if (key != "hit") return std::nullopt;
        Transform* body = s.hit.transform.get();
        return body ? json(body->gameObject().name()) : json(nullptr);
    });
    t.field("SprayBegan", &Spray::SprayBegan);
    t.field("spraying", &Spray::spraying);
    t.field("Key", &Spray::Key);
    t.op("SprayMagic", &Spray::SprayMagic);
}
