/*
 * Turns font patterns into opened faces and strings them into fallback chains for text. FromJson,
 * FromPatterns and Default look their faces up in one shared FontLibrary, which remembers each
 * settled answer. A pattern whose file is still to come goes on the library's waiting list;
 * FaceFor asks for the waited files when a character has no face, and Poll then appends the
 * arrived face and raises the font's revision. Until such a request Poll returns at once.
 */
#include "engine/ui/Font.h"

#include <nlohmann/json.hpp>

#include <algorithm>

#include "engine/core/LimitedRead.h"
#include "engine/core/Log.h"
#include "engine/ui/detail/FontFace.h"
#include "engine/ui/detail/FontFiles.h"

namespace engine {

FontLibrary& FontLibrary::Instance() {
    static FontLibrary lib;
    return lib;
}

// A settled miss is stored as well, with a null face, so a pattern that matches nothing is not
// searched for again.
std::shared_ptr<detail::FontFace> FontLibrary::Match(const std::string& pattern) {
    for (auto& e : faces_)
        if (e.key == pattern) return e.face;

    std::shared_ptr<detail::FontFace> result;
    std::string path;
    int index = 0;
    if (auto file = detail::FindFontFile(pattern)) {
        path = file->path;
        index = file->index;
        // Many patterns name the same face ("Noto Sans:bold", "NotoSans:style=Bold"...): it is
        // opened once, so font documents naming it in ever new ways cost a name each, not a face.
        for (auto& e : faces_)
            if (e.face && e.path == path && e.index == index) result = e.face;
        if (!result) result = detail::FontFace::Open(path, index);
    }
    // A font still on its way is looked for again; anything else is found or missing for good.
    if (result || !detail::FontFileComesLater(pattern)) faces_.push_back({pattern, path, index, result});
    return result;
}

void FontLibrary::WaitFor(const std::shared_ptr<Font>& font, const std::string& pattern) {
    font->waitsForFaces_ = true;
    // The list holds the font weakly: waiting does not keep it alive, and Poll drops the entry
    // once the font is gone.
    waiting_.push_back({font, pattern});
}

void FontLibrary::RequestWaitedFiles() {
    // FaceFor comes here on each miss of a waiting font; the flag keeps that to one round of
    // requests until Poll has emptied the list.
    if (requested_) return;
    requested_ = true;
    for (const Waiting& w : waiting_) detail::RequestFontFile(w.pattern);
}

void FontLibrary::Poll() {
    if (!requested_) return;
    for (size_t i = 0; i < waiting_.size();) {
        const Waiting& w = waiting_[i];
        if (!w.font.expired() && detail::FontFileComesLater(w.pattern)) {
            ++i;  // not here yet
            continue;
        }
        // Arrived (or its font is gone): a late face goes after those already in the chain.
        if (std::shared_ptr<Font> font = w.font.lock()) {
            std::shared_ptr<detail::FontFace> face = Match(w.pattern);
            // The late pattern may name a face the chain already has. Then nothing is added and
            // the revision stays, so no text is shaped again for it.
            if (face && std::find(font->faces_.begin(), font->faces_.end(), face) == font->faces_.end()) {
                font->faces_.push_back(face);
                ++font->revision_;
                Log::Info("[Font] \"{0}\" has arrived", w.pattern);
            }
        }
        // Erasing moves the next entry to index i, so i stays put here. It also ends the life of
        // w, which must not be used after this line.
        waiting_.erase(waiting_.begin() + static_cast<std::ptrdiff_t>(i));
    }
    if (waiting_.empty()) requested_ = false;
}

std::shared_ptr<Font> Font::FromPatterns(const std::vector<std::string>& patterns) {
    auto font = std::make_shared<Font>();
    for (const auto& p : patterns) {
        auto face = FontLibrary::Instance().Match(p);
        if (!face && detail::FontFileComesLater(p)) {
            FontLibrary::Instance().WaitFor(font, p);
            continue;
        }
        if (!face) {
            Log::Warning("No font matches \"{0}\"; it is left out of the font", p);
            continue;
        }
        if (std::find(font->faces_.begin(), font->faces_.end(), face) == font->faces_.end())
            font->faces_.push_back(face);
    }
    // This also covers a chain whose patterns are all still to come: it draws with the default
    // faces meanwhile, and Poll appends the late ones after them. An empty pattern list gets no
    // fallback and gives a font without faces.
    if (font->faces_.empty() && !patterns.empty()) {
        Log::Warning("A font with none of its faces installed uses the default font instead");
        if (auto def = Default(); def && def.get() != font.get()) font->faces_ = def->faces_;
    }
    return font;
}

std::shared_ptr<Font> Font::FromJson(std::string_view text, const std::string& sourceName) {
    std::string problem;
    auto parsed = ParseJsonWithin<nlohmann::json>(text, ReadLimits::Current().text, &problem);
    // A text that did not parse but passes this check goes on as a null document, which the object
    // test below turns down.
    if (!parsed && CheckJsonText(text, ReadLimits::Current().text)) {
        Log::Error("The font file {0} is refused: {1}", sourceName, problem);
        return nullptr;
    }
    nlohmann::json doc = parsed ? std::move(*parsed) : nlohmann::json();
    // The order of the tests matters: indexing a JSON array or number by a key throws, so the
    // object test has to come first.
    if (!doc.is_object() || !doc.contains("faces") || !doc["faces"].is_array()) {
        Log::Error("The font file {0} is not a font description (an object with a \"faces\" array)", sourceName);
        return nullptr;
    }
    std::vector<std::string> patterns;
    for (const auto& f : doc["faces"]) {
        // One wrong entry refuses the whole document, before any face is looked up or put on the
        // waiting list.
        if (!f.is_string()) {
            Log::Error("The font file {0} holds a face that is not a text", sourceName);
            return nullptr;
        }
        patterns.push_back(f.get<std::string>());
    }
    auto font = FromPatterns(patterns);
    if (font) font->SetPath(sourceName);
    return font;
}

std::shared_ptr<Font> Font::Default() {
    // FromPatterns must not be used in here: with an empty chain it calls Default(), which would
    // enter this static again while it is still being initialised.
    static std::shared_ptr<Font> def = [] {
        auto f = std::make_shared<Font>();
        for (const char* p : {"Noto Sans:style=Bold", "Noto Sans Arabic:style=Bold", "WenQuanYi Micro Hei"}) {
            if (auto face = FontLibrary::Instance().Match(p)) f->faces_.push_back(face);
            else if (detail::FontFileComesLater(p)) FontLibrary::Instance().WaitFor(f, p);
        }
        // This tests what is there now: with all three missing or late, a general sans face takes
        // first place and late ones line up behind it.
        if (f->faces_.empty())
            if (auto any = FontLibrary::Instance().Match("sans-serif")) f->faces_.push_back(any);
        if (f->faces_.empty()) Log::Error("No font is installed; UI text will not draw");
        f->SetName("Default");
        return f;
    }();
    return def;
}

int Font::FaceFor(char32_t c) const {
    for (size_t i = 0; i < faces_.size(); ++i)
        if (faces_[i]->HasGlyph(c)) return static_cast<int>(i);
    // A face still to come may have it: the text is shaped again when it arrives (Revision).
    if (waitsForFaces_) FontLibrary::Instance().RequestWaitedFiles();
    return -1;
}

float Font::Ascender() const { return faces_.empty() ? 0.8f : faces_[0]->Ascender(); }
float Font::Descender() const { return faces_.empty() ? -0.2f : faces_[0]->Descender(); }
float Font::LineHeight() const { return faces_.empty() ? 1.2f : faces_[0]->LineHeight(); }

}  // namespace engine
