// Every icon the program names resolves in its compiled resources, and the layers
// rows' toggles show a picture in each of their states.
#include "VideoPlayer/labelvideodisplaylayer.h"

#include <QDirIterator>
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>
#include <QtTest>

namespace {

// The ":/icons/..." names written in the program's sources and forms.
QStringList referencedIcons()
{
    QSet<QString> names;
    // The whole match, captured(0), is the resource path, such as ":/icons/showLayerItem.png", up
    // to the first character outside the allowed set.
    const QRegularExpression ref(QStringLiteral(R"(:/icons/[A-Za-z0-9_.\-]+)"));
    // The .cpp, .h and .ui files are scanned recursively under the source directory given by the
    // build.
    QDirIterator it(QStringLiteral(TALUMOX_SOURCE_DIR),
                    {QStringLiteral("*.cpp"), QStringLiteral("*.h"), QStringLiteral("*.ui")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        // A file that cannot be opened is skipped rather than failing the scan.
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QString text = QString::fromUtf8(file.readAll());
        for (auto m = ref.globalMatch(text); m.hasNext();)
            names.insert(m.next().captured(0));
    }
    // The set drops repeated names, and sorting keeps the failure message stable from run to run.
    QStringList sorted(names.begin(), names.end());
    sorted.sort();
    return sorted;
}

QImage iconImage(const QPushButton* button)
{
    // The icon is rendered at the button's own icon size, so both states are compared at one size.
    return button->icon().pixmap(button->iconSize()).toImage();
}

} // namespace

class TestIconResources : public QObject {
    Q_OBJECT
private slots:
    void referencedIconsLoad();
    void layerRowTogglesShowEachState();
};

void TestIconResources::referencedIconsLoad()
{
    const QStringList names = referencedIcons();
    // An icon known to be referenced must have been found, so a broken scan cannot pass with an
    // empty list.
    QVERIFY2(names.contains(QStringLiteral(":/icons/showLayerItem.png")), "the source scan found too little");
    QStringList broken;
    for (const QString& name : names) {
        // A name fails if it is not in the compiled resources or does not decode as an image.
        if (!QFile::exists(name) || QImage(name).isNull())
            broken << name;
    }
    QVERIFY2(broken.isEmpty(), qPrintable(QStringLiteral("missing or unreadable: ") + broken.join(QLatin1String(", "))));
}

void TestIconResources::layerRowTogglesShowEachState()
{
    LabelVideoDisplayLayer row(nullptr);
    row.resize(200, 60);
    const QList<QPair<const char*, QPushButton*>> toggles = {
        {"show", row.btnShow}, {"lock", row.btnLock}, {"indicator", row.btnIndicator}};
    // Each toggle must show a picture before and after one click, and the two pictures must
    // differ.
    for (const auto& [what, button] : toggles) {
        const QImage before = iconImage(button);
        button->click();
        const QImage after = iconImage(button);
        QVERIFY2(!before.isNull() && !after.isNull(), what);
        QVERIFY2(before != after, what);
    }
}

QTEST_MAIN(TestIconResources)
#include "tst_iconresources.moc"
