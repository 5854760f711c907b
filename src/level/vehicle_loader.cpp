/*
 * Applies the scene's forced vehicle index, if any, even when a "Player" already exists; otherwise
 * instantiates the indexed template at this object's pose and tags it "Player".
 */
#include "level/vehicle_loader.hpp"

#include "state/global_constant.hpp"

void VehicleLoader::onCreated() {
    if (isCarIndex) GlobalConstant::CarIndex = carIndex;
    if (engine().findWithTag("Player")) return;
    const int i = GlobalConstant::CarIndex;
    if (i < 0 || static_cast<std::size_t>(i) >= Vehicle.size() || !Vehicle[static_cast<std::size_t>(i)])
        throw kb::MissingReference("Vehicle");
    kb::GameObject& self = gameObject();
    kb::GameObject* copy =
        engine().instantiate(Vehicle[static_cast<std::size_t>(i)], self.position(), self.rotation());
    copy->setTag("Player");
}
