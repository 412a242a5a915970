/*
 * Places copies of the listed characters at random intervals and tracks which are still alive.
 * start() checks the settings and gives the source characters their walk controllers; unusable
 * settings leave update() idle. update() runs the interval and calls spawn(), which counts the
 * live copies before it makes another.
 */
#include "props/SPAWNER.h"

#include <algorithm>

#include "platform/anim/Animator.h"
#include "platform/core/SceneChecks.h"

void SPAWNER::start() {
    m_usable = ph::settingsUsable(*this);
    if (!m_usable) return;
    const int n = int(characters.size());
    // With five characters n / 2 is 2: entries 0 and 1 get F_anim, 2 is skipped, 3 gets M_anim and
    // 4 is not reached.
    for (int i = 0; i <= n - 2; ++i) {
        if (i == n / 2) continue;  // the middle character keeps its own walk
        ph::GameObject* c = ph::requiredEntry(characters, i, *this, "characters");
        ph::Animator* animator = c ? c->getComponent<ph::Animator>() : nullptr;
        if (!animator) {
            if (c) ph::sceneError(*this, "characters[" + std::to_string(i) + "]", "'" + c->name() + "' has no Animator");
            continue;
        }
        animator->setController(i < n / 2 ? F_anim : M_anim);
    }
}

void SPAWNER::update() {
    if (!m_usable) return;
    // Tested before this frame's time is added, so the spawn comes one frame after the period has
    // run out.
    if (timeCounter > randomTime) {
        spawn();
        // A new period starts even if the cap blocked the spawn; a blocked one is dropped, not
        // made up later.
        randomTime = float(ph::Random::range(1, 4));
        timeCounter = 0.0f;
    }
    timeCounter += world().time().deltaTime;
}

int SPAWNER::liveCopies() {
    // A reference to a destroyed object tests false, so this pruning is what lowers the count as
    // the crowd is despawned.
    std::erase_if(m_copies, [](const ph::Ref<ph::GameObject>& r) { return !r; });
    return int(m_copies.size());
}

void SPAWNER::spawn() {
    if (liveCopies() >= kMaxLiveCopies) {
        // Not reset when the crowd thins, so the warning appears once per spawner.
        if (!m_capLogged) {
            m_capLogged = true;
            ph::Log::warning("SPAWNER on '", gameObject().name(), "': ", kMaxLiveCopies,
                             " of its copies are still alive; it spawns again when some are gone");
        }
        return;
    }
    // The last character is never picked.
    const int index = ph::Random::range(0, int(characters.size()) - 1);
    ph::GameObject* source = characters[size_t(index)].get();
    if (!source) {
        const std::string field = "characters[" + std::to_string(index) + "]";
        m_report.error(*this, field, field + ": not set");
        return;
    }
    const ph::Transform& self = transform();
    const ph::Vec3 at = self.position() + self.right() * ph::Random::range(-1.0f, 1.0f);
    // The turn is multiplied on the left, so it is about the world's vertical even if the spawner
    // is tilted.
    const ph::Quat heading = ph::Quat::axisAngle(ph::Vec3::up(), ph::Random::range(-deviation, deviation)) * self.rotation();
    ph::GameObject& copy = world().instantiate(*source, at, heading);
    copy.setActive(true);
    m_copies.emplace_back(&copy);
    ++m_spawned;
}

PH_REGISTER_TYPE(SPAWNER, "SPAWNER", ph::Behaviour) {
    t.field("characters", &SPAWNER::characters);
    t.field("F_anim", &SPAWNER::F_anim);
    t.field("M_anim", &SPAWNER::M_anim);
    t.field("randomTime", &SPAWNER::randomTime);
    t.field("timeCounter", &SPAWNER::timeCounter);
    t.field("deviation", &SPAWNER::deviation);
    t.probe([](SPAWNER& s, std::string_view key) -> std::optional<nlohmann::json> {
        if (key == "liveCopies") return s.liveCopies();
        if (key == "spawned") return s.spawned();
        return std::nullopt;
    });
    t.settings([](const SPAWNER& s, std::vector<ph::SettingProblem>& problems) {
        // Two is the least that leaves the pick in spawn() a non-empty range.
        if (s.characters.size() < 2)
            problems.push_back({"characters", "needs at least two characters (the last one is never spawned)"});
        if (!(ph::isFinite(s.randomTime) && s.randomTime > 0))
            problems.push_back({"randomTime", "the first spawn period must be above 0 seconds"});
        if (!ph::isFinite(s.deviation)) problems.push_back({"deviation", "must be a finite number of degrees"});
    });
}
