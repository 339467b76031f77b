#include "assets/asset_slots.h"

#include "templates/template_set.h"

namespace ebf {

AssetSlots AssetSlots::withoutAssets()
{
    AssetSlots slots;
    const auto marker = TemplateSet::emptyIconMarker();
    slots.icon0.assign(marker.begin(), marker.end());
    return slots;
}

} // namespace ebf
