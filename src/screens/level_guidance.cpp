#include "screens/level_guidance.hpp"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

#include "level/game_manager.hpp"
#include "level/hud_readouts.hpp"
#include "level/level_goals.hpp"
#include "level/parking.hpp"
#include "level/parking_guidance.hpp"
#include "level/path_guide.hpp"
#include "level/stop_arrow.hpp"
#include "platform/core/engine.hpp"
#include "platform/media/render_model.hpp"
#include "platform/ui/screen_file.hpp"
#include "platform/ui/theme.hpp"
#include "platform/vehicle/camera_modes.hpp"
#include "platform/vehicle/minimap.hpp"
#include "platform/vehicle/sight_line.hpp"
#include "screens/level_hud.hpp"
#include "screens/screen_list.hpp"
#include "screens/ui_style.hpp"
#include "world/bus_route.hpp"
#include "world/gameplay_build.hpp"

namespace content {
namespace {

constexpr int kRingSegments = 16;

kb::MeshRenderer* lamp(kb::Engine& e, kb::GameObject* parent, const std::string& name, kb::Vec3 size) {
    kb::GameObject* o = e.createObject(name, parent);
    auto* mesh = o->addComponent<kb::MeshRenderer>();
    mesh->shape = kb::MeshShape::Cylinder;
    mesh->size = size;
    mesh->setMaterial(kb::makeMaterial(name, kb::colors::white));
    return mesh;
}

// A disc only the minimap draws, lying just over the road.
kb::GameObject* mapPin(kb::Engine& e, kb::GameObject* parent, const char* name, kb::Color color,
                       float across) {
    kb::MeshRenderer* pin = lamp(e, parent, name, {across, 0.2f, across});
    pin->mapOnly = true;
    pin->material()->setColor(color);
    pin->material()->setColor("_EmissionColor", color * 0.6f);
    pin->gameObject().setLocalPosition({0.0f, 0.3f, 0.0f});
    return &pin->gameObject();
}

// The view button's label names the view on screen: the one the camera takes up from the stored choice
// when it starts, and each one the button or anything else switches to.
class ViewCaption final : public kb::Component {
  public:
    kb::Ref<kb::CameraModes> modes{"ViewCaption.modes"};
    kb::Ref<kb::Text> label{"ViewCaption.label"};

    static std::string caption(kb::CameraView v) {
        return std::string("\u25CE ") + kb::CameraModes::label(v);
    }

  protected:
    void onLateFrame() override {
        const kb::CameraModes* m = modes.get();
        kb::Text* t = label.get();
        if (!m || !t || (shown_ && *shown_ == m->view())) return;
        shown_ = m->view();
        t->text = caption(*shown_);
    }

  private:
    std::optional<kb::CameraView> shown_;
};

// Shows a finish that is not yet live: a copy of its looks, with no volume, until the real one shows.
class FinishPreview final : public kb::Component {
  public:
    kb::Ref<kb::GameObject> finish{"FinishPreview.finish"};

  protected:
    void onLateFrame() override {
        kb::GameObject* f = finish.get();
        const bool show = f && !f->activeInHierarchy();
        for (kb::GameObject* child : gameObject().children())
            if (child->name() != "MapPin" && child->activeSelf() != show) child->setActive(show);
    }
};

void buildFinishPreview(kb::Engine& e, kb::GameObject& finish) {
    kb::GameObject* preview = e.createObject("FinishPreview");
    preview->setPositionAndRotation(finish.position(), finish.rotation());
    preview->addComponent<FinishPreview>()->finish = &finish;
    mapPin(e, preview, "MapPin", kb::colors::white, 8.0f);
    for (const kb::GameObject* part : finish.children()) {
        const auto* mesh = part->getComponent<kb::MeshRenderer>();
        if (!mesh) continue;
        kb::GameObject* copy = e.createObject(part->name(), preview);
        copy->setLocalPosition(part->localPosition());
        copy->setLocalRotation(part->localRotation());
        copy->setLocalScale(part->localScale());
        auto* look = copy->addComponent<kb::MeshRenderer>();
        look->shape = mesh->shape;
        look->size = mesh->size;
        look->materials = mesh->materials;
    }
}

// The finish of the picked layout once it exists: built with the layout's content when it starts,
// under what the route shows once served.
class FinishPreviewMaker final : public kb::Component {
  public:
    kb::Ref<kb::GameObject> sign{"FinishPreviewMaker.sign"};

  protected:
    void onLateFrame() override {
        if (done_) return;
        done_ = true;
        if (kb::GameObject* s = sign.get())
            if (kb::GameObject* finish = s->find("Finish")) buildFinishPreview(engine(), *finish);
    }

  private:
    bool done_ = false;
};

// Hints and notices are never drawn over the player's vehicle: each frame the vehicle's body is
// projected to the screen, and a hint that would cover it moves the shortest way beside, above or
// below it, into room the HUD leaves free (between the top bar and the driving controls, clear of the
// HUD's widgets), back to its own place once the vehicle has gone from there.
class ClearOfVehicle final : public kb::Component {
  public:
    kb::Ref<kb::GameObject> hud{"ClearOfVehicle.hud"};
    std::vector<kb::Ref<kb::GameObject>> hints;
    // Hints made later (a layout's own, as the trailer's), found by their path under the canvas.
    kb::Ref<kb::GameObject> canvas{"ClearOfVehicle.canvas"};
    std::vector<std::string> laterHints;
    // What a hint must not cover on the road either: the bay's lamps, while they show.
    std::vector<kb::Ref<kb::GameObject>> marks;
    float margin = 6.0f;
    float topBand = 96.0f;      // the top bar
    float bottomBand = 300.0f;  // the driving controls

  protected:
    void onLateFrame() override;

  private:
    struct Box {
        kb::Vec2 min{0.0f}, max{0.0f};  // canvas units, from the screen's centre, y up
        bool crosses(const Box& o, float m) const {
            return min.x < o.max.x + m && o.min.x - m < max.x && min.y < o.max.y + m && o.min.y - m < max.y;
        }
        Box moved(kb::Vec2 d) const { return {min + d, max + d}; }
    };
    struct Home {
        kb::Ref<kb::GameObject> hint;
        kb::Vec3 home{0.0f};
        kb::Vec3 written{0.0f};
    };
    std::optional<Box> vehicleBox(kb::Vec2 room) const;
    std::optional<Box> markBox(const kb::GameObject& mark) const;
    static Box boxOf(const kb::GameObject& o, kb::Vec2 room);
    std::vector<Home> homes_;
};

std::optional<ClearOfVehicle::Box> ClearOfVehicle::vehicleBox(kb::Vec2 room) const {
    const kb::Camera* camera = kb::Camera::main();
    const kb::GameObject* vehicle = engine().findWithTag("Player");
    if (!camera || !vehicle) return std::nullopt;
    const BusVolumes bus = measureBus(*vehicle);
    // The world is drawn at 9:16 in the middle of the window: 540 x 960 canvas units there.
    const kb::Vec2 view = ui::kCanvasSize;
    Box box{kb::Vec2{1e9f}, kb::Vec2{-1e9f}};
    for (int k = 0; k < 8; ++k) {
        const kb::Vec3 corner =
            bus.bodyCentre +
            bus.bodySize * 0.5f * kb::Vec3{k & 1 ? 1.0f : -1.0f, k & 2 ? 1.0f : -1.0f, k & 4 ? 1.0f : -1.0f};
        const std::optional<kb::Vec2> at = camera->toScreen(vehicle->transformPoint(corner), view);
        if (!at) return std::nullopt;  // the camera is in or at the vehicle (the bumper view)
        const kb::Vec2 p{at->x - view.x * 0.5f, view.y * 0.5f - at->y};
        box.min = glm::min(box.min, p);
        box.max = glm::max(box.max, p);
    }
    box.min = glm::max(box.min, -room * 0.5f);
    box.max = glm::min(box.max, room * 0.5f);
    if (box.min.x >= box.max.x || box.min.y >= box.max.y) return std::nullopt;
    return box;
}

std::optional<ClearOfVehicle::Box> ClearOfVehicle::markBox(const kb::GameObject& mark) const {
    const kb::Camera* camera = kb::Camera::main();
    const auto* mesh = mark.getComponent<kb::MeshRenderer>();
    if (!camera || !mesh) return std::nullopt;
    const kb::Vec2 view = ui::kCanvasSize;
    Box box{kb::Vec2{1e9f}, kb::Vec2{-1e9f}};
    for (int k = 0; k < 8; ++k) {
        const kb::Vec3 corner =
            mesh->size * kb::Vec3{k & 1 ? 0.5f : -0.5f, k & 2 ? 1.0f : 0.0f, k & 4 ? 0.5f : -0.5f};
        const std::optional<kb::Vec2> at = camera->toScreen(mark.transformPoint(corner), view);
        if (!at) return std::nullopt;
        const kb::Vec2 p{at->x - view.x * 0.5f, view.y * 0.5f - at->y};
        box.min = glm::min(box.min, p);
        box.max = glm::max(box.max, p);
    }
    return box;
}

ClearOfVehicle::Box ClearOfVehicle::boxOf(const kb::GameObject& o, kb::Vec2 room) {
    const auto* rect = o.getComponent<kb::RectTransform>();
    const kb::Vec2 size = rect ? rect->size : kb::Vec2{0.0f};
    const kb::Vec2 anchor = rect ? rect->anchor : kb::Vec2{0.5f};
    const kb::Vec2 centre = (anchor - 0.5f) * room + kb::Vec2{o.localPosition()};
    return {centre - size * 0.5f, centre + size * 0.5f};
}

void ClearOfVehicle::onLateFrame() {
    kb::GameObject* h = hud.get();
    const auto* hudRect = h ? h->getComponent<kb::RectTransform>() : nullptr;
    if (!hudRect) return;
    const kb::Vec2 room = hudRect->size;
    // Each hint's own place: where the layout (or its builder) last put it.
    for (const std::string& path : laterHints)
        if (kb::GameObject* c = canvas.get())
            if (kb::GameObject* o = c->find(path);
                o && std::none_of(hints.begin(), hints.end(), [&](const auto& x) { return x.get() == o; }))
                hints.emplace_back(o);
    for (const auto& hint : hints) {
        kb::GameObject* o = hint.get();
        if (!o) continue;
        auto it =
            std::find_if(homes_.begin(), homes_.end(), [&](const Home& x) { return x.hint.get() == o; });
        if (it == homes_.end())
            it = homes_.insert(homes_.end(), Home{o, o->localPosition(), o->localPosition()});
        if (o->localPosition() != it->written) it->home = it->written = o->localPosition();
        o->setLocalPosition(it->home);
        it->written = it->home;
    }
    const std::optional<Box> vehicle = vehicleBox(room);
    if (!vehicle) return;
    // The bus first, then the lamps showing.
    std::vector<Box> avoid{*vehicle};
    for (const auto& mark : marks)
        if (const kb::GameObject* m = mark.get(); m && m->activeInHierarchy())
            if (const std::optional<Box> b = markBox(*m)) avoid.push_back(*b);
    auto blocked = [&](const Box& b, float m) {
        return std::any_of(avoid.begin(), avoid.end(), [&](const Box& o) { return b.crosses(o, m); });
    };
    // What a hint must not cover either: the HUD's own widgets, and the hints placed before it.
    std::vector<Box> taken;
    for (const kb::GameObject* c : h->children()) {
        const bool draws =
            c->getComponent<kb::Image>() || c->getComponent<kb::Text>() || c->name() == "MapFrame";
        if (!c->activeSelf() || !draws || c->name() == "TopBar") continue;
        if (std::any_of(hints.begin(), hints.end(), [&](const auto& x) { return x.get() == c; })) continue;
        taken.push_back(boxOf(*c, room));
    }
    const Box band{{-room.x * 0.5f, -room.y * 0.5f + bottomBand}, {room.x * 0.5f, room.y * 0.5f - topBand}};
    auto inBand = [&](const Box& b) {
        return b.min.x >= band.min.x && b.max.x <= band.max.x && b.min.y >= band.min.y &&
               b.max.y <= band.max.y;
    };
    // Hidden hints are placed too, so one that shows later in this frame is drawn clear at once.
    for (Home& home : homes_) {
        kb::GameObject* o = home.hint.get();
        if (!o) continue;
        const bool shows = o->activeInHierarchy();
        const Box at = boxOf(*o, room);
        if (!blocked(at, margin)) {
            if (shows) taken.push_back(at);
            continue;
        }
        // Beside, above or below the bus or a lamp: the shortest way clear of both and inside the
        // band; else the one that covers the least of the HUD; else, clear of the bus alone.
        std::vector<kb::Vec2> ways;
        for (const Box& x : avoid) {
            ways.push_back({x.min.x - margin - at.max.x, 0.0f});
            ways.push_back({x.max.x + margin - at.min.x, 0.0f});
            ways.push_back({0.0f, x.max.y + margin - at.min.y});
            ways.push_back({0.0f, x.min.y - margin - at.max.y});
        }
        std::optional<kb::Vec2> best;
        float bestCover = 0.0f;
        for (int pass = 0; pass < 2 && !best; ++pass)
            for (const kb::Vec2& d : ways) {
                const Box b = at.moved(d);
                if (!inBand(b) || (pass == 0 ? blocked(b, 0.0f) : b.crosses(*vehicle, 0.0f))) continue;
                float cover = 0.0f;
                for (const Box& t : taken) {
                    const kb::Vec2 lo = glm::max(b.min, t.min), hi = glm::min(b.max, t.max);
                    if (lo.x < hi.x && lo.y < hi.y) cover += (hi.x - lo.x) * (hi.y - lo.y);
                }
                if (!best || cover < bestCover ||
                    (cover == bestCover && glm::length(d) < glm::length(*best))) {
                    best = d;
                    bestCover = cover;
                }
            }
        const kb::Vec2 d = best ? *best : kb::Vec2{0.0f};
        home.written = home.home + kb::Vec3{d, 0.0f};
        o->setLocalPosition(home.written);
        if (shows) taken.push_back(at.moved(d));
    }
}

void addReverseLights(kb::Engine& e, kb::GameObject& vehicle) {
    const BusVolumes bus = measureBus(vehicle);
    const float tail = bus.tailCentre.z - bus.tailSize.z * 0.5f - 0.02f;
    for (float side : {-1.0f, 1.0f}) {
        kb::GameObject* o = e.createObject("ReverseLight", &vehicle);
        o->setLocalPosition({side * (bus.bodySize.x * 0.5f - 0.35f), bus.bodyCentre.y - 0.6f, tail});
        auto* mesh = o->addComponent<kb::MeshRenderer>();
        mesh->size = {0.4f, 0.25f, 0.06f};
        mesh->setMaterial(kb::makeMaterial("reverseLight", kb::Color{0.35f, 0.35f, 0.35f, 1.0f}));
    }
}

// Puts a widget in the place the HUD's file keeps for it (where the HUD is one).
struct HudPlace {
    kb::ui::BuiltScreen screen;
    void operator()(kb::GameObject& widget, const char* slot) const {
        if (screen.top) kb::ui::moveIntoSlot(widget, screen, slot);
    }
};

// The minimap fills a frame in the HUD's own units, so it keeps clear of the widgets at any window
// shape; the start signal goes under the left column (the intro's skip button has its own file, under
// the speed gauge, clear of the goals card and the tutorial shown with it).
void placeMapAndSignal(GameplayBuild& b, const HudPlace& place) {
    if (kb::Minimap* map = b.minimap.get()) {
        kb::GameObject& mapObject = map->gameObject();
        if (!mapObject.getComponent<kb::RectTransform>())
            mapObject.addComponent<kb::RectTransform>()->size = ui::kCanvasSize;
        map->frame = ui::widget(*b.engine, "MapFrame", &mapObject, {200.0f, 200.0f}, ui::kTopRight,
                                {-110.0f, -204.0f});
        place(map->frame.required(), "Map");
    }
    if (kb::GameObject* signal = b.canvas->find("SignalIndicator")) {
        signal->setLocalPosition({30.0f, -434.0f, 0.0f});
        place(*signal, "Signal");
    }
}

// Camera views, and the button that cycles them; its label names the view on screen.
void buildViewButton(GameplayBuild& b, kb::GameObject* hud, const HudPlace& place) {
    kb::Engine& e = *b.engine;
    kb::GameObject* camera = b.mainCamera.get();
    if (!camera) return;
    auto* modes = camera->addComponent<kb::CameraModes>();
    // After the view is placed: what stands between it and the bus fades while it does.
    if (GameManager* gm = b.manager.get())
        camera->addComponent<kb::SightLine>()->scenery = gm->CityEnvironment;
    modes->focus = []() -> std::optional<kb::CameraModes::Focus> {
        ParkingManager* bay = ParkingManager::Instance.get();
        if (!bay || !bay->isActiveAndEnabled()) return std::nullopt;
        kb::CameraModes::Focus f;
        f.centre = bay->gameObject().position();
        f.ahead = bay->gameObject().forward();
        if (const kb::MeshRenderer* paint = bay->ParkRenderer.get()) {
            f.centre = paint->gameObject().position();
            const kb::GameObject& at = paint->gameObject();
            const kb::Vec3 half = paint->size * 0.5f;
            f.reach = {glm::length(at.transformPoint({half.x, 0.0f, 0.0f}) - f.centre),
                       glm::length(at.transformPoint({0.0f, 0.0f, half.z}) - f.centre)};
        }
        return f;
    };
    kb::Button* button = ui::button(e, "CameraView", hud, ViewCaption::caption(modes->view()), {84.0f, 48.0f},
                                    ui::kLight, ui::kTopLeft, {52.0f, -296.0f}, 17.0f);
    kb::Text* label = button->gameObject().find("Label")->getComponent<kb::Text>();
    button->addListener("cycle", modes, [label = kb::Ref<kb::Text>(label)](kb::CameraModes& m) {
        m.cycle();
        if (kb::Text* t = label.get()) t->text = ViewCaption::caption(m.view());
    });
    place(button->gameObject(), "View");
    // Pressed and greyed as the theme draws the tool column's other buttons.
    if (const kb::ui::ButtonStyle* look = kb::ui::theme().button("light"))
        button->stateColors = kb::Button::StateColors{look->normal, look->pressed, look->disabled};
    auto* follow = button->gameObject().addComponent<ViewCaption>();
    follow->modes = modes;
    follow->label = label;
    b.buttons.emplace_back(button);
}

// The bay's lamps (posts at the corners, low bars at the ends), the outline where the vehicle must
// stand and the bay's pin on the map.
ParkingGuidance* buildBayMarks(kb::Engine& e) {
    kb::GameObject* guidanceObject = e.createObject("ParkingGuidance");
    auto* guidance = guidanceObject->addComponent<ParkingGuidance>();
    for (int k = 0; k < ParkingGuidance::kLamps; ++k) {
        const bool corner = k < 4;
        kb::MeshRenderer* mesh =
            lamp(e, guidanceObject, (corner ? "CornerLamp" : "EndLamp") + std::to_string(k),
                 corner ? kb::Vec3{0.45f, 1.1f, 0.45f} : kb::Vec3{1.8f, 0.3f, 0.3f});
        if (!corner) mesh->shape = kb::MeshShape::Box;
        mesh->gameObject().setActive(false);
        guidance->lamps[static_cast<std::size_t>(k)] = &mesh->gameObject();
    }
    // The outline where the vehicle must stand: blue on the white marking, the nose's edge thicker.
    for (int k = 0; k < 4; ++k) {
        kb::GameObject* edge = e.createObject("TargetOutline" + std::to_string(k), guidanceObject);
        auto* mesh = edge->addComponent<kb::MeshRenderer>();
        const kb::Color blue{0.10f, 0.45f, 0.95f, 1.0f};
        mesh->setMaterial(kb::makeMaterial("targetOutline", blue));
        mesh->material()->setColor("_EmissionColor", blue * 0.5f);
        edge->setActive(false);
        guidance->outline[static_cast<std::size_t>(k)] = edge;
    }
    guidance->mapPin = mapPin(e, guidanceObject, "BayMapPin", ui::kAccent, 9.0f);
    guidance->mapPin->setActive(false);
    return guidance;
}

// The hold ring, the hint to stop, and what to do next in the bay.
void buildBayHints(kb::Engine& e, kb::GameObject* hud, ParkingGuidance& guidance, const HudPlace& place) {
    // On a dark square, so both the lit and the unlit segments read in every environment.
    kb::GameObject* ring = ui::widget(e, "HoldRing", hud, {84.0f, 84.0f}, ui::kTopRight, {-110.0f, -470.0f});
    ring->addComponent<kb::Image>()->color = ui::kBar;
    for (int i = 0; i < kRingSegments; ++i) {
        const float a = 6.2831853f * static_cast<float>(i) / kRingSegments;
        kb::GameObject* seg =
            ui::box(e, "Segment" + std::to_string(i), ring, {9.0f, 16.0f}, kb::colors::white, ui::kCentre,
                    {34.0f * std::sin(a), 34.0f * std::cos(a)});
        seg->setLocalEulerAngles({0.0f, 0.0f, -glm::degrees(a)});
        guidance.ringSegments.emplace_back(seg->getComponent<kb::Image>());
    }
    ui::text(e, "Caption", ring, "HOLD", {60.0f, 24.0f}, {16.0f, kb::colors::white});
    ring->setActive(false);
    place(*ring, "Ring");
    guidance.ring = ring;
    kb::GameObject* still =
        ui::box(e, "StillHint", hud, {150.0f, 44.0f}, ui::kWarning, ui::kTopRight, {-85.0f, -537.0f});
    ui::text(e, "Text", still, "Stop and\nhold still", {146.0f, 42.0f}, {17.0f, kb::colors::white});
    still->setActive(false);
    place(*still, "Still");
    guidance.stillHint = still;
    // What to do next in the bay, in words with an arrow, in the left column under the start signal.
    kb::GameObject* hint =
        ui::box(e, "ParkHint", hud, {176.0f, 96.0f}, ui::kBar, ui::kTopLeft, {102.0f, -500.0f});
    guidance.hintArrow =
        ui::text(e, "Arrow", hint, "", {60.0f, 40.0f}, {34.0f, ui::kAccent}, ui::kCentre, {0.0f, 22.0f});
    guidance.hintText = ui::text(e, "Text", hint, "", {170.0f, 40.0f}, {19.0f, kb::colors::white},
                                 ui::kCentre, {0.0f, -22.0f});
    hint->setActive(false);
    place(*hint, "ParkHint");
    guidance.hintBox = hint;
}

// The way to the next stop, under the top bar.
void buildStopArrow(kb::Engine& e, kb::GameObject* hud, const HudPlace& place) {
    auto* arrowObject = e.createObject("StopArrow");
    auto* stopArrow = arrowObject->addComponent<StopArrow>();
    // Yellow like the buttons, so it reads over sky and buildings alike.
    kb::GameObject* arrow = ui::box(e, "Arrow", hud, {50.0f, 50.0f}, ui::kAccent, ui::kTop, {0.0f, -130.0f});
    ui::text(e, "Glyph", arrow, "\u25B2", {44.0f, 44.0f}, {32.0f, ui::kInk});
    arrow->setActive(false);
    place(*arrow, "Arrow");
    stopArrow->arrow = arrow;
    kb::Text* distance = ui::text(e, "StopDistance", hud, "", {110.0f, 28.0f}, {20.0f, kb::colors::white},
                                  ui::kTop, {0.0f, -174.0f});
    distance->gameObject().addComponent<kb::Image>()->color = ui::kBar;  // a dark pill behind the figure
    distance->gameObject().setActive(false);
    place(distance->gameObject(), "Distance");
    stopArrow->distanceText = distance;
}

// Speed and gear under the map, and the reverse lights.
void buildReadouts(GameplayBuild& b, kb::GameObject* hud, const HudPlace& place) {
    kb::Engine& e = *b.engine;
    auto* readouts = e.createObject("HudReadouts")->addComponent<HudReadouts>();
    kb::GameObject* gauge =
        ui::box(e, "SpeedGauge", hud, {200.0f, 52.0f}, ui::kBar, ui::kTopRight, {-110.0f, -392.0f});
    readouts->speedText =
        ui::text(e, "Speed", gauge, "0", {70.0f, 40.0f}, ui::kValue, ui::kCentre, {-60.0f, 0.0f});
    ui::text(e, "Unit", gauge, "km/h", {56.0f, 24.0f}, ui::kCaption, ui::kCentre, {0.0f, -4.0f});
    ui::box(e, "GearBox", gauge, {44.0f, 40.0f}, {0.2f, 0.22f, 0.26f, 1.0f}, ui::kCentre, {68.0f, 0.0f});
    readouts->gearText =
        ui::text(e, "Gear", gauge, "N", {40.0f, 36.0f}, ui::kValue, ui::kCentre, {68.0f, 0.0f});
    place(*gauge, "Speed");
    if (kb::GameObject* hits = b.canvas->find("PickUpHud/HitsText"))
        readouts->hitsText = hits->getComponent<kb::Text>();
    for (const auto& v : b.vehicles)
        if (v) addReverseLights(e, *v);
}

// The goals card at the start; the complete panel says how the level went (the fail panel's reason
// is the menus' own).
void buildGoals(GameplayBuild& b, kb::GameObject& canvas) {
    kb::Engine& e = *b.engine;
    auto* goals = e.createObject("LevelGoals")->addComponent<LevelGoals>();
    const kb::ui::BuiltScreen card = kb::ui::buildScreen(e, &canvas, screens::goals());
    goals->goalsText = card.text("Goals");
    bindHudButton(b, card.button("GoalsOk"), "dismiss", kb::bind(goals, &LevelGoals::dismiss));
    goals->card = card.top;
    if (kb::GameObject* tutorial = canvas.find("ToturialPanel")) goals->after.emplace_back(tutorial);
    // The fail panel's reason is the menus' own; the complete panel says how the level went.
    if (kb::GameObject* complete = canvas.find("CompletePanel")) {
        auto* summary = complete->addComponent<LevelSummary>();
        summary->goals = goals;
        if (kb::GameObject* l = complete->find("Hint")) summary->line = l->getComponent<kb::Text>();
    }
}

void buildGuidance(GameplayBuild& b) {
    kb::Engine& e = *b.engine;
    kb::GameObject& canvas = b.canvas.required();
    kb::GameObject* hud = canvas.find("HUD");
    if (!hud) hud = &canvas;
    const HudPlace place{kb::ui::screenOf(*hud)};
    placeMapAndSignal(b, place);
    buildViewButton(b, hud, place);
    ParkingGuidance* guidance = buildBayMarks(e);
    buildBayHints(e, hud, *guidance, place);
    buildStopArrow(e, hud, place);
    buildReadouts(b, hud, place);
    buildGoals(b, canvas);

    // The hints and notices keep off the vehicle.
    if (hud != &canvas) {
        auto* clear = hud->addComponent<ClearOfVehicle>();
        clear->hud = hud;
        for (const char* name : {"ParkHint", "StillHint", "HoldRing"})
            if (kb::GameObject* o = hud->find(name)) clear->hints.emplace_back(o);
        for (const char* name : {"InfoPanel", "UnlockBusInfo"})
            if (kb::GameObject* o = canvas.find(name)) clear->hints.emplace_back(o);
        clear->canvas = &canvas;
        clear->laterHints = {"TrailerHint"};
        for (const auto& lamp : guidance->lamps) clear->marks.emplace_back(lamp);
    }

    // The finish of the picked layout, shown from the start as a preview until it goes live.
    for (std::size_t i = 0; i < b.layouts.size() && i < b.routes.size(); ++i)
        if (b.layouts[i] && b.routes[i].completeSign)
            e.createObject("FinishPreviewMaker", b.layouts[i].get())
                ->addComponent<FinishPreviewMaker>()
                ->sign = b.routes[i].completeSign;

    // Near the bay, the path the wheel angle takes the bus on, unless the environment turns it off.
    if (b.environment.pathGuide) {
        auto* guide = e.createObject("PathGuide")->addComponent<PathGuide>();
        guide->inBay = b.environment.pathGuideInBay;
        guide->offBay = b.environment.pathGuideOffBay;
        buildPathGuide(e, *guide);
    }
}

}  // namespace

void addLevelGuidance(GameplayOptions& options) {
    options.afterBuild.push_back(buildGuidance);
}

}  // namespace content
