/*
 * Publishes the component through Instance and writes the stored "Running" flag; start resets it
 * to 0, so a value left by an earlier run does not carry over.
 */
#include "cutscenes/MyScript.h"

#include "frontend/FixedButton.h"
#include "frontend/FixedTouchField.h"
#include "platform/prefs/Prefs.h"

ph::Ref<MyScript> MyScript::Instance;

void MyScript::start() {
    Instance = ph::Ref<MyScript>(this);
    ph::Prefs::setInt("Running", 0);
}

void MyScript::RunOn() { ph::Prefs::setInt("Running", 1); }
void MyScript::RunOff() { ph::Prefs::setInt("Running", 0); }

PH_REGISTER_TYPE(MyScript, "MyScript", ph::Behaviour) {
    t.field("JumpButton", &MyScript::JumpButton);
    t.field("TouchField", &MyScript::TouchField);
    t.op("RunOn", &MyScript::RunOn);
    t.op("RunOff", &MyScript::RunOff);
}
