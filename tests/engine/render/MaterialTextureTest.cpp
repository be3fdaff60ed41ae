/*
 * Checks how materials are shared, copied and read from JSON, and how picture bytes become
 * textures. Two helpers build inputs: one writes a PNG that stops after its header, the other
 * compresses a colour ramp to JPEG in a chosen layout. The decoding tests feed these, small PNGs
 * and broken bytes to the texture loaders and check the pixels, the size and the captured log
 * together. Held texture bytes are a total across the process, so tests that use it measure from
 * its current value and not from zero.
 */
#include <gtest/gtest.h>

#include <fstream>

#include <stb_image_write.h>
// jpeglib.h needs FILE and size_t declared first.
#include <cstdio>
#include <jpeglib.h>

#include "engine/core/Log.h"
#include "engine/render/Render.h"
#include "engine/scene/World.h"

using namespace engine;

TEST(Material, SharedMaterialChangesEveryRendererWhileOwnCopiesStayApart) {
    World w;
    auto shared = std::make_shared<Material>(Shader::Find("Wirebuild/SixColor"), "Roof");
    MeshRenderer* r[3];
    // The loop variable is a reference to the pointer, so each pass fills one slot of r; a plain
    // auto* would leave the array unset.
    for (auto*& x : r) {
        auto* o = w.CreateObject("block");
        x = o->AddComponent<MeshRenderer>();
        x->sharedMaterial = shared;
    }
    shared->SetColor("_ColorUP", Color::Red());
    for (auto* x : r) EXPECT_EQ(x->SharedMaterial()->GetColor("_ColorUP"), Color::Red());

    // Asking for the renderer's own material gives a separate copy and keeps it: a second call
    // returns the same object, and colours set on it reach neither the shared material nor the
    // other renderers.
    const auto& own = r[0]->GetMaterial();
    EXPECT_NE(own, shared);
    EXPECT_NE(own->GetInstanceId(), shared->GetInstanceId());
    EXPECT_EQ(own->GetColor("_ColorUP"), Color::Red()) << "the copy starts as the shared one";
    EXPECT_EQ(r[0]->GetMaterial(), own) << "made once";
    own->SetColor("_ColorUP", Color::Blue());
    EXPECT_EQ(shared->GetColor("_ColorUP"), Color::Red());
    EXPECT_EQ(r[1]->SharedMaterial()->GetColor("_ColorUP"), Color::Red());
    // Assigning another shared material and asking again makes a fresh copy of that one.
    r[0]->sharedMaterial = shared;
    EXPECT_NE(r[0]->GetMaterial(), shared);
}

TEST(Material, PropertiesLevelColoursAndClones) {
    Material m(Shader::Find("Wirebuild/SixColor"), "Level");
    EXPECT_TRUE(m.HasProperty("_Color"));
    EXPECT_FALSE(m.HasProperty("_ColorUP"));
    // A property that was never set gives back the caller's fallback and does not become set by
    // being read.
    EXPECT_EQ(m.GetColor("_ColorUP", Color::Gray()), Color::Gray());
    m.SetLevelColors(Color::Red(), Color::Green(), Color::Blue(), Color::Black());
    // Four level colours fill six properties: the first three go to one face each, and the fourth
    // goes to all three _Low properties.
    const std::pair<const char*, Color> want[] = {
        {"_ColorUP", Color::Red()},        {"_ColorLeft", Color::Green()},     {"_ColorRight", Color::Blue()},
        {"_ColorUP_Low", Color::Black()},  {"_ColorLeft_Low", Color::Black()}, {"_ColorRight_Low", Color::Black()}};
    for (auto& [name, c] : want) EXPECT_EQ(m.GetColor(name), c) << name;
    m.SetColor("_Color", Color::Yellow());
    EXPECT_EQ(m.GetColor(), Color::Yellow());
    m.SetFloat("_GradientHigh", 8);
    auto copy = m.Clone();
    EXPECT_NE(copy->GetInstanceId(), m.GetInstanceId());
    EXPECT_EQ(copy->GetColor("_ColorLeft"), Color::Green());
    EXPECT_EQ(copy->GetFloat("_GradientHigh"), 8.0f);
    EXPECT_EQ(copy->GetShader(), m.GetShader());
    // With no queue set by hand the number follows the shader: 2000 for this one, 3000 for the
    // wireframe. A "renderQueue" in JSON, such as the 2400 below, takes its place.
    EXPECT_EQ(m.RenderQueue(), 2000);
    EXPECT_EQ(Material(Shader::Find("Wirebuild/Wireframe")).RenderQueue(), 3000);
}

TEST(Material, FromJsonReadsDescriptionsAndReportsEachProblemOnce) {
    auto tex = Texture::SolidColor(Color::White());
    // The loader knows a single path and returns null for the rest, which is how the
    // missing-texture cases below come about.
    auto loader = [&](const std::string& p) { return p == "Texture/White" ? tex : nullptr; };
    // An eight-digit colour carries alpha in its last two digits: 80 hex is 128, so alpha is
    // 128/255, about 0.502. Colours may also be arrays of four numbers from 0 to 1.
    auto m = Material::FromJson(Json::parse(R"({"shader": "Wirebuild/SixColor", "color": "#FF000080",
        "colors": {"_ColorUP": "#00FF00", "_ColorLeft": [0, 0, 1, 1]}, "floats": {"_GradientHigh": 6},
        "texture": "Texture/White", "renderQueue": 2400})"), "Material/Roof", loader);
    ASSERT_TRUE(m);
    EXPECT_EQ(m->GetShader()->Kind(), ShaderKind::SixColor);
    EXPECT_NEAR(m->GetColor().a, 128 / 255.0f, 1e-6f);
    EXPECT_EQ(m->GetColor("_ColorUP"), Color::Green());
    EXPECT_EQ(m->GetColor("_ColorLeft"), Color::Blue());
    EXPECT_EQ(m->GetFloat("_GradientHigh"), 6.0f);
    EXPECT_EQ(m->MainTexture(), tex);
    EXPECT_EQ(m->RenderQueue(), 2400);

    struct Case {
        const char* doc;
        int errors;
        // Only a document that isn't an object yields no material; the others lose just the bad
        // entry. The case with two bad colours still expects one error, since the report is for
        // the "colors" block as a whole.
        bool made;
    } cases[] = {
        {R"("just text")", 1, false},
        {R"({"shader": "Wirebuild/NoSuch"})", 1, true},  // falls back to the lit shader
        {R"({"color": "red"})", 1, true},
        {R"({"colors": {"_ColorUP": 5, "_ColorLeft": "#123"}})", 1, true},
        {R"({"floats": {"_X": "big"}})", 1, true},
        {R"({"texture": "Texture/Missing"})", 1, true},
        {R"({"renderQueue": 1.5})", 1, true},
    };
    for (const Case& c : cases) {
        // A fresh capture for each case starts the count at zero, so errors from earlier documents
        // can't add up.
        ScopedLogCapture log;
        auto made = Material::FromJson(Json::parse(c.doc), "Material/Odd", loader);
        EXPECT_EQ(bool(made), c.made) << c.doc;
        EXPECT_EQ(log->Count(LogLevel::Error), c.errors) << c.doc;
        if (made) {
            EXPECT_TRUE(made->GetShader()) << c.doc;
            // The unknown-shader report may name the shader instead of the material, so either
            // name will do.
            EXPECT_TRUE(log->ContainsSubstring("Material/Odd") || log->ContainsSubstring("Wirebuild/NoSuch")) << c.doc;
        }
    }
    // A texture that can't be loaded leaves the shared placeholder in the material, not null, so
    // drawing code still has something to bind.
    auto missing = Material::FromJson(Json::parse(R"({"texture": "Texture/Missing"})"), "m", loader);
    EXPECT_EQ(missing->MainTexture(), Texture::Placeholder());
}

namespace {
// The PNG writer may hand over its output in several pieces, so each one is appended. The context
// must point to a byte vector that outlives the write.
void AppendBytes(void* ctx, void* data, int size) {
    auto* v = static_cast<std::vector<uint8_t>*>(ctx);
    v->insert(v->end(), static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
}
// The signature and a header chunk declaring w x h RGBA pixels, with no pixel data after it.
std::vector<uint8_t> PngHeaderOnly(uint32_t w, uint32_t h) {
    std::vector<uint8_t> b = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
    for (uint32_t v : {w, h})
        for (int i = 3; i >= 0; --i) b.push_back(uint8_t(v >> (8 * i)));
    // Eight bits a channel, colour type 6 (RGBA), then three zero method bytes. With the two
    // 4-byte sizes this makes the 13 bytes the chunk length promises.
    for (uint8_t v : {8, 6, 0, 0, 0}) b.push_back(v);
    uint32_t crc = 0xFFFFFFFFu;  // over the chunk type and data
    // The checksum leaves out the 8 signature bytes and the 4 length bytes, so it starts at index
    // 12 and covers 4 + 13 = 17 bytes. It must be finished before its own bytes are appended.
    for (size_t i = 12; i < b.size(); ++i) {
        crc ^= b[i];
        // Zero minus the low bit is either all ones or zero, so the polynomial is mixed in only
        // when the bit shifted out was 1.
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    crc ^= 0xFFFFFFFFu;
    for (int i = 3; i >= 0; --i) b.push_back(uint8_t(crc >> (8 * i)));
    return b;
}

// A w x h JPEG of a colour ramp (red across, green down), progressive or not, every component at
// full resolution when `fullChroma`.
std::vector<uint8_t> RampJpeg(int w, int h, bool progressive, bool fullChroma) {
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    // The error handler goes in before the compressor is created, because creation itself may
    // report through it. The standard handler ends the process on a fatal error, so the function
    // has no failure return.
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* out = nullptr;
    unsigned long size = 0;
    // Starting from a null pointer and size 0 makes the library allocate and grow the buffer; the
    // caller then owns it and must free it.
    jpeg_mem_dest(&info, &out, &size);
    info.image_width = w;
    info.image_height = h;
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    // The defaults depend on the input colour space set above and reset the sampling factors, so
    // quality, chroma and progression have to come after this call.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 80, TRUE);
    if (fullChroma)
        for (int c = 0; c < info.num_components; ++c) info.comp_info[c].h_samp_factor = info.comp_info[c].v_samp_factor = 1;
    if (progressive) jpeg_simple_progression(&info);
    jpeg_start_compress(&info, TRUE);
    std::vector<uint8_t> row(size_t(w) * 3);
    // Writing a scanline advances next_scanline, which both ends the loop and gives the row number
    // for the green ramp.
    while (info.next_scanline < info.image_height) {
        for (int x = 0; x < w; ++x) {
            // Dividing by w - 1 makes the last column exactly 255; both sides must therefore be at
            // least 2.
            row[x * 3] = uint8_t(x * 255 / (w - 1));
            row[x * 3 + 1] = uint8_t(info.next_scanline * 255 / (h - 1));
            row[x * 3 + 2] = 64;
        }
        JSAMPROW r = row.data();
        jpeg_write_scanlines(&info, &r, 1);
    }
    jpeg_finish_compress(&info);
    // The pointer and size are final only once compression is finished, and the bytes must be
    // copied out before the buffer is freed. Destroying the compressor does not free it.
    std::vector<uint8_t> bytes(out, out + size);
    jpeg_destroy_compress(&info);
    std::free(out);
    return bytes;
}

}  // namespace

// The largest pictures the limits allow, in every way a JPEG may be laid out: a progressive one
// keeps all its coefficients while it decodes, which once ran out of working memory and was
// refused as "Backing store not supported".
TEST(Texture, TheLargestLegalJpegsDecodeProgressiveOrNot) {
    struct Case {
        const char* name;
        bool progressive, fullChroma;
    };
    for (Case c : {Case{"baseline", false, false}, Case{"progressive", true, false},
                   Case{"progressive, full colour resolution", true, true}}) {
        SCOPED_TRACE(c.name);
        const std::vector<uint8_t> jpg = RampJpeg(4096, 4096, c.progressive, c.fullChroma);
        ScopedLogCapture log;
        auto picture = Texture::FromPngBytes(jpg.data(), jpg.size(), "Album/Level_001");
        ASSERT_TRUE(picture) << (log->Entries().empty() ? "" : log->Entries().front().message);
        EXPECT_EQ(picture->Width(), 4096);
        EXPECT_EQ(picture->Height(), 4096);
        EXPECT_EQ(log->Count(LogLevel::Error), 0);
        // Red grows across the picture.
        EXPECT_LT(picture->GetPixel(10, 2000).r, 0.1f);
        // For a width of 4096, column 10 gives 2550 / 4095 = 0 and column 4085 gives 254, so both
        // bounds leave ample room for compression loss.
        EXPECT_GT(picture->GetPixel(4085, 2000).r, 0.9f);
    }
}

TEST(Texture, DecodesPngBytesAndRefusesGarbage) {
    const int w = 3, h = 2;
    std::vector<uint8_t> px = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255,
                               10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 120};
    std::vector<uint8_t> png;
    ASSERT_TRUE(stbi_write_png_to_func(AppendBytes, &png, w, h, 4, px.data(), w * 4));
    auto t = Texture::FromPngBytes(png.data(), png.size(), "Album/Level_001");
    ASSERT_TRUE(t);
    EXPECT_EQ(t->Width(), 3);
    EXPECT_EQ(t->Height(), 2);
    EXPECT_EQ(t->Pixels(), px);
    EXPECT_EQ(t->GetPixel(1, 0), Color::Green()) << "top row first";
    // Coordinates past the edge land on the last pixel, (2, 1), whose bytes start at (1 * 3 + 2) *
    // 4 = 20.
    EXPECT_EQ(t->GetPixel(99, 99), Color::FromBytes(90, 100, 110, 120)) << "clamped";

    std::vector<uint8_t> cut(png.begin(), png.begin() + png.size() / 2);
    const std::vector<uint8_t> garbage[] = {{}, {1, 2, 3, 4, 5}, cut};
    for (auto& g : garbage) {
        ScopedLogCapture log;
        EXPECT_FALSE(Texture::FromPngBytes(g.data(), g.size(), "Album/Broken"));
        EXPECT_EQ(log->Count(LogLevel::Error), 1);
        EXPECT_TRUE(log->ContainsSubstring("Album/Broken"));
    }
    // A small file that declares a picture past the limits is refused from its header, before a
    // pixel is decoded (16000x16000 would take a gigabyte).
    PictureLimits limits;
    // The two thin pictures have only 4097 pixels each, so it is the side that refuses them: width
    // and height are each held to 4096.
    for (auto [w, h] : {std::pair{16000, 16000}, {4097, 1}, {1, 4097}}) {
        ScopedLogCapture log;
        auto bytes = PngHeaderOnly(w, h);
        EXPECT_FALSE(Texture::FromPngBytes(bytes.data(), bytes.size(), "Title/Huge", limits));
        ASSERT_EQ(log->Count(LogLevel::Error), 1);
        EXPECT_TRUE(log->ContainsSubstring("Title/Huge")) << log->Entries()[0].message;
        EXPECT_TRUE(log->ContainsSubstring("more than the limit of 4096x4096")) << log->Entries()[0].message;
    }
    limits.maxPixels = 5;
    {
        ScopedLogCapture log;
        EXPECT_FALSE(Texture::FromPngBytes(png.data(), png.size(), "Album/Level_001", limits)) << "6 pixels, 5 allowed";
        EXPECT_TRUE(log->ContainsSubstring("(5 pixels)"));
    }

    // JPEG through its own decoder; every other format is refused, whatever a general image library
    // would make of it (this PNM header once crashed one).
    std::ifstream jpgFile(std::string(WIREBUILD_SOURCE_DIR) + "/fuzz/corpus/fuzz_picture/tiny.jpg", std::ios::binary);
    // The extra parentheses keep this from being parsed as a function declaration. If the file
    // can't be opened the vector is empty, and the check on the decoded photo stops the test.
    const std::vector<uint8_t> jpg((std::istreambuf_iterator<char>(jpgFile)), std::istreambuf_iterator<char>());
    auto photo = Texture::FromPngBytes(jpg.data(), jpg.size(), "Album/Photo");
    ASSERT_TRUE(photo);
    EXPECT_EQ(photo->Width(), 16);
    EXPECT_EQ(photo->Height(), 8);
    EXPECT_NEAR(photo->GetPixel(0, 0).g, 1.0f, 0.1f) << "the first pixel is nearly pure green-ish white";
    EXPECT_EQ(photo->GetPixel(0, 0).a, 1.0f);
    const std::string pnm = "P555\n51\n555\n5\x08\x08";
    for (const std::string& other : {pnm, std::string("GIF89a\x01\x00\x01\x00")}) {
        ScopedLogCapture log;
        EXPECT_FALSE(Texture::FromPngBytes(reinterpret_cast<const uint8_t*>(other.data()), other.size(), "Album/Other"));
        EXPECT_TRUE(log->ContainsSubstring("not a PNG or JPEG picture"));
    }

    // Pixels that don't match the size become the placeholder colour, with one error.
    ScopedLogCapture log;
    // A 4x4 picture needs 64 bytes and gets 10. The result is a single magenta pixel, not the 8x8
    // placeholder that an exhausted budget gives further down.
    auto bad = Texture::FromPixels(4, 4, std::vector<uint8_t>(10), "short");
    EXPECT_EQ(bad->Width(), 1);
    EXPECT_EQ(bad->GetPixel(0, 0), Color(1, 0, 1, 1));
    EXPECT_EQ(log->Count(LogLevel::Error), 1);
}

// A picture larger than its caller needs is kept at the needed size, averaged (a half-red,
// half-blue picture stays so, with no seam of other colours), and whatever is decoded stays inside
// the decoded-picture budget: smaller when only that fits, the placeholder when not even a small one.
TEST(Texture, PicturesAreKeptAtTheirNeededSizeAndInsideTheDecodedBudget) {
    const int w = 600, h = 400;
    std::vector<uint8_t> px(size_t(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = &px[(size_t(y) * w + x) * 4];
            p[0] = x < w / 2 ? 255 : 0;
            p[2] = x < w / 2 ? 0 : 255;
            p[3] = 255;
        }
    std::vector<uint8_t> png;
    ASSERT_TRUE(stbi_write_png_to_func(AppendBytes, &png, w, h, 4, px.data(), w * 4));
    // Large enough never to bind, yet small enough that adding the held bytes can't wrap round, as
    // it could with the largest 64-bit value.
    const uint64_t unlimited = uint64_t(1) << 40;
    struct Case {
        const char* name;
        int maxSide;
        uint64_t room;  // budget bytes left over what is held now
        int width, height;
        bool placeholder;
        int warnings;
    };
    // Shrinking keeps the picture's shape: a bound of 150 turns 600x400 into 150x100. With 60 * 60
    // * 4 = 14400 bytes left, 200x133 and its half, 100x66 (26400 bytes), are too large, while
    // 50x33 takes 6600. A picture shrunk for the budget logs a warning; one shrunk only for the
    // bound does not.
    const Case cases[] = {
        {"no side bound, room enough", 0, unlimited, 600, 400, false, 0},
        {"smaller than the bound", 1024, unlimited, 600, 400, false, 0},
        {"scaled to the bound", 150, unlimited, 150, 100, false, 0},
        {"the budget leaves room for 300 pixels a side", 0, 300u * 300 * 4, 300, 200, false, 1},
        {"the bound, then the budget", 200, 60u * 60 * 4, 50, 33, false, 1},
        {"not even 16 pixels a side fit", 0, 15u * 15 * 4, 8, 8, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PictureLimits limits;
        // Read anew for each case, so the room is exact whatever other textures are alive at that
        // moment.
        limits.decodedBudgetBytes = Texture::HeldBytes() + c.room;
        ScopedLogCapture log;
        auto t = Texture::FromPictureBytes(png.data(), png.size(), "Album/Level_001", c.maxSide, limits);
        ASSERT_TRUE(t);
        EXPECT_EQ(t == Texture::Placeholder(), c.placeholder);
        EXPECT_EQ(t->Width(), c.width);
        EXPECT_EQ(t->Height(), c.height);
        EXPECT_EQ(log->Count(LogLevel::Warning), c.warnings);
        EXPECT_EQ(log->Count(LogLevel::Error), 0);
        if (c.warnings) EXPECT_NE(log->Entries().front().message.find("Album/Level_001"), std::string::npos);
        if (c.placeholder) continue;
        EXPECT_LE(uint64_t(t->Pixels().size()), c.room);
        EXPECT_EQ(t->GetPixel(0, 0), Color::Red());
        // The last column of the left half and the first of the right must be pure. At 50 wide
        // each column averages 12 source columns, and 300 / 12 = 25 puts the colour edge exactly
        // between columns 24 and 25.
        EXPECT_EQ(t->GetPixel(t->Width() / 2 - 1, t->Height() - 1), Color::Red());
        EXPECT_EQ(t->GetPixel(t->Width() - 1, 0), Color::Blue());
        if (t->Width() % 2 == 0) EXPECT_EQ(t->GetPixel(t->Width() / 2, 1), Color::Blue());
    }
}

// Every texture's pixels are counted while it lives, and no longer.
TEST(Texture, HeldBytesFollowTheTexturesAlive) {
    const uint64_t before = Texture::HeldBytes();
    {
        auto t = Texture::FromPixels(64, 32, std::vector<uint8_t>(64 * 32 * 4, 7));
        EXPECT_EQ(Texture::HeldBytes(), before + 64 * 32 * 4);
        t->SetPixels(8, 8, std::vector<uint8_t>(8 * 8 * 4, 1));
        // Replacing the pixels swaps the old count for the new one: 8192 bytes go and 256 come,
        // although the texture object stays the same.
        EXPECT_EQ(Texture::HeldBytes(), before + 8 * 8 * 4);
    }
    EXPECT_EQ(Texture::HeldBytes(), before);
}
