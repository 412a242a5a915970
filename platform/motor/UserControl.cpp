#include "platform/motor/UserControl.h"

#include "platform/core/Core.h"
#include "platform/input/Input.h"
#include "platform/motor/FirstPersonController.h"
#include "platform/motor/ThirdPersonCharacter.h"
#include "platform/prefs/Prefs.h"

namespace ph {

void UserControl::update() {
    Vec2 stick = Input::moveAxis();
    bool jump = Input::keyDown(Key::Space);
    if (auto* fp = getComponent<FirstPersonController>()) {
        // The look sensitivity the player chose on the mode screen; the motor's own until then.
        float sensitivity = Prefs::getFloat("Sensitivity", fp->lookSensitivity);
        if (!isFinite(sensitivity) || sensitivity < 0) sensitivity = fp->lookSensitivity;
        fp->look(Input::lookDelta(), sensitivity);
        fp->move(stick, jump);
        return;
    }
    if (auto* tp = getComponent<ThirdPersonCharacter>()) {
        Vec3 fwd = Vec3::forward(), right = Vec3::right();
        if (Transform* cam = cameraTransform.get()) {
            fwd = cam->forward();
            fwd.y = 0;
            fwd = fwd.normalized();
            right = {fwd.z, 0, -fwd.x};
        }
        tp->move(fwd * stick.y + right * stick.x, Input::key(Key::LeftControl), jump);
    }
}

void UserControl::onDisable() {
    // Whatever the stick says from now on, the player stops where they are.
    if (!gameObject().activeInHierarchy()) return;
    if (auto* fp = getComponent<FirstPersonController>()) fp->move({0, 0});
    else if (auto* tp = getComponent<ThirdPersonCharacter>()) tp->move({}, false, false);
}

PH_REGISTER_TYPE(UserControl, "UserControl", Behaviour) {
    t.field("cameraTransform", &UserControl::cameraTransform);
}

}  // namespace ph
