/*
 * Builds a truck's body out of simple blocks sized from its tuning, in one of three layouts picked
 * by the look's style. Heights are measured up from the ground clearance and lengths from the
 * middle of the body, with the nose at plus half its length. Body parts hang under one "Look"
 * child, while the tyres are added to the vehicle itself. The parts in the paint colour are
 * gathered and handed back; glass, trim, chrome and stripe parts are not among them.
 */
#include "vehicles/vehicle_looks.hpp"

#include <string>

#include "platform/core/engine.hpp"
#include "platform/vehicle/vehicle.hpp"
#include "vehicles/vehicle_parts.hpp"
#include "world/meshes.hpp"

namespace content {
namespace {

constexpr kb::Color kChrome{0.78f, 0.79f, 0.81f, 1.0f};

}  // namespace

// A style other than "monster" or "pickup", an empty one included, gets the tractor unit. An entry
// without paints is drawn white.
std::vector<kb::GameObject*> addTruckLook(kb::GameObject& vehicle, const kb::VehicleEntry& entry) {
    const kb::VehicleTuning& t = entry.tuning;
    const kb::Color paint = entry.look.paints.empty() ? kb::colors::white : entry.look.paints.front();
    const kb::Color stripe = entry.look.stripe;
    const kb::Vec3 s = t.bodySize;
    const float bottom = t.groundClearance;
    const float nose = s.z * 0.5f;
    const float side = s.x * 0.5f;
    const kb::VehicleShape& shape = entry.look.shape;
    // A cab with a roof rounding is drawn rounded over the top.
    const kb::MeshShape cabShape = shape.roofRounding > 0.0f ? kb::MeshShape::RoundedBox : kb::MeshShape::Box;
    kb::GameObject& look = *vehicle.engine().createObject("Look", &vehicle);
    std::vector<kb::GameObject*> painted;

    if (entry.look.style == "monster") {
        // A short, tall body on huge tyres, with a cab set back and a roll bar over the bed.
        const float deck = s.y * 0.55f;
        // The lower body takes 55% of the height and the cab the rest: of 2 m, 1.1 and 0.9.
        painted.push_back(block(look, "Body", {s.x, deck, s.z}, {0.0f, bottom + deck * 0.5f, 0.0f}, paint));
        painted.push_back(meshPart(look, "Cab", cabShape, {s.x - 0.2f, s.y - deck, s.z * 0.42f},
                                   {0.0f, bottom + deck + (s.y - deck) * 0.5f, -s.z * 0.05f}, paint));
        // The cab's front face is at 0.16 of the length (0.21 less the 0.05 setback); the extra
        // 0.01 and the pane's thickness bring the glass out in front of it.
        block(look, "Windscreen", {s.x - 0.4f, (s.y - deck) * 0.75f, 0.06f},
              {0.0f, bottom + deck + (s.y - deck) * 0.5f, s.z * 0.16f + 0.01f}, kGlass);
        // Slightly wider than the body, so it stands 0.015 proud on each side instead of sharing
        // its faces.
        block(look, "Stripe", {s.x + 0.03f, 0.14f, s.z - 0.2f}, {0.0f, bottom + deck * 0.55f, 0.0f}, stripe);
        block(look, "Chassis", {s.x * 0.5f, 0.3f, s.z * 0.9f}, {0.0f, bottom - 0.25f, 0.0f}, kTrim);
        // The cab ends at -0.26 of the length, so the bar stands just behind it.
        block(look, "RollBar", {s.x - 0.3f, 0.12f, 0.12f}, {0.0f, bottom + s.y + 0.1f, -s.z * 0.3f}, kChrome);
        addLights(look, shape, {0.3f, 0.16f}, side, bottom + deck * 0.6f, nose);
        if (shape.mirrors) addMirrors(look, side - 0.1f, bottom + deck + 0.3f, s.z * 0.1f);
        addTyres(vehicle, t.wheelRadius, shape);
    } else if (entry.look.style == "pickup") {
        // A cab at the front and an open bed behind it, sides in the trim colour.
        const float deck = s.y * 0.45f;
        const float cabLength = s.z * 0.42f;
        // The half metre leaves a bonnet between the nose and the cab.
        const float cabZ = nose - cabLength * 0.5f - 0.5f;
        painted.push_back(block(look, "Body", {s.x, deck, s.z}, {0.0f, bottom + deck * 0.5f, 0.0f}, paint));
        painted.push_back(meshPart(look, "Cab", cabShape, {s.x - 0.1f, s.y - deck, cabLength},
                                   {0.0f, bottom + deck + (s.y - deck) * 0.5f, cabZ}, paint));
        block(look, "Windscreen", {s.x - 0.3f, (s.y - deck) * 0.7f, 0.06f},
              {0.0f, bottom + deck + (s.y - deck) * 0.5f, cabZ + cabLength * 0.5f + 0.01f}, kGlass);
        // One box through the whole cab, 0.05 wider than it, shows as a window on both sides.
        block(look, "SideWindows", {s.x - 0.05f, (s.y - deck) * 0.55f, cabLength * 0.6f},
              {0.0f, bottom + deck + (s.y - deck) * 0.55f, cabZ}, kGlass);
        // The 0.7 is the bonnet's 0.5, the tailgate's 0.1 and a 0.1 gap behind the cab. A 5.5 m
        // body has a 2.31 m cab and a 2.49 m bed, reaching from the tailgate at -2.65 to -0.16.
        const float bedLength = s.z - cabLength - 0.7f;
        const float bedZ = -nose + bedLength * 0.5f + 0.1f;
        block(look, "Bed", {s.x - 0.3f, 0.05f, bedLength}, {0.0f, bottom + deck + 0.03f, bedZ}, kTrim);
        for (float x : {-1.0f, 1.0f})
            block(look, "BedSide", {0.1f, 0.35f, bedLength},
                  {x * (side - 0.05f), bottom + deck + 0.17f, bedZ}, stripe);
        block(look, "Tailgate", {s.x, 0.35f, 0.1f}, {0.0f, bottom + deck + 0.17f, -nose + 0.05f}, stripe);
        addLights(look, shape, {0.3f, 0.16f}, side, bottom + deck * 0.6f, nose);
        if (shape.mirrors)
            addMirrors(look, side - 0.05f, bottom + deck + 0.25f, cabZ + cabLength * 0.5f - 0.2f);
        addTyres(vehicle, t.wheelRadius, shape);
    } else {
        // A tractor unit: a tall cab at the nose, a low deck behind it with the fifth wheel the
        // trailer's kingpin couples to.
        const float cabLength = t.cabLength > 0.0f ? t.cabLength : 2.8f;
        const float cabZ = nose - cabLength * 0.5f;
        painted.push_back(meshPart(look, "Cab", cabShape, {s.x, s.y * 0.8f, cabLength},
                                   {0.0f, bottom + s.y * 0.4f, cabZ}, paint));
        block(look, "Windscreen", {s.x - 0.3f, s.y * 0.3f, 0.06f}, {0.0f, bottom + s.y * 0.55f, nose + 0.01f},
              kGlass);
        // Sits on the cab roof: the cab fills the lower 80% of the height and this the top 20%.
        painted.push_back(block(look, "Spoiler", {s.x - 0.2f, s.y * 0.2f, cabLength * 0.7f},
                                {0.0f, bottom + s.y * 0.9f, cabZ - 0.2f}, paint));
        block(look, "Grille", {s.x * 0.6f, 0.5f, 0.05f}, {0.0f, bottom + 0.45f, nose + 0.02f}, kChrome);
        // A deck height not above the body's bottom would give the deck no thickness, so 0.7 above
        // the bottom is used instead.
        const float deckTop = t.deckHeight > bottom ? t.deckHeight : bottom + 0.7f;
        const float deckLength = s.z - cabLength;
        // Runs from the tail to the back of the cab: on a 7 m truck with a 2.8 m cab it is 4.2 m
        // long, centred at -1.4.
        block(look, "Deck", {s.x * 0.8f, deckTop - bottom, deckLength},
              {0.0f, (deckTop + bottom) * 0.5f, -nose + deckLength * 0.5f}, kTrim);
        for (float x : {-1.0f, 1.0f})
            painted.push_back(block(look, "Fender", {0.25f, 0.3f, 1.4f},
                                    {x * (side - 0.12f), bottom + 0.75f, t.rearAxle}, paint));
        if (t.hasFifthWheel)
            block(look, "FifthWheel", {1.2f, t.fifthWheel.y - deckTop, 1.2f},
                  {0.0f, (t.fifthWheel.y + deckTop) * 0.5f, t.fifthWheel.z}, kChrome);
        addLights(look, shape, {0.3f, 0.16f}, side, bottom + 0.5f, nose);
        if (shape.mirrors) addMirrors(look, side, bottom + s.y * 0.55f, nose - 0.3f);
        addTyres(vehicle, t.wheelRadius, shape);
    }
    return painted;
}

}  // namespace content
