// A layout-choosing screen shows exactly one of its two layouts, picked by the orientation before
// its first frame.
#include "PlayScreenFixture.h"

#include "game/ui/UIGameLoad.h"

using namespace gameuitest;

TEST_F(PlayScreenFixture, UIGameLoadPicksTheLayoutOfTheOrientation) {
    for (bool landscape : {false, true}) {
        SCOPED_TRACE(landscape ? "landscape" : "portrait");
        Orient(landscape);
        SceneObject* root = world.CreateObject("Loading", &canvasObject->GetTransform());
        root->AddComponent<RectTransform>();
        SceneObject* mobile = world.CreateObject("UI_Mobile", &root->GetTransform());
        SceneObject* wide = world.CreateObject("UI_Landscape", &root->GetTransform());
        // Authored the wrong way round, to see both switched.
        mobile->SetActive(landscape);
        wide->SetActive(!landscape);
        auto* screen = root->AddComponent<UIGameLoad>();
        screen->UI_Mobile = mobile;
        screen->UI_Landscape = wide;
        Frame();
        EXPECT_EQ(mobile->ActiveSelf(), !landscape);
        EXPECT_EQ(wide->ActiveSelf(), landscape);
    }
    // A screen with no layouts set up is left as it is.
    world.CreateObject("Bare", &canvasObject->GetTransform())->AddComponent<UIGameLoad>();
    Frame();
}
