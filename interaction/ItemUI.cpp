#include "interaction/ItemUI.h"

#include "interaction/InventoryManager.h"

using namespace ph;

void ItemUI::start() {
    Button* button = getComponent<Button>();
    if (!button) {
        m_report.error(*this, "Button", "no Button on the slot's object: its taps go nowhere");
        return;
    }
    Ref<ItemUI> self(this);
    button->addListener([self] {
        if (ItemUI* slot = self.get()) slot->ActivateItem();
    });
}

void ItemUI::ActivateItem(const SpriteRef& sprite, int ItemInd) {
    // The picture goes on the button's own image, whatever `image` names.
    if (Image* own = getComponent<Image>()) own->setSprite(sprite);
    else m_report.error(*this, "Image", "no Image on the slot's object to show the item on");
    ItemIndex = ItemInd;
}

void ItemUI::ActivateItem() {
    status = !status;
    InventoryManager* inventory = InventoryManager::instance.get();
    if (!inventory) {
        m_report.error(*this, "InventoryManager", "no InventoryManager is registered: the tap does nothing");
        return;
    }
    // Between a drop and the renumbering that follows it, a slot's index may name another
    // item's place; such a tap asks for nothing rather than for the wrong item.
    if (transform().parent() == inventory->InventoryPanel.get() && transform().siblingIndex() != ItemIndex) return;
    inventory->ActivateItem(status, ItemIndex);
}

void ItemUI::DecrementIndex(int index) { ItemIndex = index; }

void ItemUI::AddSprite(const SpriteRef& sprite) {
    if (Image* i = m_report.need(image, *this, "image")) i->setSprite(sprite);
}

PH_REGISTER_TYPE(ItemUI, "ItemUI", ph::Behaviour) {
    t.field("image", &ItemUI::image);
    t.field("ItemIndex", &ItemUI::ItemIndex);
    t.field("status", &ItemUI::status);
    t.op("ActivateItem", ph::overload<const ph::SpriteRef&, int>(&ItemUI::ActivateItem));
    t.op("ActivateItem", ph::overload<>(&ItemUI::ActivateItem));
    t.op("DecrementIndex", &ItemUI::DecrementIndex);
    t.op("AddSprite", &ItemUI::AddSprite);
}
