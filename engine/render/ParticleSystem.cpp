/*
 * Emits, moves and draws particles for one object. Play starts the clock, OnUpdate runs Simulate
 * once per frame, and Simulate ages the living particles before calling Emit for the bursts and
 * the steady rate that fall in the step. SubmitDraws then turns the particles into matrices and
 * colours for one instanced or billboard draw. Positions and velocities are kept in local or world
 * space according to simulationSpace, so emission, bounds and drawing must agree on it.
 */
#include "engine/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Renderer.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Time.h"
#include "engine/scene/Transform.h"

namespace engine {

namespace {
// Built on first use and shared by the systems that have no material of their own, so a change to
// it would show in all of them.
const std::shared_ptr<Material>& DefaultParticleMaterial() {
    static std::shared_ptr<Material> m = [] {
        auto mat = std::make_shared<Material>(Shader::Find("Wirebuild/Particle"), "Default-Particle");
        mat->SetPath("Material/Default-Particle");
        return mat;
    }();
    return m;
}
const std::shared_ptr<Mesh>& QuadMesh() {
    static std::shared_ptr<Mesh> m = Mesh::CreatePrimitive("Quad");
    return m;
}
const std::shared_ptr<Mesh>& CubeMesh() {
    static std::shared_ptr<Mesh> m = Mesh::CreatePrimitive("Cube");
    return m;
}
}  // namespace

void ParticleSystem::Reflect(TypeBuilder<ParticleSystem>& t) {
    t.Base<RenderComponent>()
        .Field("duration", &ParticleSystem::duration)
        .Field("looping", &ParticleSystem::looping)
        .Field("playOnAwake", &ParticleSystem::playOnAwake)
        .Field("startLifetime", &ParticleSystem::startLifetime)
        .Field("startLifetimeMax", &ParticleSystem::startLifetimeMax)
        .Field("startSpeed", &ParticleSystem::startSpeed)
        .Field("startSpeedMax", &ParticleSystem::startSpeedMax)
        .Field("startSize", &ParticleSystem::startSize)
        .Field("startSizeMax", &ParticleSystem::startSizeMax)
        .Field("startColor", &ParticleSystem::startColor)
        .Field("startColor2", &ParticleSystem::startColor2)
        .Field("gravityModifier", &ParticleSystem::gravityModifier)
        .Field("emissionRate", &ParticleSystem::emissionRate)
        .Field("bursts", &ParticleSystem::bursts)
        .Field("maxParticles", &ParticleSystem::maxParticles)
        .Field("shape", &ParticleSystem::shape)
        .Field("shapeRadius", &ParticleSystem::shapeRadius)
        .Field("coneAngle", &ParticleSystem::coneAngle)
        .Field("colorOverLifetime", &ParticleSystem::colorOverLifetime)
        .Field("endColor", &ParticleSystem::endColor)
        .Field("endSize", &ParticleSystem::endSize)
        .Field("randomRotation", &ParticleSystem::randomRotation)
        .Field("simulationSpace", &ParticleSystem::simulationSpace)
        .Field("renderMode", &ParticleSystem::renderMode)
        .Field("mesh", &ParticleSystem::mesh)
        .Field("material", &ParticleSystem::material);
}

void ParticleSystem::OnCreate() {
    // Each system gets its own random sequence, started from the global one.
    random_.Seed(Random::Global().NextU64());
    // The limit is clamped before it sizes the buffers, so a negative or huge value can't reach
    // reserve.
    maxParticles = std::clamp(maxParticles, 0, 100000);
    particles_.reserve(static_cast<size_t>(maxParticles));
    matrices_.reserve(static_cast<size_t>(maxParticles));
    colors_.reserve(static_cast<size_t>(maxParticles));
}

void ParticleSystem::OnEnable() {
    RenderComponent::OnEnable();
    if (playOnAwake) Play();
}

void ParticleSystem::OnUpdate() { Simulate(engine::Time::DeltaTime()); }

// Restarts the clock but leaves living particles alone; call Clear() as well for a fresh start.
void ParticleSystem::Play() {
    playing_ = true;
    emitting_ = true;
    time_ = 0.0f;
    emitCarry_ = 0.0f;
    cycleStart_ = true;
}

// Without `clear`, the living particles go on moving and fade out in Simulate, which ages them
// even when the system isn't playing.
void ParticleSystem::Stop(bool clear) {
    playing_ = false;
    emitting_ = false;
    if (clear) Clear();
}

void ParticleSystem::Clear() { particles_.clear(); }

// A negative `hi`, or one not above `lo`, means there is no range and `lo` is used as it is.
float ParticleSystem::Pick(float lo, float hi) { return hi < 0.0f || hi <= lo ? lo : random_.Range(lo, hi); }

// Adds up to `count` particles and silently stops at maxParticles. It doesn't look at playing_, so
// it also works on a stopped system.
void ParticleSystem::Emit(int count) {
    const Transform& tr = GetTransform();
    const bool local = simulationSpace == ParticleSpace::Local;
    const size_t cap = static_cast<size_t>(std::max(maxParticles, 0));
    for (int i = 0; i < count && particles_.size() < cap; ++i) {
        Vector3 dir, offset;
        switch (shape) {
            case ParticleShape::Point:
                dir = random_.OnUnitSphere();
                break;
            case ParticleShape::Sphere:
                dir = random_.OnUnitSphere();
                // The cube root spreads particles evenly through the volume, since a ball of half
                // the radius holds an eighth of it: a random value of 0.125 gives 0.5 of the
                // radius. Without it they would crowd the centre.
                offset = dir * (shapeRadius * std::cbrt(random_.Value()));
                break;
            case ParticleShape::Cone: {
                float a = random_.Range(0.0f, coneAngle) * DEG2RAD, turn = random_.Range(0.0f, 2.0f * PI);
                // The cone opens around +y: `a` is the tilt away from that axis and `turn` the
                // direction around it. Particles start on a flat disc at its base.
                dir = {std::sin(a) * std::cos(turn), std::cos(a), std::sin(a) * std::sin(turn)};
                Vector2 disc = random_.InsideUnitCircle() * shapeRadius;
                offset = {disc.x, 0.0f, disc.y};
                break;
            }
        }
        Particle p;
        float speed = Pick(startSpeed, startSpeedMax);
        if (local) {
            p.position = offset;
            p.velocity = dir * speed;
        } else {
            // World-space particles take the object's transform once, at birth, and don't follow
            // it afterwards. Local ones get it when drawn.
            p.position = tr.TransformPoint(offset);
            p.velocity = tr.TransformDirection(dir) * speed;
        }
        p.color = Color::Lerp(startColor, startColor2, random_.Value());
        p.size = Pick(startSize, startSizeMax);
        // Keeps the lifetime above 0, because SubmitDraws divides by it.
        p.lifetime = std::max(Pick(startLifetime, startLifetimeMax), 1e-4f);
        p.age = 0.0f;
        if (randomRotation) {
            p.rotation = Quaternion::Euler(random_.Range(0.0f, 360.0f), random_.Range(0.0f, 360.0f),
                                           random_.Range(0.0f, 360.0f));
            p.spin = random_.InsideUnitSphere() * 180.0f;
        } else {
            p.rotation = Quaternion::Identity();
            p.spin = Vector3::Zero();
        }
        particles_.push_back(p);
    }
}

void ParticleSystem::Simulate(float dt) {
    if (dt < 0.0f) dt = 0.0f;
    // Living particles move first, so those emitted in this step start with age 0.
    const float g = 9.81f * gravityModifier;
    for (size_t i = 0; i < particles_.size();) {
        Particle& p = particles_[i];
        p.age += dt;
        if (p.age >= p.lifetime) {
            // The last particle fills the gap, which avoids shifting the rest but changes their
            // order. The index stays put because the particle moved in hasn't been stepped yet.
            p = particles_.back();
            particles_.pop_back();
            continue;
        }
        // Gravity pulls along -y of the space the particles are kept in, so in local space it
        // turns with the object.
        p.velocity.y -= g * dt;
        p.position = p.position + p.velocity * dt;
        // The spin is in degrees per second about each axis.
        if (p.spin.x != 0 || p.spin.y != 0 || p.spin.z != 0) p.rotation = Quaternion::Euler(p.spin * dt) * p.rotation;
        ++i;
    }
    if (playing_ && emitting_) {
        float prev = time_;
        time_ += dt;
        // Each pass covers one stretch of a cycle, so a long step still fires the bursts of the
        // cycles it crosses. A looping system of duration 1 stepped by 2.5 from the start covers 0
        // to 1, 0 to 1 and 0 to 0.5. The guard limits the work to 64 passes when the duration is
        // tiny.
        for (int guard = 0; guard < 64; ++guard) {
            float end = std::min(time_, duration);
            for (const ParticleBurst& b : bursts)
                if ((b.time > prev || (cycleStart_ && b.time >= prev)) && b.time <= end) Emit(b.count);
            cycleStart_ = false;
            // Carries the fraction of a particle over to later steps. At a rate of 10 and steps of
            // 0.016 s each step adds 0.16, so the seventh reaches 1.12, emits one and keeps 0.12.
            emitCarry_ += std::max(emissionRate, 0.0f) * std::max(end - prev, 0.0f);
            int n = static_cast<int>(emitCarry_);
            emitCarry_ -= static_cast<float>(n);
            Emit(n);
            if (time_ < duration) break;
            // A single run ends here, but playing_ stays true until the last particle has died.
            if (!looping || duration <= 0.0f) {
                emitting_ = false;
                time_ = duration;
                break;
            }
            time_ -= duration;
            prev = 0.0f;
            cycleStart_ = true;
        }
    }
    if (playing_ && !emitting_ && particles_.empty()) playing_ = false;
}

Bounds ParticleSystem::WorldBounds() const {
    if (particles_.empty()) return RenderComponent::WorldBounds();
    const Matrix4x4& m = GetTransform().LocalToWorldMatrix();
    const bool local = simulationSpace == ParticleSpace::Local;
    // The box starts at a real particle, since starting from zero would pull in the world origin.
    Vector3 first = local ? m.MultiplyPoint3x4(particles_[0].position) : particles_[0].position;
    Bounds b(first, Vector3::Zero());
    for (const Particle& p : particles_) {
        Vector3 w = local ? m.MultiplyPoint3x4(p.position) : p.position;
        b.Encapsulate(Bounds(w, Vector3::One() * p.size));
    }
    return b;
}

void ParticleSystem::SubmitDraws(Renderer& renderer) {
    if (particles_.empty()) return;
    // Clearing keeps the storage for the next frame. Both lists are filled in step, so entry i of
    // each belongs to the same particle.
    matrices_.clear();
    colors_.clear();
    const Matrix4x4& world = GetTransform().LocalToWorldMatrix();
    const bool local = simulationSpace == ParticleSpace::Local;
    const bool billboard = renderMode == ParticleRenderMode::Billboard;
    for (const Particle& p : particles_) {
        // Runs from 0 at birth to just under 1, as Simulate removes particles that reach their
        // lifetime. With size 2 and endSize 0.5, a particle halfway through is drawn at 2 * (1 -
        // 0.5 * 0.5) = 1.5.
        float t = p.age / p.lifetime;
        float size = p.size * (1.0f + (endSize - 1.0f) * t);
        Color c = colorOverLifetime ? p.color * Color::Lerp(Color::White(), endColor, t) : p.color;
        Vector3 pos = local ? world.MultiplyPoint3x4(p.position) : p.position;
        matrices_.push_back(Matrix4x4::TRS(pos, billboard ? Quaternion::Identity() : p.rotation, Vector3::One() * size));
        colors_.push_back(c);
    }
    const Material& mat = material ? *material : *DefaultParticleMaterial();
    const int count = static_cast<int>(matrices_.size());
    if (billboard)
        renderer.DrawBillboards(*QuadMesh(), mat, matrices_.data(), count, colors_.data(), Owner().Layer());
    else
        renderer.DrawMeshInstanced(mesh ? *mesh : *CubeMesh(), 0, mat, matrices_.data(), count, Owner().Layer(),
                                   colors_.data());
}

}  // namespace engine
