#include "vehicles/mode_vehicles.hpp"

#include <algorithm>
#include <array>
#include <optional>

#include "level/game_manager.hpp"
#include "level/level_results.hpp"
#include "level/time_body.hpp"
#include "level/vehicle_loader.hpp"
#include "menus/garage.hpp"
#include "platform/core/assets_dir.hpp"
#include "platform/core/log.hpp"
#include "platform/media/animation.hpp"
#include "platform/media/render_model.hpp"
#include "platform/physics/physics_world.hpp"
#include "platform/ui/screen_file.hpp"
#include "platform/vehicle/touch_input.hpp"
#include "platform/vehicle/vehicle.hpp"
#include "screens/ui_style.hpp"
#include "state/game_data.hpp"
#include "state/global_constant.hpp"
#include "state/run_choice.hpp"
#include "state/vehicle_choice.hpp"
#include "vehicles/city_bus.hpp"
#include "vehicles/glass_sheen.hpp"
#include "vehicles/trailer_rig.hpp"
#include "vehicles/tyre_trails.hpp"
#include "vehicles/vehicle_looks.hpp"
#include "vehicles/vehicle_sound.hpp"
#include "world/gameplay_build.hpp"
#include "world/level_file.hpp"

namespace content {
namespace {

kb::VehicleEntry builtInBus() {
    kb::VehicleEntry e;
    e.tuning = kb::VehicleTuning::bus();
    e.tuning.name = "City Bus";
    e.look.paints = {{0.97f, 0.72f, 0.12f, 1.0f}, {0.16f, 0.42f, 0.78f, 1.0f}};
    e.look.stripe = {0.96f, 0.96f, 0.94f, 1.0f};
    return e;
}

const char* const kModeNames[kModeCount] = {"Bus", "Monster Truck", "Mini Truck", "Truck and Trailer"};

// The look of `entry` on a vehicle whose wheel objects exist; returns the painted parts.
std::vector<kb::GameObject*> addLook(kb::GameObject& root, const kb::VehicleEntry& entry) {
    const kb::Color paint = entry.look.paints.empty() ? kb::colors::white : entry.look.paints.front();
    if (entry.look.style == "bus")
        return addCityBusShell(root, entry.tuning, paint, entry.look.stripe, entry.look.shape);
    return addTruckLook(root, entry);
}

// Paints the parts with the entry's paints; the paint shown is the chosen vehicle's saved one.
busTexture* addPaint(kb::GameObject& root, const std::vector<kb::GameObject*>& parts,
                     const kb::VehicleEntry& entry) {
    auto* paint = root.addComponent<busTexture>();
    for (std::size_t i = 0; i < entry.look.paints.size(); ++i)
        paint->MetrialTaxture.push_back(
            kb::makeMaterial(entry.tuning.name + " paint " + std::to_string(i), entry.look.paints[i]));
    for (kb::GameObject* part : parts) {
        paint->mesh.emplace_back(part);
        paint->metrialIndex.push_back(0);
    }
    return paint;
}

// The complete panel keeps the run's result, shows the stars collected, and its "Next" plays the
// level after this one.
void addResultsToCompletePanel(GameplayBuild& b) {
    kb::GameObject* panel = b.canvas->find("CompletePanel");
    if (!panel) return;
    auto* results = panel->addComponent<LevelResults>();
    results->levelCount = modeLevelCount(GameData::Instance().getMode());
    const kb::ui::BuiltScreen screen = kb::ui::screenOf(*panel);
    // The stars found on the route: its row gets one slot per star the route places.
    if (kb::GameObject* caption = screen.find("StarsCaption")) results->starCaption = caption;
    results->makeStarSlots = [screen](LevelResults& r, int slots) {
        for (int i = 0; i < slots; ++i)
            for (kb::GameObject* o : screen.instantiate("StarSlot", *screen.top, "StarRow")) {
                const bool lit = o->name() == "Star";
                o->setName(o->name() + std::to_string(i));
                (lit ? r.starIcons : r.starSlots).emplace_back(o);
            }
    };
    results->summaryText = screen.text("Summary");
    if (kb::Button* next = b.button("Next")) {
        next->removeAllListeners();
        // Bound through the controller, whose level it continues: once the controller is gone a press
        // is the binding's own scene error.
        next->addListener("playNext", b.manager.get(),
                          [panel = kb::Ref<LevelResults>(results)](GameManager&) { panel->playNext(); });
    }
}

// A mode's usable level files, read once.
const LevelSet& modeLevels(int mode) {
    static std::array<std::optional<LevelSet>, kModeCount> sets;
    const int m = std::clamp(mode, 0, kModeCount - 1);
    std::optional<LevelSet>& set = sets[static_cast<std::size_t>(m)];
    if (!set) set = loadLevelDirectory(kb::assetsDir() / "levels" / modeFolder(m));
    return *set;
}

// The level's vehicle loader, made after the controller so that the vehicle the controller places is
// already the "Player" it finds: it only provides one when nothing else has.
void addVehicleLoader(GameplayBuild& b) {
    kb::GameObject* o = b.engine->createObject("VehicleLoader");
    if (!b.layouts.empty() && b.layouts.front())
        if (const kb::GameObject* spawn = b.layouts.front()->find("Spawn"))
            o->setPositionAndRotation(spawn->position(), spawn->rotation());
    auto* loader = o->addComponent<VehicleLoader>();
    for (const kb::VehicleEntry& entry : modeVehicles(GameData::Instance().getMode()).vehicles)
        loader->Vehicle.push_back([entry](kb::GameObject& root) {
            GameplayBuild none;
            none.engine = &root.engine();
            buildModeVehicle(none, root, entry);
        });
}

// The truck-with-trailer mode's hitch control on the driving controls: a press asks the vehicle
// package to couple the trailer in reach, which tells the level's trailer helper; pressed again, it
// parks the trailer.
void addTrailerControl(GameplayBuild& b) {
    if (GameData::Instance().getMode() != 3 || !b.canvas) return;
    kb::GameObject* controls = b.canvas->find("MobileControls");
    auto* input = controls ? controls->getComponent<kb::VehicleTouchInput>() : nullptr;
    if (!input) return;
    // The controls' file keeps its place, above the horn.
    kb::GameObject* place = controls->find("AttachTrailer");
    kb::Button* hitch = place ? place->getComponent<kb::Button>() : nullptr;
    if (!hitch) return;
    place->setActive(true);
    auto* state = hitch->gameObject().addComponent<HitchButton>();
    state->input = input;
    state->face = hitch->gameObject().getComponent<kb::Image>();
    if (kb::GameObject* label = hitch->gameObject().find("Label"))
        state->label = label->getComponent<kb::Text>();
    hitch->addListener("setTrailerAttachRequest", state, [](HitchButton& h) { h.press(); });
}

}  // namespace

int modeLevelCount(int mode) {
    return std::max(1, static_cast<int>(modeLevels(mode).plans.size()));
}

void addModeLevels(GameplayOptions& options) {
    options.configure.push_back([](GameplayOptions& o) {
        const int mode = GameData::Instance().getMode();
        if (mode < 1 || mode >= kModeCount) return;
        const LevelSet& set = modeLevels(mode);
        o.plans = layoutPlans(set, std::max(12, static_cast<int>(set.plans.size())));
    });
}

std::vector<kb::VehicleMode> loadVehicleModes(const std::string& file) {
    kb::VehicleFile read = kb::readVehicleFile(file);
    for (const std::string& e : read.errors) kb::log::error("Vehicles: " + e);
    std::vector<kb::VehicleMode> modes = std::move(read.modes);
    modes.resize(kModeCount);
    for (int m = 0; m < kModeCount; ++m) {
        kb::VehicleMode& mode = modes[static_cast<std::size_t>(m)];
        if (mode.name.empty()) mode.name = kModeNames[m];
        if (mode.vehicles.empty()) {
            kb::log::warning("Vehicles: mode " + std::to_string(m) +
                             " has no usable vehicle; it gets the city bus");
            mode.vehicles.push_back(builtInBus());
        }
    }
    return modes;
}

std::string shippedVehiclesFile() {
    return (kb::assetsDir() / "vehicles" / "vehicles.json").string();
}

const std::vector<kb::VehicleMode>& vehicleModes() {
    static const std::vector<kb::VehicleMode> modes = loadVehicleModes(shippedVehiclesFile());
    return modes;
}

const kb::VehicleMode& modeVehicles(int mode) {
    const auto& modes = vehicleModes();
    if (mode < 0 || mode >= static_cast<int>(modes.size())) return modes.front();
    return modes[static_cast<std::size_t>(mode)];
}

void buildModeVehicle(GameplayBuild&, kb::GameObject& root, const kb::VehicleEntry& entry) {
    kb::buildVehicle(root, entry.tuning);
    addVehicleSound(root, entry.look.style);
    addPaint(root, addLook(root, entry), entry);
    if (entry.look.style == "bus") {
        addCityBusDoor(root, entry.tuning, entry.look.shape);
    } else {
        // No door to slide: the fixture fits passenger paths to the volumes.
        root.addComponent<kb::Animator>();
    }
    addGlassSheen(root);
    addTyreTrails(root, entry.look.shape, entry.tuning);
}

busTexture* buildVehicleModel(kb::GameObject& root, const kb::VehicleEntry& entry) {
    const kb::VehicleTuning& t = entry.tuning;
    const float axles[2] = {t.frontAxle, t.rearAxle};
    for (int i = 0; i < 4; ++i) {
        kb::GameObject* wheel = root.engine().createObject(kb::kWheelNames[i], &root);
        wheel->setLocalPosition({(i % 2 == 0 ? -0.5f : 0.5f) * t.track, t.wheelRadius, axles[i < 2 ? 0 : 1]});
    }
    std::vector<kb::GameObject*> painted = addLook(root, entry);
    // A truck is shown with the trailer it pulls in the levels, the whole rig centred on the model.
    if (entry.look.style == "truck") {
        for (kb::GameObject* part : addTrailerModel(root, entry)) painted.push_back(part);
        if (const kb::GameObject* trailer = root.find("TrailerModel")) {
            const float back = trailer->localPosition().z - trailerFor(entry).bodySize.z * 0.5f;
            const float shift = -(t.bodySize.z * 0.5f + back) * 0.5f;
            for (kb::GameObject* child : root.children())
                child->setLocalPosition(child->localPosition() + kb::Vec3{0.0f, 0.0f, shift});
        }
    }
    addGlassSheen(root);
    return addPaint(root, painted, entry);
}

BusVolumes levelVehicleVolumes(int mode) {
    const kb::VehicleMode& m = modeVehicles(mode);
    if (m.vehicles.empty()) return BusVolumes{};
    const kb::VehicleVolumes v = kb::vehicleVolumes(m.vehicles.front().tuning);
    BusVolumes out;
    out.bodyCentre = v.bodyCentre;
    out.bodySize = v.bodySize;
    out.noseCentre = v.noseCentre;
    out.noseSize = v.endSize;
    out.tailCentre = v.tailCentre;
    out.tailSize = v.endSize;
    return out;
}

void addModeContent(GameplayOptions& options) {
    options.configure.push_back([](GameplayOptions& o) {
        const kb::VehicleMode& mode = modeVehicles(GameData::Instance().getMode());
        o.vehicleCount = static_cast<int>(mode.vehicles.size());
        o.vehicleBuilder = [&mode](GameplayBuild& b, kb::GameObject& v, int i) {
            buildModeVehicle(b, v, mode.vehicles[static_cast<std::size_t>(i)]);
        };
    });
    options.afterBuild.push_back([](GameplayBuild& b) {
        GameManager& gm = b.manager.required();
        // A vehicle the player does not own in this mode (one browsed in the store, or another mode's
        // index) never reaches the level: the mode's recorded vehicle, or the first, plays instead.
        GlobalConstant::CarIndex = state::playableVehicle(
            GlobalConstant::CarIndex, GameData::Instance().getMode(), static_cast<int>(b.vehicles.size()));
        const RunChoice* choice = handedRunChoice(*b.engine);
        if (!choice || !choice->level) return;
        // Entered from level selection or the complete panel's Next: the picked level.
        gm.pickedLevel = std::clamp(*choice->level, 0, static_cast<int>(b.layouts.size()) - 1);
    });
    options.afterBuild.push_back(addVehicleLoader);
    options.afterBuild.push_back(addResultsToCompletePanel);
    options.afterBuild.push_back(addTrailerControl);
}

}  // namespace content
