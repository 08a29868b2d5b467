// The host of the structure-tab tests: the property tabs' headless frame loop, Qt's own clipboard
// under the offscreen platform in place of the in-memory one, and cells set up in code.
#pragma once

#include <QClipboard>
#include <QGuiApplication>

#include <mutex>
#include <string>

#include "app/services/ApplicationPlatformServices.h"
#include "crystal/kernel/CellParameters.h"
#include "crystal/kernel/SpaceGroupData.h"
#include "scene/contexts/StructureContexts.h"
#include "scene/contexts/UnitCellContext.h"
#include "scene/history/UndoHistory.h"
#include "ui/properties/PropertyHost.h"

namespace tabs_test {

class TabHost : public properties_test::PropertyHost {
protected:
    void SetUp() override
    {
        PropertyHost::SetUp();
        if (QGuiApplication::instance() == nullptr) {
            qputenv("QT_QPA_PLATFORM", "offscreen");
            static int argc = 1;
            static char name[] = "inspector-tabs-test";
            static char* argv[] = {name, nullptr};
            static QGuiApplication app(argc, argv);
        }
        context.clipboard = &qtClipboard;
        QGuiApplication::clipboard()->clear();
    }

    // What Qt's clipboard holds now.
    static std::string clipboardText() { return QGuiApplication::clipboard()->text().toStdString(); }
    static void setClipboardText(const std::string& text)
    {
        QGuiApplication::clipboard()->setText(QString::fromStdString(text));
    }

    QtClipboardAccess qtClipboard;
};

// A periodic cell of the setting `code` with the parameters (Å, degrees) and every derived block.
inline void setCell(Structure& s, std::uint16_t code, double a, double b, double c, double alpha, double beta,
                    double gamma)
{
    constexpr double kToRadians = 3.14159265358979323846 / 180.0;
    std::unique_lock hold(s.lock);
    Scene::UnitCellContext& cell = *getUnitCellContext(s);
    setSpaceGroup(cell.spaceGroupData, code);
    CellParameters& p = cell.cellParameters;
    p.a = a;
    p.b = b;
    p.c = c;
    p.alpha = alpha * kToRadians;
    p.beta = beta * kToRadians;
    p.gamma = gamma * kToRadians;
    computeCellMatrices(p, cell.cellMatrices);
    cellVolumeWithUncertainty(p, cell.cellVolume);
    metricTensorCofactors(p, cell.metricCofactors);
}

} // namespace tabs_test
