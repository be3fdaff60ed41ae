// The screen manager's registries, the shared overlays and their edge cases.
#include "GameUiFixture.h"

#include <filesystem>
#include <fstream>

#include "engine/core/Log.h"
#include "game/ui/ConfirmUI.h"
#include "game/ui/QuillonText.h"
#include "game/ui/TipsUI.h"
#include "game/ui/UISystemInfo.h"

using namespace gameuitest;
using Quillon::Library::BaseUI;

// These tests open screens through the manager by name and then check three things: which registry
// holds the screen, where it sits in the scene tree and whether it is active. LoadUI hands back
// the live instance, so the tests call it again after a Show call to get at the screen that was
// shown. Input goes in through TapOn and time through Frame, whose 0.1 steps add up to the waits
// being tested. A few cases change the clock's scale, the device orientation or the asset store
// first, because the screens react to those.
TEST_F(GameUiFixture, LoadUIReturnsTheLiveScreenUnchangedAndKeepsItHidden) {
    // The second argument picks the registry: true files the screen in mapCommonUI, as the count
    // below confirms.
    BaseUI* s = manager->LoadUI(UIManager::LOADING_UI, true);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->Owner().Name(), "Common/UILoading");
    EXPECT_EQ(s->GetTransform().Parent(), &canvasObject->GetTransform());
    EXPECT_TRUE(manager->HasUI(UIManager::LOADING_UI));
    EXPECT_EQ(manager->mapCommonUI.count(UIManager::LOADING_UI), 1u);
    manager->HideUI(UIManager::LOADING_UI);
    // The screen was hidden just before, so this also shows that fetching a live screen by name
    // doesn't switch it back on.
    EXPECT_EQ(manager->LoadUI(UIManager::LOADING_UI, false), s);  // found in either registry
    EXPECT_FALSE(s->Owner().ActiveSelf());
    manager->ShowUI(UIManager::LOADING_UI);
    EXPECT_TRUE(s->Owner().ActiveSelf());
    // Unknown names and empty references do nothing.
    manager->ShowUI(std::string("NoSuchScreen"));
    // HideUI takes a name or a screen, and the cast selects the screen overload.
    manager->HideUI(static_cast<BaseUI*>(nullptr));
    manager->DestroyUI(nullptr);
}

TEST_F(GameUiFixture, PreloadPlacesTheCopyUnderTheInactiveRoot) {
    BaseUI* s = manager->Preload(UIManager::SYSTEMINFO_UI, true);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->GetTransform().Parent(), &manager->uiRoot->GetTransform());
    // ActiveSelf is the copy's own flag, not one inherited from the inactive root, so Preload has
    // to switch the copy off itself.
    EXPECT_FALSE(s->Owner().ActiveSelf());
    EXPECT_FALSE(manager->uiRoot->ActiveSelf());
    SceneObject* holder = world.CreateObject("Holder", &canvasObject->GetTransform());
    holder->AddComponent<RectTransform>();
    // Here the caller supplies the parent, and the screen must land there instead of under the
    // canvas or uiRoot.
    BaseUI* c = manager->GetTransformUI(UIManager::CONFIRM_UI, true, &holder->GetTransform());
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->GetTransform().Parent(), &holder->GetTransform());
}

TEST_F(GameUiFixture, ConfirmDialogButtonsLabelsCallbacksAndOrder) {
    int yes = 0, no = 0;
    // The loading screen goes up first so that the dialog has something to be ordered against
    // further down.
    manager->ShowLoadingUI();
    manager->ShowConfirmUI(ConfirmUI::UIType::OneBtn, "TITLE", "Body", "OK", "", [&] { ++yes; }, [&] { ++no; });
    auto* dialog = manager->LoadUI<ConfirmUI>(UIManager::CONFIRM_UI, true);
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(dialog->cancelBtnGobj->ActiveSelf());
    EXPECT_EQ(dialog->titleText->GetText(), "TITLE");
    EXPECT_EQ(dialog->ConfirmLabel()->GetText(), "OK");

    // The dialog is still open from the first call. The same instance must take the new labels and
    // replace both callbacks; these add 10 where the old ones added 1, so a leftover callback
    // would show in the totals.
    manager->ShowConfirmUI(ConfirmUI::UIType::TwoBtn, "QUIT?", "Leave the level?", "YES", "NO", [&] { yes += 10; },
                           [&] { no += 10; });
    EXPECT_TRUE(dialog->cancelBtnGobj->ActiveSelf());
    EXPECT_EQ(dialog->CancelLabel()->GetText(), "NO");
    EXPECT_EQ(dialog->contentText->GetText(), "Leave the level?");
    // Above the loading screen.
    BaseUI* loading = manager->LoadUI(UIManager::LOADING_UI, true);
    // Siblings draw in index order, so the higher index is the one on top.
    EXPECT_GT(dialog->GetTransform().GetSiblingIndex(), loading->GetTransform().GetSiblingIndex());

    // The cancel button, pressed through the event system: only its callback, once.
    TapOn(dialog->cancelBtnGobj);
    EXPECT_EQ(no, 10);
    EXPECT_EQ(yes, 0);
    EXPECT_FALSE(dialog->Owner().ActiveSelf());
    TapOn(dialog->cancelBtnGobj);  // hidden: nothing
    EXPECT_EQ(no, 10);

    // An empty callback just hides.
    manager->ShowConfirmUI(ConfirmUI::UIType::OneBtn, "A", "B", "OK", "", nullptr, nullptr);
    TapOn(dialog->confirmBtnGobj);
    EXPECT_FALSE(dialog->Owner().ActiveSelf());
    // The total is still the 10 from the cancel tap: confirming with an empty callback ran neither
    // of the earlier ones.
    EXPECT_EQ(yes + no, 10);
}

TEST_F(GameUiFixture, DestroyingAScreenFreesItsName) {
    BaseUI* first = manager->LoadUI(UIManager::CONFIRM_UI, true);
    ASSERT_NE(first, nullptr);
    // The object is destroyed through the world, not the manager, so the registry has to drop the
    // name without a DestroyUI call.
    world.DestroyImmediate(&first->Owner());
    EXPECT_FALSE(manager->HasUI(UIManager::CONFIRM_UI));
    BaseUI* second = manager->LoadUI(UIManager::CONFIRM_UI, true);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second->GetInstanceId(), first->GetInstanceId());
    manager->DestroyUI(second);
    EXPECT_TRUE(manager->mapCommonUI.empty());
    manager->LoadUI(UIManager::LOADING_UI, true);
    manager->LoadUI(UIManager::SYSTEMINFO_UI, true);
    manager->DestroyAllUI();
    EXPECT_TRUE(manager->mapCommonUI.empty());
    EXPECT_TRUE(manager->mapUI.empty());
    // No frame runs after DestroyAllUI, so the screens must leave the canvas at once and not at
    // the end of a frame.
    EXPECT_EQ(canvasObject->GetTransform().ChildCount(), 0);
}

TEST_F(GameUiFixture, NoticeFollowsGameTimeAndTipsFollowRealTime) {
    manager->ShowSystemInfo("Saved");
    auto* notice = manager->LoadUI<UISystemInfo>(UIManager::SYSTEMINFO_UI, true);
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->text->GetText(), "Saved");
    world.GetClock().timeScale = 0;
    for (int i = 0; i < 120; ++i) Frame(0.1);  // 12 s of real time, no game time
    EXPECT_TRUE(notice->Owner().ActiveSelf());
    world.GetClock().timeScale = 1;
    // At most 30 frames of 0.1, or 3 s of game time, for the notice to close; the loop stops as
    // soon as it does.
    for (int i = 0; i < 30 && notice->Owner().ActiveSelf(); ++i) Frame(0.1);
    EXPECT_FALSE(notice->Owner().ActiveSelf());

    // A message box made from the dialog's asset would need its own prefab; build one in code.
    SceneObject* box = world.CreateObject("Tips", &canvasObject->GetTransform());
    box->AddComponent<RectTransform>();
    auto* tips = box->AddComponent<TipsUI>();
    int called = 0;
    std::any got;
    // With game time stopped again, only real time can bring the callback about.
    world.GetClock().timeScale = 0;
    tips->SetUI(TipsUI::UIType::NoBtn, "Hi", std::any(7), [&](const std::any& p) {
        ++called;
        got = p;
    });
    // The box waits about a second: after 8 frames (0.8 s) the callback hasn't run, and after 4
    // more (1.2 s) it has run exactly once and the box is hidden.
    for (int i = 0; i < 8; ++i) Frame(0.1);
    EXPECT_EQ(called, 0);
    for (int i = 0; i < 4; ++i) Frame(0.1);
    EXPECT_EQ(called, 1);
    // The parameter must come back as the int that was passed in; any_cast throws on any other
    // type.
    EXPECT_EQ(std::any_cast<int>(got), 7);
    EXPECT_FALSE(box->ActiveSelf());
    world.GetClock().timeScale = 1;
}

TEST_F(GameUiFixture, LandscapeScreensSelectTheirDefaultButton) {
    manager->ShowConfirmUI(ConfirmUI::UIType::TwoBtn, "T", "C", "YES", "NO", nullptr, nullptr);
    auto* dialog = manager->LoadUI<ConfirmUI>(UIManager::CONFIRM_UI, true);
    EXPECT_EQ(events->CurrentSelectedGameObject(), nullptr);  // portrait: nothing selected
    // The default button is selected when the dialog is shown, so it is hidden here and shown
    // again after the orientation changes.
    manager->HideConfirmUI();
    DeviceOptions o;
    o.orientation = "landscape";
    Device::Configure(o);
    manager->ShowConfirmUI(ConfirmUI::UIType::TwoBtn, "T", "C", "YES", "NO", nullptr, nullptr);
    EXPECT_EQ(events->CurrentSelectedGameObject(), dialog->cancelBtnGobj) << "a question starts on NO";
    // The selected look of the button shows.
    EXPECT_TRUE(dialog->cancelBtnGobj->GetTransform().Find("Glow")->Owner().ActiveSelf());
    manager->HideConfirmUI();
    // A notice has its one button.
    manager->ShowConfirmUI(ConfirmUI::UIType::OneBtn, "T", "C", "OK", "", nullptr, nullptr);
    // With one button the cancel button is inactive, so the selection has to move to confirm.
    EXPECT_EQ(events->CurrentSelectedGameObject(), dialog->confirmBtnGobj);
}

TEST_F(GameUiFixture, BrokenScreenAssetsFailWithOneError) {
    namespace fs = std::filesystem;
    fs::path root = fs::temp_directory_path() / "wirebuild-ui-broken";
    fs::create_directories(root / "Prefab/UI");
    // A valid prefab whose root has no BaseUI component, so there is no screen to return.
    std::ofstream(root / "Prefab/UI/NoBase.prefab.json")
        << R"({"format": "wirebuild-prefab", "version": 1, "root": {"name": "x", "components": [{"type": "RectTransform"}]}})";
    // This one has a BaseUI, but its button is bound to a method that BaseUI lacks.
    std::ofstream(root / "Prefab/UI/BadBinding.prefab.json")
        << R"({"format": "wirebuild-prefab", "version": 1, "root": {"name": "x", "components": [
              {"type": "RectTransform"}, {"type": "BaseUI"}, {"type": "Image"},
              {"type": "Button", "onClick": [{"target": {"object": ""}, "component": "BaseUI", "method": "Explode"}]}]}})";
    // The store is never passed to the manager. BadBinding exists only in this folder, so its load
    // succeeding below shows that constructing the store is enough.
    AssetStore broken(root.string(), root.string());
    ScopedLogCapture log;
    EXPECT_EQ(manager->LoadUI("NoBase", false), nullptr);
    EXPECT_EQ(manager->LoadUI("Missing", false), nullptr);
    EXPECT_FALSE(manager->HasUI("NoBase"));
    // One error for each failed load: NoBase, which has a file, and Missing, which has none.
    EXPECT_EQ(log->Count(LogLevel::Error), 2);
    // A bad binding is logged but doesn't fail the load, unlike a missing BaseUI.
    BaseUI* s = manager->LoadUI("BadBinding", false);
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(log->ContainsSubstring("has no method Explode"));
    TapOn(&s->Owner());  // the broken binding does nothing
    fs::remove_all(root);
}

TEST_F(GameUiFixture, AScreenWhoseAssetIsMissingGivesTheNoticeAndTheGameGoesOn) {
    ScopedLogCapture log;
    EXPECT_EQ(manager->LoadUI("NoSuchScreen", false), nullptr);
    EXPECT_EQ(log->Count(LogLevel::Error), 1);
    EXPECT_TRUE(log->Contains("[UIManager] The screen asset Prefab/UI/NoSuchScreen couldn't be loaded"));
    // Nothing in this test asks for the notice; the failed load above has already shown it, and
    // this call only fetches it.
    auto* notice = manager->LoadUI<UISystemInfo>(UIManager::SYSTEMINFO_UI, true);
    ASSERT_NE(notice, nullptr);
    EXPECT_TRUE(notice->Owner().ActiveSelf());
    EXPECT_EQ(notice->text->GetText(), UIManager::SCREEN_FAILED_NOTICE);
    // The other screens still open, and the notice closes by itself.
    EXPECT_NE(manager->LoadUI(UIManager::LOADING_UI, true), nullptr);
    for (int i = 0; i < 30 && notice->Owner().ActiveSelf(); ++i) Frame(0.1);
    EXPECT_FALSE(notice->Owner().ActiveSelf());
}
