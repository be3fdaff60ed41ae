// Base of the plain (non-component) singletons: created with the default constructor on first
// access and kept for the whole run.
//
//   class GameSetting : public Quillon::Library::Singleton<GameSetting> { ... };
//   GameSetting::Instance()->GetData();
#pragma once

namespace Quillon::Library {

template <typename T> class Singleton {
public:
    static T* Instance() {
        if (!instance) instance = new T();  // never released: it lives as long as the program
        return instance;
    }

protected:
    Singleton() = default;
    ~Singleton() = default;

private:
    static inline T* instance = nullptr;
};

}  // namespace Quillon::Library
