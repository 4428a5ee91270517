#pragma once
// Live recording into a controller file and the export of the show for a set duration.
// Owns the life of the recording file: which device kinds may record, where the file
// goes, when it is opened and closed; the playback thread writes the records.
//
// GUI thread only. The file is opened and closed under the output lock
// (FileRecordSink); a stop first clears the record flag and waits, through a show-list
// pause, for a frame that already took the flag, so no record of a stopped recording
// lands in a file opened afterwards. The first recording to a location chosen in the
// dialog replaces the file there (the dialog, or the question about the name with the
// filter's suffix added, asked); later ones in the run append.
// The playback thread ends an export by itself after exactly seconds x FPS frames;
// the file is closed only after that.

#include "engine/model/patchrecords.h"

#include <QObject>
#include <QString>

class AnimationDataSaveWindow;
class LedOutput;
class PelkCore;
class QLineEdit;
class QPushButton;
class QWidget;
class VideoPlayerThread;

class RecordingControl : public QObject {
    Q_OBJECT
public:
    struct Widgets {
        QPushButton* startRecord = nullptr;  // btn_StartRecord
        QLineEdit* recordLocation = nullptr; // txt_RecordLocation
        QWidget* mainWindow = nullptr;       // hidden while an export runs
    };

    RecordingControl(PelkCore* pelkcore, VideoPlayerThread* player, LedOutput* output, AnimationDataSaveWindow* dialog,
                     Widgets widgets, QObject* parent = nullptr);

    // Whether the kind may record, and the location dialog's filter for the first
    // device's kind (empty: no filter).
    static bool canRecord(pelk::DeviceType kind);
    static QString recordingFilter(pelk::DeviceType kind);
    // The export dialog's filter for the first device's kind; empty for KUPA (no dialog).
    static QString exportFilter(pelk::DeviceType kind);

    static QString refusalText();
    // A file name typed without a suffix gets the first one of the dialog's filter
    // ("*.lkmx" gives ".lkmx"); a name with a suffix, or of an existing file, is kept.
    // The dialogs ask before a name with the suffix added replaces an existing file.
    static QString withFilterSuffix(const QString& name, const QString& filter);

    bool isRecording() const { return m_recording; }
    bool isExporting() const { return m_exportFileOpen; }

public slots:
    // The start/stop toggle (button and "Live Record").
    void on_btn_StartRecord_clicked();
    // Asks for the recording location.
    void on_btn_recordLocation_clicked();
    // "Export Scene": checks, asks for the file, opens it and shows the duration dialog.
    void on_actionSave_Animation_triggered();
    void onStart(int seconds);
    void onCancel(bool cancelled);
    void onSetExtractDataSize(QString text);
    void onProcessFinished();
    // The playback thread could not write a record: the file is closed already.
    void onRecordingFailed(QString message);

private:
    void stopRecording();
    void showIdleButton();
    // Ends an export (or the file chosen for one): no frame writes any more, then closes.
    void endExport();
    // The first device's kind, or ArtNet without devices.
    pelk::DeviceType firstDeviceKind() const;

    PelkCore* m_pelkcore;
    VideoPlayerThread* m_player;
    LedOutput* m_output;
    AnimationDataSaveWindow* m_dialog;
    Widgets m_widgets;
    bool m_recording = false;
    bool m_exportFileOpen = false;
    // The location just chosen in the dialog (which asked before replacing an existing
    // file): the next start there truncates it. Empty once a recording opened it.
    QString m_replacePath;
};
