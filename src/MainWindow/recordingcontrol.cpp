/*
 * Runs live recording and the timed export of the show from the GUI thread, both writing through
 * the one recording file that LedOutput holds. The start button toggles a live recording, asking
 * for a location first when none is set; a location chosen in the dialog is remembered in
 * m_replacePath so that its first start truncates the file. An export opens its file, then waits
 * for the duration dialog's Start, which resets the frame counter and hands the length to the
 * playback thread. The thread's queued signals (data size, end, failure) update the dialog or end
 * the export. m_recording and m_exportFileOpen keep one use of the file from taking it over from
 * the other.
 */
#include "MainWindow/recordingcontrol.h"

#include "AnimationDataSave/animationdatasavewindow.h"
#include "engine/output/ledoutput.h"
#include "engine/playback/videoplayerthread.h"
#include "engine/model/pelkcore.h"
#include "Prompts/userprompter.h"

#include <QDebug>
#include <QFileInfo>
#include <QIcon>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>

namespace {
const QString kStartText = QStringLiteral("Start Recording");
const QString kStopText = QStringLiteral("Stop Recording");
// Also compared with the location field's text, so a field that still shows it is given its plain
// style when it is first filled.
const QString kLocationText = QStringLiteral("Record Location");

// The save dialog asked before returning an existing file; a suffix added to the name
// typed can name another existing file, which is asked about here in the dialog's words.
// Empty when cancelled or when the user does not want that file replaced.
QString chooseFile(const QString& caption, const QString& filter)
{
    UserPrompter& prompter = UserPrompter::current();
    const QString typed = prompter.saveFileName(nullptr, caption, QString(), filter);
    const QString name = RecordingControl::withFilterSuffix(typed, filter);
    // The typed name is returned as it is when no suffix was added (the dialog already asked about
    // it) or when the suffixed name is not an existing file. For example, "show" with "*.lkmx"
    // becomes "show.lkmx", and the question comes only if that file exists. A cancelled dialog
    // gives an empty name, which equals the typed one and is returned empty.
    if (name == typed || !QFileInfo::exists(name))
        return name;
    const QString text = QStringLiteral("%1 already exists.\nDo you want to replace it?").arg(QFileInfo(name).fileName());
    // No is the default button, so dismissing the question keeps the existing file and returns
    // empty.
    return prompter.question(nullptr, caption, text, QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
                   == QMessageBox::Yes
               ? name
               : QString();
}
} // namespace

QString RecordingControl::withFilterSuffix(const QString& name, const QString& filter)
{
    const QFileInfo info(name);
    // An existing file the user picked (the dialog asked about replacing it) stays.
    if (name.isEmpty() || !info.suffix().isEmpty() || info.exists())
        return name;
    // Captures the first "*.word" of the filter: recordingFilter(TIVAN) gives "kmx". An empty
    // filter, or one without that pattern, leaves the name unchanged.
    static const QRegularExpression pattern(QStringLiteral("\\*\\.(\\w+)"));
    const QRegularExpressionMatch match = pattern.match(filter);
    return match.hasMatch() ? name + QLatin1Char('.') + match.captured(1) : name;
}

RecordingControl::RecordingControl(PelkCore* pelkcore, VideoPlayerThread* player, LedOutput* output,
                                   AnimationDataSaveWindow* dialog, Widgets widgets, QObject* parent)
    : QObject(parent), m_pelkcore(pelkcore), m_player(player), m_output(output), m_dialog(dialog), m_widgets(widgets)
{
    if (m_dialog) {
        connect(m_dialog, &AnimationDataSaveWindow::Start, this, &RecordingControl::onStart);
        connect(m_dialog, &AnimationDataSaveWindow::Cancel, this, &RecordingControl::onCancel);
    }
    // Emitted on the playback thread: they arrive queued.
    connect(m_player, &VideoPlayerThread::SetExtractDataSize, this, &RecordingControl::onSetExtractDataSize);
    connect(m_player, &VideoPlayerThread::ExtractEnd, this, &RecordingControl::onProcessFinished);
    connect(m_player, &VideoPlayerThread::recordingFailed, this, &RecordingControl::onRecordingFailed);
}

bool RecordingControl::canRecord(pelk::DeviceType kind)
{
    // Every kind but ArtNet and KUPA may record.
    return kind != pelk::ArtNet && kind != pelk::KUPA;
}

QString RecordingControl::recordingFilter(pelk::DeviceType kind)
{
    switch (kind) {
    case pelk::TIVAN: return QStringLiteral("kmx Dosyası (*.kmx)");
    case pelk::ORNIK:
    case pelk::ORNA:
    case pelk::Mardo: return QStringLiteral("lkmx Dosyası (*.lkmx)");
    // Kinds with no filter get an empty one: the dialog shows every file and no suffix is added.
    default: return QString();
    }
}

QString RecordingControl::exportFilter(pelk::DeviceType kind)
{
    switch (kind) {
    case pelk::TIVAN: return QStringLiteral("Talumox TIVAN Dosyası (*.kmx)");
    case pelk::ORNIK:
    case pelk::ORNA:
    case pelk::Mardo: return QStringLiteral("Talumox ORN/Mardo Dosyası (*.kmx)");
    default: return QString();
    }
}

QString RecordingControl::refusalText()
{
    return QStringLiteral("You cannot save animation data unless you select the (TIVAN, ORNA, ORNIK, MARDO) product.");
}

pelk::DeviceType RecordingControl::firstDeviceKind() const
{
    return m_pelkcore->devices.isEmpty() ? pelk::ArtNet : m_pelkcore->devices.first().deviceType;
}

void RecordingControl::on_btn_StartRecord_clicked()
{
    // A recording that is open can always be stopped, whatever patch came since.
    if (m_recording) {
        stopRecording();
        return;
    }
    if (!canRecord(m_pelkcore->currDeviceType)) {
        UserPrompter::current().showMessage(refusalText());
        return;
    }
    // "NaN" marks that no location is set yet; the dialog is opened once, and the second check
    // returns when it was cancelled.
    if (m_pelkcore->recordingPath == QLatin1String("NaN"))
        on_btn_recordLocation_clicked();
    if (m_pelkcore->recordingPath == QLatin1String("NaN"))
        return;
    if (m_exportFileOpen)
        return; // the file belongs to an export until it ends

    // The location field's text is used when the field exists; recordingPath is used only without
    // it.
    const QString path = m_widgets.recordLocation ? m_widgets.recordLocation->text() : m_pelkcore->recordingPath;
    FileRecordSink& file = m_output->recordingFile();
    // The user agreed to replace the file they chose: its first recording starts it
    // anew; later starts in this run add to it.
    const bool replace = !m_replacePath.isEmpty() && path == m_replacePath;
    // The second argument is !replace: false right after a new location was chosen, so that first
    // open truncates the file.
    if (!file.open(path, !replace)) {
        qCritical().noquote() << "Dosya açılamadı: " + path;
        UserPrompter::current().showMessage(tr("Cannot open file.") + QStringLiteral("\n") + path + QStringLiteral("\n")
                                            + file.errorString());
        return;
    }
    // Clearing the path makes every later start in this run pass true to open, the appending case.
    m_replacePath.clear();
    // The file is ready before the flag lets frames write to it.
    m_output->resetFrameCounter();
    m_recording = true;
    m_player->isRecord = true;
    if (m_widgets.startRecord) {
        m_widgets.startRecord->setText(kStopText);
        m_widgets.startRecord->setStyleSheet(
            QStringLiteral("color: rgb(255, 255, 255); background-color: rgb(100, 120, 140);"));
        m_widgets.startRecord->setIcon(QIcon(QStringLiteral(":/icons/record_stop.png")));
    }
}

void RecordingControl::stopRecording()
{
    m_player->isRecord = false;
    // A frame that took the flag before it was cleared ends before the file closes.
    { ShowListGate::PauseScope pause(m_pelkcore->showGate); }
    m_output->recordingFile().close();
    m_recording = false;
    showIdleButton();
}

void RecordingControl::showIdleButton()
{
    if (!m_widgets.startRecord)
        return;
    m_widgets.startRecord->setText(kStartText);
    m_widgets.startRecord->setStyleSheet(QStringLiteral("color: rgb(255, 255, 255); background-color: rgb(50, 60, 70);"));
    m_widgets.startRecord->setIcon(QIcon(QStringLiteral(":/icons/record_Start.png")));
}

void RecordingControl::on_btn_recordLocation_clicked()
{
    if (m_pelkcore->devices.isEmpty()) {
        UserPrompter::current().showMessage(QStringLiteral("Project was not found!"));
        return;
    }
    if (!canRecord(m_pelkcore->currDeviceType)) {
        UserPrompter::current().showMessage(refusalText());
        return;
    }
    // The filter follows the first device's kind, while the refusal above checks currDeviceType.
    const QString name = chooseFile(QStringLiteral("Select Recording Location"), recordingFilter(firstDeviceKind()));
    if (name.isEmpty())
        return;
    m_pelkcore->recordingPath = name;
    // Remembered so the next start at this path truncates the file instead of appending.
    m_replacePath = name;
    if (m_widgets.recordLocation) {
        if (m_widgets.recordLocation->text() == kLocationText)
            m_widgets.recordLocation->setStyleSheet(QStringLiteral("color:rgb(0,0,0); background-color:rgb(255,255,255);"));
        m_widgets.recordLocation->setText(name);
    }
}

void RecordingControl::on_actionSave_Animation_triggered()
{
    UserPrompter& prompter = UserPrompter::current();
    if (!canRecord(m_pelkcore->currDeviceType)) {
        prompter.showMessage(refusalText());
        return;
    }
    if (m_pelkcore->patchInfo.def_pikselsPos.isEmpty() || m_pelkcore->devices.isEmpty()) {
        prompter.showMessage(QStringLiteral("Firstly Add min 1 Patch"));
        return;
    }
    const pelk::DeviceType kind = firstDeviceKind();
    if (kind == pelk::ArtNet) {
        prompter.showMessage(QStringLiteral("To extract the animation file, you need to set the device type as one of "
                                            "the options: ORNIK, ORNA, KUPA, TIVAN, MARDO."));
        return;
    }
    // The single recording file is freed first: a live recording is stopped, an earlier export is
    // ended, and otherwise the file is closed before it is reopened here.
    if (m_recording)
        stopRecording();
    if (m_exportFileOpen)
        endExport();
    else
        m_output->recordingFile().close();

    const QString filter = exportFilter(kind);
    // An empty filter skips the dialog, so that kind gets the no-file-name message.
    const QString name = filter.isEmpty() ? QString() : chooseFile(QStringLiteral("Dosya Kaydet"), filter);
    if (name.isEmpty()) {
        prompter.showMessage(QStringLiteral("Dosya adı belirtilmedi."));
        return;
    }
    FileRecordSink& file = m_output->recordingFile();
    // An export always passes false, so it writes its file anew.
    if (!file.open(name, false)) {
        qCritical().noquote() << "Dosya açılamadı: " + name;
        prompter.showMessage(tr("Cannot open file.") + QStringLiteral("\n") + name + QStringLiteral("\n")
                             + file.errorString());
        return;
    }
    // Set before the dialog appears, because onStart ignores a Start that arrives without an open
    // export file.
    m_exportFileOpen = true;
    if (m_dialog) {
        m_dialog->SetDefault();
        m_dialog->show();
        m_dialog->raise();
    }
}

void RecordingControl::onStart(int seconds)
{
    // A Start after the file was closed, or with a length of zero or below, does nothing and
    // leaves the file as it is.
    if (!m_exportFileOpen || seconds <= 0)
        return;
    {
        // The time stamps count from the export's first frame, not from the file
        // choice: no frame runs between the reset and the start.
        ShowListGate::PauseScope pause(m_pelkcore->showGate);
        m_output->resetFrameCounter();
        // The export runs whatever the play flag says; a paused stage stays paused.
        m_player->startExport(seconds);
    }
    // Hidden for the whole export; endExport shows it again.
    if (m_widgets.mainWindow)
        m_widgets.mainWindow->hide();
}

void RecordingControl::onCancel(bool)
{
    // The argument is not used; any Cancel ends an open export.
    if (m_exportFileOpen)
        endExport();
}

void RecordingControl::onSetExtractDataSize(QString text)
{
    // Queued signals can arrive after the export has ended; the flag makes such late ones do
    // nothing.
    if (m_dialog && m_exportFileOpen)
        m_dialog->ShowDataSize(text);
}

void RecordingControl::onProcessFinished()
{
    if (m_exportFileOpen)
        endExport();
}

void RecordingControl::endExport()
{
    if (m_widgets.mainWindow)
        m_widgets.mainWindow->show();
    if (m_dialog) {
        m_dialog->SetDefault();
        m_dialog->hide();
    }
    // Playback stops exporting before the file closes, so no frame of this export writes after the
    // close.
    m_player->cancelExport();
    m_output->recordingFile().close();
    m_exportFileOpen = false;
}

void RecordingControl::onRecordingFailed(QString message)
{
    // The playback thread has cleared the flags and closed the file.
    const bool wasExport = m_exportFileOpen;
    if (m_recording) {
        m_recording = false;
        showIdleButton();
    }
    // endExport still shows the main window again, hides the dialog and clears the export flag.
    if (wasExport)
        endExport();
    UserPrompter::current().showMessage(tr("Recording stopped: %1").arg(message));
}
