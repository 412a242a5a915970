/*
 * Finds its own Image and the nearest Button above it at start, then mirrors the button's state
 * onto the image in every lateUpdate.
 */
#include "frontend/ButtonLock.h"

#include "platform/core/Core.h"
#include "platform/core/SceneChecks.h"

using namespace ph;

void ButtonLock::start() {
    m_image = getComponent<Image>();
    for (Transform* t = transform().parent(); t && !m_button; t = t->parent()) m_button = t->gameObject().getComponent<Button>();
    if (!m_image || !m_button) sceneError(*this, "lock", "a lock needs an Image on its object and a Button above it");
    lateUpdate();
}

void ButtonLock::lateUpdate() {
    Image* image = m_image.get();
    Button* button = m_button.get();
    // Equal flags mean a visible lock on a pressable button, or no lock on a blocked one; only
    // then is the image changed.
    if (image && button && image->enabled() == button->interactable) image->setEnabled(!button->interactable);
}

PH_REGISTER_TYPE(ButtonLock, "ButtonLock", Behaviour) {}
