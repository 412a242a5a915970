// A slot button of the inventory panel: it shows its item's picture and, on each tap, asks the
// inventory to take the item out of the bag or to put it back, in turn.
#pragma once

#include "platform/core/SceneChecks.h"
#include "platform/core/Core.h"
#include "platform/ui/Widgets.h"

class ItemUI : public ph::Behaviour {
public:
    ph::Ref<ph::Image> image;
    int ItemIndex = 0;
    bool status = false;

    void start() override;

    void ActivateItem(const ph::SpriteRef& sprite, int ItemInd);
    // The click handler.
    void ActivateItem();
    void DecrementIndex(int index);
    void AddSprite(const ph::SpriteRef& sprite);

private:
    ph::ReportOnce m_report;
};
