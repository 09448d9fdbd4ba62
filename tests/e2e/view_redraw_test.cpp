// A view change in a whole headless session redraws what the window showed: the plate's mesh
// with its constraint symbols drawn over it comes back, mesh and symbols, in the new view, and
// so does a stress contour.
#include <algorithm>
#include <fstream>
#include <iterator>
#include <vector>

#include "e2e_fixture.h"
#include "graphics/ScreenImage.h"

namespace e2e {
namespace {

// Pixels of the saved picture that are neither the white background nor grey-free of red:
// (dark line pixels, red symbol pixels) inside the box x0..x1, y0..y1, and its saturated
// colour pixels (contour bands, symbols), neither grey nor white.
struct PictureCounts {
    int Lines = 0, Red = 0, Colour = 0;
};

PictureCounts Count(const std::string& path, int x0, int y0, int x1, int y1)
{
    std::ifstream in(path, std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    BmpPicture picture;
    std::string error;
    PictureCounts c;
    if (!DecodeBmp(bytes.data(), bytes.size(), picture, &error))
        return c;
    for (int y = y0; y < y1 && y < picture.Height; ++y)
        for (int x = x0; x < x1 && x < picture.Width; ++x) {
            const raster::Rgb p = picture.Pixels[static_cast<std::size_t>(y) * picture.Width + x];
            if (std::max({p.r, p.g, p.b}) - std::min({p.r, p.g, p.b}) > 100)
                ++c.Colour;
            if (p.r > 150 && p.g < 100 && p.b < 100)
                ++c.Red;
            else if (p.r < 160 && p.g < 160 && p.b < 160)
                ++c.Lines;
        }
    return c;
}

TEST_F(ExampleRun, ViewChangeKeepsTheMeshUnderTheConstraintSymbols)
{
    CopyExample("plate");
    std::ofstream(Path("view.script")) << "menu 102\n"
                                          "file examples/plate/plate.SES\n"
                                          "menu 105\n"
                                          "menu 714\n"     // isometric view
                                          "menu 313\n"     // Display > Elements
                                          "menu 316\n"     // Display > Constraints, over the mesh
                                          "save-picture before.bmp\n"
                                          "menu 715\n"     // top view
                                          "save-picture after.bmp\n"
                                          "quit\n";
    ASSERT_EQ(RunQel("view.script"), 0) << record;
    EXPECT_FALSE(Recorded("script-failed", "")) << record;
    // The whole picture: mesh lines and red constraint wedges, before and after.
    const PictureCounts before = Count(Path("before.bmp"), 0, 0, 4000, 4000);
    const PictureCounts after = Count(Path("after.bmp"), 0, 0, 4000, 4000);
    EXPECT_GT(before.Lines, 5000);
    EXPECT_GT(before.Red, 200);
    EXPECT_GT(after.Red, 200);
    // In the top view the square plate's inside is covered by its mesh of some 1,700 elements:
    // thousands of line pixels, not the few of its outline.
    EXPECT_GT(after.Lines, 5000);
}

TEST_F(ExampleRun, ViewChangeKeepsTheStressContour)
{
    CopyExample("plate");
    std::ofstream(Path("contour.script")) << "menu 102\n"
                                             "file examples/plate/plate.SES\n"
                                             "menu 105\n"
                                             "menu 715\n"
                                             "menu 501\n"
                                             "answer TestDlg_static OK 102=1\n"
                                             "wait-engine\n"
                                             "menu 616\n"     // von Mises contour
                                             "save-picture before.bmp\n"
                                             "menu 714\n"     // isometric view
                                             "save-picture after.bmp\n"
                                             "quit\n";
    ASSERT_EQ(RunQel("contour.script"), 0) << record;
    EXPECT_FALSE(Recorded("script-failed", "")) << record;
    const int before = Count(Path("before.bmp"), 0, 0, 4000, 4000).Colour;
    const int after = Count(Path("after.bmp"), 0, 0, 4000, 4000).Colour;
    // The contour fills the plate in both views: tens of thousands of band pixels, and the
    // isometric plate, seen at a slant, keeps more than a third of the top view's.
    EXPECT_GT(before, 20000);
    EXPECT_GT(after, before / 3);
}

// A session replayed into a program that has shown nothing yet sets no view of its own: the
// replayed model is shown fitted, and the mesh display saved straight after it shows the mesh.
TEST_F(ExampleRun, MeshDisplaySavedStraightAfterAMetafileShowsTheMesh)
{
    CopyExample("plate");
    std::ofstream(Path("meta.script")) << "menu 102\n"
                                          "file examples/plate/plate.SES\n"
                                          "save-picture opened.bmp\n"
                                          "menu 313\n"     // Display > Elements
                                          "save-picture mesh.bmp\n"
                                          "quit\n";
    ASSERT_EQ(RunQel("meta.script"), 0) << record;
    EXPECT_FALSE(Recorded("script-failed", "")) << record;
    EXPECT_GT(Count(Path("opened.bmp"), 0, 0, 4000, 4000).Lines, 1000);
    // The plate's some 2,500 elements: many thousands of line pixels, spread over the window
    // (both halves of it), not a blank picture nor a dot.
    const PictureCounts left = Count(Path("mesh.bmp"), 0, 0, 560, 4000);
    const PictureCounts right = Count(Path("mesh.bmp"), 560, 0, 4000, 4000);
    EXPECT_GT(left.Lines, 2000);
    EXPECT_GT(right.Lines, 2000);
}

} // namespace
} // namespace e2e
