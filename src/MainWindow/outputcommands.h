#pragma once
// The main window's output commands: Art-Net on and off, frame rate, channel mode,
// network adapter, live recording, scene export and the Art-Net discovery on the
// socket. They forward to the objects that do the work, which setUp() builds once the
// model, the playback thread and the LED output exist.

#include "engine/output/dmxoutputplan.h"

#include <QString>
#include <QVector>

class AnimationDataSaveWindow;
class ArtNetDiscovery;
class MainWindow;
class NetworkAdapterExplorer;
class OutputControls;
class RecordingControl;

class OutputCommands {
public:
    explicit OutputCommands(MainWindow& window) : m_window(window) {}

    // The status bar's text while sending fails (failures: datagrams lost in the frame).
    static QString outputFailureText(int failures);
    // The status bar's text for the universes not sent while output is on, with why:
    // one sentence per reason (and node address), in the order the universes came.
    // Empty: none.
    static QString unsentText(const QVector<dmx::UnsentUniverse>& universes);

    // GUI thread, once: the discovery socket (bound, polling from 2000 ms on), the
    // adapter lister (started), the output controls, the recording control and the
    // export dialog; their children of the window.
    void setUp();

    void setArtNetOutput(bool on);
    void setFrameRate(int fps);
    void setChannelMode(int index);
    void chooseAdapter(int index);
    void refreshAdapters();
    void startStopRecording();
    void chooseRecordLocation();
    void exportScene();
    // The poll timer fired.
    void sendPoll();
    // Datagrams arrived on the Art-Net socket.
    void readReplies();

    ArtNetDiscovery* discovery() const { return m_discovery; }
    OutputControls* controls() const { return m_controls; }
    RecordingControl* recording() const { return m_recording; }

private:
    // Shows what is wrong with the output in the status bar, or clears it.
    void showTrouble();

    MainWindow& m_window;
    QString m_adapterTrouble;
    QString m_sendTrouble;
    QString m_unsentTrouble;
    ArtNetDiscovery* m_discovery = nullptr;
    NetworkAdapterExplorer* m_explorer = nullptr;
    OutputControls* m_controls = nullptr;
    RecordingControl* m_recording = nullptr;
};
