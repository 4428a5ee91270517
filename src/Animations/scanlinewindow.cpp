#include "Animations/scanlinewindow.h"

#include "engine/drawing/animationrandom.h"
#include "ui_scanlinewindow.h"

using pelk::AnimationSettings;
using pelk::ScanLineSetting;

ScanLineWindow::ScanLineWindow(PelkCore* pelkcore, QWidget* parent)
    : AnimationSettingsWindow(pelkcore, parent)
    , ui(new Ui::ScanLineWindow)
{
    ui->setupUi(this);
    m_chosenEdge = pelkcore->animationSettings.sLineSettings.edgeSize;
    using namespace fields;
    namespace r = pelk::ranges;
    const auto rec = &AnimationSettings::sLineSettings;
    using S = ScanLineSetting;

    // Text boxes: no number, 0 or less gives 1; every box shows what is stored.
    SettingsField distance = integer(QStringLiteral("txt_DistanceBtwLines"), rec, &S::distBtwLines, r::scanLineDistance);
    distance.whenEmpty = 1;
    distance.writeBack = true;
    SettingsField lineSize = integer(QStringLiteral("txt_LineSize"), rec, &S::lineSize, r::scanLineSize);
    lineSize.whenEmpty = 1;
    lineSize.writeBack = true;
    // A thinner line can hold narrower edges only. The box changes with every
    // keystroke, so the edge is held to each line size from the one the user chose,
    // never from what an intermediate size left of it (typing 12 passes through 1).
    const auto lineSizeStore = lineSize.store;
    lineSize.store = [this, lineSizeStore](AnimationSettings& s, int v) {
        lineSizeStore(s, v);
        s.sLineSettings.edgeSize = pelk::edgeSizeRange(s.sLineSettings.lineSize).clamp(m_chosenEdge);
    };
    lineSize.after = [this](int) { reloadControl(QStringLiteral("txt_LineSize_2")); };
    // At least two pixels of line colour stay between the edge bands.
    SettingsField edge = dependent(QStringLiteral("txt_LineSize_2"), rec, &S::edgeSize, r::scanLineSize,
                                   [](const AnimationSettings& s) { return pelk::edgeSizeRange(s.sLineSettings.lineSize); });
    const auto edgeStore = edge.store;
    edge.store = [this, edgeStore](AnimationSettings& s, int v) {
        edgeStore(s, v);
        m_chosenEdge = s.sLineSettings.edgeSize;
    };
    edge.writeBack = true;

    // The line colours are resized to the count: colour storage the picker's
    // roles point into, so they are withdrawn first and handed again after.
    SettingsField count;
    count.control = QStringLiteral("sBox_patternLines");
    count.controlRange = r::scanLineCount;
    count.show = [](const AnimationSettings& s) { return s.sLineSettings.numberOfPatternedLines; };
    count.after = [this](int value) {
        const int n = r::scanLineCount.clamp(value);
        exclusion.editColourStorage(pelk::ScanLine, [n](AnimationSettings& s) {
            QVector<QColor>& colours = s.sLineSettings.linesColor;
            while (colours.size() < n) {
                const int red = AnimationRandom::bounded(255);
                const int green = AnimationRandom::bounded(255);
                const int blue = AnimationRandom::bounded(255);
                colours.append(QColor(red, green, blue));
            }
            colours.resize(n);
            s.sLineSettings.numberOfPatternedLines = n;
        });
        emit updateRGBWindowColors();
    };

    SettingsField speed = speedSteps(QStringLiteral("sld_SpeedFactor"), rec, &S::speedFactor, r::scanLineSpeed);
    speed.after = [this](int) { showSpeed(); };
    bindFields({distance, lineSize, count, edge, speed});
}

ScanLineWindow::~ScanLineWindow()
{
    delete ui;
}

void ScanLineWindow::valuesReloaded()
{
    m_chosenEdge = pelkcore->animationSettings.sLineSettings.edgeSize;
    showSpeed();
}

void ScanLineWindow::showSpeed()
{
    ui->lbl_Speed->setText(QString::number(pelkcore->animationSettings.sLineSettings.speedFactor, 'g', 6));
}
