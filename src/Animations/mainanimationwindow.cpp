/*
 * Implements the animation editor window. The constructor builds the preview panel and the hidden
 * capture frame. ensureWorkers later builds, once, the patch panel, a settings window for each
 * kind the factory supplies, and the preview threads. Every list row change stops the previews,
 * takes out the shown settings window and then goes through selectKind. Loading a clip or a file
 * replaces the record through m_exclusion, reloads the settings windows in UpdateValues and then
 * selects the stored row. The top-bar controls write straight into the core's record through
 * editAnimationSettings.
 */
#include "Animations/mainanimationwindow.h"

#include "Animations/ColorSettings/rgbtabwindow.h"
#include "Animations/animationkindrows.h"
#include "Animations/animationpreviewthreads.h"
#include "Animations/animationsettingswindow.h"
#include "Animations/capturewindow.h"
#include "Animations/panelgeometry.h"
#include "Animations/scanlinewindow.h"
#include "Animations/settingswindowfactory.h"
#include "Patch/graphviewpatch.h"
#include "engine/drawing/animationsettingsjson.h"
#include "engine/model/pelkcore.h"
#include "ui_mainanimationwindow.h"
#include "Prompts/userprompter.h"

#include <QCloseEvent>
#include <QIntValidator>
#include <QResizeEvent>
#include <QScrollArea>
#include <QSignalBlocker>

#include <algorithm>
#include <cstdlib>

namespace {

using animationkindrows::ListMode;

// File filter shared by the open and save dialogs.
const QString kFileFilter = QStringLiteral("kmxa Dosyası (*.kmxa)");
// Posted when a dialog returns no file name.
const QString kNoFileName = QStringLiteral("Undefinded File Name.");

// Bounds of the animation size, the same as the size boxes'.
constexpr int kMinSize = 50;
constexpr int kMaxSize = 8192;

// The settings windows UpdateValues() refreshes, in its order (the audio
// spectrum's is left alone: reloading it would reopen its file).
const pelk::VideoAnimationType kRefreshOrder[] = {
    pelk::InteractiveSpectrum, pelk::SimpleColor, pelk::ColorBreath, pelk::CrossLine, pelk::ScanLine,
    pelk::ScrollingText,       pelk::Bubbles,     pelk::RainAnim,    pelk::BouncingBall, pelk::RadarCircle,
    pelk::Colorwave,           pelk::SinCosGraph, pelk::RandomHeights, pelk::Stepper,  pelk::Wave,
    pelk::SmoothLine,          pelk::Ray,         pelk::ShootingStar, pelk::Plasma,    pelk::Rainbow,
    pelk::NightSky,
};

// The direction slider snaps to a right angle within 3 degrees of it.
int snapDirection(int value)
{
    // The first candidate within 3 wins; the windows do not overlap. For example, 88 gives 90, 86
    // stays 86, and -178 gives -180.
    for (int k : {-180, -90, 0, 90, 180})
        if (std::abs(value - k) <= 3)
            return k;
    return value;
}

// A box's text as a decimal number; 0 when it is none.
int numberOf(const QString& text)
{
    bool ok = false;
    // Trimmed decimal parse. " 12 " gives 12, while "abc", "-" or "" give 0, so callers cannot
    // tell a typed 0 from no number.
    const int n = text.trimmed().toInt(&ok);
    return ok ? n : 0;
}

ListMode listMode(MainAnimationWindow::AnimationModel model)
{
    // Combo index 0 means the LED list; any other value means the kinetic list.
    return model == MainAnimationWindow::VideoAnimation ? animationkindrows::LedList : animationkindrows::KineticList;
}

} // namespace

MainAnimationWindow::MainAnimationWindow(PelkCore* pelkcore, AnimationAlgorithms::SamplingFunction sampler, QWidget* parent)
    : QMainWindow(parent)
    , ui(new Ui::MainAnimationWindow)
    , pelkcore(pelkcore)
    , GetSumRGBValueFunc(std::move(sampler))
    , m_exclusion(pelkcore)
{
    ui->setupUi(this);

    auto* preview = m_preview = new GraphViewPatch(QSize(3500, 3500), this);
    preview->setParent(ui->scrArea_AnimPrev);
    // Named once, before any thread can feed it (setImage reads the name).
    preview->setObjectName(QStringLiteral("animationPreview"));
    // Published through the core so samplers can reach it; the destructor clears it only if it
    // still points here.
    pelkcore->lbl_AnimationPreview = preview;
    // onUpdateMScene tells panels apart by object name, so the name set above routes this panel to
    // m_preview.
    connect(preview, &GraphViewPatch::updateMScene, this, &MainAnimationWindow::onUpdateMScene);
    preview->setGeometry(2, 2, 800, 600);
    ui->scrArea_AnimPrev->widget()->setFixedSize(800, 600);
    // A mouse release on the panel reports a size, and onLabelAnimationSizeChanged turns it into
    // the animation size.
    connect(preview, &GraphViewPatch::MouseReleased, this, &MainAnimationWindow::onLabelAnimationSizeChanged);
    PanelGeometry::watch(preview);
    preview->show();

    // A top-level window of its own; the editor deletes it.
    m_capture = new CaptureWindow(nullptr, pelkcore);
    m_capture->setWindowTitle(QStringLiteral("Talumox Capture"));
    m_capture->setWindowOpacity(0.6);
    m_capture->setStyleSheet(QStringLiteral("QWidget{background: #000000}"));
    m_capture->resize(200, 200);
    m_capture->hide();
    // The destructor clears this pointer only if no other capture frame replaced it.
    pelkcore->capture = m_capture;

    // Accepts only integers within ±999999; Return folds the value into -180..180 through
    // normalizeAngle.
    ui->txt_Angle->setValidator(new QIntValidator(-999999, 999999, ui->txt_Angle));

    videoAnimationItems = animationkindrows::captions(animationkindrows::LedList);
    // The kinetic list's first caption is dropped here and replaced by a "None" row whenever that
    // list is shown, so the list keeps its row count and positions.
    fountainAnimationItems = animationkindrows::captions(animationkindrows::KineticList).mid(1);
    ui->list_Animation->addItems(videoAnimationItems);

    rgbTabWindow = new RGBTabWindow(this);
    ui->scrAreaSettings->setWidget(rgbTabWindow);
    // The one colour picker is shared by the exclusion and, through ensureWorkers, by every
    // settings window.
    m_exclusion.setColourPicker(rgbTabWindow);

    // The area under the list holds a settings window or nothing.
    delete ui->scrollArea->takeWidget();
}

MainAnimationWindow::~MainAnimationWindow()
{
    // No thread may hand a frame to a panel that is going.
    m_previews.reset();
    m_exclusion.withdrawColourRoles();
    // Each core pointer is cleared only if it still names this editor's object, so an object
    // installed by another owner stays.
    if (pelkcore->lbl_AnimationPreview == m_preview)
        pelkcore->lbl_AnimationPreview = nullptr;
    if (pelkcore->capture == m_capture)
        pelkcore->capture = nullptr;
    delete m_capture;
    delete ui;
}

AnimationSettingsWindow* MainAnimationWindow::settingsWindow(pelk::VideoAnimationType kind) const
{
    // Kinds the factory gave no window are absent from the map, so find fails and the result is
    // null.
    const auto it = m_windows.find(int(kind));
    return it == m_windows.end() ? nullptr : it->second;
}

// Two one-time steps. The patch panel is made whenever it is missing; the windows and previews are
// built only while m_previews is null. Because m_previews is set last, a repeated call returns
// early.
void MainAnimationWindow::ensureWorkers()
{
    if (!lblPatch) {
        // Hidden until the first SetLabel sizes it and gives it the patch image.
        lblPatch = new GraphViewPatch(QSize(3500, 3500), ui->scrArea_AnimPrev);
        connect(lblPatch, &GraphViewPatch::updateMScene, this, &MainAnimationWindow::onUpdateMScene);
        PanelGeometry::watch(lblPatch);
        lblPatch->hide();
    }
    if (m_previews)
        return;
    // Every kind index is offered to the factory; a null result means that kind has no settings
    // window.
    for (int k = 0; k < pelk::kVideoAnimationTypeCount; ++k) {
        AnimationSettingsWindow* window = SettingsWindowFactory::create(pelk::VideoAnimationType(k), pelkcore, this);
        if (!window)
            continue;
        window->hide();
        window->setColourPicker(rgbTabWindow);
        m_windows[k] = window;
    }
    // Only the scan-line window can ask for the current row to be reselected, through
    // UpdateRGBTabColorParams.
    if (auto* scanLines = qobject_cast<ScanLineWindow*>(settingsWindow(pelk::ScanLine)))
        connect(scanLines, &ScanLineWindow::updateRGBWindowColors, this, &MainAnimationWindow::UpdateRGBTabColorParams);
    // Built last, after lblPatch exists above, because the previews draw on that panel.
    m_previews = std::make_unique<AnimationPreviewThreads>(pelkcore, lblPatch, GetSumRGBValueFunc);
}

void MainAnimationWindow::SetLabel()
{
    const QSize design = pelkcore->patchInfo.def_Size;
    // The first call builds the workers, sizes the patch panel and returns without selecting a
    // kind. Later calls only refresh the image and restart the current row.
    if (!m_patchPlaced) {
        ensureWorkers();
        // The patch's own size, never the zoomed stage panel's.
        const QSize size(std::clamp(design.width(), kMinSize, kMaxSize), std::clamp(design.height(), kMinSize, kMaxSize));
        lblPatch->resize(size);
        lblPatch->setImage(pelkcore->patchInfo.defn_Pixmap.toImage());
        // Only a patch wider than 800 (or taller than 600, below) enlarges the animation. A
        // 1024-wide patch sets width 1024, while a 640-wide one leaves the stored width alone.
        if (size.width() > 800) {
            pelkcore->editAnimationSettings([&](pelk::AnimationSettings& s) { s.width = size.width(); });
            ui->txt_Width->setText(QString::number(size.width()));
        }
        if (size.height() > 600) {
            pelkcore->editAnimationSettings([&](pelk::AnimationSettings& s) { s.height = size.height(); });
            ui->txt_Height->setText(QString::number(size.height()));
        }
        lblPatch->show();
        m_patchPlaced = true;
        return;
    }
    // The rescale needs both LED positions and a pixmap. The image is stretched to the panel's
    // size without keeping its aspect ratio.
    if (!pelkcore->patchInfo.def_pikselsPos.isEmpty() && !pelkcore->patchInfo.defn_Pixmap.isNull())
        lblPatch->setImage(pelkcore->patchInfo.defn_Pixmap.toImage().scaled(lblPatch->size(), Qt::IgnoreAspectRatio,
                                                                            Qt::FastTransformation));
    // Reselecting the current row stops the previews and starts the selected kind again.
    on_list_Animation_currentRowChanged(ui->list_Animation->currentRow());
}

void MainAnimationWindow::stopPreviews()
{
    if (m_previews)
        m_previews->stopAll();
    // The capture frame exists from construction on, so it is hidden even before any preview
    // exists.
    m_capture->hide();
}

void MainAnimationWindow::closeThreads()
{
    // Before the first SetLabel or selection, there is nothing to stop or reset.
    if (!m_previews)
        return;
    stopPreviews();
    // Index 0 selects the LED list; if the index changed, the auto-connected slot clears and
    // refills the list.
    ui->cbox_AnimationType->setCurrentIndex(0);
}

void MainAnimationWindow::takeSettingsWindow()
{
    // takeWidget detaches the window without deleting it. Reparenting to the editor keeps it alive
    // for reuse when its kind is selected again.
    QWidget* shown = ui->scrollArea->takeWidget();
    if (!shown)
        return;
    shown->hide();
    shown->setParent(this);
    shown->hide();
}

void MainAnimationWindow::on_cbox_AnimationType_currentIndexChanged(int index)
{
    // Index 0 is the LED list; any other index is the kinetic list.
    animModel = index != 0 ? FountainAnimation : VideoAnimation;
    // Clearing a list with a current row reports row -1 in the new mode.
    ui->list_Animation->clear();
    if (animModel == FountainAnimation) {
        // Placed first so the kinetic rows sit where kindOfRow looks for them.
        ui->list_Animation->addItem(QStringLiteral("None"));
        ui->list_Animation->addItems(fountainAnimationItems);
    } else {
        ui->list_Animation->addItems(videoAnimationItems);
    }
}

void MainAnimationWindow::on_list_Animation_currentRowChanged(int currentRow)
{
    // Stopping before the window swap and the new selection keeps an old kind from drawing while
    // the next one's window is shown.
    stopPreviews();
    takeSettingsWindow();
    if (animModel == VideoAnimation)
        ItemSelectionForVideo(currentRow);
    else
        ItemSeletionForFountain(currentRow);
}

void MainAnimationWindow::ItemSelectionForVideo(int currentRow)
{
    animationListIndex = currentRow;
    // kindOfRow gives a negative value for a row without a kind, such as -1 after a clear. Colour
    // roles are then withdrawn and no preview starts.
    const int kind = animationkindrows::kindOfRow(animationkindrows::LedList, currentRow);
    if (kind >= 0)
        selectKind(pelk::VideoAnimationType(kind), true);
    else
        m_exclusion.withdrawColourRoles();
}

void MainAnimationWindow::ItemSeletionForFountain(int currentRow)
{
    animationListIndex = currentRow;
    const int kind = animationkindrows::kindOfRow(animationkindrows::KineticList, currentRow);
    // Kinetic selections never hand colour roles, and a row without a kind changes nothing.
    if (kind >= 0)
        selectKind(pelk::VideoAnimationType(kind), false);
}

void MainAnimationWindow::selectKind(pelk::VideoAnimationType kind, bool handRoles)
{
    // A selection before the editor was ever opened with a patch still gets its
    // window and preview (the patch panel stays hidden until SetLabel).
    ensureWorkers();
    // The kind is recorded before the window or the preview changes.
    pelkcore->animationType = kind;
    // The interactive spectrum's window exists but is never offered.
    AnimationSettingsWindow* window = kind == pelk::InteractiveSpectrum ? nullptr : settingsWindow(kind);
    if (window) {
        // The area is refilled only when another window is shown there, so reselecting the same
        // kind keeps it in place.
        if (ui->scrollArea->widget() != window) {
            takeSettingsWindow();
            ui->scrollArea->setWidget(window);
        }
        window->show();
    }
    // The capture frame is shown only for CaptureScreen; the next stopPreviews hides it again.
    if (kind == pelk::CaptureScreen)
        m_capture->show();
    // A kind without roles withdraws the previous ones: they may point into
    // storage a later load replaces.
    if (handRoles)
        m_exclusion.handColourRoles(kind);
    // m_previews is non-null here, since ensureWorkers ran above. A preview of this kind that is
    // still running is left alone rather than restarted.
    AnimationPreviewThread* running = m_previews->thread(kind);
    if (!running || !running->isPreviewRunning())
        m_previews->select(kind);
}

void MainAnimationWindow::ChangeCurrentAnimation(int animModeIndex, int animTypeIndex)
{
    // The slot is called directly, so the combo box keeps its shown index while the list switches
    // mode.
    on_cbox_AnimationType_currentIndexChanged(animModeIndex);
    // After the clear, the current row is -1, so any valid row fires the row slot and selects its
    // kind.
    ui->list_Animation->setCurrentRow(animTypeIndex);
}

// Unlike a row change, this neither stops the previews nor takes out the window. A running preview
// of the same kind keeps going while colour roles are handed again.
void MainAnimationWindow::UpdateRGBTabColorParams()
{
    const int row = ui->list_Animation->currentRow();
    if (animModel == VideoAnimation)
        ItemSelectionForVideo(row);
    else
        ItemSeletionForFountain(row);
}

void MainAnimationWindow::openClip(int clipIndex, int mode, int row)
{
    // An index outside the library is ignored and leaves the editor as it was.
    if (clipIndex < 0 || clipIndex >= pelkcore->animations.size())
        return;
    isNewAnimation = false;
    animationVectorIndex = clipIndex;
    stopPreviews();
    const pelk::AnimationSettings stored = pelkcore->animations.at(clipIndex);
    // A renderer may be drawing the clip: its state is copied between two drawings.
    const pelk::AnimationDynamicParams state = pelkcore->clipStateCopy(clipIndex);
    // The clip's settings replace the whole record; pelk::None is passed as the kind to
    // editColourStorage.
    m_exclusion.editColourStorage(pelk::None, [&](pelk::AnimationSettings& s) { s = stored; });
    m_exclusion.editRunningState([&](const pelk::AnimationSettings&, pelk::AnimationDynamicParams& d) { d = state; });
    // Values are reloaded before the row changes, so the window shown for the clip's kind already
    // holds the clip's values.
    UpdateValues();
    ChangeCurrentAnimation(mode, row);
}

void MainAnimationWindow::UpdateValues()
{
    // The first call with a patch or LED positions also places the patch and builds the windows
    // and previews.
    if (!m_previews && (pelkcore->patchInfo.patch || !pelkcore->patchInfo.def_pikselsPos.isEmpty()))
        SetLabel();
    if (!m_windows.empty()) {
        // This copy is taken before any window reloads, since a reload may store a control's
        // approximation.
        const pelk::AnimationSettings given = pelkcore->animationSettingsCopy();
        for (pelk::VideoAnimationType kind : kRefreshOrder)
            if (AnimationSettingsWindow* window = settingsWindow(kind))
                window->updateValues();
        // A control that only approximates its field (a scaled slider) stores its
        // approximation when reloaded; the record keeps the values it was given,
        // which are within every window's ranges already.
        const int row = ui->list_Animation->currentRow();
        const int kind = animModel == VideoAnimation ? animationkindrows::kindOfRow(animationkindrows::LedList, row) : -1;
        // The record is restored under the kind of the current LED row. With the kinetic list or
        // no kind row, kind value 0 is passed.
        m_exclusion.editColourStorage(pelk::VideoAnimationType(std::max(kind, 0)),
                                      [&](pelk::AnimationSettings& s) { s = given; });
    }
    // The top bar is refreshed even when no settings window exists yet.
    showCommonSettings();
}

void MainAnimationWindow::showCommonSettings()
{
    const pelk::AnimationSettings& s = pelkcore->animationSettings;
    // The blockers keep the slots from writing the shown values back, for example storing the
    // slider's rounded delay.
    const QSignalBlocker b1(ui->checkBox), b2(ui->cbox_HideBackground), b3(ui->horizontalSlider), b4(ui->sld_Direction);
    ui->checkBox->setChecked(s.inverse);
    ui->cbox_HideBackground->setChecked(s.hideBackground);
    // The slider position whose delay comes nearest; ties keep the faster half.
    int best = 100;
    // This scans from 100 down, and the strict comparison keeps the earlier, faster position on
    // ties. For example, delay 20 gives 60 and delay 12 gives 49.
    for (int v = 100; v >= 0; --v)
        if (std::abs(delayForSpeed(v) - s.delay) < std::abs(delayForSpeed(best) - s.delay))
            best = v;
    ui->horizontalSlider->setValue(best);
    ui->txt_Width->setText(QString::number(s.width));
    ui->txt_Height->setText(QString::number(s.height));
    // The slider is clamped while the box shows the raw angle.
    ui->sld_Direction->setValue(std::clamp(s.dirAngle, -180, 180));
    ui->txt_Angle->setText(QString::number(s.dirAngle));
    ui->scrArea_AnimPrev->widget()->setFixedSize(s.width, s.height);
    m_preview->resize(s.width, s.height);
}

// ---------------------------------------------------------------- common settings

int MainAnimationWindow::normalizeAngle(int angle)
{
    return AnimationSettingsJson::normalizeAngle(angle);
}

int MainAnimationWindow::delayForSpeed(int value)
{
    // Kept as users know it: 49 gives 12 ms, 50 gives 25 ms.
    if (value <= 49)
        return int(12.5 * (100 - value) - 625);
    // 100 gives a delay of 0.
    return (100 - value) / 2;
}

void MainAnimationWindow::on_checkBox_clicked(bool checked)
{
    pelkcore->editAnimationSettings([&](pelk::AnimationSettings& s) { s.inverse = checked; });
}

void MainAnimationWindow::on_cbox_HideBackground_clicked(bool checked)
{
    pelkcore->editAnimationSettings([&](pelk::AnimationSettings& s) { s.hideBackground = checked; });
}

void MainAnimationWindow::on_horizontalSlider_valueChanged(int value)
{
    const int delay = delayForSpeed(value);
    pelkcore->editAnimationSettings([&](pelk::AnimationSettings& s) { s.delay = delay; });
}

void MainAnimationWindow::applySize(int width, int height)
{
    pelkcore->editAnimationSettings([&](pelk::AnimationSettings& s) {
        s.width = width;
        s.height = height;
    });
    m_preview->resize(width, height);
}

void MainAnimationWindow::on_txt_Width_textEdited(const QString& text)
{
    const int n = numberOf(text);
    int width = n;
    // Below 50, including partial input such as "8" while typing, the value 50 is used without
    // rewriting the box so typing can go on. Above 8192, the box is rewritten, so "9000" shows
    // 8192.
    if (n < kMinSize) {
        width = kMinSize;
    } else if (n > kMaxSize) {
        width = kMaxSize;
        ui->txt_Width->setText(QString::number(kMaxSize));
    }
    QWidget* content = ui->scrArea_AnimPrev->widget();
    // Only the width of the scroll content changes; the height comes from the record in the next
    // line.
    content->setFixedSize(width, content->height());
    applySize(width, pelkcore->animationSettings.height);
}

void MainAnimationWindow::on_txt_Height_textEdited(const QString& text)
{
    const int n = numberOf(text);
    int height = n;
    // Same handling as the width box: 50 is used silently, and the box is rewritten only above
    // 8192.
    if (n < kMinSize) {
        height = kMinSize;
    } else if (n > kMaxSize) {
        height = kMaxSize;
        ui->txt_Height->setText(QString::number(kMaxSize));
    }
    QWidget* content = ui->scrArea_AnimPrev->widget();
    content->setFixedSize(content->width(), height);
    applySize(pelkcore->animationSettings.width, height);
}

void MainAnimationWindow::on_sld_Direction_valueChanged(int value)
{
    // The snapped angle is stored and shown in the box, while the slider keeps its raw position.
    const int angle = snapDirection(value);
    pelkcore->editAnimationSettings([&](pelk::AnimationSettings& s) { s.dirAngle = angle; });
    ui->txt_Angle->setText(QString::number(angle));
}

void MainAnimationWindow::on_txt_Angle_returnPressed()
{
    // Going through the slider stores the angle and rewrites the box via
    // on_sld_Direction_valueChanged, which also snaps it.
    ui->sld_Direction->setValue(normalizeAngle(numberOf(ui->txt_Angle->text())));
}

void MainAnimationWindow::on_cbox_ManuelWhiteChannel_clicked(bool checked)
{
    pelkcore->manuelWhiteChannelState = checked;
}

void MainAnimationWindow::on_cbox_ManuelWhiteChannel_stateChanged(int)
{
}

void MainAnimationWindow::on_sld_WhiteChannel_valueChanged(int value)
{
    // A box being typed into that already says the value ("-", "") is left alone.
    if (numberOf(ui->txt_WhiteChannel->text()) != value || !ui->txt_WhiteChannel->hasFocus())
        ui->txt_WhiteChannel->setText(QString::number(value));
    pelkcore->manuelWhiteChannelValue = value;
}

void MainAnimationWindow::on_txt_WhiteChannel_textEdited(const QString& text)
{
    const int n = numberOf(text);
    // Values outside 0..255 are ignored. Empty or non-numeric text counts as 0 and moves the
    // slider to 0.
    if (n >= 0 && n <= 255)
        ui->sld_WhiteChannel->setValue(n);
}

void MainAnimationWindow::onLabelAnimationSizeChanged(QSize size)
{
    // The reported size is clamped to the same 50..8192 bounds as the size boxes before it is
    // stored and shown.
    const int width = std::clamp(size.width(), kMinSize, kMaxSize);
    const int height = std::clamp(size.height(), kMinSize, kMaxSize);
    pelkcore->editAnimationSettings([&](pelk::AnimationSettings& s) {
        s.width = width;
        s.height = height;
    });
    ui->scrArea_AnimPrev->widget()->setFixedSize(width, height);
    ui->txt_Width->setText(QString::number(width));
    ui->txt_Height->setText(QString::number(height));
}

// ---------------------------------------------------------------- files and hand-over

bool MainAnimationWindow::openAnimationFile(const QString& fileName)
{
    // read fills a copy of the current record, so a failed read leaves the live record untouched.
    pelk::AnimationSettings loaded = pelkcore->animationSettings;
    AnimationSettingsJson::FileInfo info;
    if (!AnimationSettingsJson::read(fileName, loaded, &info)) {
        pelkcore->ADD_MESSAGE(QStringLiteral("The animation file could not be read: %1").arg(fileName));
        return false;
    }
    // The stored kind decides the list; a file without it names a row of the list shown.
    ListMode mode = listMode(animModel);
    int row = info.storedRow;
    // A known stored kind picks both the list and the row. Otherwise the current list is kept with
    // the stored row.
    if (info.kind < 0 || !animationkindrows::rowOfKind(pelk::VideoAnimationType(info.kind), &mode, &row))
        mode = listMode(animModel);
    // A row outside the chosen list becomes -1, meaning no selection.
    if (row < 0 || row >= animationkindrows::rowCount(mode))
        row = -1;

    stopPreviews();
    m_exclusion.editColourStorage(pelk::None, [&](pelk::AnimationSettings& s) { s = loaded; });
    // Any running state belonging to the earlier animation is reset to defaults.
    m_exclusion.editRunningState(
        [](const pelk::AnimationSettings&, pelk::AnimationDynamicParams& d) { d = pelk::AnimationDynamicParams(); });
    UpdateValues();
    // With the combo blocked and the slot called directly, the list is refilled once, even when
    // the combo already showed this index but animModel differed.
    if (int(mode) != ui->cbox_AnimationType->currentIndex() || int(mode) != int(animModel)) {
        const QSignalBlocker block(ui->cbox_AnimationType);
        ui->cbox_AnimationType->setCurrentIndex(int(mode));
        on_cbox_AnimationType_currentIndexChanged(int(mode));
    }
    // setCurrentRow signals nothing when the row is unchanged, so the slot is called directly to
    // restart the kind with the loaded values.
    if (ui->list_Animation->currentRow() == row)
        on_list_Animation_currentRowChanged(row);
    else
        ui->list_Animation->setCurrentRow(row);
    return true;
}

bool MainAnimationWindow::saveAnimationFile(const QString& fileName)
{
    const int row = ui->list_Animation->currentRow();
    // This is negative when no row with a kind is current; it is saved along with the row.
    const int kind = animationkindrows::kindOfRow(listMode(animModel), row);
    return AnimationSettingsJson::save(pelkcore->animationSettings, fileName, row, kind);
}

void MainAnimationWindow::askAndOpenFile()
{
    const QString name = UserPrompter::current().openFileName(nullptr, QStringLiteral("Open Talumox Animation File"),
                                                              QString(), kFileFilter);
    // An empty name from the dialog posts kNoFileName; read failures post their own message inside
    // openAnimationFile.
    if (name.isEmpty()) {
        pelkcore->ADD_MESSAGE(kNoFileName);
        return;
    }
    openAnimationFile(name);
}

void MainAnimationWindow::askAndSaveFile()
{
    const QString name = UserPrompter::current().saveFileName(nullptr, QStringLiteral("Save Talumox Animation File"),
                                                              QString(), kFileFilter);
    if (name.isEmpty()) {
        pelkcore->ADD_MESSAGE(kNoFileName);
        return;
    }
    if (saveAnimationFile(name))
        pelkcore->ADD_MESSAGE(QStringLiteral("File Saved!"));
    else
        pelkcore->ADD_MESSAGE(QStringLiteral("The animation file could not be saved: %1").arg(name));
}

void MainAnimationWindow::on_btn_Open_clicked()
{
    askAndOpenFile();
}

void MainAnimationWindow::on_actionOpen_Animation_triggered()
{
    askAndOpenFile();
}

void MainAnimationWindow::on_btn_SaveAnimation_clicked()
{
    askAndSaveFile();
}

void MainAnimationWindow::on_actionSave_Animation_triggered()
{
    askAndSaveFile();
}

void MainAnimationWindow::on_btn_Save_clicked()
{
    // Joined, so the running state is copied between frames, not under one.
    stopPreviews();
    // Manual white-channel output is switched off before the clip is handed over; showEvent turns
    // it on again from the checkbox.
    pelkcore->manuelWhiteChannelState = false;
    m_clip.settings = pelkcore->animationSettingsCopy();
    m_clip.state = m_exclusion.editRunningState(
        [](const pelk::AnimationSettings&, pelk::AnimationDynamicParams& d) { return d; });
    m_clip.kind = pelkcore->animationType.load();
    m_clip.model = animModel;
    m_clip.listIndex = animationListIndex;
    m_clip.isNew = isNewAnimation;
    m_clip.vectorIndex = animationVectorIndex;
    // Listeners read clip() on this signal, so every field must be filled before it is emitted.
    emit createVideoIcon();
    hide();
}

// ---------------------------------------------------------------- window

void MainAnimationWindow::onUpdateMScene(QString obj_Name)
{
    // A name other than the preview panel's means lblPatch, which is null before ensureWorkers,
    // hence the check.
    GraphViewPatch* target = obj_Name == m_preview->objectName() ? m_preview : lblPatch;
    if (target)
        target->rebuildScene();
}

void MainAnimationWindow::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    const int W = width();
    const int H = height();
    QRect r = ui->list_Animation->geometry();
    // Sizes and positions follow the window by fixed offsets. For example, at height 900 the list
    // is 382 high, the settings area sits at y 411 and the save button at y 841.
    ui->list_Animation->resize(r.width(), H - 518);
    ui->scrollArea->move(ui->scrollArea->x(), H - 489);
    ui->btn_Save->move(ui->btn_Save->x(), H - 59);
    ui->lbl_PreviewTopBar->resize(W - 294, ui->lbl_PreviewTopBar->height());
    ui->gbox_menuBar->resize(W - 294, ui->gbox_menuBar->height());
    ui->gbox_subMenuBar->move(ui->gbox_menuBar->width() - 211, ui->gbox_menuBar->y());
    // The preview area takes the width left after the left column, W - 294, and the height H -
    // 338.
    ui->scrArea_AnimPrev->resize(W - 294, H - 338);
    ui->btn_RGB->move(ui->btn_RGB->x(), ui->scrArea_AnimPrev->y() + ui->scrArea_AnimPrev->height() + 7);
    // The colour picker area is placed right under the RGB button, which sits 7 pixels below the
    // preview area.
    ui->scrAreaSettings->move(ui->scrAreaSettings->x(), ui->btn_RGB->y() + ui->btn_RGB->height());
}

void MainAnimationWindow::showEvent(QShowEvent* event)
{
    // Each show restores the manual white-channel flag from the checkbox, since closing and "Add
    // and Close" both clear it.
    if (ui->cbox_ManuelWhiteChannel->isChecked())
        pelkcore->manuelWhiteChannelState = true;
    QMainWindow::showEvent(event);
}

void MainAnimationWindow::closeEvent(QCloseEvent* event)
{
    // Previews are stopped and the LED list selected before the window closes.
    closeThreads();
    pelkcore->manuelWhiteChannelState = false;
    QMainWindow::closeEvent(event);
}
