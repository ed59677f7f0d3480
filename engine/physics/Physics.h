#pragma once

// Everything game code needs of physics in one include: rigid bodies, colliders, contacts and
// the scene queries.
#include "engine/physics/Bounds.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
