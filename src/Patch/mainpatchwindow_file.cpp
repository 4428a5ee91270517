// The patch editor's side of the patch folder: saving, opening, "Save and Close".
// The folder format and its checks live in patchfile and layercipher.
#include "Patch/mainpatchwindow.h"

#include "engine/files/backgroundpictures.h"
#include "engine/model/canvasconstants.h"
#include "engine/model/devicefamilies.h"
#include "Patch/graphviewpatch.h"
#include "Patch/labelpatchdisplay_optimized.h"
#include "engine/files/layercipher.h"
#include "Patch/newpatchseeding.h"
#include "engine/files/patchfile.h"
#include "Patch/universetreewidget.h"
#include "Prompts/userprompter.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QTreeWidgetItem>

namespace {

const QString PatchFilter = QStringLiteral("kpatch Dosyası (*.kpatch)");
const QString NoFileName = QStringLiteral("Undefined File Name.");

} // namespace

patchfile::Content MainPatchWindow::patchContent() const
{
    const LabelPatchDisplay_optimized& canvas = *lbl_PatchDisplay_optimized;
    patchfile::Content c;
    c.devices = pelkcore->devices;
    c.base = canvas.img_Base;
    c.line = canvas.img_Line;
    c.background = canvas.img_BgImages;
    for (const Background_Image& image : canvas.images) {
        patchfile::Background b;
        b.posInTableX = image.posInTableX;
        b.posInTableY = image.posInTableY;
        b.defWidth = image.defWidth;
        b.defHeight = image.defHeight;
        b.brightness = image.brightness;
        b.embeddedRoi = image.embeddedRoi;
        b.locked = image.locked;
        b.panel = image.img_Label ? image.img_Label->geometry() : QRect();
        b.image = image.qimage;
        c.backgrounds.append(b);
    }
    return c;
}

bool MainPatchWindow::SavePatchFile()
{
    // autoSave callers set filePath first; without a known path the dialog asks.
    if (filePath != QLatin1String("-1"))
        return saveTo(filePath);
    const QString path = askForPatchPath();
    return !path.isEmpty() && saveTo(path);
}

QString MainPatchWindow::askForPatchPath()
{
    QString chosen =
        UserPrompter::current().saveFileName(nullptr, QStringLiteral("Save Talumox Patch File"), QString(), PatchFilter);
    if (chosen.isEmpty()) {
        pelkcore->ADD_MESSAGE(NoFileName);
        return QString();
    }
    // Without the suffix the open dialog's filter would hide the file.
    if (!chosen.endsWith(QLatin1String(".kpatch"), Qt::CaseInsensitive))
        chosen += QLatin1String(".kpatch");
    // D/F is saved as D/B/F, B being F up to its first dot.
    const QFileInfo info(chosen);
    return info.absolutePath() + QLatin1Char('/') + info.fileName().section(QLatin1Char('.'), 0, 0) +
           QLatin1Char('/') + info.fileName();
}

bool MainPatchWindow::saveTo(const QString& path)
{
    const QByteArray key = layercipher::keyFromPassPhrase(layercipher::passPhrase());
    const patchfile::Outcome outcome = patchfile::save(path, patchContent(), key);
    if (!outcome.ok) {
        pelkcore->ADD_MESSAGE(outcome.message);
        return false;
    }
    filePath = QFileInfo(path).absoluteFilePath();
    markPatchUnchanged();
    return true;
}

QByteArray MainPatchWindow::devicesDocument(const QVector<pelk::Device>& devices)
{
    patchfile::Content c;
    c.devices = devices;
    return patchfile::toJson(c);
}

QByteArray MainPatchWindow::backgroundsDocument() const
{
    patchfile::Content c;
    c.backgrounds = patchContent().backgrounds;
    // Where a panel shows follows the view (zoom, pan), not the patch.
    for (patchfile::Background& b : c.backgrounds)
        b.panel = QRect();
    return patchfile::toJson(c);
}

bool MainPatchWindow::hasUnsavedChanges() const
{
    const QVector<pelk::Device>& devices = pelkcore->devices;
    // An edit detaches the list: the text is made again only for a list not compared yet.
    if (devices.constData() != m_comparedDevices.constData() || devices.size() != m_comparedDevices.size()) {
        m_comparedDevices = devices;
        if (devices.constData() == m_savedDevices.constData()) {
            m_devicesChanged = false;
        } else {
            // Made on the first comparison: most opened patches are never compared.
            if (!m_savedDevicesDocument)
                m_savedDevicesDocument = devicesDocument(m_savedDevices);
            m_devicesChanged = devicesDocument(devices) != *m_savedDevicesDocument;
        }
    }
    return m_devicesChanged || backgroundsDocument() != m_savedBackgrounds;
}

void MainPatchWindow::markPatchUnchanged()
{
    m_savedDevices = pelkcore->devices;
    m_savedDevicesDocument.reset();
    m_savedBackgrounds = backgroundsDocument();
    m_comparedDevices = m_savedDevices;
    m_devicesChanged = false;
    refreshTitle();
}

void MainPatchWindow::refreshTitle()
{
    const QString program = QStringLiteral("Talumox VUM PATCH");
    QString title = program;
    if (filePath != QLatin1String("-1")) {
        const QFileInfo info(filePath);
        title = QStringLiteral("%1 - %2[*] (%3)").arg(program, info.fileName(), QDir::toNativeSeparators(info.absolutePath()));
    } else if (!pelkcore->devices.isEmpty()) {
        title = program + QStringLiteral(" - untitled[*]");
    }
    if (windowTitle() != title)
        setWindowTitle(title);
    setWindowModified(hasUnsavedChanges());
}

bool MainPatchWindow::OpenPatchFile(QString path)
{
    if (!pelkcore->devices.isEmpty()) {
        const auto answer = UserPrompter::current().question(
            nullptr, QString(),
            QStringLiteral("An existing patch structure is currently in use. Are you sure you want to initialize a new "
                           "patch structure? (The unsaved previous structure will be discarded!)"),
            QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
        if (answer != QMessageBox::Yes)
            return false;
    }
    if (path.isEmpty()) {
        path = UserPrompter::current().openFileName(nullptr, QStringLiteral("Open Talumox Patch File"), QString(),
                                                    PatchFilter);
        if (path.isEmpty()) {
            pelkcore->ADD_MESSAGE(NoFileName);
            return false;
        }
    }
    patchfile::Content content;
    const patchfile::Outcome outcome = patchfile::load(path, content);
    if (!outcome.ok) {
        if (!outcome.message.isEmpty())
            pelkcore->ADD_MESSAGE(outcome.message);
        return false;
    }
    return takePatch(path, std::move(content));
}

bool MainPatchWindow::takePatch(const QString& path, const patchfile::Content& content)
{
    // The canvas draws into its layers: they must not share the caller's pixels.
    patchfile::Content own = content;
    for (cv::Mat* layer : {&own.base, &own.line, &own.background})
        *layer = layer->clone();
    return takePatch(path, std::move(own));
}

bool MainPatchWindow::takePatch(const QString& path, patchfile::Content&& content)
{
    // The canvas takes every picture the reader passed, or the open is refused whole.
    QVector<QSize> sizes;
    for (const patchfile::Background& b : content.backgrounds)
        sizes << b.image.size();
    const QString refusal = bgpictures::refusalForPictures(sizes);
    if (!refusal.isEmpty()) {
        pelkcore->ADD_MESSAGE(refusal);
        return false;
    }
    takeOpenedPatch(QFileInfo(path).absoluteFilePath(), std::move(content));
    return true;
}

void MainPatchWindow::takeOpenedPatch(const QString& path, patchfile::Content&& content)
{
    LabelPatchDisplay_optimized& canvas = *lbl_PatchDisplay_optimized;
    canvas.ClearSelection();
    canvas.selectedPixelGroup.clear();
    canvas.tablePos = QPoint(0, 0);
    const cv::Size size = content.base.size();
    canvas.img_Base = std::move(content.base);
    canvas.img_Line = std::move(content.line);
    canvas.img_BgImages = std::move(content.background);
    canvas.deferNumberLayer();
    canvas.img_Selection = cv::Mat::zeros(size, CV_8UC3);

    // Background pictures: the old panels go; the stored ones come back as saved,
    // baked with their panels hidden or floating.
    for (const Background_Image& image : std::as_const(canvas.images)) {
        if (image.img_Label) {
            image.img_Label->hide();
            image.img_Label->deleteLater();
        }
    }
    canvas.images.clear();
    canvas.selectedImage = nullptr;
    canvas.selectedBgIndex = -1;
    onBgImageDeleted();
    for (const patchfile::Background& b : content.backgrounds) {
        QImage picture = b.image;
        const int index = canvas.images.size(); // the added picture's place
        canvas.addBackGroundImageOnTable(picture);
        if (canvas.images.size() == index)
            continue;
        Background_Image& record = canvas.images.last();
        GraphViewPatch* panel = record.img_Label;
        // A floating panel that would lie wholly off the canvas, or has no size, stays
        // where a new picture goes, so that the user can reach it.
        const bool placeAsSaved = b.locked || (!b.panel.isEmpty() && b.panel.intersects(canvas.rect()));
        if (placeAsSaved) {
            record.posInTableX = b.posInTableX;
            record.posInTableY = b.posInTableY;
            panel->setGeometry(b.panel);
        }
        panel->setVisible(!b.locked);
        record.embeddedRoi = b.embeddedRoi;
        record.defWidth = b.defWidth;
        record.defHeight = b.defHeight;
        record.brightness = b.brightness;
        record.locked = b.locked;
        // The panels share one pixel budget: each gets its part of it, shown with the
        // picture's brightness as the slider shows it.
        canvas.updateSelectedBgImage(bgpictures::panelImage(record.qimage, panel->size(),
                                                            bgpictures::panelShare(content.backgrounds.size())),
                                     index);
    }

    pelkcore->devices = content.devices;
    pelkcore->patchInfo.def_pikselsPos.clear();
    pelkcore->patchInfo.def_Origin.reset();
    const pelk::DeviceType family = pelkcore->devices.first().deviceType;
    pelkcore->currDeviceType = family;
    devicefamilies::writeDeviceTag(*pelkcore, family);
    pelkcore->MaxChannelSize = pelk::familyInfo(family).maxChannelSize;
    pelkcore->curr_DeviceIndex = 0;
    pelkcore->curr_UniverseIndex = 0;
    auto& firstUniverse = pelkcore->devices[0].universe[0];
    if (firstUniverse.fixtures.isEmpty())
        firstUniverse.fixtures.append(PelkCore::Fixture{});
    pelkcore->curr_FixtureIndex = 0;
    // Snapshots of another patch must not come back with an undo.
    canvas.clearUndoSnapshots();
    pelkcore->publishPatch();

    newpatch::showIpSettings(*this, family);
    // The rebuild shows the cursor's universe in the tree and the panel.
    rebuildTree();
    canvas.updateTable();
    filePath = path;
    markPatchUnchanged();
    emit patchOpened();
}

QByteArray MainPatchWindow::aE(const QByteArray& d, const QByteArray& key)
{
    return layercipher::encrypt(d, key);
}

QByteArray MainPatchWindow::aD(const QByteArray& eD, const QByteArray& key)
{
    QByteArray plain;
    QString why;
    if (!layercipher::decrypt(eD, key, plain, &why))
        qDebug() << "Decryption refused:" << why;
    return plain;
}

void MainPatchWindow::on_actionSave_Patch_File_triggered()
{
    SavePatchFile();
}

void MainPatchWindow::on_btn_SaveProject_clicked()
{
    SavePatchFile();
}

void MainPatchWindow::on_btn_SaveAsProject_clicked()
{
    // A cancelled dialog keeps the patch's file.
    const QString path = askForPatchPath();
    if (!path.isEmpty())
        saveTo(path);
}

void MainPatchWindow::on_actionOpen_Patch_File_triggered()
{
    OpenPatchFile(QString());
}

void MainPatchWindow::on_btn_OpenProject_clicked()
{
    OpenPatchFile(QString());
}

void MainPatchWindow::on_btn_Export_clicked()
{
    const bool hasLed = pelk::forEachFixture(pelkcore->devices, [](const pelk::LedRef&, const PelkCore::Fixture& f) {
        return !f.LedPosInU.isEmpty();
    });
    if (!hasLed) {
        if (GraphViewPatch* patch = GraphViewPatch::of(pelkcore->patchInfo.patch))
            patch->hide();
        return;
    }
    if (filePath != QLatin1String("-1") || finishAsksForFile) {
        autoSave = filePath != QLatin1String("-1");
        const bool saved = SavePatchFile();
        autoSave = false;
        // The message has been shown (or the dialog cancelled); the editor stays open.
        if (!saved)
            return;
    }
    emit exportPatch();
    hide();
}
