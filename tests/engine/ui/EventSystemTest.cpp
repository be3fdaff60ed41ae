// Hit testing, clicks, drags with their deltas, selection and keyboard / controller navigation.
#include "UiFixture.h"

#include "engine/ui/ScrollRect.h"

using namespace uitest;

namespace {

// Records what reaches an object.
class Recorder : public Component,
                 public PointerDownHandler,
                 public PointerUpHandler,
                 public PointerClickHandler,
                 public BeginDragHandler,
                 public DragHandler,
                 public EndDragHandler {
public:
    // The handlers all append to this one list, so a test can check the order between different
    // kinds of event as well as which ones arrived.
    std::vector<std::string> log;
    // Filled by OnDrag alone, together with its "drag" entry, so dragDeltas[0] belongs to the
    // first "drag" in the log.
    std::vector<Vector2> dragDeltas;
    void OnPointerDown(PointerEventData&) override { log.push_back("down"); }
    void OnPointerUp(PointerEventData&) override { log.push_back("up"); }
    void OnPointerClick(PointerEventData&) override { log.push_back("click"); }
    void OnBeginDrag(PointerEventData&) override { log.push_back("begin"); }
    void OnDrag(PointerEventData& e) override {
        log.push_back("drag");
        dragDeltas.push_back(e.delta);
    }
    void OnEndDrag(PointerEventData&) override { log.push_back("end"); }
};

using T = UiPointerEvent::Type;

}  // namespace

TEST_F(UiFixture, TheTopmostElementThatCatchesInputIsHit) {
    SetScreen(1440, 2560);
    // The canvas is 720 x 1280 units, so Back spans 160..560 by 440..840. Front takes 360..560 and
    // Ghost 160..360 of that width, both over 540..740 in height.
    SceneObject* back = Make("Back", nullptr, {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 400}});
    back->AddComponent<Image>();
    SceneObject* front = Make("Front", nullptr, {{0.5f, 0.5f}, {0.5f, 0.5f}, {100, 0}, {200, 200}});
    front->AddComponent<Image>();
    SceneObject* ghost = Make("Ghost", nullptr, {{0.5f, 0.5f}, {0.5f, 0.5f}, {-100, 0}, {200, 200}});
    ghost->AddComponent<Image>()->raycastTarget = false;
    SceneObject* clipper = Make("Clipper", nullptr, {{0, 0}, {0, 0}, {100, 100}, {100, 100}});
    clipper->AddComponent<Mask>();
    // The last pair puts the pivot in the lower-left corner, so Spill runs from Clipper's corner
    // at (50, 50) to (350, 350), while Clipper ends at (150, 150). The point (200, 200) is
    // therefore inside Spill's own rectangle and outside the mask.
    SceneObject* spill = Make("Spill", clipper, {{0, 0}, {0, 0}, {0, 0}, {300, 300}, {0, 0}});
    spill->AddComponent<Image>();
    Layout();
    struct Case {
        Vector2 canvasPoint;
        SceneObject* want;
    } cases[] = {
        {{460, 640}, front},    // later sibling on top
        {{260, 640}, back},     // the ghost doesn't catch input
        {{360, 1000}, nullptr}, // nothing there
        {{120, 120}, spill},    // inside the mask
        {{200, 200}, nullptr},  // the spill outside its mask
    };
    for (const auto& c : cases)
        EXPECT_EQ(EventSystem::RaycastTop(ToScreen(c.canvasPoint)), c.want) << c.canvasPoint.x << "," << c.canvasPoint.y;
    // Moving a screen to the last sibling brings it to the front.
    back->GetTransform().SetAsLastSibling();
    // This point lies in both Back and Front, so sibling order alone decides. Front won it in the
    // table above.
    EXPECT_EQ(EventSystem::RaycastTop(ToScreen({460, 640})), back);
    back->SetActive(false);
    // Ghost still covers this point, but with raycastTarget off it must not take over when Back is
    // gone.
    EXPECT_EQ(EventSystem::RaycastTop(ToScreen({260, 640})), nullptr);
}

TEST_F(UiFixture, ClickNeedsPressAndReleaseOnTheSameButton) {
    Button* a = MakeButton("A", {200, 600});
    Button* b = MakeButton("B", {500, 600});
    int clicksA = 0, clicksB = 0;
    // The listeners hold references to the local counters, so they must not fire after the test
    // body has ended.
    a->AddListener([&] { ++clicksA; });
    b->AddListener([&] { ++clicksB; });
    Layout();
    Tap({200, 600});
    EXPECT_EQ(clicksA, 1);
    EXPECT_EQ(events->CurrentSelectedGameObject(), &a->Owner());  // pressing selects
    // Pressed on A, released on B: no click at all.
    Feed({{T::Down, {200, 600}}, {T::Move, {500, 600}}, {T::Up, {500, 600}}});
    // Still 1 from the tap above: the press on A must not turn into a click when the release lands
    // elsewhere.
    EXPECT_EQ(clicksA, 1);
    EXPECT_EQ(clicksB, 0);
    // A button that is not interactable does nothing.
    b->interactable = false;
    Tap({500, 600});
    EXPECT_EQ(clicksB, 0);
    // A press on empty space clears the selection.
    Tap({200, 600});
    // Selects A again first, so that the null below can come from nothing but the press on empty
    // space.
    EXPECT_EQ(events->CurrentSelectedGameObject(), &a->Owner());
    Tap({360, 1200});
    EXPECT_EQ(events->CurrentSelectedGameObject(), nullptr);
}

TEST_F(UiFixture, UiGesturesAreOwnedUntilRelease) {
    MakeButton("A", {200, 600});
    Layout();
    // Feed's result tells whether the UI owns the pointer in that batch of events. The gesture is
    // split over several calls so that each stage can be checked.
    EXPECT_TRUE(Feed({{T::Down, {200, 600}}}));
    EXPECT_TRUE(Feed({{T::Move, {600, 900}}}));  // still the UI's, even off the button
    EXPECT_TRUE(Feed({{T::Up, {600, 900}}}));  // the release is the UI's too
    // Ownership covers the batch with the release and ends there; the next one, without events, is
    // free again.
    EXPECT_FALSE(Feed({}));
    EXPECT_FALSE(Feed({{T::Down, {600, 1100}}}));  // empty canvas: the game's
    // Ends the gesture so that the pointer is not left down when the test finishes.
    Feed({{T::Up, {600, 1100}}});
}

TEST_F(UiFixture, DragsReportTheMovementOfEachEventAfterTheThreshold) {
    SceneObject* pad = Make("Pad", nullptr, {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {600, 600}});
    pad->AddComponent<Image>();
    auto* rec = pad->AddComponent<Recorder>();
    Layout();
    // The pointer has moved 5 px from the press, so neither "begin" nor "drag" may be logged yet.
    Feed({{T::Down, {300, 600}}, {T::Move, {305, 600}}});  // under the 10 px threshold
    EXPECT_EQ(rec->log, (std::vector<std::string>{"down"}));
    Feed({{T::Move, {320, 600}}, {T::Move, {330, 612}}});
    Feed({{T::Up, {330, 612}}});
    // The move that crosses the threshold gives both "begin" and the first "drag". The click still
    // arrives because the same object takes the press, the drag and the release, and it comes
    // between "up" and "end".
    EXPECT_EQ(rec->log, (std::vector<std::string>{"down", "begin", "drag", "drag", "up", "click", "end"}));
    ASSERT_EQ(rec->dragDeltas.size(), 2u);
    // Measured from the previous event, 320 - 305 = 15, not from the press, which would give 20.
    // The small move before the threshold is not added in.
    EXPECT_EQ(rec->dragDeltas[0], Vector2(15, 0));
    EXPECT_EQ(rec->dragDeltas[1], Vector2(10, 12));
}

TEST_F(UiFixture, DraggingAListCancelsTheClickOfTheButtonInIt) {
    SceneObject* view = Make("View", nullptr, {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {600, 400}});
    view->AddComponent<Image>();
    view->AddComponent<Mask>();
    SceneObject* content = Make("Content", view, {{0, 1}, {1, 1}, {0, 0}, {0, 1000}, {0.5f, 1}});
    auto* scroll = view->AddComponent<ScrollRect>();
    scroll->content = content->GetComponent<RectTransform>();
    // Without inertia the content stays where the drag leaves it, so the offsets below can be
    // compared exactly.
    scroll->inertia = false;
    Button* item = MakeButton("Item", {300, 900}, content);
    int clicks = 0;
    item->AddListener([&] { ++clicks; });
    Layout();
    // The item sits in the visible part of the list (view spans y 440..840, item centre 740).
    item->GetComponent<RectTransform>()->anchorMin = item->GetComponent<RectTransform>()->anchorMax = {0, 1};
    // View's top-left corner is (60, 840), so this offset puts the item's centre at (360, 740),
    // where the gestures below press.
    item->GetComponent<RectTransform>()->anchoredPosition = {300, -100};
    Layout();
    Feed({{T::Down, {360, 740}}, {T::Move, {360, 760}}, {T::Move, {360, 800}}, {T::Up, {360, 800}}});
    EXPECT_EQ(clicks, 0);
    // The full distance from the press counts, 800 - 740 = 60, including the part used up in
    // crossing the threshold.
    EXPECT_NEAR(content->GetComponent<RectTransform>()->anchoredPosition.y, 60, 0.01f);
    // Scrolling far past the end stops with the content's bottom on the view's bottom.
    Feed({{T::Down, {360, 700}}, {T::Move, {360, 1270}}, {T::Up, {360, 1270}}});
    // The drag asks for 60 + 570 = 630, but the content is 1000 high in a view of 400, so the
    // offset is limited to 1000 - 400 = 600.
    EXPECT_NEAR(content->GetComponent<RectTransform>()->anchoredPosition.y, 600, 0.01f);
    // A tap without movement still clicks.
    scroll->SetVerticalNormalizedPosition(1);
    Layout();
    Tap({360, 740});
    EXPECT_EQ(clicks, 1);
}

TEST_F(UiFixture, SelectionMovesByDirectionAndSubmitPresses) {
    Button* left = MakeButton("Left", {120, 600});
    Button* mid = MakeButton("Mid", {360, 600});
    Button* right = MakeButton("Right", {600, 600});
    Button* below = MakeButton("Below", {360, 300});
    Button* off = MakeButton("Off", {360, 900});
    // Off stands straight above Mid, so it would be the natural target of an Up move if its mode
    // allowed navigation.
    off->navigation.mode = NavigationMode::None;
    int pressed = 0;
    right->AddListener([&] { ++pressed; });
    Layout();
    events->firstSelectedGameObject = &mid->Owner();
    struct Step {
        MoveDirection move;
        Button* want;
    } steps[] = {
        {MoveDirection::Right, mid},    // nothing selected: the first selected object
        {MoveDirection::Right, right},
        {MoveDirection::Right, right},  // nothing further right
        {MoveDirection::Left, mid},
        {MoveDirection::Down, below},
        {MoveDirection::Up, mid},
        {MoveDirection::Up, mid},       // the only button above takes no navigation
        {MoveDirection::Left, left},
    };
    // Each step starts from the selection the previous one left, so the order of the table
    // matters.
    for (const auto& s : steps) {
        Key(s.move);
        EXPECT_EQ(events->CurrentSelectedGameObject(), &s.want->Owner()) << s.want->Owner().Name();
    }
    EXPECT_TRUE(left->IsSelected());
    EXPECT_FALSE(mid->IsSelected());  // deselected on the way
    right->Select();
    // A submit without a direction presses the selected button and needs no pointer.
    Key(MoveDirection::None, true);
    EXPECT_EQ(pressed, 1);
    // An inactive button is skipped.
    below->Owner().SetActive(false);
    // Right is still selected, so this step returns to Mid. From there Down has no active button
    // left to reach, and the selection stays.
    Key(MoveDirection::Left);
    Key(MoveDirection::Down);
    EXPECT_EQ(events->CurrentSelectedGameObject(), &mid->Owner());
}

TEST_F(UiFixture, SelectedLookAndPressedScaleFollowTheState) {
    Button* b = MakeButton("B", {360, 600});
    SceneObject* look = Make("Glow", &b->Owner());
    // Starts hidden, so finding it active later proves that Select() switched it on.
    look->SetActive(false);
    b->selectedLook = look;
    b->pressedScale = 0.95f;
    Layout();
    b->Select();
    EXPECT_TRUE(look->ActiveSelf());
    // Pressed and released in separate calls, so that the pressed state can be seen in between.
    Feed({{T::Down, {360, 600}}});
    EXPECT_FLOAT_EQ(b->GetTransform().LocalScale().x, 0.95f);
    EXPECT_EQ(b->GetComponent<Image>()->tint, b->pressedColor);
    Feed({{T::Up, {360, 600}}});
    EXPECT_FLOAT_EQ(b->GetTransform().LocalScale().x, 1.0f);
    events->SetSelectedGameObject(nullptr);
    EXPECT_FALSE(look->ActiveSelf());
}

TEST_F(UiFixture, DestroyingThePressedObjectMidGestureIsSafe) {
    Button* b = MakeButton("B", {360, 600});
    int clicks = 0;
    b->AddListener([&] { ++clicks; });
    Layout();
    Feed({{T::Down, {360, 600}}});
    // The press has already selected the button and started a gesture on it, so both records have
    // to let go of the destroyed object.
    world.DestroyImmediate(&b->Owner());
    world.Step(1.0 / 30);
    // The move is about 45 px, well over the drag threshold, so the drag path runs without its
    // pressed object as well as the release.
    Feed({{T::Move, {380, 640}}, {T::Up, {380, 640}}});
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(events->CurrentSelectedGameObject(), nullptr);
}
