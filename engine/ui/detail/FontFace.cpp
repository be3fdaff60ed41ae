/*
 * Opens one font file in both FreeType and HarfBuzz and reduces its vertical metrics to fractions
 * of the em. The FontFace owns both handles and releases them when its last shared pointer goes;
 * the FreeType library behind them is shared by every face.
 */
#include "engine/ui/detail/FontFace.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb-ot.h>
#include <hb.h>

#include "engine/core/Log.h"

namespace engine::detail {

namespace {
FT_Library Library() {
    // Runs once. A failed start is remembered too, so later calls to Open return null without
    // another try.
    static FT_Library lib = [] {
        FT_Library l = nullptr;
        if (FT_Init_FreeType(&l) != 0) {
            Log::Error("FreeType couldn't be started; UI text will not draw");
            return static_cast<FT_Library>(nullptr);
        }
        return l;
    }();
    return lib;
}
int g_nextFaceId = 1;
}  // namespace

std::shared_ptr<FontFace> FontFace::Open(const std::string& file, int index) {
    FT_Library lib = Library();
    if (!lib) return nullptr;
    std::shared_ptr<FontFace> f(new FontFace());
    if (FT_New_Face(lib, file.c_str(), index, &f->ft_) != 0 || !f->ft_) {
        // Keeps the destructor, which runs on this return, from releasing a face that was never
        // opened.
        f->ft_ = nullptr;
        Log::Error("The font file {0} couldn't be opened", file);
        return nullptr;
    }
    hb_blob_t* blob = hb_blob_create_from_file(file.c_str());
    hb_face_t* face = hb_face_create(blob, static_cast<unsigned>(index));
    // HarfBuzz counts references: the face keeps the blob and the font keeps the face, so hb_
    // alone holds them all after these releases.
    hb_blob_destroy(blob);
    f->hb_ = hb_font_create(face);
    hb_face_destroy(face);
    f->upem_ = static_cast<int>(hb_face_get_upem(hb_font_get_face(f->hb_)));
    if (f->upem_ <= 0) f->upem_ = f->ft_->units_per_EM > 0 ? f->ft_->units_per_EM : 1000;
    // With the scale equal to the em, shaping yields font units: at 2048 per em, an advance of
    // 1024 is half an em.
    hb_font_set_scale(f->hb_, f->upem_, f->upem_);
    hb_ot_font_set_funcs(f->hb_);

    const float upem = static_cast<float>(f->ft_->units_per_EM > 0 ? f->ft_->units_per_EM : f->upem_);
    // If both are zero, the header's defaults stay. Otherwise a missing height is derived: 0.9 and
    // -0.3 give a line height of 1.2.
    if (f->ft_->ascender != 0 || f->ft_->descender != 0) {
        f->ascender_ = f->ft_->ascender / upem;
        f->descender_ = f->ft_->descender / upem;
        f->lineHeight_ = f->ft_->height > 0 ? f->ft_->height / upem : f->ascender_ - f->descender_;
    }
    f->id_ = g_nextFaceId++;
    // FreeType may leave the names null, which a std::string can't be built from.
    f->family_ = f->ft_->family_name ? f->ft_->family_name : "";
    f->style_ = f->ft_->style_name ? f->ft_->style_name : "";
    f->bold_ = (f->ft_->style_flags & FT_STYLE_FLAG_BOLD) != 0;
    f->italic_ = (f->ft_->style_flags & FT_STYLE_FLAG_ITALIC) != 0;
    f->file_ = file;
    return f;
}

FontFace::~FontFace() {
    if (hb_) hb_font_destroy(hb_);
    if (ft_) FT_Done_Face(ft_);
}

uint32_t FontFace::GlyphIndex(char32_t c) const {
    return ft_ ? FT_Get_Char_Index(ft_, static_cast<FT_ULong>(c)) : 0;
}

}  // namespace engine::detail
