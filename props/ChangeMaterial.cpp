/*
 * Swaps the renderer's material from a routine rather than from a per-frame update. start() finds
 * the renderer, checks the settings, and only then launches Cycle(), so a missing renderer or an
 * empty list is reported and no routine runs.
 */
#include "props/ChangeMaterial.h"

#include "platform/core/SceneChecks.h"

void ChangeMaterial::start() {
    rend = getComponent<ph::Renderer>();
    if (!rend) {
        ph::sceneError(*this, "rend", "the object has no renderer to change");
        return;
    }
    rend->setEnabled(true);
    if (!ph::settingsUsable(*this)) return;
    startRoutine("ChangeMaterial", Cycle());
}

ph::Routine ChangeMaterial::Cycle() {
    for (;;) {
        for (size_t i = 0; i < material.size(); ++i) {
            // The wait comes before the swap, so the renderer keeps its original look for the
            // first `time` seconds.
            co_await ph::seconds(time);
            // Looked up again after each wait, because the renderer may have gone meanwhile.
            if (ph::Renderer* r = rend.get()) r->setSharedMaterial(material[i], 0);
        }
        // Adds a frame to each pass: three materials at 0.5 s take 1.5 s plus a frame.
        co_await ph::nextFrame();
    }
}

PH_REGISTER_TYPE(ChangeMaterial, "ChangeMaterial", ph::Behaviour) {
    t.field("material", &ChangeMaterial::material);
    t.field("rend", &ChangeMaterial::rend);
    t.field("time", &ChangeMaterial::time);
    t.settings([](const ChangeMaterial& c, std::vector<ph::SettingProblem>& problems) {
        if (c.material.empty()) problems.push_back({"material", "needs at least one material to cycle through"});
        if (!(ph::isFinite(c.time) && c.time >= 0))
            problems.push_back({"time", "must be 0 or more seconds"});
    });
}
