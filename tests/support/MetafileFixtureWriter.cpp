// Writes the test metafiles into the folder named on the command line, with libUEMF's writer:
//   logo.emf, logo.wmf    a logo declared 40 x 20 mm: a red rectangle, a blue ellipse, a thick
//                         green line, a magenta triangle, "ABC" (MS Gothic) and "名刺"
//                         (ＭＳ 明朝), and a teal bitmap; in 0.01 mm logical units
//   bounds.emf            the same EMF with an empty frame, sized by its bounds
//   shapes.emf            the rarer records, 40 x 20 mm in 0.01 mm units: a red rectangle
//                         (10, 2)-(30, 6) clipped to x < 20 inside a saved state; a blue pie,
//                         the upper right quarter of the circle of radius 5 mm round (7, 13);
//                         a green triangle (14, 18) (19, 8) (24, 18) filled as a path; a
//                         magenta rectangle (6, 8)-(14, 12) moved 20 mm right by the world
//                         transform; a black cross hatch on yellow (26, 14)-(38, 19); an EMF+
//                         comment (skipped); "名" in code page 932 (ExtTextOutA) from (30, 2);
//                         a teal bitmap of 8 x 8 device pixels (2 mm) set at (36, 8)
//   aniso.emf             an ellipse filling a 100 x 100 window stretched onto 40 x 20 mm
//   plain.wmf             no placeable header, window 400 x 200 (96 per inch), left half red
//   metric.wmf            no placeable header, MM_HIMETRIC, window 4000 x 2000 (40 x 20 mm),
//                         the top-left quarter red (y counts upwards)
// The layout in mm is what the tests probe; see MetafilePictureTest.
#include <uemf.h>
#include <uwmf.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

U_COLORREF rgb(int r, int g, int b) { return colorref3_set(r, g, b); }

// A 24-bit bitmap of `w` x `h` pixels in one colour, bottom-up rows padded to 4 bytes.
std::vector<char> teal(int w, int h) {
    // Rounds the row up to a multiple of 4: 8 pixels take 24 bytes and need no padding, 3 pixels
    // take 9 and become 12.
    const int stride = (w * 3 + 3) / 4 * 4;
    // Zero-filled, so the padding bytes are defined and the files come out the same on every run.
    std::vector<char> px(static_cast<std::size_t>(stride * h), 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            char* p = &px[static_cast<std::size_t>(y * stride + x * 3)];
            p[0] = static_cast<char>(0x80);  // blue
            p[1] = static_cast<char>(0x80);  // green
            p[2] = 0;                        // red
        }
    return px;
}

// The library's calls return 0 on success. Anything else ends the program with status 1, so no
// later fixture is written after a failure.
void check(int rc, const char* what) {
    if (rc) {
        std::fprintf(stderr, "libUEMF failed: %s (%d)\n", what, rc);
        std::exit(1);
    }
}

// U_REC_FREE hands the record over to the library, which frees it once appended. Callers must not
// free or reuse `rec` afterwards.
void add(EMFTRACK* et, char* rec) {
    check(emf_append(reinterpret_cast<PU_ENHMETARECORD>(rec), et, U_REC_FREE), "append");
}

// Gives each UTF-16 unit the same advance: "ABC" at x = 200 with 250 puts its letters at 200, 450
// and 700. Fixed steps keep the positions independent of the font the reader ends up with.
void emfText(EMFTRACK* et, int x, int y, const char* utf8, int advance) {
    size_t n = 0;
    uint16_t* text = U_Utf8ToUtf16le(utf8, 0, &n);
    std::vector<uint32_t> dx(n, static_cast<uint32_t>(advance));
    const U_RECTL none = {0, 0, -1, -1};
    char* t = emrtext_set(U_POINTL{x, y}, static_cast<U_NUM_STR>(n), 2, text, U_ETO_NONE, none,
                          dx.data());
    // The empty rectangle `none` goes in as the bounds too. The record takes its own copy of the
    // text block, so `t` and `text` remain this function's to free.
    add(et, U_EMREXTTEXTOUTW_set(none, U_GM_COMPATIBLE, 1, 1, reinterpret_cast<PU_EMRTEXT>(t)));
    std::free(t);
    std::free(text);
}

// Creates the font and selects it at once, so it applies to the text records that follow until
// another font is selected. The charset goes into the record along with the face name.
void emfFont(EMFTRACK* et, EMFHANDLES* eht, const char* face, uint8_t charset) {
    uint16_t* name = U_Utf8ToUtf16le(face, 0, nullptr);
    // A negative height asks for the character height without internal leading: 400 units, 4 mm in
    // the pictures that use it.
    U_LOGFONT lf = logfont_set(-400, 0, 0, 0, U_FW_NORMAL, 0, 0, 0, charset, U_OUT_DEFAULT_PRECIS,
                               U_CLIP_DEFAULT_PRECIS, U_DEFAULT_QUALITY,
                               U_DEFAULT_PITCH | U_FF_DONTCARE, name);
    std::free(name);
    uint32_t ih = 0;
    add(et, extcreatefontindirectw_set(&ih, eht, reinterpret_cast<const char*>(&lf), nullptr));
    add(et, selectobject_set(ih, eht));
}

// `emptyFrame` changes nothing but the header's frame. A reader then has to work the size out from
// the bounds: 160 pixels at 4 a mm are 40 mm, and 80 are 20 mm.
void writeLogoEmf(const std::string& path, bool emptyFrame) {
    EMFTRACK* et = nullptr;
    EMFHANDLES* eht = nullptr;
    check(emf_start(path.c_str(), 4096, 4096, &et), "emf_start");
    check(htable_create(128, 128, &eht), "htable");
    // A device of 4 pixels a mm; the picture covers 160 x 80 of its pixels.
    const U_RECTL bounds = {0, 0, 159, 79};
    // Frame units are 0.01 mm and both edges count, so 0 to 3999 is 40 mm. The bounds count pixels
    // the same way, 0 to 159 being 160.
    const U_RECTL frame = emptyFrame ? U_RECTL{0, 0, 0, 0} : U_RECTL{0, 0, 3999, 1999};
    add(et, U_EMRHEADER_set(bounds, frame, nullptr, 0, nullptr, U_SIZEL{1000, 1000},
                            U_SIZEL{250, 250}, 0));
    // The mode has to come before the extents, which GDI ignores while a fixed mapping mode is
    // set. 4000 units over 160 pixels make 25 units a pixel, and at 4 pixels a mm one unit is 0.01
    // mm.
    add(et, U_EMRSETMAPMODE_set(U_MM_ANISOTROPIC));
    add(et, U_EMRSETWINDOWEXTEX_set(U_SIZEL{4000, 2000}));
    add(et, U_EMRSETVIEWPORTEXTEX_set(U_SIZEL{160, 80}));
    add(et, U_EMRSETBKMODE_set(U_TRANSPARENT));
    // These hold the handle of the latest object only. Each create call overwrites the value, so
    // the select must follow before the next create.
    uint32_t pen = 0, brush = 0;
    add(et, createpen_set(&pen, eht, logpen_set(U_PS_SOLID, U_POINT{0, 0}, rgb(0, 0, 0))));
    add(et, selectobject_set(pen, eht));
    add(et, createbrushindirect_set(&brush, eht, logbrush_set(U_BS_SOLID, rgb(255, 0, 0), 0)));
    add(et, selectobject_set(brush, eht));
    add(et, U_EMRRECTANGLE_set(U_RECTL{200, 200, 1800, 1000}));
    add(et, createbrushindirect_set(&brush, eht, logbrush_set(U_BS_SOLID, rgb(0, 0, 255), 0)));
    add(et, selectobject_set(brush, eht));
    add(et, U_EMRELLIPSE_set(U_RECTL{2200, 200, 3800, 1000}));
    // A geometric pen 1 mm wide.
    add(et, createpen_set(&pen, eht, logpen_set(U_PS_SOLID, U_POINT{100, 0}, rgb(0, 160, 0))));
    add(et, selectobject_set(pen, eht));
    add(et, U_EMRMOVETOEX_set(U_POINTL{200, 1250}));
    add(et, U_EMRLINETO_set(U_POINTL{1800, 1250}));
    // Without this the green pen would still be selected and would draw a 1 mm outline round the
    // triangle.
    add(et, selectobject_set(U_NULL_PEN, eht));
    add(et, createbrushindirect_set(&brush, eht, logbrush_set(U_BS_SOLID, rgb(255, 0, 255), 0)));
    add(et, selectobject_set(brush, eht));
    const U_POINT16 triangle[] = {{2200, 1900}, {3000, 1100}, {3800, 1900}};
    add(et, U_EMRPOLYGON16_set(U_RECTL{2200, 1100, 3800, 1900}, 3, triangle));
    add(et, U_EMRSETTEXTCOLOR_set(rgb(0, 0, 0)));
    add(et, U_EMRSETTEXTALIGN_set(U_TA_TOP | U_TA_LEFT));
    emfFont(et, eht, "MS Gothic", U_ANSI_CHARSET);
    emfText(et, 200, 1450, "ABC", 250);
    emfFont(et, eht, "ＭＳ 明朝", U_SHIFTJIS_CHARSET);
    // The step equals the font height, as suits full-width characters: they start at 10 mm and 14
    // mm.
    emfText(et, 1000, 1450, "名刺", 400);
    const std::vector<char> px = teal(8, 8);
    const U_BITMAPINFOHEADER bmih = bitmapinfoheader_set(8, 8, 1, 24, U_BI_RGB, 0, 0, 0, 0, 0);
    PU_BITMAPINFO bmi = bitmapinfo_set(bmih, nullptr);
    // Stretches the 8 x 8 pixels to 300 x 300 units, a 3 mm square from (18.5, 10.5) to (21.5,
    // 13.5) mm. That lies between the end of the green line at 18 mm and the triangle's corner at
    // 22 mm.
    add(et, U_EMRSTRETCHDIBITS_set(U_RECTL{0, 0, 0, 0}, U_POINTL{1850, 1050}, U_POINTL{300, 300},
                                   U_POINTL{0, 0}, U_POINTL{8, 8}, U_DIB_RGB_COLORS, U_SRCCOPY, bmi,
                                   static_cast<uint32_t>(px.size()), const_cast<char*>(px.data())));
    std::free(bmi);
    // The end record must be the last one appended. The trackers are freed only after emf_finish,
    // which still needs them to complete the file.
    add(et, U_EMREOF_set(0, nullptr, et));
    check(emf_finish(et, eht), "emf_finish");
    emf_free(&et);
    htable_free(&eht);
}

void writeShapesEmf(const std::string& path) {
    EMFTRACK* et = nullptr;
    EMFHANDLES* eht = nullptr;
    check(emf_start(path.c_str(), 4096, 4096, &et), "emf_start");
    check(htable_create(128, 128, &eht), "htable");
    add(et, U_EMRHEADER_set(U_RECTL{0, 0, 159, 79}, U_RECTL{0, 0, 3999, 1999}, nullptr, 0, nullptr,
                            U_SIZEL{1000, 1000}, U_SIZEL{250, 250}, 0));
    add(et, U_EMRSETMAPMODE_set(U_MM_ANISOTROPIC));
    add(et, U_EMRSETWINDOWEXTEX_set(U_SIZEL{4000, 2000}));
    add(et, U_EMRSETVIEWPORTEXTEX_set(U_SIZEL{160, 80}));
    // No shape in this picture has an outline, so each colour ends at the edge its coordinates
    // give.
    add(et, selectobject_set(U_NULL_PEN, eht));
    uint32_t brush = 0;
    // An EMF+ record in a comment, which the EMF records after it stand in for.
    const char emfPlus[] = "EMF+\x01\x40\x01\x00\x1c\x00\x00\x00\x10\x00\x00\x00";
    // The size leaves out the terminating zero that the string literal adds.
    add(et, U_EMRCOMMENT_set(sizeof emfPlus - 1, emfPlus));
    // Saves the state before the clip is set, so that the restore below can lift it. If the clip
    // stayed, nothing right of 20 mm would show: the moved rectangle, the hatch, the text and the
    // bitmap would all be lost.
    add(et, U_EMRSAVEDC_set());
    add(et, U_EMRINTERSECTCLIPRECT_set(U_RECTL{0, 0, 2000, 2000}));
    add(et, createbrushindirect_set(&brush, eht, logbrush_set(U_BS_SOLID, rgb(255, 0, 0), 0)));
    add(et, selectobject_set(brush, eht));
    add(et, U_EMRRECTANGLE_set(U_RECTL{1000, 200, 3000, 600}));
    add(et, U_EMRRESTOREDC_set(-1));
    add(et, createbrushindirect_set(&brush, eht, logbrush_set(U_BS_SOLID, rgb(0, 0, 255), 0)));
    add(et, selectobject_set(brush, eht));
    // The box is centred on (700, 1300). The arc runs from the ray pointing right to the ray
    // pointing up, counterclockwise as is GDI's default, which leaves the upper right quarter.
    // Swapping the two points would give the other three quarters.
    add(et, U_EMRPIE_set(U_RECTL{200, 800, 1200, 1800}, U_POINTL{1200, 1300}, U_POINTL{700, 800}));
    add(et, createbrushindirect_set(&brush, eht, logbrush_set(U_BS_SOLID, rgb(0, 160, 0), 0)));
    add(et, selectobject_set(brush, eht));
    // Between begin and end the drawing records only collect the outline. The move sets its first
    // corner, the polyline adds the other two, and closing joins the last to the first. The fill
    // record then paints it with the brush selected at that time.
    add(et, U_EMRBEGINPATH_set());
    add(et, U_EMRMOVETOEX_set(U_POINTL{1400, 1800}));
    const U_POINT16 sides[] = {{1900, 800}, {2400, 1800}};
    add(et, U_EMRPOLYLINETO16_set(U_RECTL{1400, 800, 2400, 1800}, 2, sides));
    add(et, U_EMRCLOSEFIGURE_set());
    add(et, U_EMRENDPATH_set());
    add(et, U_EMRFILLPATH_set(U_RECTL{1400, 800, 2400, 1800}));
    add(et, createbrushindirect_set(&brush, eht, logbrush_set(U_BS_SOLID, rgb(255, 0, 255), 0)));
    add(et, selectobject_set(brush, eht));
    // The last two values are the shift: x from 600 to 1400 becomes 2600 to 3400, so the rectangle
    // lands at 26 to 34 mm.
    add(et, U_EMRSETWORLDTRANSFORM_set(xform_set(1, 0, 0, 1, 2000, 0)));
    add(et, U_EMRRECTANGLE_set(U_RECTL{600, 800, 1400, 1200}));
    // With U_MWT_IDENTITY the transform is reset and the matrix passed is ignored. A shift left in
    // place would move the hatched rectangle to 46 mm, beyond the picture's right edge.
    add(et, U_EMRMODIFYWORLDTRANSFORM_set(xform_set(1, 0, 0, 1, 0, 0), U_MWT_IDENTITY));
    // In opaque mode the gaps of a hatch brush are painted in the background colour, which gives
    // the yellow. The mode goes back to transparent after the rectangle, so the text gets no
    // yellow box behind it.
    add(et, U_EMRSETBKMODE_set(U_OPAQUE));
    add(et, U_EMRSETBKCOLOR_set(rgb(255, 255, 0)));
    add(et,
        createbrushindirect_set(&brush, eht, logbrush_set(U_BS_HATCHED, rgb(0, 0, 0), U_HS_CROSS)));
    add(et, selectobject_set(brush, eht));
    add(et, U_EMRRECTANGLE_set(U_RECTL{2600, 1400, 3800, 1900}));
    add(et, U_EMRSETBKMODE_set(U_TRANSPARENT));
    emfFont(et, eht, "ＭＳ ゴシック", U_SHIFTJIS_CHARSET);
    add(et, U_EMRSETTEXTALIGN_set(U_TA_TOP | U_TA_LEFT));
    char meishi[] = "\x96\xbc";
    // One step a byte: the first byte carries the character's whole 4 mm advance and the second
    // adds nothing.
    uint32_t dx[] = {400, 0};
    const U_RECTL none = {0, 0, -1, -1};
    char* t = emrtext_set(U_POINTL{3000, 200}, 2, 1, meishi, U_ETO_NONE, none, dx);
    add(et, U_EMREXTTEXTOUTA_set(none, U_GM_COMPATIBLE, 1, 1, reinterpret_cast<PU_EMRTEXT>(t)));
    std::free(t);
    const std::vector<char> px = teal(8, 8);
    const U_BITMAPINFOHEADER bmih = bitmapinfoheader_set(8, 8, 1, 24, U_BI_RGB, 0, 0, 0, 0, 0);
    PU_BITMAPINFO bmi = bitmapinfo_set(bmih, nullptr);
    // Only the target point goes through the mapping: (3600, 800) at 25 units a pixel is pixel
    // (144, 32). The size stays 8 x 8 pixels whatever the window extent is. The 0 and 8 before
    // `bmi` are the first scan line and the number of lines, so the whole bitmap is supplied.
    add(et,
        U_EMRSETDIBITSTODEVICE_set(U_RECTL{0, 0, 0, 0}, U_POINTL{3600, 800}, U_POINTL{0, 0},
                                   U_POINTL{8, 8}, U_DIB_RGB_COLORS, 0, 8, bmi,
                                   static_cast<uint32_t>(px.size()), const_cast<char*>(px.data())));
    std::free(bmi);
    add(et, U_EMREOF_set(0, nullptr, et));
    check(emf_finish(et, eht), "emf_finish");
    emf_free(&et);
    htable_free(&eht);
}

void writeAnisoEmf(const std::string& path) {
    EMFTRACK* et = nullptr;
    EMFHANDLES* eht = nullptr;
    check(emf_start(path.c_str(), 4096, 4096, &et), "emf_start");
    check(htable_create(16, 16, &eht), "htable");
    add(et, U_EMRHEADER_set(U_RECTL{0, 0, 159, 79}, U_RECTL{0, 0, 3999, 1999}, nullptr, 0, nullptr,
                            U_SIZEL{1000, 1000}, U_SIZEL{250, 250}, 0));
    add(et, U_EMRSETMAPMODE_set(U_MM_ANISOTROPIC));
    add(et, U_EMRSETWINDOWEXTEX_set(U_SIZEL{100, 100}));
    add(et, U_EMRSETVIEWPORTEXTEX_set(U_SIZEL{160, 80}));
    uint32_t brush = 0;
    add(et, createbrushindirect_set(&brush, eht, logbrush_set(U_BS_SOLID, rgb(0, 0, 255), 0)));
    add(et, selectobject_set(brush, eht));
    add(et, selectobject_set(U_NULL_PEN, eht));
    add(et, U_EMRELLIPSE_set(U_RECTL{0, 0, 100, 100}));
    add(et, U_EMREOF_set(0, nullptr, et));
    check(emf_finish(et, eht), "emf_finish");
    emf_free(&et);
    htable_free(&eht);
}

// The WMF counterpart of `add`, with the same ownership: the record is freed by the library once
// appended.
void wadd(WMFTRACK* wt, char* rec) {
    check(wmf_append(reinterpret_cast<U_METARECORD*>(rec), wt, U_REC_FREE), "wmf_append");
}

// Draws the picture of logo.emf again with WMF records, at the same coordinates. A change to the
// layout in one has to be made in the other for the two to stay alike.
void writeLogoWmf(const std::string& path) {
    WMFTRACK* wt = nullptr;
    WMFHANDLES* wht = nullptr;
    check(wmf_start(path.c_str(), 4096, 4096, &wt), "wmf_start");
    check(wmf_htable_create(128, 128, &wht), "htable");
    // 40 x 20 mm at 2540 units per inch: 0.01 mm units.
    U_PAIRF size = {40 / 25.4f, 20 / 25.4f};
    // The size is in inches, so the header declares 40 / 25.4 * 2540 = 4000 by 2000 units. The
    // window extent below must agree with it, or the shapes would no longer be in 0.01 mm.
    check(wmf_header_append(reinterpret_cast<U_METARECORD*>(U_WMRHEADER_set(&size, 2540)), wt,
                            U_REC_FREE),
          "header");
    wadd(wt, U_WMRSETMAPMODE_set(U_MM_ANISOTROPIC));
    wadd(wt, U_WMRSETWINDOWORG_set(U_POINT16{0, 0}));
    wadd(wt, U_WMRSETWINDOWEXT_set(U_POINT16{4000, 2000}));
    wadd(wt, U_WMRSETBKMODE_set(U_TRANSPARENT));
    uint32_t pen = 0, brush = 0, font = 0;
    wadd(wt, wcreatepenindirect_set(&pen, wht, U_PEN_set(U_PS_SOLID, 0, rgb(0, 0, 0))));
    wadd(wt, wselectobject_set(pen, wht));
    wadd(wt, wcreatebrushindirect_set(&brush, wht, U_WLOGBRUSH_set(U_BS_SOLID, rgb(255, 0, 0), 0)));
    wadd(wt, wselectobject_set(brush, wht));
    wadd(wt, U_WMRRECTANGLE_set(U_RECT16{200, 200, 1800, 1000}));
    wadd(wt, wcreatebrushindirect_set(&brush, wht, U_WLOGBRUSH_set(U_BS_SOLID, rgb(0, 0, 255), 0)));
    wadd(wt, wselectobject_set(brush, wht));
    wadd(wt, U_WMRELLIPSE_set(U_RECT16{2200, 200, 3800, 1000}));
    wadd(wt, wcreatepenindirect_set(&pen, wht, U_PEN_set(U_PS_SOLID, 100, rgb(0, 160, 0))));
    wadd(wt, wselectobject_set(pen, wht));
    wadd(wt, U_WMRMOVETO_set(U_POINT16{200, 1250}));
    wadd(wt, U_WMRLINETO_set(U_POINT16{1800, 1250}));
    // WMF records select objects by their index in the file's own table, so a null pen has to be
    // created here, where the EMF selects a stock one.
    wadd(wt, wcreatepenindirect_set(&pen, wht, U_PEN_set(U_PS_NULL, 0, rgb(0, 0, 0))));
    wadd(wt, wselectobject_set(pen, wht));
    wadd(wt,
         wcreatebrushindirect_set(&brush, wht, U_WLOGBRUSH_set(U_BS_SOLID, rgb(255, 0, 255), 0)));
    wadd(wt, wselectobject_set(brush, wht));
    const U_POINT16 triangle[] = {{2200, 1900}, {3000, 1100}, {3800, 1900}};
    wadd(wt, U_WMRPOLYGON_set(3, triangle));
    wadd(wt, U_WMRSETTEXTCOLOR_set(rgb(0, 0, 0)));
    wadd(wt, U_WMRSETTEXTALIGN_set(U_TA_TOP | U_TA_LEFT));
    char gothic[] = "MS Gothic";
    U_FONT* gothicFont =
        U_FONT_set(-400, 0, 0, 0, U_FW_NORMAL, 0, 0, 0, U_ANSI_CHARSET, 0, 0, 0, 0, gothic);
    wadd(wt, wcreatefontindirect_set(&font, wht, gothicFont));
    // The create record holds a copy of the font, so the original can be freed before the record
    // is used.
    std::free(gothicFont);
    wadd(wt, wselectobject_set(font, wht));
    int16_t dxAbc[] = {250, 250, 250};
    wadd(wt, U_WMREXTTEXTOUT_set(U_POINT16{200, 1450}, 3, 0, "ABC", dxAbc, U_RECT16{0, 0, 0, 0}));
    char mincho[] = "\x82\x6c\x82\x72\x20\x96\xbe\x92\xa9";  // ＭＳ 明朝 in code page 932
    U_FONT* minchoFont =
        U_FONT_set(-400, 0, 0, 0, U_FW_NORMAL, 0, 0, 0, U_SHIFTJIS_CHARSET, 0, 0, 0, 0, mincho);
    wadd(wt, wcreatefontindirect_set(&font, wht, minchoFont));
    std::free(minchoFont);
    wadd(wt, wselectobject_set(font, wht));
    int16_t dxMeishi[] = {400, 0, 400, 0};  // one step a byte; a character takes both
    // The length counts bytes, not characters: 4 bytes for two characters. With the steps above,
    // the second starts at 1000 + 400 units, 14 mm, as in logo.emf.
    wadd(wt, U_WMREXTTEXTOUT_set(U_POINT16{1000, 1450}, 4, 0, "\x96\xbc\x8e\x68", dxMeishi,
                                 U_RECT16{0, 0, 0, 0}));
    const std::vector<char> px = teal(8, 8);
    const U_BITMAPINFOHEADER bmih = bitmapinfoheader_set(8, 8, 1, 24, U_BI_RGB, 0, 0, 0, 0, 0);
    PU_BITMAPINFO bmi = bitmapinfo_set(bmih, nullptr);
    wadd(wt, U_WMRSTRETCHDIB_set(U_POINT16{1850, 1050}, U_POINT16{300, 300}, U_POINT16{0, 0},
                                 U_POINT16{8, 8}, U_DIB_RGB_COLORS, U_SRCCOPY, bmi,
                                 static_cast<uint32_t>(px.size()), px.data()));
    std::free(bmi);
    wadd(wt, U_WMREOF_set());
    check(wmf_finish(wt), "wmf_finish");
    wmf_free(&wt);
    wmf_htable_free(&wht);
}

// Writes a red rectangle without an outline under one of two mappings. As neither file has a
// placeable header, a reader has only the mapping mode and the window extent to size the picture
// by.
void writePlainWmf(const std::string& path, bool metric) {
    WMFTRACK* wt = nullptr;
    WMFHANDLES* wht = nullptr;
    check(wmf_start(path.c_str(), 4096, 4096, &wt), "wmf_start");
    check(wmf_htable_create(16, 16, &wht), "htable");
    // A null size leaves the placeable part out and writes just the standard header.
    check(wmf_header_append(reinterpret_cast<U_METARECORD*>(U_WMRHEADER_set(nullptr, 0)), wt,
                            U_REC_FREE),
          "header");
    uint32_t brush = 0, pen = 0;
    wadd(wt, wcreatebrushindirect_set(&brush, wht, U_WLOGBRUSH_set(U_BS_SOLID, rgb(255, 0, 0), 0)));
    wadd(wt, wselectobject_set(brush, wht));
    wadd(wt, wcreatepenindirect_set(&pen, wht, U_PEN_set(U_PS_NULL, 0, rgb(0, 0, 0))));
    wadd(wt, wselectobject_set(pen, wht));
    if (metric) {
        // This mode fixes the unit at 0.01 mm, so the extent gives the picture's size and does not
        // set a scale. With y counting upwards, the bottom edge at -1000 lies 10 mm below the top;
        // a positive 1000 would put the rectangle above the picture.
        wadd(wt, U_WMRSETMAPMODE_set(U_MM_HIMETRIC));
        wadd(wt, U_WMRSETWINDOWORG_set(U_POINT16{0, 0}));
        wadd(wt, U_WMRSETWINDOWEXT_set(U_POINT16{4000, 2000}));
        wadd(wt, U_WMRRECTANGLE_set(U_RECT16{0, 0, 2000, -1000}));
    } else {
        wadd(wt, U_WMRSETMAPMODE_set(U_MM_ANISOTROPIC));
        wadd(wt, U_WMRSETWINDOWORG_set(U_POINT16{0, 0}));
        // Here the units have no physical size of their own. Taken at 96 per inch, 400 x 200 comes
        // to about 106 x 53 mm.
        wadd(wt, U_WMRSETWINDOWEXT_set(U_POINT16{400, 200}));
        wadd(wt, U_WMRRECTANGLE_set(U_RECT16{0, 0, 200, 200}));
    }
    wadd(wt, U_WMREOF_set());
    check(wmf_finish(wt), "wmf_finish");
    wmf_free(&wt);
    wmf_htable_free(&wht);
}

}  // namespace

// Takes exactly one argument, a folder that must already exist, since nothing here creates it.
// Wrong usage returns 2, which tells it apart from the 1 of a failed library call.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    const std::string dir = std::string(argv[1]) + "/";
    writeLogoEmf(dir + "logo.emf", false);
    writeLogoEmf(dir + "bounds.emf", true);
    writeAnisoEmf(dir + "aniso.emf");
    writeShapesEmf(dir + "shapes.emf");
    writeLogoWmf(dir + "logo.wmf");
    writePlainWmf(dir + "plain.wmf", false);
    writePlainWmf(dir + "metric.wmf", true);
    return 0;
}
