// The canvas drawn over the scene on an offscreen context, checked at sample points.
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/render/Render.h"
#include "engine/render/Screen.h"
#include "engine/scene/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiBatch.h"
#include "engine/ui/UiSystem.h"

using namespace engine;

namespace {

// A world with a camera, a root canvas and the two drawing systems. The world is handed raw
// pointers to systems that the unique_ptrs own. A test calls Frame first and then samples the
// picture with At.
struct UiScene {
    UiScene(int w, int h) {
        std::string dir = "/tmp/xdg-wirebuild-ui-tests";
        // The final 0 keeps a runtime directory that the environment already names; the folder
        // below is only the fallback.
        setenv("XDG_RUNTIME_DIR", dir.c_str(), 0);
        // The XDG rules want this directory to belong to the user with mode 700. With -p a folder
        // left by an earlier run is no error.
        std::system(("mkdir -p " + dir + " && chmod 700 " + dir).c_str());
        RendererOptions o;
        o.headless = true;
        o.width = w;
        o.height = h;
        renderer = std::make_unique<Renderer>(o);
        world.AddSystem(renderer.get());
        ui = std::make_unique<UiSystem>();
        world.AddSystem(ui.get());
        auto* cam = world.CreateObject("Main Camera");
        cam->SetTag("MainCamera");
        // The sky colour that the tests expect wherever no image covers the scene.
        cam->AddComponent<Camera>()->backgroundColor = {0.1f, 0.2f, 0.4f, 1};
        canvas = world.CreateObject("UICanvas");
        canvas->AddComponent<RectTransform>();
        canvas->AddComponent<Canvas>();
        canvas->AddComponent<CanvasScaler>();
    }
    ~UiScene() {
        // Members are destroyed in reverse order, so both systems die before the world. They are
        // taken out first so that the world holds no pointer to a dead system.
        world.RemoveSystem(ui.get());
        world.RemoveSystem(renderer.get());
    }
    SceneObject* Rect(const char* name, Vector2 pos, Vector2 size, SceneObject* parent = nullptr) {
        auto* o = world.CreateObject(name, &(parent ? parent : canvas)->GetTransform());
        auto* rt = o->AddComponent<RectTransform>();
        rt->anchoredPosition = pos;
        rt->sizeDelta = size;
        return o;
    }
    // Steps the world once and copies the picture into pixels, width and height. At reads those
    // three, so a test asserts that this returned true before it samples.
    bool Frame() {
        world.Step(1.0 / 30.0);
        return renderer->ReadPixels(pixels, width, height);
    }
    // At a canvas point (canvas units from the centre).
    Color At(Vector2 canvasPoint) const {
        // Worked example at 360 x 640 with a scale of 0.5: the point {-150, -200} gives x = 180 -
        // 75 = 105 and y = 640 - 1 - (320 - 100) = 419.
        float s = canvas->GetComponent<Canvas>()->ScaleFactor();
        int x = static_cast<int>(width * 0.5f + canvasPoint.x * s);
        // Canvas y grows upwards while the rows are counted from the top, hence the flip.
        int y = height - 1 - static_cast<int>(height * 0.5f + canvasPoint.y * s);
        // Four bytes a pixel, rows without padding. There is no range check, so the point must lie
        // inside the picture.
        const uint8_t* p = &pixels[(size_t(y) * size_t(width) + size_t(x)) * 4];
        return Color::FromBytes(p[0], p[1], p[2], p[3]);
    }

    World world;
    std::unique_ptr<Renderer> renderer;
    std::unique_ptr<UiSystem> ui;
    SceneObject* canvas = nullptr;
    std::vector<uint8_t> pixels;
    int width = 0, height = 0;
};

// Compares each channel on its own and ignores alpha. The default tolerance is about 20 steps of
// 255.
bool Near(Color a, Color b, float tol = 0.08f) {
    return std::fabs(a.r - b.r) < tol && std::fabs(a.g - b.g) < tol && std::fabs(a.b - b.b) < tol;
}

}  // namespace

TEST(UiRender, ShapesFillsAndTextDrawOverTheSceneInOneBatch) {
    UiScene s(360, 640);
    if (!s.renderer->HasGl()) GTEST_SKIP() << "no OpenGL context here";
    SceneObject* panel = s.Rect("Panel", {0, 0}, {600, 800});
    auto* card = panel->AddComponent<Image>();
    card->shape = ImageShape::RoundedRect;
    // The panel's lower left corner is at {-300, -400}, so the corner's circle is centred on
    // {-200, -300}. The sample at {-295, -395} is about 134 units from there, beyond the radius of
    // 100, and shows the sky.
    card->cornerRadius = 100;
    card->color = {0.98f, 0.95f, 0.88f, 1};
    SceneObject* bar = s.Rect("Bar", {0, -200}, {400, 60}, panel);
    auto* fill = bar->AddComponent<Image>();
    fill->type = ImageType::Filled;
    // The bar runs from x = -200 to 200 and half of it is filled, so -150 falls on the fill and
    // 150 on the card behind.
    fill->fillAmount = 0.5f;
    fill->color = {0.9f, 0.3f, 0.3f, 1};
    SceneObject* label = s.Rect("Title", {0, 200}, {560, 160}, panel);
    auto* text = label->AddComponent<Text>();
    text->text = "WIREBUILD";
    text->fontSize = 96;
    text->alignment = TextAnchor::MiddleCenter;
    text->color = {0.2f, 0.2f, 0.3f, 1};
    ASSERT_TRUE(s.Frame());
    s.renderer->SaveScreenshot(std::string(WIREBUILD_BINARY_DIR) + "/ui_shapes.png");

    const Color sky{0.1f, 0.2f, 0.4f, 1};
    EXPECT_TRUE(Near(s.At({0, 0}), card->color));
    EXPECT_TRUE(Near(s.At({-295, -395}), sky)) << "the rounded corner is cut away";
    EXPECT_TRUE(Near(s.At({-280, 0}), card->color)) << "the straight edge is not";
    EXPECT_TRUE(Near(s.At({-150, -200}), fill->color)) << "filled half";
    EXPECT_TRUE(Near(s.At({150, -200}), card->color)) << "empty half";
    // The panel ends at y = 400, so this point is above it.
    EXPECT_TRUE(Near(s.At({0, 500}), sky));
    // Some of the title's pixels are ink.
    int ink = 0;
    // Takes 126 samples along the title's middle line. Most may fall between strokes, so a handful
    // is enough, and the wider tolerance also accepts pixels blended at a glyph's edge.
    for (int x = -250; x <= 250; x += 4)
        if (Near(s.At({float(x), 200}), text->color, 0.15f)) ++ink;
    EXPECT_GT(ink, 5);
    EXPECT_EQ(s.ui->LastDrawCalls(), 1);  // panel, bar and text share the atlas
}

// Screens lay invisible images over everything to catch taps; they draw nothing, so the batch
// leaves them out (a software rasterizer would shade every pixel they cover), while a faint one
// still draws.
TEST(UiRender, FullyTransparentImagesAreLeftOutOfTheBatchAndTheFaintOnesKept) {
    UiScene s(360, 640);
    if (!s.renderer->HasGl()) GTEST_SKIP() << "no OpenGL context here";
    auto* panel = s.Rect("Panel", {0, 0}, {400, 400})->AddComponent<Image>();
    panel->color = {0.9f, 0.6f, 0.2f, 1};
    auto* tapArea = s.Rect("TapArea", {0, 0}, {720, 1280})->AddComponent<Image>();
    // Covers the whole canvas, both sample points included, so drawing it as opaque white would
    // fail the colour checks.
    tapArea->color = {1, 1, 1, 0};
    auto* veil = s.Rect("Veil", {0, 300}, {720, 200})->AddComponent<Image>();
    veil->color = {1, 1, 1, 0.02f};
    ASSERT_TRUE(s.Frame());
    std::vector<UiDrawItem> items;
    CanvasTree::Collect(items);
    // Collecting still returns all three images; the invisible one is dropped later, in Build.
    ASSERT_EQ(items.size(), 3u);
    UiBatch batch;
    batch.Build(items);
    // Each plain image takes four vertices, so two images make 8.
    EXPECT_EQ(batch.Vertices().size(), 8u) << "the panel and the faint veil, not the invisible tap area";
    EXPECT_TRUE(Near(s.At({0, 0}), panel->color)) << "the panel shows through nothing";
    EXPECT_TRUE(Near(s.At({0, -500}), {0.1f, 0.2f, 0.4f, 1})) << "the sky too";
    tapArea->color.a = 0.5f;
    // The items are not collected again, so Build has to read the alpha the image has now. It also
    // has to start afresh: 3 x 4 = 12, where appending would give 20.
    batch.Build(items);
    EXPECT_EQ(batch.Vertices().size(), 12u) << "once it can be seen it is drawn";
}

TEST(UiRender, PersianLabelReadsRightToLeft) {
    UiScene s(720, 1280);
    if (!s.renderer->HasGl()) GTEST_SKIP() << "no OpenGL context here";
    SceneObject* back = s.Rect("Back", {0, 0}, {680, 400});
    auto* img = back->AddComponent<Image>();
    img->shape = ImageShape::RoundedRect;
    img->cornerRadius = 40;
    img->color = {1, 1, 1, 1};
    SceneObject* label = s.Rect("Label", {0, 0}, {640, 300});
    auto* text = label->AddComponent<Text>();
    text->text = "\u0633\u0644\u0627\u0645 \u062F\u0646\u06CC\u0627 (Wirebuild) 7";
    text->fontSize = 64;
    text->direction = TextDirection::RightToLeft;
    text->alignment = TextAnchor::MiddleRight;
    text->color = {0.1f, 0.1f, 0.1f, 1};
    ASSERT_TRUE(s.Frame());
    s.renderer->SaveScreenshot(std::string(WIREBUILD_BINARY_DIR) + "/ui_persian_label.png");
    // The text wraps onto two lines (the number goes to the second); the first Persian letter sits
    // at the right end of the first line, the first line's right edge on the label's right edge.
    const auto& layout = text->Layout();
    ASSERT_EQ(layout.lines.size(), 2u);
    const TextLine& line = layout.lines[0];
    // The label is 640 wide around its centre, which puts its right edge at 320.
    EXPECT_NEAR(line.x + line.width, 320, 0.01f);
    const ShapedGlyph* first = nullptr;
    // The text is stored in reading order, so cluster 0 is its first character wherever the glyph
    // lands on the line. glyphEnd is one past the last glyph.
    for (int i = line.glyphStart; i < line.glyphEnd; ++i)
        if (layout.glyphs[i].cluster == 0) first = &layout.glyphs[i];
    // Must stop the test here, since the loop below dereferences first.
    ASSERT_NE(first, nullptr);
    // No glyph of the line may start to the right of the first letter. The small slack absorbs
    // rounding.
    for (int i = line.glyphStart; i < line.glyphEnd; ++i) EXPECT_LE(layout.glyphs[i].x, first->x + 0.01f);
}
