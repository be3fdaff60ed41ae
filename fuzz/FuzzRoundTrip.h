// What the readers' fuzzers share beyond FuzzKit.h: quiet logging, the round-trip rule, reading a
// prefab from text.
//
// The rule every reader with a writer is held to: whatever the reader accepts, written, read and
// written again gives the same text as the first write (a fixed point). The first write may differ
// from the input (defaults filled in, bytes that are not UTF-8 replaced, numbers clamped); after that
// nothing may drift, not even by a unit in the last place.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/assets/Prefab.h"
#include "engine/assets/PrefabReader.h"
#include "engine/core/Log.h"

namespace fuzzkit {

inline void Quiet() {
    static const bool done = [] {
        engine::Log::SetConsole(false);
        return true;
    }();
    (void)done;
}

// Aborts (the fuzzer keeps the input) when a second write differs from the first.
inline void RequireFixedPoint(const std::string& first, const std::string& second, const char* what) {
    if (first == second) return;
    std::fprintf(stderr, "%s is not a fixed point:\nfirst:  %s\nsecond: %s\n", what, first.c_str(), second.c_str());
    std::abort();
}

// A prefab read from document text as the store reads one; none when it is refused.
inline std::shared_ptr<engine::Prefab> ReadPrefab(const std::string& text, engine::AssetStore& store) {
    engine::AssetLoadContext ctx(&store, "Fuzz", "fuzz.prefab.json", store.Settings());
    std::optional<engine::Json> doc = engine::PrefabReader::Parse(text, ctx);
    return doc ? engine::PrefabReader::ReadPrefab(*doc, ctx) : nullptr;
}

}  // namespace fuzzkit
