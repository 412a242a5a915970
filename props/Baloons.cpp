#include "props/Baloons.h"

#include "platform/core/SceneChecks.h"
#include "platform/prefs/Prefs.h"

void Baloons::start() {
    // The stored level picks the set; one outside the list is a scene error.
    if (ph::GameObject* set = ph::requiredEntry(Baloon, ph::Prefs::getInt("CurentLevel", 0), *this, "Baloon"))
        set->setActive(true);
}

PH_REGISTER_TYPE(Baloons, "Baloons", ph::Behaviour) { t.field("Baloon", &Baloons::Baloon); }
