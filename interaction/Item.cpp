#include "interaction/Item.h"

PH_REGISTER_TYPE(Item, "Item", ph::Behaviour) {
    t.field("OverridePosition", &Item::OverridePosition);
    t.field("PickEvent", &Item::PickEvent);
    t.field("DropEvent", &Item::DropEvent);
    t.field("OverrideRotation", &Item::OverrideRotation);
    t.field("OverrideScale", &Item::OverrideScale);
    t.field("Position", &Item::Position);
    t.field("Rotation", &Item::Rotation);
    t.field("Scale", &Item::Scale);
    t.field("ItemImage", &Item::ItemImage);
    t.field("OriginalScale", &Item::OriginalScale);
    t.field("TasDone", &Item::TasDone);
    t.field("positionType", &Item::positionType);
    t.field("boxColliders", &Item::boxColliders);
}
