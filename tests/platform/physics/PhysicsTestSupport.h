// What the physics tests build their scenes from: boxes, the player's capsule, a behaviour that
// counts contact notifications, and the antagonist's eye and sight lanes.
#pragma once

#include <string>

#include "platform/core/Core.h"
#include "platform/physics/Physics.h"

namespace ph::test {

inline GameObject& box(World& w, const char* name, Vec3 pos, Vec3 size, int layer = 0) {
    auto& o = w.createObject(name);
    o.transform().setPosition(pos);
    o.setLayer(layer);
    o.addComponent<BoxCollider>().setSize(size);
    return o;
}

// The player: a capsule 2 high standing on y = 0, tagged "Player".
inline GameObject& player(World& w, Vec3 feet) {
    auto& o = w.createObject("player");
    o.setTag("Player");
    o.transform().setPosition(feet);
    auto& c = o.addComponent<CapsuleCollider>();
    c.setCenter({0, 1, 0});
    return o;
}

// Counts every contact notification; records the last other collider.
struct Counter : Behaviour {
    int enter = 0, stay = 0, exit = 0, cEnter = 0, cStay = 0, cExit = 0;
    Collider* last = nullptr;
    Collision lastCollision;
    void onTriggerEnter(Collider& o) override { ++enter; last = &o; }
    void onTriggerStay(Collider& o) override { ++stay; last = &o; }
    void onTriggerExit(Collider& o) override { ++exit; last = &o; }
    void onCollisionEnter(const Collision& c) override { ++cEnter; lastCollision = c; }
    void onCollisionStay(const Collision& c) override { ++cStay; lastCollision = c; }
    void onCollisionExit(const Collision& c) override { ++cExit; }
};

inline std::string hitName(bool hit, const RaycastHit& h) { return hit && h.collider ? h.collider->gameObject().name() : ""; }

inline const Vec3 kEye{0, 1.6f, 0};
inline const Vec3 kForward{0, 0, 1};
inline const Vec3 kRight45 = Vec3{1, 0, 1}.normalized();
inline const Vec3 kLeft45 = Vec3{-1, 0, 1}.normalized();

}  // namespace ph::test
