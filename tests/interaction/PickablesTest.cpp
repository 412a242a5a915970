/*
 * Tests what the player can take into the holder: offering, picking, swapping, dropping, throwing
 * and using, along with the timed pick, the spear and the doll. The fixture adds a head with a
 * holder, a floor and a sound file, and its helpers stand in for the look-at probe and the tap on
 * the button. An object is offered through Interact, taken when the interaction button is clicked,
 * and let go through the drop or throw button or its own Use. gm->Object names what is held,
 * except for a Doll, which gm->Doll names.
 */
#include <filesystem>

#include "antagonist/EnemySightNew.h"
#include "interaction/Objects.h"
#include "platform/audio/AudioSource.h"
#include "tests/interaction/InteractionFixture.h"

using namespace ph;
using ph::test::InteractionFixture;

namespace {

// The player's head faces +z; the holder in front of it is turned to face +x, so a throw
// (along the head) and a push (along the holder) go different ways.
class Pickables : public InteractionFixture {
protected:
    Pickables() {
        head = &world.createObject("Head", &player->transform()).transform();
        head->setLocalPosition({0, 1.6f, 0});
        holder = &world.createObject("Holder", head).transform();
        // Relative to the head at height 1.6, so with the player at the origin the holder is at y
        // 1.3 and z 0.7, clear of the floor.
        holder->setLocalPosition({0, -0.3f, 0.7f});
        holder->setLocalEulerAngles({0, 90, 0});
        player->transform().setPosition({0, 0, 0});
        // Keeps physics from moving the player, and with it the head and the holder that the
        // expected directions depend on.
        body->setKinematic(true);
        auto& floor = world.createObject("Floor");
        floor.transform().setPosition({0, -0.1f, 0});
        // A height of 0.2 around y -0.1 puts the top of the floor at y 0.
        floor.addComponent<BoxCollider>().setSize({40, 0.2f, 40});
        // The spear test plays this copy as sounds/thud.wav. Without options copy_file throws if
        // the target exists, so the content directory must not already hold one.
        std::filesystem::create_directories(std::filesystem::path(content.dir()) / "sounds");
        std::filesystem::copy_file(std::filesystem::path(repoContent) / "sounds/action_done.wav",
                                   std::filesystem::path(content.dir()) / "sounds/thud.wav");
    }

    // A pickable of type T lying at `at`, with its body, box and holder.
    template <class T> T& pickable(const std::string& name, Vec3 at) {
        auto& o = world.createObject(name);
        // Inactive until the holder is set, so the object does not wake without it.
        o.setActive(false);
        o.transform().setPosition(at);
        o.addComponent<Rigidbody>().setMass(1);
        o.addComponent<BoxCollider>().setSize({0.2f, 0.2f, 0.2f});
        // Starts disabled, so the timed pick test can see the tap switch it on and the end of the
        // pick switch it off.
        if constexpr (std::is_base_of_v<Objects, T>) o.addComponent<Animator>().setEnabled(false);
        if constexpr (std::is_same_v<T, Spear>) o.addComponent<AudioSource>();
        T& p = o.addComponent<T>();
        p.parent = holder;
        o.setActive(true);
        return p;
    }
    // What the look-at probe does while the player looks at it.
    void lookAt(interactable& p) {
        p.PickableObject = &p.transform();
        p.Interact();
        // Shows the button whatever Interact decided, so a test of whether an object is offered at
        // all must call Interact directly.
        interactionBtn->gameObject().setActive(true);
    }
    void tapPick(interactable& p) {
        lookAt(p);
        interactionBtn->click();
    }
    static Vec3 velocityOf(interactable& p) { return p.getComponent<Rigidbody>()->velocity(); }

    std::string repoContent = std::string(PRANKHOUSE_SOURCE_DIR) + "/content";
    Transform* head = nullptr;
    Transform* holder = nullptr;
};

}  // namespace

TEST_F(Pickables, LookingAtASecondOneWhileHoldingTakesItAndTheFirstFallsWhereItIs) {
    auto& cup = pickable<Objects>("Cup", {1, 0.1f, 1});
    auto& vase = pickable<Objects>("Vase", {-1, 0.1f, 1});
    step();
    tapPick(cup);
    step();
    ASSERT_EQ(cup.transform().parent(), holder);
    EXPECT_TRUE(cup.interacted);
    EXPECT_EQ(gm->Object.get(), &cup.gameObject());
    EXPECT_TRUE(cup.getComponent<Rigidbody>()->isKinematic());
    EXPECT_FALSE(cup.getComponent<BoxCollider>()->enabled());
    // The swap must release the cup right here: within 0.05 after one step, and more than 0.5
    // lower after a further second.
    Vec3 heldAt = cup.transform().position();

    tapPick(vase);
    step();
    EXPECT_EQ(vase.transform().parent(), holder);
    EXPECT_EQ(gm->Object.get(), &vase.gameObject());
    EXPECT_EQ(cup.transform().parent(), nullptr);
    EXPECT_FALSE(cup.interacted);
    // Holding made the body kinematic and switched the box off, so letting go has to undo both.
    // Otherwise the cup would hang in the air or fall through the floor.
    auto* rb = cup.getComponent<Rigidbody>();
    EXPECT_FALSE(rb->isKinematic());
    EXPECT_TRUE(rb->useGravity());
    EXPECT_EQ(rb->constraints(), 0u);
    EXPECT_TRUE(cup.getComponent<BoxCollider>()->enabled());
    EXPECT_LT((cup.transform().position() - heldAt).length(), 0.05f);
    run(1.0);
    EXPECT_LT(cup.transform().position().y, heldAt.y - 0.5f);  // it fell
}

TEST_F(Pickables, APlainPickableIsOfferedOnlyWhileTheHolderIsEmpty) {
    auto& plain = pickable<pickableObject>("Plain", {1, 0.1f, 1});
    auto& held = pickable<Objects>("Held", {-1, 0.1f, 1});
    step();
    plain.PickableObject = &plain.transform();
    plain.Interact();
    EXPECT_TRUE(shown(interactionBtn));
    EXPECT_EQ(interactionBtn->listenerCount(), 1);
    tapPick(held);
    step();
    // Picking the other object used this same button, so it is hidden and emptied first. Anything
    // found on it afterwards would come from the plain object's Interact.
    interactionBtn->gameObject().setActive(false);
    interactionBtn->removeAllListeners();
    plain.Interact();
    EXPECT_FALSE(shown(interactionBtn));
    EXPECT_EQ(interactionBtn->listenerCount(), 0);
    // A PickAbleObjects offers all the same.
    auto& other = pickable<Objects>("Other", {2, 0.1f, 1});
    step();
    other.PickableObject = &other.transform();
    other.Interact();
    EXPECT_TRUE(shown(interactionBtn));
}

TEST_F(Pickables, TheDropAndThrowButtonsFollowTheObjectsSettings) {
    struct Case { bool drop, thro; };
    for (Case c : {Case{false, true}, Case{true, false}, Case{true, true}}) {
        auto& o = pickable<Objects>("Box", {0, 0.1f, 1});
        o.drop = c.drop;
        o.thro = c.thro;
        step();
        // Both start hidden, so a button that shows was put there by this pick and not by the
        // round before.
        dropBtn->gameObject().setActive(false);
        throwBtn->gameObject().setActive(false);
        tapPick(o);
        step();
        EXPECT_EQ(shown(dropBtn), c.drop) << c.drop << c.thro;
        EXPECT_EQ(shown(throwBtn), c.thro) << c.drop << c.thro;
        EXPECT_FALSE(shown(interactionBtn));
        // The box is still held here. Destroying it and stepping once leaves the holder empty for
        // the next round.
        world.destroy(o.gameObject());
        step();
    }
}

TEST_F(Pickables, DroppingOrThrowingClearsTheHeldObject) {
    for (bool viaThrow : {false, true}) {
        auto& o = pickable<Objects>("Box", {0, 0.1f, 1});
        step();
        tapPick(o);
        step();
        ASSERT_EQ(gm->Object.get(), &o.gameObject());
        (viaThrow ? throwBtn : dropBtn)->click();
        // Checked without a step in between: the click itself clears the record, hides both
        // buttons and detaches the object.
        EXPECT_EQ(gm->Object.get(), nullptr) << viaThrow;
        EXPECT_FALSE(shown(dropBtn));
        EXPECT_FALSE(shown(throwBtn));
        EXPECT_FALSE(o.interacted);
        EXPECT_EQ(o.transform().parent(), nullptr);
        world.destroy(o.gameObject());
        step();
    }
}

TEST_F(Pickables, AThrowGoesAlongTheHoldersParentAndAUseAddsAPushAlongTheHolder) {
    auto& ball = pickable<Objects>("Ball", {0, 0.1f, 1});
    auto& dart = pickable<Objects>("Dart", {1, 0.1f, 1});
    step();
    tapPick(ball);
    step();
    throwBtn->click();
    step();
    // 500 for one step of 0.02 s on 1 kg: 10 m/s along the head.
    Vec3 v = velocityOf(ball);
    EXPECT_NEAR(v.z, 10, 0.3);
    // The holder faces +x, so a sideways speed here would mean that a plain throw also pushed
    // along the holder.
    EXPECT_NEAR(v.x, 0, 0.05);

    tapPick(dart);
    step();
    dart.Use();
    step();
    v = velocityOf(dart);
    EXPECT_NEAR(v.z, 10, 0.3);
    // Use gives the same 10 m/s along the head and adds 20 m/s along the holder, as much as 1000
    // for one step of 0.02 s on 1 kg.
    EXPECT_NEAR(v.x, 20, 0.5);
    EXPECT_FALSE(dart.interacted);
}

TEST_F(Pickables, TheTimedPickLeavesItLyingWhileItsAnimationPlays) {
    auto& jar = pickable<Objects>("Jar", {0, 0.1f, 1});
    jar.pickwithtime = 1.0f;
    step();
    tapPick(jar);
    EXPECT_TRUE(jar.getComponent<Animator>()->enabled());
    // Half of the one-second wait. The 3 s at time scale 0 add nothing, 0.46 s more makes 0.96 and
    // is still short, and the last 0.08 makes 1.04.
    run(0.5);
    EXPECT_EQ(jar.transform().parent(), nullptr);
    EXPECT_FALSE(jar.interacted);
    EXPECT_EQ(gm->Object.get(), nullptr);
    world.time().timeScale = 0;
    run(3);
    EXPECT_EQ(jar.transform().parent(), nullptr);
    world.time().timeScale = 1;
    run(0.46);
    EXPECT_EQ(jar.transform().parent(), nullptr);
    run(0.08);
    EXPECT_EQ(jar.transform().parent(), holder);
    EXPECT_TRUE(jar.interacted);
    EXPECT_EQ(gm->Object.get(), &jar.gameObject());
    EXPECT_FALSE(jar.getComponent<Animator>()->enabled());
}

TEST_F(Pickables, AThrownSpearLandsWithOneSoundAndKillsHerWhenSheWalksIntoIt) {
    auto& spear = pickable<Spear>("Spear", {0, 0.1f, 1});
    spear.SpearSFX = AudioClipRef("sounds/thud.wav");
    int conditional = 0;
    spear.ConditionalEvents.addListener([&] { ++conditional; });
    auto& her = world.createObject("Dreda");
    her.setActive(false);
    her.setTag("AI");
    // Far beyond the landing place, so that the spear comes down without touching her. An
    // assertion before her walk confirms it.
    her.transform().setPosition({0, 0, 30});
    her.addComponent<Rigidbody>().setKinematic(true);
    auto& bodyCapsule = her.addComponent<CapsuleCollider>();
    bodyCapsule.setRadius(0.3f);
    bodyCapsule.setHeight(1.7f);
    bodyCapsule.setCenter({0, 0.85f, 0});
    auto& scare = world.createObject("Scare", &her.transform());
    scare.setTag("ScarryEnemy");
    auto& scareCapsule = scare.addComponent<CapsuleCollider>();
    // 0.05 wider than the body's capsule around the same centre, so from the side this one is
    // reached first.
    scareCapsule.setRadius(0.35f);
    scareCapsule.setHeight(1.7f);
    scareCapsule.setCenter({0, 0.85f, 0});
    auto* sight = &her.addComponent<EnemySightNew>();
    her.setActive(true);
    // Turns false once she is destroyed, so it can still be tested then, while the plain reference
    // may no longer be used.
    Ref<GameObject> herRef(&her);
    step();

    tapPick(spear);
    step();
    EXPECT_TRUE(spear.interacted);
    throwBtn->click();
    // Set by the throw and cleared again by the landing, as checked after the three seconds.
    EXPECT_TRUE(spear.DropSpear);
    auto* sound = spear.getComponent<AudioSource>();
    int sounds = 0;
    bool was = false;
    // Counts a sound only when isPlaying turns from false to true, so a clip that lasts many
    // frames counts once. was lives outside the lambda, so a sound that runs on from one call into
    // the next is not counted twice.
    auto listen = [&](double seconds) {
        // Adding 0.5 rounds to the nearest number of frames; plain truncation could lose one when
        // the quotient falls just under a whole number.
        for (int i = 0; i < int(seconds / kFrame + 0.5); ++i) {
            step();
            bool now = sound->isPlaying();
            sounds += now && !was;
            was = now;
        }
    };
    listen(3.0);
    EXPECT_EQ(sounds, 1);
    EXPECT_FALSE(spear.DropSpear);
    EXPECT_EQ(sound->clip.path(), "sounds/thud.wav");
    Vec3 lying = spear.transform().position();
    EXPECT_LT(lying.y, 0.3f);
    EXPECT_GT(lying.z, 2);
    ASSERT_TRUE(herRef);
    ASSERT_FALSE(her.getComponent<Rigidbody>()->frozen(RigidbodyConstraint::FreezeAll)) << "hit before she came";

    // She walks up to where it lies.
    for (int i = 0; i < 1000 && !sight->getComponent<Rigidbody>()->frozen(RigidbodyConstraint::FreezeAll); ++i) {
        Vec3 at = her.transform().position();
        Vec3 to = lying - at;
        // Keeps the walk level, as the spear lies at a different height from her origin.
        to.y = 0;
        her.getComponent<Rigidbody>()->movePosition(at + to.normalized() * 0.05f);
        listen(kFrame);
    }
    EXPECT_TRUE(her.getComponent<Rigidbody>()->frozen(RigidbodyConstraint::FreezeAll));
    // Together with the 0.2 s below this brackets the delay: nothing at 6.9 s after the hit, fired
    // by 7.1 s. The events must still come although she is gone by then.
    listen(6.9);
    EXPECT_EQ(conditional, 0);
    EXPECT_FALSE(herRef);  // she vanished in her death effect
    listen(0.2);
    EXPECT_EQ(conditional, 1);
    // Still one: her walking into the spear plays no second landing sound.
    EXPECT_EQ(sounds, 1);
}

TEST_F(Pickables, TheThrowButtonKeepsTheSpearPictureOnceShown) {
    gm->spear = SpriteRef("sprites/spear.png");
    auto& box = pickable<Objects>("Box", {1, 0.1f, 1});
    auto& spear = pickable<Spear>("Spear", {0, 0.1f, 1});
    step();
    auto* picture = throwBtn->getComponent<Image>();
    lookAt(box);
    EXPECT_TRUE(picture->sprite.empty());
    lookAt(spear);
    EXPECT_EQ(picture->sprite.path(), "sprites/spear.png");
    tapPick(box);
    step();
    // Looking back at the box does not clear the picture, so from the first spear on other objects
    // show it too.
    lookAt(box);
    EXPECT_EQ(picture->sprite.path(), "sprites/spear.png");
}

TEST_F(Pickables, TheDollIsKeptInItsOwnSlot) {
    auto& doll = pickable<Doll>("Doll", {0, 0.1f, 1});
    step();
    tapPick(doll);
    // Held in the same way as the others but recorded apart, so a check of gm->Object alone does
    // not notice a held doll.
    EXPECT_EQ(gm->Doll.get(), &doll.gameObject());
    EXPECT_EQ(gm->Object.get(), nullptr);
    dropBtn->click();
    EXPECT_EQ(gm->Doll.get(), nullptr);
}
