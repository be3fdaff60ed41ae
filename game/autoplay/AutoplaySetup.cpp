#include "game/autoplay/AutoplaySetup.h"

#include "engine/app/Application.h"
#include "engine/core/Log.h"
#include "engine/platform/AdService.h"
#include "game/autoplay/AutoPlayer.h"
#include "game/autoplay/RunRecord.h"
#include "game/flow/MainProcessStates.h"

void InstallAutoplay(engine::Application& app) {
    const engine::AppOptions& o = app.Options();
    // A replay keeps the quota of the run it came from, so it ends at the same frame.
    auto record = std::make_unique<RunRecord>(o.levels);
    RunRecord* r = record.get();
    app.AddService(std::move(record));
    app.summaryWriters.push_back([r](engine::Json& j) {
        r->Write(j);
        if (engine::AdService* ads = engine::AdService::Current()) j["interstitials"] = ads->InterstitialsShown();
    });
    // A run asked for N levels that ends with fewer cleared does not end well.
    app.outcomeChecks.push_back([r] { return r->Outcome(); });
    if (o.autoplay) {
        AutoPlayer::Settings s;
        // The bot's own randomness (how it gets unstuck) follows the run's seed.
        if (o.seed) s.seed = *o.seed;
        app.AddService(std::make_unique<AutoPlayer>(s));
        // The bot plays on whichever window is in front: its level never pauses for the focus.
        Quillon::Library::Main_PlayGame::windowHasFocus = [] { return true; };
        engine::Log::Info("[AutoPlayer] playing");
    }
}
