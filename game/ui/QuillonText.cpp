/*
 * Shows one string either in the label's own text or in a right-to-left child, and hands the
 * enabled states between the two. SetText chooses the side from keepOriginal and the language at
 * the moment of the call, so a language change shows once the text is set again. The child is made
 * on first need and then kept. defaultEnableDict remembers what was enabled on the label before
 * the hand-over, and both directions read it to switch components on.
 */
#include "game/ui/QuillonText.h"

#include "engine/assets/AssetStore.h"
#include "engine/assets/Prefab.h"
#include "engine/core/Log.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RtlText.h"
#include "engine/ui/UiAssets.h"
#include "game/services/LocalizationManager.h"
#include "game/services/LocalizedFont.h"

using namespace engine;
using Quillon::Library::Language;
using Quillon::Library::LocalizationManager;

namespace {

// The exact outline type (a plain Shadow is not an outline).
Outline* OutlineOf(const SceneObject& o) {
    for (auto& c : o.Components())
        if (const Component& comp = *c; !comp.IsDestroyed() && typeid(comp) == typeid(Outline))
            return static_cast<Outline*>(c.get());
    return nullptr;
}

// Turns left anchors into right ones and keeps the vertical part. Centred and right anchors come
// back unchanged, so applying it twice does not restore the first value.
TextAnchor Mirrored(TextAnchor a) {
    switch (a) {
        case TextAnchor::UpperLeft: return TextAnchor::UpperRight;
        case TextAnchor::MiddleLeft: return TextAnchor::MiddleRight;
        case TextAnchor::LowerLeft: return TextAnchor::LowerRight;
        default: return a;
    }
}

}  // namespace

QuillonText::QuillonText() {
    if (AssetStore* store = AssetStore::Current()) {
        // The loaders have to be in place before the font is requested from the store.
        EnsureUiAssetLoaders(*store);
        font = store->Load<Font>(DEFAULT_FONT_PATH);
    }
}

void QuillonText::Reflect(TypeBuilder<QuillonText>& t) {
    t.Base<Text>().Field("keepOriginal", &QuillonText::keepOriginal).Field("alignLeftToRight", &QuillonText::alignLeftToRight);
}

void QuillonText::SetText(const std::string& value) {
    LocalizationManager* m = LocalizationManager::GetCurrentInstance();
    const bool persian = m && m->GetCurrentLanguage() == Language::Persian;
    // With no localization manager the label counts as not Persian and shows its own text.
    if (keepOriginal || !persian) UseOriginalTextComponent(value);
    else ReplaceWithRTLTextComponent(value);
}

RtlText* QuillonText::RtlChild() const {
    // The search covers the whole subtree, but only a direct child counts; otherwise the child of
    // a nested label could be taken for this one's.
    for (RtlText* r : Owner().GetComponentsInChildren<RtlText>(true))
        if (r->GetTransform().Parent() == &GetTransform()) return r;
    return nullptr;
}

RtlText* QuillonText::CreateRtlChild() {
    SceneObject* child = nullptr;
    if (AssetStore* store = AssetStore::Current())
        if (auto prefab = store->Load<Prefab>(RTL_TEXT_PATH)) child = prefab->Instantiate(Owner().GetWorld(), &GetTransform());
    RtlText* rtl = child ? child->GetComponent<RtlText>() : nullptr;
    // Reached when the asset did not load or its copy has no RtlText. An unusable copy is
    // destroyed before a bare object takes its place, so the setup below has a label to work on
    // either way.
    if (!rtl) {
        if (child) Owner().GetWorld().DestroyImmediate(child);
        Log::Warning("The right-to-left label asset \"{0}\" is missing; {1} builds a plain one", RTL_TEXT_PATH, Owner().Name());
        child = Owner().GetWorld().CreateObject("", &GetTransform());
        child->AddComponent<RectTransform>();
        rtl = child->AddComponent<RtlText>();
    }
    child->SetName(Owner().Name() + "_RTL");
    // Siblings are drawn in order, so being first keeps the text beneath the label's other
    // children.
    child->GetTransform().SetAsFirstSibling();
    // The look is copied only here, when the child is made; later calls pass on just the text.
    rtl->font = font;
    rtl->fontStyle = fontStyle;
    rtl->fontSize = fontSize;
    rtl->lineSpacing = lineSpacing;
    rtl->raycastTarget = raycastTarget;
    rtl->horizontalOverflow = horizontalOverflow;
    rtl->verticalOverflow = verticalOverflow;
    rtl->alignment = alignment;
    rtl->color = color;
    rtl->resizeTextForBestFit = resizeTextForBestFit;
    rtl->resizeTextMinSize = resizeTextMinSize;
    rtl->resizeTextMaxSize = resizeTextMaxSize;
    Transform& t = child->GetTransform();
    t.SetLocalPosition({0, 0, 0});
    t.SetLocalRotation(Quaternion::Identity());
    t.SetLocalScale({1, 1, 1});
    RectTransform* rt = child->GetComponent<RectTransform>();
    if (!rt) rt = child->AddComponent<RectTransform>();
    rt->Stretch();
    // Has to follow the plain copy above: the Persian size and the mirrored alignment replace the
    // copied values.
    if (auto* lf = GetComponent<Quillon::Library::LocalizedFont>()) rtl->fontSize = lf->FindFontSetting(Language::Persian).size;
    if (alignLeftToRight) rtl->alignment = Mirrored(alignment);
    // Must be read before ReplaceWithRTLTextComponent disables the label, or the saved state would
    // be false.
    defaultEnableDict[rtl] = IsEnabled();
    return rtl;
}

void QuillonText::ReplaceWithRTLTextComponent(const std::string& value) {
    RtlText* rtl = RtlChild();
    if (!rtl) rtl = CreateRtlChild();
    // The label keeps the value although the child shows it, so GetText() still returns the
    // current text.
    Text::SetText(value);
    rtl->SetText(value);
    SceneObject& childObj = rtl->Owner();
    if (Outline* mine = OutlineOf(Owner())) {
        Outline* theirs = OutlineOf(childObj);
        // Settings and enabled state are taken over only when the child's outline is made. On
        // later calls the label's outline is already off, and saving again would record that false
        // as its normal state.
        if (!theirs) {
            theirs = childObj.AddComponent<Outline>();
            theirs->effectColor = mine->effectColor;
            theirs->effectDistance = mine->effectDistance;
            theirs->useGraphicAlpha = mine->useGraphicAlpha;
            defaultEnableDict[theirs] = mine->IsEnabled();
        }
        auto it = defaultEnableDict.find(theirs);
        // An outline that came with the child has no entry and is switched on.
        theirs->SetEnabled(it != defaultEnableDict.end() ? it->second : true);
        mine->SetEnabled(false);
    }
    // Same hand-over as for the outline, with the fitter's state saved under the child's fitter.
    if (auto* mine = GetComponent<ContentSizeFitter>()) {
        auto* theirs = childObj.GetComponent<ContentSizeFitter>();
        if (!theirs) {
            theirs = childObj.AddComponent<ContentSizeFitter>();
            theirs->horizontalFit = mine->horizontalFit;
            theirs->verticalFit = mine->verticalFit;
            defaultEnableDict[theirs] = mine->IsEnabled();
        }
        auto it = defaultEnableDict.find(theirs);
        theirs->SetEnabled(it != defaultEnableDict.end() ? it->second : true);
        mine->SetEnabled(false);
    }
    auto it = defaultEnableDict.find(rtl);
    rtl->SetEnabled(it != defaultEnableDict.end() ? it->second : true);
    SetEnabled(false);
}

void QuillonText::UseOriginalTextComponent(const std::string& value) {
    Text::SetText(value);
    RtlText* rtl = RtlChild();
    // Without a child there has been no hand-over, so the label's components need no restoring.
    if (!rtl) return;
    rtl->SetText(value);
    SceneObject& childObj = rtl->Owner();
    if (Outline* mine = OutlineOf(Owner()))
        if (Outline* theirs = OutlineOf(childObj)) {
            auto it = defaultEnableDict.find(theirs);
            // The saved state is restored instead of plain true: an outline that was off before
            // the switch to Persian stays off afterwards.
            mine->SetEnabled(it != defaultEnableDict.end() ? it->second : true);
            theirs->SetEnabled(false);
        }
    if (auto* mine = GetComponent<ContentSizeFitter>())
        if (auto* theirs = childObj.GetComponent<ContentSizeFitter>()) {
            auto it = defaultEnableDict.find(theirs);
            mine->SetEnabled(it != defaultEnableDict.end() ? it->second : true);
            theirs->SetEnabled(false);
        }
    auto it = defaultEnableDict.find(rtl);
    SetEnabled(it != defaultEnableDict.end() ? it->second : true);
    rtl->SetEnabled(false);
}

void QuillonText::UpdateHeightForScrollRect() {
    // Only the height changes. sizeDelta.y equals the real height only while the top and bottom
    // anchors coincide, so the label needs such anchors here.
    RectTransform* rt = GetRectTransform();
    if (!rt) return;
    if (RtlText* rtl = RtlChild()) rt->sizeDelta.y = rtl->PreferredHeight();
    else rt->sizeDelta.y = PreferredHeight();
}
