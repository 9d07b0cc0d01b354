/*
 * Builders that put a box, a floor or a capsule into a test scene, plus a behaviour that logs the
 * contacts reported to its object; no builder adds a RigidBody, so tests that need a moving object
 * attach one themselves.
 */
#pragma once
// Small scene builders shared by the physics tests.

#include <string>
#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"
#include "tests/support/TestWorld.h"

namespace physics_test {

using namespace engine;

/// Counts the contacts its object is told about.
struct ContactLog : Behaviour {
    int triggers = 0;
    int collisions = 0;
    // Names from both callbacks, in the order they arrive.
    std::vector<std::string> others;
    Vec3 relativeVelocity{0};
    Vec3 firstNormal{0};
    int contactCount = 0;
    void OnTriggerEnter(Collider& other) override {
        ++triggers;
        others.push_back(other.sceneObject().name());
    }
    void OnCollisionEnter(const Collision& c) override {
        ++collisions;
        others.push_back(c.collider->sceneObject().name());
        relativeVelocity = c.relativeVelocity;
        contactCount = c.contactCount;
        // With no contact points there is nothing to index, and the normal of an earlier collision
        // stays.
        if (c.contactCount > 0) firstNormal = c.contacts[0].normal;
    }
};

inline SceneObject& Box(World& w, const std::string& name, Vec3 pos, Vec3 size, SceneObject* parent = nullptr) {
    SceneObject& o = w.CreateObject(name, parent);
    o.transform().SetPosition(pos);
    o.AddComponent<BoxCollider>().SetSize(size);
    return o;
}

/// A 20 x 1 x 20 floor whose top is at y = 0.
inline SceneObject& Floor(World& w) { return Box(w, "Floor", Vec3(0, -0.5f, 0), Vec3(20, 1, 20)); }

// Adds to an object that already exists and returns the collider, so callers can go on changing
// it. The height is the full length, caps included.
inline CapsuleCollider& Capsule(SceneObject& o, float radius, float height, Vec3 center = Vec3(0)) {
    auto& c = o.AddComponent<CapsuleCollider>();
    c.SetRadius(radius);
    c.SetHeight(height);
    c.SetCenter(center);
    return c;
}

}  // namespace physics_test
