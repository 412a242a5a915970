// A small level for the interaction tests: the GameManager with its HUD buttons, the inventory
// with its hand anchor, panel and slot template, and a player character with an animator, a
// body, a sensing trigger and the interaction controller. Frames run at 50 per second, so each
// frame is one physics step.
#pragma once

#include <string>

#include <gtest/gtest.h>

#include "core/GameManager.h"
#include "interaction/InventoryManager.h"
#include "interaction/Item.h"
#include "interaction/ItemUI.h"
#include "interaction/PlayerInteractionsController.h"
#include "platform/anim/Animator.h"
#include "platform/core/Core.h"
#include "platform/physics/Physics.h"
#include "platform/prefs/Prefs.h"
#include "platform/ui/Widgets.h"
#include "tests/support/Frames.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempContent.h"

namespace ph::test {

struct InteractionLevel {
    InteractionLevel() {
        ph::Prefs::useMemoryBackend();
        auto& gmObject = world.createObject("GameManager");
        gmObject.setActive(false);
        gm = &gmObject.addComponent<GameManager>();
        actionBtn = button("ActionButton");
        dropBtn = button("DropBtn");
        throwBtn = button("ThrowBtn");
        interactionBtn = button("InteractionBtn");
        gm->ActionButton = actionBtn;
        gm->DropBtn = dropBtn;
        gm->ThrowBtn = throwBtn;
        gm->InteractionBtn = interactionBtn;

        auto& inv = world.createObject("Inventory");
        inv.setActive(false);
        inventory = &inv.addComponent<InventoryManager>();
        panel = &world.createObject("InventoryPanel").transform();
        slotTemplate = &world.createObject("ItemButton");
        slotTemplate->setActive(false);
        slotTemplate->addComponent<ph::Image>();
        slotTemplate->addComponent<ph::Button>();
        slotTemplate->addComponent<ItemUI>();
        inventory->InventoryPanel = panel;
        inventory->ItemButton = slotTemplate;

        player = &world.createObject("Boy");
        player->setActive(false);
        player->setTag("Player");
        auto& anim = player->addComponent<ph::Animator>();
        anim.controller = ph::AssetRef<ph::AnimatorController>(content.write("controllers/player.json", playerController()));
        animator = &anim;
        body = &player->addComponent<ph::Rigidbody>();
        body->setConstraints(ph::RigidbodyConstraint::FreezeRotation);
        body->setUseGravity(false);
        auto& capsule = player->addComponent<ph::CapsuleCollider>();
        capsule.setRadius(0.3f);
        capsule.setHeight(1.8f);
        capsule.setCenter({0, 0.9f, 0});
        // The sensing trigger is untagged, as on the real characters, so areas that look for
        // the player's tag count only the body.
        auto& sense = world.createObject("ItemSense", &player->transform()).addComponent<ph::SphereCollider>();
        sense.setTrigger(true);
        sense.setRadius(1.0f);
        sense.setCenter({0, 1, 0});
        controller = &player->addComponent<PlayerInteractionsController>();
        hand = &world.createObject("Hand", &player->transform()).transform();
        hand->setLocalPosition({0.3f, 1.2f, 0.4f});
        controller->PlayerHand = hand;

        gmObject.setActive(true);
        inv.setActive(true);
        player->setActive(true);
        world.tick(kFrame);
    }

    static nlohmann::json playerController() {
        auto boolean = [](const char* n) { return nlohmann::json{{"name", n}, {"type", "bool"}, {"default", false}}; };
        auto layer = [](const char* n, double w) {
            return nlohmann::json{{"name", n}, {"weight", w}, {"default", "Idle"}, {"states", {{{"name", "Idle"}}}}};
        };
        return {{"controller", "Player"},
                {"parameters", {boolean("Pick"), boolean("InHand"), boolean("PutInBag"), boolean("Spray")}},
                {"layers", {layer("Base", 1), layer("Upper", 0), layer("Lower", 0)}}};
    }

    ph::Button* button(const std::string& name) {
        auto& o = world.createObject(name);
        o.setActive(false);
        o.addComponent<ph::Image>();
        return &o.addComponent<ph::Button>();
    }

    // An item tagged "Item" lying at `at`, with its trigger box and settings.
    Item& item(const std::string& name, ph::Vec3 at = {0, 0, 20}) {
        auto& o = world.createObject(name);
        o.setTag("Item");
        o.transform().setPosition(at);
        auto& box = o.addComponent<ph::BoxCollider>();
        box.setTrigger(true);
        box.setSize({0.2f, 0.2f, 0.2f});
        auto& it = o.addComponent<Item>();
        // Each item its own picture, so a slot shows whose it is.
        it.ItemImage = ph::SpriteRef("sprites/" + name + ".png");
        return it;
    }

    // The whole pick of `it` as the player and the pick animation's events would run it.
    void pick(Item& it) {
        it.transform().setPosition(player->transform().position() + ph::Vec3{0, 1, 0.5f});
        step();
        actionBtn->click();
        controller->PickItem();
        controller->PlaceItem();
        controller->PickDisable();
        step();
    }
    // Into the hand and the inventory as the pick's later step does it, whatever is shown.
    void carry(Item& it) {
        controller->Item = &it.transform();
        controller->PickItem();
    }
    // A slot tap with the animation's two later steps.
    void tapSlot(int i) {
        slot(i)->getComponent<ph::Button>()->click();
        controller->PlaceItemInBag();
        controller->DisablePutInBag();
    }

    ItemUI* slot(int i) const {
        ph::Transform* s = panel->child(i);
        return s ? s->gameObject().getComponent<ItemUI>() : nullptr;
    }
    ph::GameObject* carried(int i) const {
        ph::Transform* c = hand->child(i);
        return c ? &c->gameObject() : nullptr;
    }
    bool shown(const ph::Button* b) const { return b->gameObject().activeSelf(); }

    // Hand child i and slot i belong to the same item, and at most one carried item is shown.
    ::testing::AssertionResult paired() const {
        if (hand->childCount() != panel->childCount())
            return ::testing::AssertionFailure() << hand->childCount() << " carried items, " << panel->childCount() << " slots";
        int showing = 0;
        for (int i = 0; i < hand->childCount(); ++i) {
            showing += carried(i)->activeSelf();
            auto* s = slot(i);
            if (!s) return ::testing::AssertionFailure() << "slot " << i << " has no ItemUI";
            auto* settings = carried(i)->getComponent<Item>();
            auto* image = s->getComponent<ph::Image>();
            if (!settings || image->sprite.path() != settings->ItemImage.path())
                return ::testing::AssertionFailure() << "slot " << i << " shows another item than " << carried(i)->name();
        }
        if (showing > 1) return ::testing::AssertionFailure() << showing << " carried items are shown";
        return ::testing::AssertionSuccess();
    }

    void step(int frames = 1) { ph::test::runFrames(world, frames, kFrame); }
    void run(double seconds) { ph::test::runFor(world, seconds, kFrame); }
    int errors(const std::string& containing) const { return log.errors(containing); }

    static constexpr double kFrame = 0.02;
    ph::test::TempContent content;
    ph::test::LogCapture log;
    ph::World world;
    GameManager* gm = nullptr;
    ph::Button* actionBtn = nullptr;
    ph::Button* dropBtn = nullptr;
    ph::Button* throwBtn = nullptr;
    ph::Button* interactionBtn = nullptr;
    InventoryManager* inventory = nullptr;
    ph::Transform* panel = nullptr;
    ph::GameObject* slotTemplate = nullptr;
    ph::GameObject* player = nullptr;
    ph::Animator* animator = nullptr;
    ph::Rigidbody* body = nullptr;
    PlayerInteractionsController* controller = nullptr;
    ph::Transform* hand = nullptr;
};

class InteractionFixture : public ::testing::Test, public InteractionLevel {};

}  // namespace ph::test
