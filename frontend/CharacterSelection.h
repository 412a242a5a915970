// The character screen: the player picks the boy or the girl. It always opens on the boy; the
// chosen model plays its selection pose for a second and its frame lights up.
#pragma once

#include <string>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Widgets.h"

class CharacterSelection : public ph::Behaviour {
public:
    ph::Ref<ph::GameObject> loading;
    ph::Ref<ph::Image> Bar;
    // The models on show; their animator's boolean "Select" plays the selection pose.
    ph::Ref<ph::GameObject> Boy;
    ph::Ref<ph::GameObject> Girl;
    ph::Ref<ph::Image> BorderBoy;
    ph::Ref<ph::Image> BorderGirl;

    void start() override;

    void SelectBoy();
    void SelectGirl();
    void Select();
    void Back();

    // Clears the model's "Select" a second later, even if the model is off by then.
    ph::Routine anim(ph::Ref<ph::GameObject> Character);
    ph::Routine Loading(std::string sceneName);

private:
    void setSelect(const ph::Ref<ph::GameObject>& model, const char* field, bool value);
    void setBorder(const ph::Ref<ph::Image>& border, const char* field, bool enabled);
};
