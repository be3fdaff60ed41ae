#include "engine/ui/UiSystem.h"

#include <backends/imgui_impl_opengl3.h>
#include <imgui.h>

#include "engine/assets/AssetStore.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/render/GlApi.h"
#include "engine/render/Renderer.h"
#include "engine/render/Screen.h"
#include "engine/scene/Time.h"
#include "engine/ui/CanvasTree.h"
#include "engine/ui/Font.h"
#include "engine/ui/GlyphAtlas.h"
#include "engine/ui/ImmediateGui.h"
#include "engine/ui/UiAssets.h"
#include "engine/ui/UiComponents.h"
#include "engine/ui/detail/UiGl.h"

namespace engine {

namespace {
UiSystem* g_current = nullptr;
}

// Systems can nest: each remembers the one that was current before it, and its destructor puts
// that one back.
UiSystem::UiSystem(UiOptions options) : options_(options), previous_(g_current) {
    g_current = this;
    RegisterUiComponents();
    if (AssetStore* store = AssetStore::Current()) {
        EnsureUiAssetLoaders(*store);
        // Remembered so that BeginFrame registers the loaders again only when another store has
        // become current.
        loadersFor_ = store;
    }
    if (options_.draw)
        if (Renderer* r = Renderer::Current(); r && r->HasGl()) {
            // A set gl_ also tells Render to leave the batching to the overlay.
            gl_ = std::make_unique<detail::UiGl>();
            overlayId_ = r->AddOverlay([this](Renderer& rr) { DrawOverlay(rr.Width(), rr.Height()); });
        }
}

// The overlay hook goes first because its lambda holds this. ImGui's OpenGL backend keeps its
// state in the ImGui context, so it must shut down before the context is destroyed. The previous
// system is restored only if this one is still current.
UiSystem::~UiSystem() {
    if (overlayId_)
        if (Renderer* r = Renderer::Current()) r->RemoveOverlay(overlayId_);
    if (imguiReady_) {
        ImGui_ImplOpenGL3_Shutdown();
        ImGui::DestroyContext();
    }
    gl_.reset();
    if (g_current == this) g_current = previous_;
}

UiSystem* UiSystem::Current() { return g_current; }

// Yields at most one move per call, by priority: a fresh press, a new stick direction, then the
// repeat of what is held. The held direction and its timer live on between calls, so call it once
// a frame; a second call would report the same press twice or count dt twice.
void UiSystem::ReadNavigation(const Input& in, float dt, UiFrameInput& out) {
    out.move = MoveDirection::None;
    // Alt+Enter belongs to the window (fullscreen), not to the focused button.
    // (Also when both keys went down and up between two frames, as the window's hotkeys see it.)
    const bool alt = in.GetKey(KeyCode::LeftAlt) || in.GetKey(KeyCode::RightAlt) || in.GetKeyDown(KeyCode::LeftAlt) ||
                     in.GetKeyDown(KeyCode::RightAlt) || in.GetKeyUp(KeyCode::LeftAlt) || in.GetKeyUp(KeyCode::RightAlt);
    out.submit = (in.GetKeyDown(KeyCode::Return) && !alt) || in.GetKeyDown(KeyCode::Space) ||
                 in.GetKeyDown(JoystickButton(0, 0));
    out.cancel = in.GetKeyDown(KeyCode::Escape) || in.GetKeyDown(JoystickButton(0, 1));
    const struct {
        KeyCode key;
        int padButton;
        MoveDirection dir;
    } keys[] = {{KeyCode::UpArrow, 10, MoveDirection::Up},
                {KeyCode::DownArrow, 11, MoveDirection::Down},
                {KeyCode::LeftArrow, 12, MoveDirection::Left},
                {KeyCode::RightArrow, 13, MoveDirection::Right}};
    // A key or d-pad button that went down this frame is one step, even when it was let go again
    // within the same frame (a quick tap).
    for (const auto& k : keys)
        if (in.GetKeyDown(k.key) || in.GetKeyDown(JoystickButton(0, k.padButton))) {
            // A fresh press restarts the repeat timer. When several go down in one frame, the
            // table's order decides, Up first.
            out.move = heldMove_ = k.dir;
            heldTime_ = 0;
            nextRepeat_ = REPEAT_DELAY;
            // A stick still pushed when the key is let go then counts as a new direction and makes
            // a step.
            stickMove_ = MoveDirection::None;
            return;
        }
    MoveDirection held = MoveDirection::None;
    for (const auto& k : keys)
        if (in.GetKey(k.key) || in.GetKey(JoystickButton(0, k.padButton))) {
            held = k.dir;
            break;
        }
    // The stick has no edges: pushing it past half way in a new direction is the step.
    MoveDirection stick = MoveDirection::None;
    const float x = in.PadAxisValue(0, PadAxis::LeftX), y = in.PadAxisValue(0, PadAxis::LeftY);
    // The longer axis decides and a tie goes to the vertical one: x = 0.6, y = 0.6 is Up.
    if (std::max(std::fabs(x), std::fabs(y)) > 0.5f)
        stick = std::fabs(x) > std::fabs(y) ? (x > 0 ? MoveDirection::Right : MoveDirection::Left)
                                            : (y > 0 ? MoveDirection::Up : MoveDirection::Down);
    // Also taken when the stick returns to the centre: the move is then None and the timer is
    // reset. A held key or d-pad button keeps the stick out.
    if (held == MoveDirection::None && stick != stickMove_) {
        stickMove_ = stick;
        heldMove_ = stick;
        heldTime_ = 0;
        nextRepeat_ = REPEAT_DELAY;
        out.move = stick;
        return;
    }
    if (held == MoveDirection::None) held = stick;
    if (held != heldMove_) {
        // Letting go of one of two keys leaves the other held, but is no new step.
        heldMove_ = held;
        heldTime_ = 0;
        nextRepeat_ = REPEAT_DELAY;
        return;
    }
    if (held == MoveDirection::None) return;
    heldTime_ += dt;
    // Holding steps at the press, then after about 0.5, 0.6 and 0.7 seconds. Moving the threshold
    // on, instead of zeroing the timer, keeps the rate steady over uneven frames. One long frame
    // still gives a single step.
    if (heldTime_ >= nextRepeat_) {
        out.move = held;
        nextRepeat_ += REPEAT_RATE;
    }
}

void UiSystem::BeginFrame() {
    if (AssetStore* store = AssetStore::Current(); store && store != loadersFor_) {
        EnsureUiAssetLoaders(*store);
        loadersFor_ = store;
    }
    FontLibrary::Instance().Poll();  // a font file fetched on demand may have arrived (web edition)
    const Vector2 screen{static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height())};
    // Comes before event processing, so the event system works with rectangles laid out for this
    // frame's screen size.
    CanvasTree::LayoutAll(screen);
    EventSystem* es = EventSystem::Current();
    Input* input = Input::Current();
    if (!input) return;
    UiFrameInput& in = frameInput_;
    // The input struct is reused, so events left in it would be delivered again.
    in.pointer.clear();
    for (const PointerEvent& e : input->FramePointerEvents()) {
        if (!e.primary) continue;
        UiPointerEvent::Type t = e.type == PointerEventType::Down ? UiPointerEvent::Type::Down
                                 : e.type == PointerEventType::Up ? UiPointerEvent::Type::Up
                                                                  : UiPointerEvent::Type::Move;
        in.pointer.push_back({t, e.position});
    }
    in.pointerPosition = input->PointerPosition();
    in.pointerPresent = true;
    in.scroll = input->ScrollDelta();
    ReadNavigation(*input, Time::UnscaledDeltaTime(), in);
    // The ImGui flag dates from the last drawn pass, as this frame's drawers haven't run yet. Only
    // a press claims here, so a drag begun elsewhere isn't taken over when it crosses a window.
    bool claim = imguiWantsMouse_ && input->PointerWentDown();
    // Process stands left of the || so that it runs even when ImGui has already claimed the
    // pointer.
    if (es && es->IsActiveAndEnabled()) claim = es->Process(in) || claim;
    if (claim) input->ClaimPointer();
}

void UiSystem::Render() {
    // Without OpenGL the frame is still batched, so counts match a drawn frame.
    if (gl_) return;
    CanvasTree::Collect(items_);
    batch_.Build(items_);
    lastDrawCalls_ = static_cast<int>(batch_.Draws().size());
}

void UiSystem::DrawOverlay(int width, int height) {
    const Vector2 screen{static_cast<float>(width), static_cast<float>(height)};
    CanvasTree::LayoutAll(screen);
    CanvasTree::Collect(items_);
    batch_.Build(items_);
    // Assigned before DrawImmediate, which adds its own count on top.
    lastDrawCalls_ = gl_ ? gl_->Draw(batch_, width, height, GlyphAtlas::Shared()) : 0;
    DrawImmediate(width, height);
}

void UiSystem::DrawImmediate(int width, int height) {
    if (ImmediateGui::Drawers().empty()) {
        imguiWantsMouse_ = false;
        return;
    }
    if (!imguiReady_) {
        IMGUI_CHECKVERSION();
        ImGui::CreateContext();
        ImGui::GetIO().IniFilename = nullptr;
        ImGui::StyleColorsDark();
        const char* glsl = GlIsDesktop() ? "#version 330 core" : "#version 300 es";
        if (!ImGui_ImplOpenGL3_Init(glsl)) {
            Log::Error("The immediate-mode pass couldn't start its OpenGL side");
            ImGui::DestroyContext();
            return;
        }
        imguiReady_ = true;
        imguiEpoch_ = GlContextEpoch();
    }
    if (imguiEpoch_ != GlContextEpoch()) {
        // The context came back without its objects; they are made again on the next NewFrame.
        // (Only the browser loses a context, and its GL names are never handed out twice.)
        imguiEpoch_ = GlContextEpoch();
        ImGui_ImplOpenGL3_DestroyDeviceObjects();
    }
    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize = {static_cast<float>(width), static_cast<float>(height)};
    float dt = Time::UnscaledDeltaTime();
    io.DeltaTime = dt > 0 ? dt : 1.0f / 60.0f;
    // Headless runs have no window events: the pointer comes from the engine's own input state.
    if (Input* input = Input::Current()) {
        Vector2 p = input->PointerPosition();
        io.MousePos = {p.x, static_cast<float>(height) - p.y};
        io.MouseDown[0] = input->PointerDown();
    }
    ImmediateGui::SetScreenHeight(height);
    ImGui_ImplOpenGL3_NewFrame();
    ImGui::NewFrame();
    // Copy: a drawer may unregister itself.
    const std::vector<ImmediateGuiDrawer*> drawers = ImmediateGui::Drawers();
    for (ImmediateGuiDrawer* d : drawers) d->OnGui();
    ImGui::Render();
    ImDrawData* data = ImGui::GetDrawData();
    if (data && data->CmdListsCount > 0) {
        ImGui_ImplOpenGL3_RenderDrawData(data);
        lastDrawCalls_ += data->CmdListsCount;
    }
    imguiWantsMouse_ = io.WantCaptureMouse;
}

}  // namespace engine
