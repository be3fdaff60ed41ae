// The label's right-to-left child: created once for Persian, enabled states moving back and forth.
#include "GameUiFixture.h"

#include "engine/ui/Layout.h"
#include "engine/ui/RtlText.h"
#include "game/services/LocalizedFont.h"
#include "game/ui/QuillonText.h"

using namespace gameuitest;
using Quillon::Library::Language;
using Quillon::Library::LocalizationManager;

namespace {
// Builds a label with values the tests can recognise on the right-to-left child: size 48, left
// alignment, an orange colour and a 400 x 100 rectangle. The object hangs under parent and the
// world owns it, so callers don't delete the pointer.
QuillonText* MakeLabel(World& world, SceneObject* parent) {
    SceneObject* o = world.CreateObject("Score", &parent->GetTransform());
    auto* rt = o->AddComponent<RectTransform>();
    rt->sizeDelta = {400, 100};
    auto* q = o->AddComponent<QuillonText>();
    q->fontSize = 48;
    q->alignment = TextAnchor::MiddleLeft;
    q->color = {1, 0.5f, 0, 1};
    return q;
}
// Counts direct children that carry an RtlText, whether enabled or not, so a second child left
// behind by a later write would show up as 2.
int RtlChildren(const QuillonText* q) {
    int n = 0;
    for (Transform* c : q->GetTransform().Children())
        if (c->Owner().GetComponent<RtlText>()) ++n;
    return n;
}
}  // namespace

TEST_F(GameUiFixture, PersianWritesGoThroughOneRightToLeftChild) {
    QuillonText* q = MakeLabel(world, canvasObject);
    // The outline and the size fitter are added before the first Persian write, because that write
    // makes the child, which is then expected to have matching ones of its own.
    auto* outline = q->Owner().AddComponent<Outline>();
    outline->effectColor = {0, 0, 0, 0.8f};
    q->Owner().AddComponent<ContentSizeFitter>()->verticalFit = FitMode::PreferredSize;
    q->alignLeftToRight = true;
    EXPECT_EQ(q->font->Path(), QuillonText::DEFAULT_FONT_PATH);

    LocalizationManager::Instance()->SetLanguage(Language::Persian);
    // The write after the language change is what moves drawing to the child, so each switch in
    // this test is followed by a SetText before anything is checked.
    q->SetText("\u0633\u0644\u0627\u0645");
    ASSERT_EQ(RtlChildren(q), 1);
    // This pointer is used to the end of the test, which works because later writes reuse the
    // child instead of replacing it.
    RtlText* rtl = q->RtlChild();
    EXPECT_EQ(rtl->Owner().Name(), "Score_RTL");
    EXPECT_EQ(rtl->GetTransform().GetSiblingIndex(), 0);
    EXPECT_EQ(rtl->GetText(), "\u0633\u0644\u0627\u0645");
    // The disabled label still holds the text, so callers can go on reading it from the label
    // whichever of the two is drawing.
    EXPECT_EQ(q->GetText(), "\u0633\u0644\u0627\u0645");
    EXPECT_FALSE(q->IsEnabled());
    EXPECT_TRUE(rtl->IsEnabled());
    EXPECT_EQ(rtl->fontSize, 48);
    EXPECT_EQ(rtl->color, q->color);
    EXPECT_EQ(rtl->alignment, TextAnchor::MiddleRight);  // mirrored
    EXPECT_EQ(rtl->GetComponent<RectTransform>()->anchorMax, Vector2(1, 1));
    // Label and child each have an outline and a fitter, but only the pair on the drawing side may
    // be enabled; otherwise the hidden side would go on affecting the result.
    Outline* childOutline = rtl->GetComponent<Outline>();
    ASSERT_NE(childOutline, nullptr);
    EXPECT_EQ(childOutline->effectColor, outline->effectColor);
    EXPECT_TRUE(childOutline->IsEnabled());
    EXPECT_FALSE(outline->IsEnabled());
    EXPECT_FALSE(q->GetComponent<ContentSizeFitter>()->IsEnabled());
    EXPECT_TRUE(rtl->GetComponent<ContentSizeFitter>()->IsEnabled());

    q->SetText("\u062F\u0646\u06CC\u0627");
    EXPECT_EQ(RtlChildren(q), 1);  // reused
    EXPECT_EQ(rtl->GetText(), "\u062F\u0646\u06CC\u0627");

    // Going back to English flips every enabled state but keeps the child, which even receives the
    // new text while it is disabled.
    LocalizationManager::Instance()->SetLanguage(Language::English);
    q->SetText("Score");
    EXPECT_TRUE(q->IsEnabled());
    EXPECT_FALSE(rtl->IsEnabled());
    EXPECT_TRUE(outline->IsEnabled());
    EXPECT_FALSE(childOutline->IsEnabled());
    EXPECT_TRUE(q->GetComponent<ContentSizeFitter>()->IsEnabled());
    EXPECT_EQ(rtl->GetText(), "Score");
    EXPECT_EQ(RtlChildren(q), 1);
}

TEST_F(GameUiFixture, KeptOriginalsAndPlainWritesStayLeftToRight) {
    QuillonText* q = MakeLabel(world, canvasObject);
    LocalizationManager::Instance()->SetLanguage(Language::Persian);
    // keepOriginal holds back the child although the language is Persian, so the label draws the
    // text itself.
    q->keepOriginal = true;
    q->SetText("12");
    EXPECT_EQ(RtlChildren(q), 0);
    q->keepOriginal = false;
    // Written through a Text pointer, the string makes no child, even with Persian set and
    // keepOriginal off again.
    static_cast<Text*>(q)->SetText("plain");  // the plain label interface
    EXPECT_EQ(RtlChildren(q), 0);
    EXPECT_EQ(q->GetText(), "plain");
    // The Persian size of a LocalizedFont goes to the child.
    auto* lf = q->Owner().AddComponent<Quillon::Library::LocalizedFont>();
    // The two sizes differ so that the check can tell them apart: 36 on the child can only come
    // from the Persian entry, as the label itself has 48.
    lf->defaultFontSetting = {Language::English, 48};
    lf->customFontSettings = {{Language::Persian, 36}};
    q->SetText("x");
    ASSERT_NE(q->RtlChild(), nullptr);
    EXPECT_EQ(q->RtlChild()->fontSize, 36);
    // The language belongs to a shared instance, not to this label, so it is put back to English
    // at the end.
    LocalizationManager::Instance()->SetLanguage(Language::English);
}

TEST_F(GameUiFixture, HeightForScrollingFollowsTheDrawingLabel) {
    QuillonText* q = MakeLabel(world, canvasObject);
    // Long enough to wrap at 400 wide and size 48, so the preferred height exceeds the initial 100
    // and the update has something to change. The width must stay at 400.
    q->SetText("one two three four five six seven eight nine ten eleven twelve");
    q->UpdateHeightForScrollRect();
    const float ltr = q->GetRectTransform()->sizeDelta.y;
    EXPECT_NEAR(ltr, q->PreferredHeight(), 0.01f);
    EXPECT_GT(ltr, 100.0f);
    EXPECT_FLOAT_EQ(q->GetRectTransform()->sizeDelta.x, 400.0f);
    LocalizationManager::Instance()->SetLanguage(Language::Persian);
    q->SetText("\u0633\u0644\u0627\u0645");
    q->UpdateHeightForScrollRect();
    // The label's own rectangle is resized, but to the height the child prefers, since the child
    // is the one drawing in Persian.
    EXPECT_NEAR(q->GetRectTransform()->sizeDelta.y, q->RtlChild()->PreferredHeight(), 0.01f);
    LocalizationManager::Instance()->SetLanguage(Language::English);
}
