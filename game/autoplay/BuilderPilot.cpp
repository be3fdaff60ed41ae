#include "game/autoplay/BuilderPilot.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/Quaternion.h"

using engine::Vector2;
using engine::Vector3;

namespace {

Vector3 Flat(Vector3 v) { return {v.x, 0.0f, v.z}; }

float FlatDistance(Vector3 a, Vector3 b) { return Flat(b - a).Magnitude(); }

// `v` turned about the vertical axis by `degrees` (positive turns +z toward +x).
Vector3 Turn(Vector3 v, float degrees) { return engine::Quaternion::Euler(0.0f, degrees, 0.0f) * v; }

}  // namespace

BuilderPilot::BuilderPilot(uint64_t seed, Settings settings) : settings_(settings), seed_(seed), random_(seed) {}

void BuilderPilot::NoteDeath() { ++deathsHere_; }

void BuilderPilot::NoteClear() { deathsHere_ = 0; }

float BuilderPilot::Margin() const {
    return settings_.hazardMargin * (1.0f + 0.35f * float(std::min(deathsHere_, 4)));
}

void BuilderPilot::Reset() {
    // Another attempt at a level it died on goes another way: its own random draws, and a wider
    // berth round the deadly objects for each death there (a retry that repeats the last attempt
    // exactly would die the same way for ever).
    random_.Seed(seed_ + uint64_t(giveUps_) * 7919u + uint64_t(deathsHere_) * 104729u);
    time_ = 0;
    target_ = 0;
    bestDistance_ = 0;
    lastProgress_ = 0;
    lastBuiltTime_ = 0;
    lastBuilt_ = -1;
    escapeLeft_ = 0;
    escapeDirection_ = {};
    detourSide_ = 0;
    detourSince_ = 0;
    lastDirection_ = {};
    avoidUntil_.clear();
}

Vector2 BuilderPilot::ScreenDirection(Vector3 world, float cameraHeading) {
    Vector3 s = Turn(Flat(world), -cameraHeading);
    return Vector2{s.x, s.z}.Normalized();
}

Vector3 BuilderPilot::WorldDirection(Vector2 screen, float cameraHeading) {
    return Turn({screen.x, 0.0f, screen.y}, cameraHeading).Normalized();
}

bool BuilderPilot::InDanger(const PilotView& view, Vector3 p, float margin) {
    constexpr float BODY_HEIGHT = 1.2f;  // the builder's height band above its feet
    for (const PilotView::Hazard& h : view.hazards) {
        if (std::fabs(p.x - h.centre.x) > h.halfSize.x + margin) continue;
        if (std::fabs(p.z - h.centre.z) > h.halfSize.z + margin) continue;
        float low = h.centre.y - h.halfSize.y, high = h.centre.y + h.halfSize.y;
        if (high < p.y - 0.25f || low > p.y + BODY_HEIGHT) continue;
        return true;
    }
    return false;
}

const PilotView::Block* BuilderPilot::ChooseTarget(const PilotView& view, bool retryAvoided) {
    const PilotView::Block* current = nullptr;
    const PilotView::Block* nearest = nullptr;
    const PilotView::Block* nearestRisky = nullptr;  // one inside a deadly box's margin
    float nearestCost = std::numeric_limits<float>::max(), riskyCost = nearestCost;
    auto cost = [&](const PilotView::Block& b) {
        // Height counts a little: a block right above is nearer than one across the level.
        return FlatDistance(view.builder, b.position) + 0.25f * std::fabs(b.position.y - view.builder.y);
    };
    for (const PilotView::Block& b : view.blocks) {
        if (b.key == target_) current = &b;
        auto avoided = avoidUntil_.find(b.key);
        if (avoided != avoidUntil_.end() && avoided->second > time_) continue;
        float c = cost(b);
        bool risky = InDanger(view, b.position, Margin() * 0.5f);
        // Ties go to the lower key, so the choice never depends on the order blocks are listed in.
        if (risky) {
            if (c < riskyCost || (c == riskyCost && b.key < nearestRisky->key)) riskyCost = c, nearestRisky = &b;
        } else if (c < nearestCost || (c == nearestCost && b.key < nearest->key)) {
            nearestCost = c, nearest = &b;
        }
    }
    if (!nearest) nearest = nearestRisky;
    if (!nearest && !view.blocks.empty() && retryAvoided) {
        // Everything left was given up on once: try them all again.
        avoidUntil_.clear();
        return ChooseTarget(view, false);
    }
    if (current && avoidUntil_.count(current->key) == 0 && nearest &&
        cost(*nearest) >= cost(*current) * settings_.switchRatio)
        return current;
    return nearest;
}

float BuilderPilot::DangerScore(const PilotView& view, Vector3 direction) const {
    constexpr int SAMPLES = 6;
    float danger = 0;
    for (int i = 1; i <= SAMPLES; ++i) {
        Vector3 p = view.builder + direction * (settings_.lookAhead * float(i) / SAMPLES);
        // The nearer the danger along this way, the worse.
        if (InDanger(view, p, Margin())) danger += float(SAMPLES + 1 - i);
    }
    return danger;
}

Vector3 BuilderPilot::BestDirection(const PilotView& view, Vector3 toward) {
    if (view.hazards.empty() || DangerScore(view, toward) == 0) {
        detourSide_ = 0;
        return toward;
    }
    // The straight way runs into danger: turn away from it, always to the same side while the way
    // stays blocked, so the builder follows the obstacle's edge round instead of dithering in front.
    const int half = settings_.directions / 2;
    const float stepDegrees = 360.0f / float(settings_.directions);
    auto firstSafe = [&](int side, int& turns) -> std::optional<Vector3> {
        for (turns = 1; turns <= half; ++turns) {
            Vector3 d = Turn(toward, float(side * turns) * stepDegrees);
            if (DangerScore(view, d) == 0) return d;
        }
        return std::nullopt;
    };
    if (detourSide_ == 0) {
        int turnsRight = 0, turnsLeft = 0;
        std::optional<Vector3> right = firstSafe(1, turnsRight), left = firstSafe(-1, turnsLeft);
        if (!right && !left) return LeastDangerous(view, toward);
        detourSide_ = !left || (right && turnsRight <= turnsLeft) ? 1 : -1;
        detourSince_ = time_;
    }
    int turns = 0;
    std::optional<Vector3> d = firstSafe(detourSide_, turns);
    return d ? *d : LeastDangerous(view, toward);
}

Vector3 BuilderPilot::LeastDangerous(const PilotView& view, Vector3 toward) const {
    Vector3 best = toward;
    float bestScore = -std::numeric_limits<float>::max();
    for (int k = 0; k < settings_.directions; ++k) {
        Vector3 d = Turn(toward, float(k) * 360.0f / float(settings_.directions));
        float score = 0.1f * Vector3::Dot(d, toward) - DangerScore(view, d);
        if (score > bestScore) bestScore = score, best = d;
    }
    return best;
}

void BuilderPilot::GiveUp(const PilotView& view) {
    ++giveUps_;
    if (target_) avoidUntil_[target_] = time_ + settings_.avoidSeconds;
    target_ = 0;
    // Walk off somewhere safe: a random heading, the best nearby one if it is dangerous.
    Vector3 d = Turn({0, 0, 1}, random_.Range(0.0f, 360.0f));
    escapeDirection_ = DangerScore(view, d) > 0 ? LeastDangerous(view, d) : d;
    detourSide_ = 0;
    escapeLeft_ = settings_.escapeSeconds;
    lastProgress_ = time_;
}

std::optional<Vector3> BuilderPilot::Steer(const PilotView& view, float seconds) {
    time_ += seconds;
    if (view.builtBlocks != lastBuilt_) {
        // Blocks being built is progress, wherever the builder stands.
        lastBuilt_ = view.builtBlocks;
        lastProgress_ = lastBuiltTime_ = time_;
    }
    if (escapeLeft_ > 0) {
        escapeLeft_ -= seconds;
        lastDirection_ = escapeDirection_;
        return escapeDirection_;
    }
    // The range takes at most a few blocks per window: walking on leaves the rest of a tall column
    // behind, so stand while it still holds some, as a person would, unless danger comes near or
    // standing has stopped building anything.
    if (view.inRange > 0 && time_ - lastBuiltTime_ <= settings_.stuckSeconds &&
        !InDanger(view, view.builder, settings_.standClearance)) {
        lastProgress_ = time_;
        return std::nullopt;
    }
    const PilotView::Block* target = nullptr;
    float distance = 0;
    for (bool first = true;; first = false) {
        target = ChooseTarget(view, first);
        if (!target) {
            // Nothing left, or only blocks right here: stand and let the range work, unless that
            // has stopped paying off.
            target_ = 0;
            if (!view.blocks.empty() && time_ - lastProgress_ > settings_.stuckSeconds) {
                GiveUp(view);
                return escapeDirection_;
            }
            return std::nullopt;
        }
        distance = FlatDistance(view.builder, target->position);
        if (distance >= settings_.reach) break;
        // Standing on it: the range takes it (or cannot reach it); either way, on to the next one.
        avoidUntil_[target->key] = time_ + settings_.avoidSeconds * 0.3f;
        if (target->key == target_) target_ = 0;
    }
    if (target->key != target_) {
        target_ = target->key;
        bestDistance_ = distance;
        lastProgress_ = time_;
    } else if (distance < bestDistance_ - 0.1f) {
        bestDistance_ = distance;
        lastProgress_ = time_;
    }
    // No closer for a while (walking round an obstacle may take longer), or walking from target to
    // target without anything being built.
    const double patience = detourSide_ ? settings_.detourSeconds : settings_.stuckSeconds;
    if (time_ - std::max(lastProgress_, detourSide_ ? detourSince_ : 0.0) > patience ||
        time_ - lastBuiltTime_ > settings_.idleSeconds) {
        lastBuiltTime_ = time_;
        GiveUp(view);
        escapeLeft_ -= seconds;
        return escapeDirection_;
    }
    Vector3 toward = Flat(target->position - view.builder).Normalized();
    const bool detouring = detourSide_ != 0;
    lastDirection_ = BestDirection(view, toward);
    if (detouring && detourSide_ == 0) {
        // Round the obstacle: the way to the target counts from here.
        bestDistance_ = distance;
        lastProgress_ = time_;
    }
    return lastDirection_;
}
