/*
 * Builds the farm's decorations, from gates and trees to animals and buildings, out of coloured
 * basic meshes and the looks of the playfield's own animals. A table pairs each item name with a
 * builder, and registration moves the builders into the template registry under a path made from
 * the name. A builder receives an empty object and fills it through shared helpers for roofs,
 * posts, fences, trees, water and animals. Parts that move on their own go on a child object,
 * because a motion is given to a whole object. Builders that show animals need those animals'
 * templates to be registered by the time they run.
 */
#include "content/kit/Looks.h"
#include "content/kit/Lookups.h"
#include "content/kit/Paths.h"
#include "content/kit/Playfield.h"
#include "content/kit/UiKit.h"
#include "content/templates/Templates.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/MeshRenderer.h"

#include "Scripts/Farm/FarmAnimal.h"
#include "Scripts/Farm/IdleMotion.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace content {

namespace {

using engine::Color;
using engine::MeshKind;
using engine::SceneObject;
using GameSystem::MergeObjectLevel;

// One palette for the whole farm, so a change here recolours unrelated items too: BARN_RED is also
// the tractor's body, the flag and the swing's seat, and HAY also colours the scarecrow's head and
// the stripe on the flag.
const Color WOOD{0.62f, 0.42f, 0.24f};
const Color WOOD_DARK{0.45f, 0.29f, 0.16f};
const Color WOOD_LIGHT{0.82f, 0.66f, 0.44f};
const Color BARN_RED{0.78f, 0.2f, 0.16f};
const Color WHITE{0.96f, 0.95f, 0.9f};
const Color ROOF_GREY{0.45f, 0.45f, 0.5f};
const Color ROOF_BLUE{0.3f, 0.5f, 0.78f};
const Color ROOF_GREEN{0.3f, 0.55f, 0.35f};
const Color LEAF{0.3f, 0.62f, 0.25f};
const Color LEAF_DARK{0.22f, 0.5f, 0.2f};
const Color HAY{0.93f, 0.78f, 0.36f};
const Color STONE{0.66f, 0.66f, 0.64f};
const Color WATER{0.3f, 0.62f, 0.9f};
const Color MUD{0.45f, 0.3f, 0.18f};
const Color SOIL{0.42f, 0.28f, 0.17f};
const Color IRON{0.35f, 0.36f, 0.4f};
const Color SAND{0.88f, 0.8f, 0.6f};

// A gable roof over walls of width w (along x) and depth d whose top is at y: two slopes that
// meet at a ridge along x, the gable ends filled in the walls' colour. The ridge runs across the
// view, so from the farm's cameras the front slope shows.
void roof(SceneObject& o, Color c, float y, float w, float d, Color gable) {
    // At 45 degrees the ridge rises by half the depth. The barn, 3 deep with walls up to 2.8, gets
    // h = 1.5 and a ridge at 4.3.
    const float h = d * 0.5f; // a 45 degree roof
    const float overhang = 0.18f;
    // The slope is the diagonal of an h by h square, h times the root of two, lengthened by the
    // overhang. For the barn that is 2.12 + 0.18 = 2.30. The slab starts at the ridge, so the
    // whole extra length ends up at the eaves.
    const float slope = h * 1.4142f + overhang;
    for (float side : {-1.f, 1.f}) {
        // Half the slab's length times the cosine of 45 degrees. At this angle the way out and the
        // way down are equal, so one number serves both z and y below; for the barn it is about
        // 0.81. Another pitch would need two numbers.
        const float out = slope * 0.5f * 0.7071f; // the slab's centre, half-way down from the ridge
        // The tilt takes the sign of `side`, so both slabs fall away from the ridge. Sinking them
        // by 0.04 is less than half their thickness, so their upper faces still lie just outside
        // the gable's slopes and cover them.
        addLook(o, MeshKind::Box, c, {0.f, y + h - out - 0.04f, side * out},
                {w + 2.f * overhang, 0.12f, slope}, {side * 45.f, 0.f, 0.f}, 0.15f);
    }
    // A square bar stood on its edge: with sides of h times the root of two its diagonal is 2h,
    // which is d. The upper half fills both gables and the lower half goes down into the walls, so
    // walls lower than d / 2 would let its bottom edge show. The barn's bar reaches down to 2.8 -
    // 1.5 = 1.3.
    addLook(o, MeshKind::Box, gable, {0.f, y, 0.f}, {w, h * 1.4142f, h * 1.4142f}, {45.f, 0.f, 0.f});
}

using Motion = Farm::IdleMotion::Kind;

// The item's little life (see IdleMotion); `phase` keeps neighbours out of step.
void motion(SceneObject& o, Motion kind, float amplitude, float speed, float phase = 0.f,
            glm::vec3 axis = {0.f, 0.f, 1.f}) {
    // Each call adds another IdleMotion, so an object should get one call, and a part that moves
    // differently needs an object of its own. The scale of `amplitude` goes with the kind: the
    // table passes 1.5 to 12 for Sway, 0.3 to 0.4 for Wander and 0.025 to 0.18 for Bob.
    auto& m = o.addComponent<Farm::IdleMotion>();
    m.kind = kind;
    m.amplitude = amplitude;
    m.speed = speed;
    m.phase = phase;
    m.axis = axis;
}

// Water that shimmers: its own object, so that only the water lightens and darkens.
void water(SceneObject& o, MeshKind mesh, glm::vec3 at, glm::vec3 size, float phase = 0.f) {
    // The place goes into the look's offset and not into the child's transform, so `at` is
    // measured from the item's origin like the looks around it.
    SceneObject& surface = object("Water", &o);
    addLook(surface, mesh, WATER, at, size, {}, 0.9f);
    motion(surface, Motion::Shimmer, 0.12f, 0.6f, phase);
}

// `at` is the foot of the post, while a box is placed by its centre, hence the lift by half the
// height: a post of 2.5 on the ground has its centre at 1.25.
void post(SceneObject& o, glm::vec3 at, float height, float width = 0.18f, Color c = WOOD) {
    addLook(o, MeshKind::Box, c, at + glm::vec3(0.f, height * 0.5f, 0.f), {width, height, width});
}

// A fence of `length` along x, centred on `at`, turned by yaw degrees.
void fence(SceneObject& o, glm::vec3 at, float length, float yaw = 0.f, Color c = WOOD_LIGHT) {
    // This matrix turns only the places of the posts. The rails get the same yaw as an Euler
    // angle, and the two must agree or the posts leave the rails.
    const glm::mat4 turn = glm::rotate(glm::mat4(1.f), glm::radians(yaw), glm::vec3(0.f, 1.f, 0.f));
    // Roughly one post per unit, plus one to close the end: a length of 5.6 gives 6 posts 1.12
    // apart, and 1.8 gives 2. The minimum of two also keeps posts - 1, the divisor below, from
    // being zero.
    const int posts = std::max(2, static_cast<int>(length / 1.f) + 1);
    for (int i = 0; i < posts; ++i) {
        // Runs from one end to the other with a post on both: a length of 2.6 has three, at -1.3,
        // 0 and 1.3. Fences that meet at a corner therefore each put a post there.
        const float x = -length * 0.5f + length * static_cast<float>(i) / static_cast<float>(posts - 1);
        // The post is moved round but not itself turned. Its section is square, so at the quarter
        // turns used here it looks the same.
        post(o, at + glm::vec3(turn * glm::vec4(x, 0.f, 0.f, 1.f)), 0.75f, 0.16f, c);
    }
    // Each rail is a single box over the full length. Both heights stay below the posts' 0.75, so
    // the post tops stand out above them.
    for (float y : {0.3f, 0.58f}) {
        addLook(o, MeshKind::Box, c, at + glm::vec3(0.f, y, 0.f), {length, 0.1f, 0.06f}, {0.f, yaw, 0.f});
    }
}

// `at` is the foot of the trunk, and `size` scales offsets as well as dimensions, so a tree keeps
// its proportions at any size. `fruitColor` has no effect unless `fruit` is true, so a caller with
// a colour of its own must pass both.
void tree(SceneObject& o, glm::vec3 at, float size, Color leaf, bool fruit = false,
          Color fruitColor = Color(0.9f, 0.15f, 0.12f)) {
    addLook(o, MeshKind::Cylinder, WOOD_DARK, at + glm::vec3(0.f, 0.6f * size, 0.f),
            {0.3f * size, 0.6f * size, 0.3f * size});
    // The crown is three overlapping spheres. This one is the largest and sits over the trunk; the
    // two smaller ones are set off to either side and in depth, so that the outline is uneven.
    addLook(o, MeshKind::Sphere, leaf, at + glm::vec3(0.f, 1.6f * size, 0.f), glm::vec3(1.5f * size), {},
            0.1f);
    addLook(o, MeshKind::Sphere, leaf, at + glm::vec3(0.45f * size, 1.3f * size, 0.2f * size),
            glm::vec3(1.0f * size), {}, 0.1f);
    addLook(o, MeshKind::Sphere, leaf, at + glm::vec3(-0.4f * size, 1.35f * size, -0.25f * size),
            glm::vec3(1.05f * size), {}, 0.1f);
    if (fruit) {
        const Color apple = fruitColor;
        // Places on a tree of size 1, scaled together with the crown so that the fruit stays at
        // its surface. Three of the four are at negative z, the side on which the farm's buildings
        // have their doors.
        for (glm::vec3 p : {glm::vec3(0.5f, 1.7f, -0.45f), glm::vec3(-0.6f, 1.4f, -0.45f),
                            glm::vec3(0.1f, 2.1f, -0.55f), glm::vec3(0.7f, 1.2f, 0.3f)}) {
            addLook(o, MeshKind::Sphere, apple, at + p * size, glm::vec3(0.2f * size), {}, 0.6f);
        }
    }
}

void hayBale(SceneObject& o, glm::vec3 at, float size = 1.f) {
    addLook(o, MeshKind::Cylinder, HAY, at + glm::vec3(0.f, 0.4f * size, 0.f),
            {0.8f * size, 0.5f * size, 0.8f * size}, {0.f, 0.f, 90.f}, 0.05f);
}

// The contents are a thin slab, narrower than the trough and centred at 0.46. It ends at 0.48,
// above the wood's top at 0.45, so the two surfaces never share a plane and flicker.
void trough(SceneObject& o, glm::vec3 at, Color content) {
    addLook(o, MeshKind::Box, WOOD, at + glm::vec3(0.f, 0.25f, 0.f), {1.4f, 0.4f, 0.5f});
    addLook(o, MeshKind::Box, content, at + glm::vec3(0.f, 0.46f, 0.f), {1.25f, 0.04f, 0.36f}, {}, 0.5f);
}

// The game's own animal, standing on the ground at the item's origin and `size` times its
// playfield size. Its looks are read off the animal's template, built inactive so that nothing
// of it wakes.
void animal(SceneObject& o, MergeObjectLevel kind, float size, glm::vec3 at = glm::vec3(0.f),
            float yaw = 0.f) {
    // The farm's animals keep their size in the farm's buildings however large the playfield
    // draws its animals: `size` is counted against a farm radius per kind, from the egg's 0.3 to
    // the cow's 0.88 units.
    static constexpr float FARM_RADIUS[] = {0.30f, 0.36f, 0.44f, 0.52f, 0.62f, 0.70f, 0.78f, 0.88f};
    // Dividing by the playfield radius cancels the playfield's scale: if a kind's radius and its
    // template both doubled, this factor would halve and the farm's animal would stay as it was.
    // The table is indexed by the enum's value, so its order must follow MergeObjectLevel, and a
    // new level used here needs an entry. The radius must not be zero.
    size *= FARM_RADIUS[static_cast<int>(kind)] / animalTraits(kind).radius;
    // A copy, so that clearing `active` does not reach the registered template. The result of
    // templateAt is dereferenced at once, so the animal's template has to exist by the time an
    // item is built.
    engine::ObjectTemplate inactive = *templateAt(animalTemplatePath(kind));
    inactive.active = false;
    // A real object made only to be read from; it has to be destroyed again below, or each animal
    // built would leave one behind.
    SceneObject& scratch = engine::instantiate(inactive);
    std::vector<engine::MeshRenderer*> looks = scratch.getComponents<engine::MeshRenderer>();
    // Begins at the largest float so that the first look replaces it. With no looks at all it
    // keeps that value, but then the copying loop does not run either and nothing uses it.
    float lowest = std::numeric_limits<float>::max();
    for (const engine::MeshRenderer* look : looks) {
        // Scale first, then rotation, then offset, reading from right to left. The template's feet
        // are found from where its meshes really end, since its origin need not be at ground
        // level.
        const glm::mat4 local = glm::translate(glm::mat4(1.f), look->meshOffset) *
                                glm::mat4_cast(look->meshRotation) *
                                glm::scale(glm::mat4(1.f), look->meshScale);
        lowest = std::min(lowest, engine::transformBounds(look->meshData()->bounds(), local).min().y);
    }
    // A turn about the vertical axis leaves heights alone, so the lowest point measured before it
    // still holds afterwards. A tilt here would lift or sink the feet.
    const glm::quat turn = engine::quatFromEuler({0.f, yaw, 0.f});
    for (const engine::MeshRenderer* look : looks) {
        // The copies go straight onto the item, not onto a child, so several animals can share one
        // item and one motion. Only mesh, colour, shininess and placement are carried over; a
        // template that relies on another renderer setting would need it copied here.
        auto& copy = o.addComponent<engine::MeshRenderer>(look->mesh, look->color);
        copy.shininess = look->shininess;
        // The order matters: the lowest point is taken off in the template's own units, then comes
        // the size, the turn and the place. With a lowest point of -0.5, an offset of 0.2 and a
        // size of 0.5, the look lands (0.2 + 0.5) * 0.5 = 0.35 above `at`.
        copy.meshOffset = at + turn * ((look->meshOffset - glm::vec3(0.f, lowest, 0.f)) * size);
        // The turn stands on the left so that it is applied after the look's own rotation, which
        // turns the animal as one body instead of each part about its own axes.
        copy.meshRotation = turn * look->meshRotation;
        copy.meshScale = look->meshScale * size;
    }
    // Only after the loop, because `looks` points at components that belong to this object.
    engine::destroy(scratch);
}

// A built animal that answers a tap with a hop and its call.
void answers(SceneObject& o, const char* call) {
    // One component for the whole item: a group such as the Chicks or the Geese has a single call
    // between them, not one per figure.
    o.addComponent<Farm::FarmAnimal>().call = sound(call);
}

using Builder = std::function<void(SceneObject&)>;

// The table of items. Each name becomes part of a template path, so renaming one breaks whatever
// asks for the old path, and names must stay unique. Builders work in the item's own space with y
// = 0 as the ground and fronts towards negative z. The vector is made anew on each call, which
// lets the caller move the builders out of it.
std::vector<std::pair<const char*, Builder>> farmItems() {
    return {
        // --- Entrance ---
        {"Gate",
         [](SceneObject& o) {
             // The main body first: the spawn effect is sized from the first look.
             addLook(o, MeshKind::Box, WOOD_DARK, {0.f, 2.3f, 0.f}, {3.4f, 0.35f, 0.35f});
             // With a width of 0.4 the post's outer face is at 1.5 + 0.2 = 1.7, level with the end
             // of the 3.4 long beam.
             post(o, {-1.5f, 0.f, 0.f}, 2.5f, 0.4f, WOOD_DARK);
             post(o, {1.5f, 0.f, 0.f}, 2.5f, 0.4f, WOOD_DARK);
             addLook(o, MeshKind::Sphere, BARN_RED, {-1.5f, 2.6f, 0.f}, glm::vec3(0.4f));
             addLook(o, MeshKind::Sphere, BARN_RED, {1.5f, 2.6f, 0.f}, glm::vec3(0.4f));
             // Two mirrored leaves. The right one reaches from 0.06 to 1.28, just short of the
             // post's inner face at 1.3, and leaves a gap of 0.12 to the other leaf, so a wider
             // gate needs posts, rails and uprights moved together.
             for (float side : {-1.f, 1.f}) {
                 const float x = side * 0.68f;
                 addLook(o, MeshKind::Box, BARN_RED, {x, 0.45f, 0.f}, {1.2f, 0.12f, 0.1f});
                 addLook(o, MeshKind::Box, BARN_RED, {x, 1.25f, 0.f}, {1.2f, 0.12f, 0.1f});
                 addLook(o, MeshKind::Box, WHITE, {x, 0.85f, 0.f}, {1.35f, 0.1f, 0.08f},
                         {0.f, 0.f, side * 33.f});
                 addLook(o, MeshKind::Box, BARN_RED, {side * 1.22f, 0.85f, 0.f}, {0.12f, 0.95f, 0.1f});
                 addLook(o, MeshKind::Box, BARN_RED, {side * 0.12f, 0.85f, 0.f}, {0.12f, 0.95f, 0.1f});
             }
         }},
        {"FenceWest", [](SceneObject& o) { fence(o, {}, 2.6f); }},
        {"FenceEast", [](SceneObject& o) { fence(o, {}, 2.6f); }},
        {"Mailbox",
         [](SceneObject& o) {
             addLook(o, MeshKind::Capsule, ROOF_BLUE, {0.f, 1.15f, 0.f}, {0.45f, 0.3f, 0.7f},
                     {90.f, 0.f, 0.f}, 0.5f);
             post(o, {}, 1.f, 0.14f);
             addLook(o, MeshKind::Box, BARN_RED, {0.26f, 1.35f, 0.1f}, {0.05f, 0.35f, 0.12f});
         }},
        {"FlowerBed",
         [](SceneObject& o) {
             addLook(o, MeshKind::Box, SOIL, {0.f, 0.12f, 0.f}, {2.f, 0.24f, 0.9f});
             const Color petals[] = {{0.95f, 0.35f, 0.55f},
                                     {1.f, 0.85f, 0.2f},
                                     {0.65f, 0.4f, 0.95f},
                                     {1.f, 0.55f, 0.2f},
                                     {0.95f, 0.95f, 0.95f}};
             // Ten flowers in two staggered rows, from x = -0.8 to 0.82. Five colours over ten
             // flowers use each twice, and as five is odd the two always fall in different rows:
             // colour 0 goes to flower 0 in front and flower 5 behind.
             for (int i = 0; i < 10; ++i) {
                 const float x = -0.8f + 0.18f * static_cast<float>(i);
                 const float z = (i % 2 ? 0.2f : -0.2f);
                 addLook(o, MeshKind::Sphere, LEAF, {x, 0.3f, z}, glm::vec3(0.22f));
                 addLook(o, MeshKind::Sphere, petals[i % 5], {x, 0.45f, z}, glm::vec3(0.2f), {}, 0.3f);
             }
             // The motion is on the item itself, so the soil moves along with the flowers; the
             // amplitude is the smallest of the swaying items.
             motion(o, Motion::Sway, 1.5f, 0.3f, 0.2f);
         }},
        {"Scarecrow",
         [](SceneObject& o) {
             post(o, {}, 1.9f, 0.14f);
             addLook(o, MeshKind::Box, WOOD, {0.f, 1.4f, 0.f}, {1.4f, 0.1f, 0.1f});
             addLook(o, MeshKind::Box, ROOF_BLUE, {0.f, 1.25f, 0.f}, {0.6f, 0.6f, 0.3f});
             addLook(o, MeshKind::Sphere, HAY, {0.f, 1.8f, 0.f}, glm::vec3(0.42f));
             addLook(o, MeshKind::Cylinder, WOOD_DARK, {0.f, 2.02f, 0.f}, {0.75f, 0.03f, 0.75f});
             addLook(o, MeshKind::Cylinder, WOOD_DARK, {0.f, 2.12f, 0.f}, {0.38f, 0.12f, 0.38f});
             addLook(o, MeshKind::Box, BARN_RED, {0.7f, 1.4f, 0.f}, {0.2f, 0.25f, 0.25f});
             addLook(o, MeshKind::Box, BARN_RED, {-0.7f, 1.4f, 0.f}, {0.2f, 0.25f, 0.25f});
             // The same kind and speed as the FlowerBed, but a phase of 0.7 against its 0.2, so
             // the two do not move together.
             motion(o, Motion::Sway, 3.f, 0.3f, 0.7f);
         }},
        // --- Hen house ---
        {"Coop",
         [](SceneObject& o) {
             // The walls run from 0.25 to 1.55. That leaves them clear of the ground, with the 0.3
             // high posts reaching just into them, and gives the roof its height of 1.55. If the
             // box moves, both follow.
             addLook(o, MeshKind::Box, BARN_RED, {0.f, 0.9f, 0.f}, {2.4f, 1.3f, 1.8f});
             post(o, {-1.0f, 0.f, -0.7f}, 0.3f, 0.2f);
             post(o, {1.0f, 0.f, -0.7f}, 0.3f, 0.2f);
             roof(o, WOOD_DARK, 1.55f, 2.4f, 1.8f, BARN_RED);
             // The wall's face is at -0.9 and the door's at -0.93, so the door stands out by 0.03.
             // Doors and windows on the other buildings are set out in the same way; flush with
             // the wall they would flicker.
             addLook(o, MeshKind::Box, WOOD_DARK, {0.f, 0.75f, -0.91f}, {0.6f, 0.75f, 0.04f});
             addLook(o, MeshKind::Box, WOOD_LIGHT, {0.f, 0.3f, -1.35f}, {0.5f, 0.06f, 1.f},
                     {-25.f, 0.f, 0.f});
             addLook(o, MeshKind::Sphere, HAY, {0.75f, 1.2f, -0.91f}, {0.4f, 0.4f, 0.05f});
         }},
        {"HenRun",
         [](SceneObject& o) {
             const Color wire{0.85f, 0.85f, 0.82f};
             // Three sides only, open at the back. The side fences stand at x = 1.7 either way,
             // half of the front's 3.4, and run from z = -1.2 to 1.2, so their ends meet the
             // front's ends.
             fence(o, {0.f, 0.f, -1.2f}, 3.4f, 0.f, wire);
             fence(o, {-1.7f, 0.f, 0.f}, 2.4f, 90.f, wire);
             fence(o, {1.7f, 0.f, 0.f}, 2.4f, 90.f, wire);
         }},
        {"Hen",
         [](SceneObject& o) {
             animal(o, MergeObjectLevel::chicken, 1.05f, {}, 200.f);
             motion(o, Motion::Wander, 0.35f, 0.12f);
             answers(o, "chicken_cluck");
         }},
        {"Chicks",
         [](SceneObject& o) {
             // Two hatchlings and an egg on one object, so the motion and the call below belong to
             // the group and the three keep their distances.
             animal(o, MergeObjectLevel::hatchling, 1.2f, {-0.35f, 0.f, 0.f}, 160.f);
             animal(o, MergeObjectLevel::hatchling, 1.2f, {0.35f, 0.f, 0.2f}, 210.f);
             animal(o, MergeObjectLevel::egg, 1.2f, {0.f, 0.f, -0.4f});
             motion(o, Motion::Bob, 0.12f, 1.1f, 0.3f);
             answers(o, "hatchling_peep");
         }},
        {"Feeder", [](SceneObject& o) { trough(o, {}, HAY); }},
        {"HayBales",
         [](SceneObject& o) {
             hayBale(o, {});
             hayBale(o, {0.f, 0.f, 0.8f});
             // Lies in the groove between the lower two, which touch at z = 0.4. Its centre comes
             // to 0.7 + 0.9 * 0.4 = 1.06, about 0.77 from theirs, which nearly equals the two
             // radii, 0.4 + 0.36.
             hayBale(o, {0.f, 0.7f, 0.4f}, 0.9f);
         }},
        // --- Pond ---
        {"Pond",
         [](SceneObject& o) {
             // The sand is 0.5 wider than the water both ways and lies lower, so a shore 0.25 wide
             // shows all round.
             addLook(o, MeshKind::Cylinder, SAND, {0.f, 0.03f, 0.f}, {4.7f, 0.03f, 3.7f});
             water(o, MeshKind::Cylinder, {0.f, 0.06f, 0.f}, {4.2f, 0.04f, 3.2f});
             for (int i = 0; i < 8; ++i) {
                 // Stones every 45 degrees on an ellipse between the water's edge and the sand's,
                 // the first turned by 10 degrees so that none sits squarely on an axis. For i = 2
                 // the angle is 100 degrees and the stone is at about x = -0.39, z = 1.72.
                 const float a = glm::radians(45.f * static_cast<float>(i) + 10.f);
                 addLook(o, MeshKind::Sphere, STONE, {std::cos(a) * 2.25f, 0.1f, std::sin(a) * 1.75f},
                         {0.45f, 0.25f, 0.35f});
             }
         }},
        {"Reeds",
         [](SceneObject& o) {
             for (int i = 0; i < 6; ++i) {
                 const float x = -0.5f + 0.2f * static_cast<float>(i);
                 // Heights repeat in threes (0.9, 1.15, 1.4) while the rows alternate in twos, so
                 // no two of the six reeds share both height and row.
                 const float h = 0.9f + 0.25f * static_cast<float>(i % 3);
                 const float z = (i % 2 ? 0.15f : -0.15f);
                 // A cylinder's y size is given as half its height here, unlike a box's, so it
                 // equals the height of the centre and the stem starts at the ground.
                 addLook(o, MeshKind::Cylinder, LEAF_DARK, {x, h * 0.5f, z}, {0.06f, h * 0.5f, 0.06f});
                 addLook(o, MeshKind::Capsule, WOOD_DARK, {x, h, z}, {0.12f, 0.13f, 0.12f});
             }
             motion(o, Motion::Sway, 5.f, 0.4f);
         }},
        {"Jetty",
         [](SceneObject& o) {
             addLook(o, MeshKind::Box, WOOD_LIGHT, {0.f, 0.3f, 0.f}, {1.f, 0.1f, 2.2f});
             for (int i = 0; i < 5; ++i) {
                 // The strips are centred at 0.36 and 0.03 thick, so they stand 0.025 above the
                 // deck's top at 0.35 and read as separate boards.
                 addLook(o, MeshKind::Box, WOOD, {0.f, 0.36f, -0.9f + 0.45f * static_cast<float>(i)},
                         {1.05f, 0.03f, 0.08f});
             }
             post(o, {-0.45f, 0.f, 1.f}, 0.6f, 0.14f, WOOD_DARK);
             post(o, {0.45f, 0.f, 1.f}, 0.6f, 0.14f, WOOD_DARK);
         }},
        {"Goose",
         [](SceneObject& o) {
             animal(o, MergeObjectLevel::goose, 0.95f, {}, 150.f);
             // Afloat: a slow rock on the water.
             motion(o, Motion::Sway, 4.f, 0.35f, 0.f, {1.f, 0.f, 0.2f});
             answers(o, "goose_honk");
         }},
        {"GooseHouse",
         [](SceneObject& o) {
             addLook(o, MeshKind::Box, WHITE, {0.f, 0.6f, 0.f}, {1.6f, 1.1f, 1.4f});
             roof(o, ROOF_BLUE, 1.15f, 1.6f, 1.4f, WHITE);
             addLook(o, MeshKind::Sphere, WOOD_DARK, {0.f, 0.5f, -0.66f}, {0.6f, 0.7f, 0.1f});
         }},
        {"LilyPads",
         [](SceneObject& o) {
             for (glm::vec3 p :
                  {glm::vec3(0.f, 0.f, 0.f), glm::vec3(0.6f, 0.f, 0.4f), glm::vec3(-0.5f, 0.f, 0.5f)}) {
                 addLook(o, MeshKind::Cylinder, LEAF, p + glm::vec3(0.f, 0.1f, 0.f), {0.55f, 0.02f, 0.55f});
             }
             // The two blossoms repeat the x and z of the first two pads in the list above; the
             // third pad stays bare. Moving a pad means moving its blossom.
             addLook(o, MeshKind::Sphere, Color(1.f, 0.6f, 0.75f), {0.f, 0.18f, 0.f}, glm::vec3(0.22f), {},
                     0.4f);
             addLook(o, MeshKind::Sphere, Color(1.f, 0.95f, 0.5f), {0.6f, 0.16f, 0.4f}, glm::vec3(0.18f), {},
                     0.4f);
             motion(o, Motion::Bob, 0.04f, 0.3f);
         }},
        // --- Pasture ---
        {"Paddock",
         [](SceneObject& o) {
             // A closed rectangle of 5.6 by 5.2 with no opening. The sides stand at x = 2.8, half
             // of the front's length, and the front and back at z = 2.6, half of the sides', so a
             // change to one length needs the matching place changed too.
             fence(o, {0.f, 0.f, -2.6f}, 5.6f);
             fence(o, {0.f, 0.f, 2.6f}, 5.6f);
             fence(o, {-2.8f, 0.f, 0.f}, 5.2f, 90.f);
             fence(o, {2.8f, 0.f, 0.f}, 5.2f, 90.f);
         }},
        {"Goat",
         [](SceneObject& o) {
             animal(o, MergeObjectLevel::goat, 0.9f, {}, 200.f);
             motion(o, Motion::Wander, 0.4f, 0.09f, 0.2f);
             answers(o, "goat_bleat");
         }},
        {"Sheep",
         [](SceneObject& o) {
             animal(o, MergeObjectLevel::sheep, 0.85f, {}, 150.f);
             motion(o, Motion::Wander, 0.35f, 0.07f, 0.65f);
             answers(o, "sheep_baa");
         }},
        {"HayRack",
         [](SceneObject& o) {
             addLook(o, MeshKind::Box, WOOD, {0.f, 0.5f, 0.f}, {1.4f, 0.1f, 0.8f});
             for (float x : {-0.6f, 0.6f}) {
                 post(o, {x, 0.f, -0.3f}, 1.2f, 0.1f);
                 post(o, {x, 0.f, 0.3f}, 1.2f, 0.1f);
             }
             addLook(o, MeshKind::Sphere, HAY, {0.f, 0.8f, 0.f}, {1.3f, 0.6f, 0.7f}, {}, 0.05f);
             // There are no walls here, so the lower half of the gable bar is in the open: it
             // comes down to 1.25 - 0.45 = 0.8, into the hay, and takes in the tops of the posts.
             roof(o, WOOD_DARK, 1.25f, 1.5f, 0.9f, WOOD);
         }},
        {"OakTree",
         [](SceneObject& o) {
             tree(o, {}, 1.1f, LEAF);
             motion(o, Motion::Sway, 2.f, 0.25f);
         }},
        {"WaterTrough",
         [](SceneObject& o) {
             addLook(o, MeshKind::Box, STONE, {0.f, 0.3f, 0.f}, {1.6f, 0.5f, 0.6f});
             water(o, MeshKind::Box, {0.f, 0.56f, 0.f}, {1.4f, 0.04f, 0.42f}, 0.3f);
         }},
        // --- Sty ---
        {"PigSty",
         [](SceneObject& o) {
             addLook(o, MeshKind::Box, Color(0.95f, 0.78f, 0.55f), {0.f, 0.65f, 0.f}, {2.f, 1.2f, 1.4f});
             roof(o, ROOF_GREEN, 1.25f, 2.f, 1.4f, Color(0.95f, 0.78f, 0.55f));
             addLook(o, MeshKind::Box, WOOD_DARK, {0.f, 0.45f, -0.71f}, {0.7f, 0.8f, 0.04f});
             // A yard in front of the house. The side fences run from z = -2.4 to -0.6, ending
             // beside the house front at -0.7, and the yard is wider than the house, leaving 1.1
             // on either side.
             fence(o, {0.f, 0.f, -2.4f}, 4.2f, 0.f, WOOD);
             fence(o, {-2.1f, 0.f, -1.5f}, 1.8f, 90.f, WOOD);
             fence(o, {2.1f, 0.f, -1.5f}, 1.8f, 90.f, WOOD);
         }},
        {"MudPuddle",
         [](SceneObject& o) {
             addLook(o, MeshKind::Cylinder, MUD, {0.f, 0.04f, 0.f}, {2.f, 0.03f, 1.3f}, {}, 0.7f);
             addLook(o, MeshKind::Sphere, Color(0.5f, 0.34f, 0.2f), {0.5f, 0.07f, 0.2f}, {0.5f, 0.1f, 0.4f});
         }},
        {"Pig",
         [](SceneObject& o) {
             animal(o, MergeObjectLevel::pig, 0.95f, {}, 200.f);
             motion(o, Motion::Bob, 0.08f, 0.6f, 0.1f);
             answers(o, "pig_oink");
         }},
        {"Piglets",
         [](SceneObject& o) {
             // The young are the grown animal's looks at a smaller size, 0.6 against the Pig's
             // 0.95. Lambs, Calf and Kids are made the same way, so a change to an animal's
             // template shows in its young as well.
             animal(o, MergeObjectLevel::pig, 0.6f, {-0.4f, 0.f, 0.f}, 170.f);
             animal(o, MergeObjectLevel::pig, 0.6f, {0.4f, 0.f, 0.3f}, 220.f);
             motion(o, Motion::Wander, 0.3f, 0.15f, 0.5f);
             answers(o, "pig_oink");
         }},
        {"AppleTree",
         [](SceneObject& o) {
             tree(o, {}, 1.f, LEAF_DARK, true);
             motion(o, Motion::Sway, 2.f, 0.22f, 0.4f);
         }},
        {"FeedSacks",
         [](SceneObject& o) {
             const Color sack{0.85f, 0.75f, 0.55f};
             addLook(o, MeshKind::Capsule, sack, {0.f, 0.45f, 0.f}, {0.6f, 0.45f, 0.5f});
             addLook(o, MeshKind::Capsule, sack, {0.55f, 0.4f, 0.1f}, {0.55f, 0.4f, 0.45f},
                     {0.f, 0.f, -10.f});
             addLook(o, MeshKind::Capsule, Color(0.7f, 0.6f, 0.42f), {0.25f, 0.3f, -0.4f},
                     {0.5f, 0.3f, 0.42f}, {90.f, 30.f, 0.f});
         }},
        // --- Cow barn ---
        {"Barn",
         [](SceneObject& o) {
             addLook(o, MeshKind::Box, BARN_RED, {0.f, 1.4f, 0.f}, {4.f, 2.8f, 3.f}, {}, 0.1f);
             roof(o, ROOF_GREY, 2.8f, 4.f, 3.f, BARN_RED);
             // The front is built in layers, each a little further towards negative z: the white
             // frame at -1.51, the red door at -1.54, the crossed braces at -1.56. The door is 0.2
             // smaller than the frame each way, which leaves a white border of 0.1.
             addLook(o, MeshKind::Box, WHITE, {0.f, 1.f, -1.51f}, {1.6f, 2.f, 0.04f});
             addLook(o, MeshKind::Box, BARN_RED, {0.f, 1.f, -1.54f}, {1.4f, 1.8f, 0.04f});
             addLook(o, MeshKind::Box, WHITE, {0.f, 1.f, -1.56f}, {1.9f, 0.12f, 0.03f}, {0.f, 0.f, 45.f});
             addLook(o, MeshKind::Box, WHITE, {0.f, 1.f, -1.56f}, {1.9f, 0.12f, 0.03f}, {0.f, 0.f, -45.f});
             addLook(o, MeshKind::Box, WHITE, {0.f, 2.55f, -1.51f}, {0.7f, 0.6f, 0.04f});
             addLook(o, MeshKind::Box, HAY, {0.f, 2.5f, -1.53f}, {0.55f, 0.45f, 0.04f});
         }},
        {"Silo",
         [](SceneObject& o) {
             addLook(o, MeshKind::Cylinder, Color(0.82f, 0.84f, 0.86f), {0.f, 2.f, 0.f}, {1.5f, 2.f, 1.5f},
                     {}, 0.6f);
             // Centred on the top of the cylinder at 4, so that only the upper half shows, as a
             // dome.
             addLook(o, MeshKind::Sphere, ROOF_BLUE, {0.f, 4.f, 0.f}, {1.55f, 1.2f, 1.55f}, {}, 0.5f);
             for (float y : {1.f, 2.f, 3.f}) {
                 // Slightly wider than the silo, 1.54 against 1.5, or the bands would be lost
                 // inside its wall.
                 addLook(o, MeshKind::Cylinder, IRON, {0.f, y, 0.f}, {1.54f, 0.04f, 1.54f});
             }
         }},
        {"Windmill",
         [](SceneObject& o) {
             addLook(o, MeshKind::Cone, WHITE, {0.f, 1.7f, 0.f}, {1.6f, 3.4f, 1.6f});
             addLook(o, MeshKind::Sphere, BARN_RED, {0.f, 3.4f, 0.f}, glm::vec3(0.8f));
             // The sails on a hub of their own, which turns.
             SceneObject& sails = object("Sails", &o);
             // The child's origin is the hub, and the sails are drawn around it, so a spin turns
             // them in place. Drawn on the item itself they would circle the mill's foot. The step
             // to -0.45 brings them in front of the red cap.
             sails.transform().setLocalPosition({0.f, 3.4f, -0.45f});
             addLook(sails, MeshKind::Sphere, WOOD_DARK, {}, glm::vec3(0.25f));
             // Two boards crossing at the hub, 90 degrees apart, make the four sails.
             for (float a : {20.f, 110.f}) {
                 addLook(sails, MeshKind::Box, WOOD_LIGHT, {0.f, 0.f, -0.05f}, {3.2f, 0.35f, 0.05f},
                         {0.f, 0.f, a});
             }
             // Spin gets its number as the amplitude and a speed of 0, unlike the other motions in
             // the table.
             motion(sails, Motion::Spin, 40.f, 0.f, 0.f, {0.f, 0.f, 1.f});
         }},
        {"Cow",
         [](SceneObject& o) {
             animal(o, MergeObjectLevel::cow, 0.75f, {}, 200.f);
             motion(o, Motion::Wander, 0.3f, 0.06f, 0.4f);
             answers(o, "cow_moo");
         }},
        {"Well",
         [](SceneObject& o) {
             addLook(o, MeshKind::Cylinder, STONE, {0.f, 0.4f, 0.f}, {1.2f, 0.4f, 1.2f});
             water(o, MeshKind::Cylinder, {0.f, 0.81f, 0.f}, {0.9f, 0.01f, 0.9f}, 0.6f);
             post(o, {-0.55f, 0.f, 0.f}, 1.8f, 0.12f, WOOD_DARK);
             post(o, {0.55f, 0.f, 0.f}, 1.8f, 0.12f, WOOD_DARK);
             roof(o, BARN_RED, 1.85f, 1.3f, 0.9f, WOOD_DARK);
             // The quarter turn about z lays the windlass along x, from one post to the other.
             addLook(o, MeshKind::Cylinder, WOOD, {0.f, 1.4f, 0.f}, {0.12f, 0.5f, 0.12f}, {0.f, 0.f, 90.f});
         }},
        {"Tractor",
         [](SceneObject& o) {
             addLook(o, MeshKind::Box, BARN_RED, {0.f, 0.75f, 0.2f}, {1.f, 0.6f, 1.6f}, {}, 0.6f);
             addLook(o, MeshKind::Box, BARN_RED, {0.f, 1.25f, -0.3f}, {0.9f, 0.7f, 0.7f}, {}, 0.6f);
             // Wider than the cab by 0.02 but lower and shorter, so the glass shows only as a pane
             // on each side.
             addLook(o, MeshKind::Box, Color(0.7f, 0.85f, 0.95f), {0.f, 1.3f, -0.3f}, {0.92f, 0.4f, 0.6f}, {},
                     0.9f);
             const Color tyre{0.15f, 0.15f, 0.17f};
             for (float side : {-1.f, 1.f}) {
                 // The quarter turn sets the axle along x. The height of each wheel's centre is
                 // half its width, 0.55 for 1.1 and 0.35 for 0.7, so big and small wheels both
                 // touch the ground.
                 addLook(o, MeshKind::Cylinder, tyre, {side * 0.55f, 0.55f, -0.35f}, {1.1f, 0.15f, 1.1f},
                         {0.f, 0.f, 90.f});
                 addLook(o, MeshKind::Cylinder, tyre, {side * 0.5f, 0.35f, 0.75f}, {0.7f, 0.12f, 0.7f},
                         {0.f, 0.f, 90.f});
                 addLook(o, MeshKind::Cylinder, HAY, {side * 0.63f, 0.55f, -0.35f}, {0.5f, 0.02f, 0.5f},
                         {0.f, 0.f, 90.f});
             }
             addLook(o, MeshKind::Cylinder, IRON, {0.3f, 1.2f, 0.7f}, {0.12f, 0.3f, 0.12f});
             // The engine ticking over.
             motion(o, Motion::Bob, 0.025f, 6.f);
         }},
        // --- Meadow ---
        {"Beehives",
         [](SceneObject& o) {
             for (float x : {-0.55f, 0.55f}) {
                 // Each hive is a stack: the stand ends at 0.3, this box at 0.8, the next at 1.3,
                 // and the lid lies just above.
                 addLook(o, MeshKind::Box, WHITE, {x, 0.55f, 0.f}, {0.8f, 0.5f, 0.7f});
                 addLook(o, MeshKind::Box, HAY, {x, 1.05f, 0.f}, {0.8f, 0.5f, 0.7f});
                 addLook(o, MeshKind::Box, ROOF_GREY, {x, 1.36f, 0.f}, {0.95f, 0.1f, 0.85f});
                 post(o, {x, 0.f, 0.f}, 0.3f, 0.5f, WOOD_DARK);
             }
             // The bees, on a swarm of their own that bobs.
             SceneObject& bees = object("Bees", &o);
             // The swarm's object is not moved from the item's origin, so these places are
             // measured from the ground. It needs no pivot of its own as the windmill's sails do,
             // since it is only bobbed.
             for (glm::vec3 p : {glm::vec3(-0.3f, 1.7f, -0.2f), glm::vec3(0.4f, 1.9f, 0.1f),
                                 glm::vec3(0.1f, 1.6f, -0.5f), glm::vec3(0.7f, 1.65f, -0.3f)}) {
                 addLook(bees, MeshKind::Sphere, Color(1.f, 0.82f, 0.1f), p, glm::vec3(0.12f), {}, 0.5f);
             }
             motion(bees, Motion::Bob, 0.18f, 1.4f);
         }},
        {"Lambs",
         [](SceneObject& o) {
             animal(o, MergeObjectLevel::sheep, 0.55f, {-0.45f, 0.f, 0.f}, 170.f);
             animal(o, MergeObjectLevel::sheep, 0.5f, {0.45f, 0.f, 0.3f}, 220.f);
             motion(o, Motion::Wander, 0.35f, 0.14f, 0.3f);
             answers(o, "sheep_baa");
         }},
        {"Sunflowers",
         [](SceneObject& o) {
             for (int i = 0; i < 5; ++i) {
                 const float x = -0.8f + 0.4f * static_cast<float>(i);
                 // Height and row use the same test: the odd flowers are 1.5 tall and stand
                 // behind, the even ones 1.3 and in front, so the back row is seen over the front
                 // one.
                 const float h = 1.3f + 0.2f * static_cast<float>(i % 2);
                 const float z = (i % 2 ? 0.15f : -0.15f);
                 addLook(o, MeshKind::Cylinder, LEAF_DARK, {x, h * 0.5f, z}, {0.07f, h * 0.5f, 0.07f});
                 addLook(o, MeshKind::Cylinder, Color(1.f, 0.8f, 0.1f), {x, h, z - 0.05f},
                         {0.5f, 0.04f, 0.5f}, {-60.f, 0.f, 0.f}, 0.3f);
                 // Tilted like the petals and set a little up and forward from them, along the way
                 // the flower faces, so that the dark middle lies on top of the yellow disc.
                 addLook(o, MeshKind::Cylinder, WOOD_DARK, {x, h + 0.02f, z - 0.09f}, {0.22f, 0.05f, 0.22f},
                         {-60.f, 0.f, 0.f});
             }
             motion(o, Motion::Sway, 2.5f, 0.3f, 0.5f);
         }},
        {"PearTree",
         [](SceneObject& o) {
             tree(o, {}, 1.f, LEAF, true, Color(0.85f, 0.85f, 0.25f));
             motion(o, Motion::Sway, 2.f, 0.24f, 0.1f);
         }},
        {"PlumTree",
         [](SceneObject& o) {
             tree(o, {}, 0.95f, LEAF_DARK, true, Color(0.5f, 0.2f, 0.6f));
             motion(o, Motion::Sway, 2.f, 0.21f, 0.6f);
         }},
        {"Bench",
         [](SceneObject& o) {
             addLook(o, MeshKind::Box, WOOD, {0.f, 0.45f, 0.f}, {1.6f, 0.1f, 0.45f});
             addLook(o, MeshKind::Box, WOOD, {0.f, 0.8f, 0.2f}, {1.6f, 0.35f, 0.08f});
             for (float x : {-0.7f, 0.7f}) {
                 // The front legs stop inside the seat at 0.45, while the rear ones go on to 0.95
                 // and carry the backrest.
                 post(o, {x, 0.f, -0.15f}, 0.45f, 0.1f, WOOD_DARK);
                 post(o, {x, 0.f, 0.2f}, 0.95f, 0.1f, WOOD_DARK);
             }
         }},
        {"Birdhouse",
         [](SceneObject& o) {
             post(o, {}, 1.5f, 0.12f, WOOD_DARK);
             // The box spans 1.5 to 2.0: its underside rests on the post's top and its upper side
             // is the height passed to the roof.
             addLook(o, MeshKind::Box, ROOF_BLUE, {0.f, 1.75f, 0.f}, {0.5f, 0.5f, 0.45f});
             roof(o, BARN_RED, 2.f, 0.5f, 0.45f, ROOF_BLUE);
             addLook(o, MeshKind::Cylinder, WOOD_DARK, {0.f, 1.8f, -0.23f}, {0.16f, 0.02f, 0.16f},
                     {90.f, 0.f, 0.f});
         }},
        // --- Garden ---
        {"VegetableBeds",
         [](SceneObject& o) {
             for (float z : {-0.55f, 0.55f}) {
                 addLook(o, MeshKind::Box, SOIL, {0.f, 0.12f, z}, {2.6f, 0.24f, 0.8f});
                 for (int i = 0; i < 6; ++i) {
                     const float x = -1.05f + 0.42f * static_cast<float>(i);
                     // `z` is both the bed's place and the choice of crop: the front bed at -0.55
                     // gets round green heads, the back one orange roots with a tuft of leaves.
                     // The six plants run from x = -1.05 to 1.05, inside the bed's 1.3.
                     if (z < 0.f) {
                         addLook(o, MeshKind::Sphere, Color(0.45f, 0.75f, 0.3f), {x, 0.35f, z},
                                 glm::vec3(0.3f), {}, 0.2f);
                     } else {
                         addLook(o, MeshKind::Capsule, Color(1.f, 0.55f, 0.1f), {x, 0.3f, z},
                                 {0.12f, 0.14f, 0.12f});
                         addLook(o, MeshKind::Sphere, LEAF, {x, 0.48f, z}, {0.18f, 0.14f, 0.18f});
                     }
                 }
             }
         }},
        {"Greenhouse",
         [](SceneObject& o) {
             const Color glass{0.75f, 0.9f, 0.95f};
             addLook(o, MeshKind::Box, glass, {0.f, 0.6f, 0.f}, {2.f, 1.2f, 1.4f}, {}, 0.9f);
             roof(o, glass, 1.2f, 2.f, 1.4f, glass);
             for (float x : {-1.f, 0.f, 1.f}) {
                 // As tall as the walls and set across the face at -0.7, so each bar stands out in
                 // front of the glass.
                 post(o, {x, 0.f, -0.71f}, 1.2f, 0.06f, WHITE);
             }
             addLook(o, MeshKind::Sphere, LEAF, {-0.4f, 0.5f, -0.2f}, glm::vec3(0.5f));
             addLook(o, MeshKind::Sphere, Color(0.9f, 0.2f, 0.15f), {0.4f, 0.5f, -0.2f}, glm::vec3(0.35f), {},
                     0.5f);
         }},
        {"GardenShed",
         [](SceneObject& o) {
             addLook(o, MeshKind::Box, WOOD, {0.f, 0.7f, 0.f}, {1.6f, 1.4f, 1.3f});
             roof(o, ROOF_GREEN, 1.4f, 1.6f, 1.3f, WOOD);
             addLook(o, MeshKind::Box, WOOD_DARK, {0.f, 0.55f, -0.66f}, {0.6f, 1.1f, 0.04f});
             addLook(o, MeshKind::Box, Color(0.7f, 0.85f, 0.95f), {0.55f, 0.9f, -0.66f}, {0.3f, 0.3f, 0.04f});
         }},
        {"Rooster",
         [](SceneObject& o) {
             addLook(o, MeshKind::Box, WOOD_DARK, {0.f, 0.3f, 0.f}, {0.7f, 0.6f, 0.7f});
             // The perch is 0.6 high, and animal() puts the lowest point of the looks at the given
             // height, so the bird stands on top of it.
             animal(o, MergeObjectLevel::chicken, 1.15f, {0.f, 0.6f, 0.f}, 190.f);
             motion(o, Motion::Bob, 0.06f, 0.8f, 0.2f);
             answers(o, "chicken_cluck");
         }},
        {"Geese",
         [](SceneObject& o) {
             animal(o, MergeObjectLevel::goose, 0.75f, {-0.4f, 0.f, 0.f}, 120.f);
             animal(o, MergeObjectLevel::goose, 0.7f, {0.45f, 0.f, 0.3f}, 160.f);
             motion(o, Motion::Wander, 0.4f, 0.08f, 0.8f);
             answers(o, "goose_honk");
         }},
        {"Pumpkins",
         [](SceneObject& o) {
             const Color orange{0.95f, 0.5f, 0.1f};
             for (glm::vec3 p : {glm::vec3(0.f), glm::vec3(0.6f, 0.f, 0.35f), glm::vec3(-0.55f, 0.f, 0.3f)}) {
                 addLook(o, MeshKind::Sphere, orange, p + glm::vec3(0.f, 0.25f, 0.f), {0.6f, 0.45f, 0.6f}, {},
                         0.4f);
                 addLook(o, MeshKind::Cylinder, LEAF_DARK, p + glm::vec3(0.f, 0.52f, 0.f),
                         {0.06f, 0.08f, 0.06f});
             }
         }},
        {"WheelBarrow",
         [](SceneObject& o) {
             addLook(o, MeshKind::Box, ROOF_GREEN, {0.f, 0.55f, 0.f}, {0.7f, 0.3f, 1.f}, {}, 0.4f);
             addLook(o, MeshKind::Cylinder, Color(0.15f, 0.15f, 0.17f), {0.f, 0.25f, -0.55f},
                     {0.45f, 0.08f, 0.45f}, {0.f, 0.f, 90.f});
             for (float x : {-0.25f, 0.25f}) {
                 // The handles run from z = 0.4 to 1.1 and overlap the tray, which ends at 0.5, by
                 // 0.1; the wheel is at the opposite end.
                 addLook(o, MeshKind::Box, WOOD_DARK, {x, 0.5f, 0.75f}, {0.06f, 0.06f, 0.7f});
             }
             // Centred at the tray's top edge, 0.55 + 0.15 = 0.7, so half of the flattened sphere
             // is sunk in and the rest shows as a heap.
             addLook(o, MeshKind::Sphere, SOIL, {0.f, 0.7f, 0.f}, {0.55f, 0.2f, 0.8f});
         }},
        // --- Farmhouse ---
        {"Farmhouse",
         [](SceneObject& o) {
             addLook(o, MeshKind::Box, WHITE, {0.f, 1.3f, 0.f}, {4.2f, 2.6f, 2.6f}, {}, 0.1f);
             roof(o, BARN_RED, 2.6f, 4.2f, 2.6f, WHITE);
             const Color pane{0.6f, 0.8f, 0.95f};
             for (float x : {-1.3f, 1.3f}) {
                 addLook(o, MeshKind::Box, pane, {x, 1.6f, -1.31f}, {0.7f, 0.7f, 0.04f}, {}, 0.8f);
                 // A shutter on either side of the pane, measured from the pane's own x. The pane
                 // ends 0.35 from its centre and the shutter begins at 0.4, so a strip of wall
                 // stays between them.
                 addLook(o, MeshKind::Box, ROOF_BLUE, {x - 0.5f, 1.6f, -1.32f}, {0.2f, 0.75f, 0.04f});
                 addLook(o, MeshKind::Box, ROOF_BLUE, {x + 0.5f, 1.6f, -1.32f}, {0.2f, 0.75f, 0.04f});
             }
             addLook(o, MeshKind::Box, WOOD_DARK, {0.f, 0.75f, -1.31f}, {0.8f, 1.5f, 0.04f});
             // The chimney spans 3.0 to 4.2. At z = 0.3 the roof's slope is at about 3.6, so the
             // foot is buried in the roof, and the top clears the ridge at 3.9 by 0.3.
             addLook(o, MeshKind::Box, STONE, {1.4f, 3.6f, 0.3f}, {0.45f, 1.2f, 0.45f});
             addLook(o, MeshKind::Box, WOOD_LIGHT, {0.f, 0.1f, -1.7f}, {1.6f, 0.2f, 0.8f});
         }},
        {"Calf",
         [](SceneObject& o) {
             animal(o, MergeObjectLevel::cow, 0.55f, {}, 190.f);
             motion(o, Motion::Wander, 0.35f, 0.1f, 0.2f);
             answers(o, "cow_moo");
         }},
        {"TreeSwing",
         [](SceneObject& o) {
             tree(o, {}, 1.15f, LEAF);
             addLook(o, MeshKind::Box, WOOD_DARK, {0.f, 2.3f, -0.7f}, {1.6f, 0.14f, 0.14f});
             // The swing on a hinge of its own, which swings.
             SceneObject& swing = object("Swing", &o);
             // The same point as the branch above, which makes it the pivot. The ropes hang from 0
             // to -1.6 below it with the seat at their end, 0.7 above the ground. Branch and hinge
             // have to move together.
             swing.transform().setLocalPosition({0.f, 2.3f, -0.7f});
             for (float x : {-0.35f, 0.35f}) {
                 addLook(swing, MeshKind::Box, WOOD_LIGHT, {x, -0.8f, 0.f}, {0.03f, 1.6f, 0.03f});
             }
             addLook(swing, MeshKind::Box, BARN_RED, {0.f, -1.6f, 0.f}, {0.8f, 0.08f, 0.3f});
             motion(swing, Motion::Sway, 12.f, 0.35f, 0.f, {1.f, 0.f, 0.f});
         }},
        {"Kids",
         [](SceneObject& o) {
             animal(o, MergeObjectLevel::goat, 0.55f, {-0.4f, 0.f, 0.f}, 200.f);
             animal(o, MergeObjectLevel::goat, 0.5f, {0.4f, 0.f, 0.25f}, 150.f);
             motion(o, Motion::Wander, 0.3f, 0.16f, 0.6f);
             answers(o, "goat_bleat");
         }},
        {"PicnicTable",
         [](SceneObject& o) {
             addLook(o, MeshKind::Box, WOOD, {0.f, 0.75f, 0.f}, {1.6f, 0.1f, 0.8f});
             addLook(o, MeshKind::Box, BARN_RED, {0.f, 0.81f, 0.f}, {1.3f, 0.02f, 0.6f});
             // The benches have no legs of their own: the two trestles below are 1.5 deep and
             // reach under the table and both benches.
             for (float z : {-0.65f, 0.65f}) {
                 addLook(o, MeshKind::Box, WOOD, {0.f, 0.42f, z}, {1.6f, 0.08f, 0.3f});
             }
             for (float x : {-0.65f, 0.65f}) {
                 addLook(o, MeshKind::Box, WOOD_DARK, {x, 0.38f, 0.f}, {0.1f, 0.75f, 1.5f});
             }
             addLook(o, MeshKind::Sphere, Color(0.9f, 0.2f, 0.15f), {0.3f, 0.9f, 0.1f}, glm::vec3(0.16f), {},
                     0.6f);
         }},
        {"Flagpole",
         [](SceneObject& o) {
             post(o, {}, 3.6f, 0.1f, WHITE);
             SceneObject& flag = object("Flag", &o);
             flag.transform().setLocalPosition({0.f, 3.3f, 0.f});
             // The child's origin is on the pole and the cloth is drawn from x = 0.025 outwards,
             // so turning about y swings the flag round the pole and not about its own middle.
             addLook(flag, MeshKind::Box, BARN_RED, {0.5f, 0.f, 0.f}, {0.95f, 0.55f, 0.03f});
             // Set towards negative z by 0.02, so the stripe stands out on the front face only.
             addLook(flag, MeshKind::Box, HAY, {0.5f, 0.f, -0.02f}, {0.95f, 0.15f, 0.03f});
             motion(flag, Motion::Sway, 8.f, 0.5f, 0.f, {0.f, 1.f, 0.f});
         }},
        {"WashingLine",
         [](SceneObject& o) {
             post(o, {-1.2f, 0.f, 0.f}, 1.5f, 0.1f, WOOD_DARK);
             post(o, {1.2f, 0.f, 0.f}, 1.5f, 0.1f, WOOD_DARK);
             addLook(o, MeshKind::Box, WHITE, {0.f, 1.45f, 0.f}, {2.4f, 0.02f, 0.02f});
             SceneObject& washing = object("Washing", &o);
             // The origin is at the height of the line, and the cloths hang below it, so a sway
             // about x swings them from the line. The line and its posts are on the item and stay
             // still.
             washing.transform().setLocalPosition({0.f, 1.45f, 0.f});
             const Color cloth[] = {ROOF_BLUE, Color(0.95f, 0.6f, 0.7f), HAY, WHITE};
             // The count must match the entries in `cloth`. The pieces are centred at x = -0.85,
             // -0.28, 0.29 and 0.86, which keeps them between the posts at 1.2.
             for (int i = 0; i < 4; ++i) {
                 addLook(washing, MeshKind::Box, cloth[i],
                         {-0.85f + 0.57f * static_cast<float>(i), -0.3f, 0.f}, {0.42f, 0.55f, 0.02f});
             }
             motion(washing, Motion::Sway, 6.f, 0.4f, 0.3f, {1.f, 0.f, 0.f});
         }},
    };
}

} // namespace

// The one place that spells out an item's path, so registration and lookup agree: "Gate" becomes
// "FarmItems/Gate". The name is not checked against the table. The view is copied into a string
// first because the two cannot be joined with + directly.
std::string farmItemTemplatePath(std::string_view itemName) {
    return std::string("FarmItems/") + std::string(itemName);
}

// The table is a temporary that lives until the loop ends, and the non-const reference lets each
// builder be moved out of it. The path is made from the name, which the move leaves alone. The
// animals' templates are looked up inside the builders, not by this loop.
void registerFarmItemTemplates() {
    for (auto& [name, build] : farmItems()) {
        addTemplate(farmItemTemplatePath(name), std::move(build));
    }
}

} // namespace content
