#pragma once
// The main window's output commands: Art-Net on and off, frame rate, channel mode,
// network adapter, live recording, scene export and the Art-Net discovery on the
// socket. The frame rate reaches the model; the others tell the user they are not
// available yet, and replies on the socket are read and dropped.

class MainWindow;

class OutputCommands {
public:
    explicit OutputCommands(MainWindow& window) : m_window(window) {}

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

private:
    MainWindow& m_window;
};
