// The real program under its own test display with the software GPU: the viewport's
// "4 × 4 × 4 Supercell" of a cell with 1,728 atoms (110,592 in the supercell, past the fill's
// maximum of 100,000) fills nothing and opens the Fill Cell Range dialog with that range, which
// says why it cannot be filled; the structure stays unchanged, so the close needs no question.
#include "AppTestSupport.h"
#include "DrivenProgramFixture.h"
#include "ScreenTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace fs = std::filesystem;
using namespace app_test;

namespace {

// 12 × 12 × 12 sites of rock salt in P 1, 2.1 Å apart.
std::string rockSaltCell()
{
    std::string text = "data_grid\n_cell_length_a 25.2\n_cell_length_b 25.2\n_cell_length_c 25.2\n"
                       "_cell_angle_alpha 90\n_cell_angle_beta 90\n_cell_angle_gamma 90\n"
                       "_symmetry_space_group_name_H-M 'P 1'\nloop_\n_symmetry_equiv_pos_as_xyz\nx,y,z\n"
                       "loop_\n_atom_site_label\n_atom_site_type_symbol\n_atom_site_fract_x\n_atom_site_fract_y\n"
                       "_atom_site_fract_z\n";
    int n = 0;
    for (int i = 0; i < 12; ++i)
        for (int j = 0; j < 12; ++j)
            for (int k = 0; k < 12; ++k) {
                const char* element = (i + j + k) % 2 == 0 ? "Mg" : "O";
                text += std::string(element) + std::to_string(++n) + " " + element + " " + std::to_string(i / 12.0) + " "
                        + std::to_string(j / 12.0) + " " + std::to_string(k / 12.0) + "\n";
            }
    return text;
}

// Pixels of the interface's dark panels (dialogs, popups); the view's atoms and bonds are coloured.
int darkPixels(const QImage& image, const QRect& area)
{
    int count = 0;
    const QRect r = area.intersected(image.rect());
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) {
            const QRgb p = image.pixel(x, y);
            count += qRed(p) < 70 && qGreen(p) < 70 && qBlue(p) < 90 ? 1 : 0;
        }
    return count;
}

struct Session {
    Box image;
    Box popup;
    fs::path before, popupShot, after;
};

using SupercellFillProgram = DrivenProgramTest;

} // namespace

TEST_F(SupercellFillProgram, ASupercellPastTheFillMaximumOpensTheDialogInsteadOfFilling)
{
    const fs::path shots = scratchDirectory("supercell-fill");
    const fs::path cif = shots / "rock-salt-1728.cif";
    writeFile(cif, rockSaltCell());
    Session s;
    s.before = shots / "before.png";
    s.popupShot = shots / "popup.png";
    s.after = shots / "after.png";
    bool found = false;
    const ChildResult result = runDrivenProgram({cif.string()}, [&](const Geometry&) {
        if (!waitForLog("First image of", 1, 90))
            return;
        const QImage before = photographAtRest(s.before);
        s.image = viewImageArea(before);
        if (s.image.width() < 100 || s.image.height() < 100)
            return;
        // The bar's third button (Fill), below the image; its popup opens above it.
        const int buttonX = s.image.left + 112, buttonY = s.image.bottom + 20;
        xdotool({"mousemove", QString::number(buttonX), QString::number(buttonY)});
        pause(1);
        xdotool({"click", "1"});
        (void)photographUntil(s.popupShot, [&](const QImage& popup) {
            // Right of the tool strip, which the movement shows at the image's left.
            s.popup = Box();
            for (int y = s.image.top; y < s.image.bottom - 2; ++y)
                for (int x = buttonX - 40; x < s.image.right; ++x)
                    if (popup.pixel(x, y) != before.pixel(x, y))
                        s.popup.add(x, y);
            return s.popup.width() >= 100;
        }, 60);
        if (s.popup.width() >= 100) {
            // Fill Asymmetric Unit, Fill Unit Cell, Fill Cell Range…, the separator,
            // 2 × 2 × 2, 3 × 3 × 3, then 4 × 4 × 4 Supercell.
            xdotool({"mousemove", QString::number(s.popup.left + 60), QString::number(s.popup.top + 146)});
            pause(1);
            xdotool({"click", "1"});
            xdotool({"mousemove", "5", "5"});
            (void)photographSettled(s.after);
            xdotool({"key", "Escape"});
            (void)settle();
        }
    }, found);
    ASSERT_FALSE(result.timedOut) << "the program did not end: a fill made the document changed, so it asked\n"
                                  << result.err;
    EXPECT_EQ(result.code, 0) << result.err;
    ASSERT_GT(s.image.width(), 100) << "no view image on the screen";
    ASSERT_GE(s.popup.width(), 100) << "the Fill button opened no popup";
    const QImage before = loadImage(s.before), after = loadImage(s.after);
    ASSERT_FALSE(after.isNull());
    // The dialog (about 430 × 300 px) stands over the middle of the view.
    const QRect middle((s.image.left + s.image.right) / 2 - 150, (s.image.top + s.image.bottom) / 2 - 100, 300, 200);
    EXPECT_GT(darkPixels(after, middle) - darkPixels(before, middle), 20000) << "no Fill Cell Range dialog over the view";
}
