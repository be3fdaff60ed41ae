// Shared by the asset tests: a throw-away content folder and components with every kind of field.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/AssetStore.h"
#include "engine/assets/TextAsset.h"
#include "engine/scene/Reflection.h"
#include "engine/scene/World.h"

namespace assets_test {

namespace fs = std::filesystem;

// <tmp>/Resources and <tmp>/data, removed again at the end of the test.
class ContentFolder {
public:
    ContentFolder() {
        root_ = fs::temp_directory_path() /
                ("wirebuild-assets-" + std::to_string(::getpid()) + "-" + std::to_string(counter_++));
        fs::remove_all(root_);
        fs::create_directories(root_ / "Resources");
        fs::create_directories(root_ / "data");
    }
    ~ContentFolder() {
        std::error_code ec;
        fs::remove_all(root_, ec);
    }
    std::string Resources() const { return (root_ / "Resources").string(); }
    std::string Data() const { return (root_ / "data").string(); }
    // Writes a file under Resources/ (or under data/ with `data`), making its folders.
    std::string Write(const std::string& relative, const std::string& bytes, bool data = false) const {
        fs::path p = root_ / (data ? "data" : "Resources") / relative;
        fs::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << bytes;
        return p.string();
    }

private:
    fs::path root_;
    static inline int counter_ = 0;
};

enum class Mood : int { Calm = 0, Busy = 1, Angry = 7 };

// Every kind of reflected field, with non-zero defaults so "left out" is visible.
class Gadget : public engine::Component {
public:
    int count = 3;
    float speed = 1.5f;
    bool on = true;
    std::string label = "gadget";
    Mood mood = Mood::Calm;
    engine::Vector3 offset{0, 0, 0};
    engine::Color tint = engine::Color::White();
    std::vector<std::string> names;
    engine::SceneObject* target = nullptr;
    engine::Transform* anchor = nullptr;
    Gadget* partner = nullptr;
    std::shared_ptr<engine::TextAsset> notes;

    static void Reflect(engine::TypeBuilder<Gadget>& t) {
        t.Field("count", &Gadget::count)
            .Field("speed", &Gadget::speed)
            .Field("on", &Gadget::on)
            .Field("label", &Gadget::label)
            .Field("mood", &Gadget::mood)
            .Field("offset", &Gadget::offset)
            .Field("tint", &Gadget::tint)
            .Field("names", &Gadget::names)
            .Field("target", &Gadget::target)
            .Field("anchor", &Gadget::anchor)
            .Field("partner", &Gadget::partner)
            .Field("notes", &Gadget::notes);
    }
};

// Records what its creation hook saw: how many objects its tree had and a field of its parent's
// Gadget, so tests can tell whether the hook ran before or after the whole tree existed.
class Witness : public engine::Component {
public:
    static inline std::vector<std::string> log;
    std::string tagName;

    static void Reflect(engine::TypeBuilder<Witness>& t) { t.Field("tagName", &Witness::tagName); }

protected:
    void OnCreate() override {
        engine::Transform* root = GetTransform().Root();
        int objects = 0;
        std::vector<engine::Transform*> stack{root};
        while (!stack.empty()) {
            auto* t = stack.back();
            stack.pop_back();
            ++objects;
            for (auto* c : t->Children()) stack.push_back(c);
        }
        const Gadget* g = GetComponent<Gadget>();
        log.push_back(tagName + ":" + std::to_string(objects) + ":" + (g ? g->label : "-") + ":" +
                      (g && g->partner ? "partner" : "nopartner"));
    }
};

// Deactivates its first child when created, as dynamic pieces of a level do.
class HideFirstChild : public engine::Component {
protected:
    void OnCreate() override {
        if (auto* c = GetTransform().GetChild(0)) c->Owner().SetActive(false);
    }
};

inline void RegisterTestTypes() {
    engine::RegisterComponentType<Gadget>();
    engine::RegisterComponentType<Witness>();
    engine::RegisterComponentType<HideFirstChild>();
}

}  // namespace assets_test
