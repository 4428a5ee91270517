#pragma once
// The output controls of the main window's top bar and "Output" menu: the Art-Net
// switch (two menu entries and a check box), the channel-count mode, the frame rate
// and the network adapter choice. The switches only set atomics of the model that the
// output pass reads once per frame; the frame rate is written into every universe and
// published with the patch. GUI thread only.

#include <QObject>
#include <QString>

#include <functional>

class ArtNetDiscovery;
class NetworkAdapterExplorer;
class PelkCore;
class QAction;
class QCheckBox;

class OutputControls : public QObject {
    Q_OBJECT
public:
    struct Widgets {
        QAction* enableArtNet = nullptr;  // "Enable Art-Net"
        QAction* disableArtNet = nullptr; // "Disable Art-Net"
        QCheckBox* artNetBox = nullptr;   // "Art-Net"
    };

    OutputControls(PelkCore* pelkcore, ArtNetDiscovery* discovery, NetworkAdapterExplorer* adapters, Widgets widgets,
                   QObject* parent = nullptr);

    // Removes the discovered node addresses from the universe panel (set by the owner).
    std::function<void()> clearDiscoveredAddresses;

    // The state in force is marked with a check mark.
    static QString enableCaption(bool on) { return on ? QStringLiteral("✔ Enable Art-Net") : QStringLiteral("Enable Art-Net"); }
    static QString disableCaption(bool on) { return on ? QStringLiteral("Disable Art-Net") : QStringLiteral("✔ Disable Art-Net"); }

    // The message when the chosen adapter has no global IPv4 address, else empty.
    QString adapterWarning() const { return m_adapterWarning; }

public slots:
    // Output on: captions, box, flag, and the next ArtPoll one second from now.
    void enableArtNet();
    // Output off: captions, flag, box; polls go on.
    void disableArtNet();
    // A click on the box (a check from code is no click).
    void artNetBoxClicked(bool checked);
    // 0 "Dynamic Ch.", 1 "512 Full Ch.", 2 "Full Ch."; other indexes change nothing.
    void channelModeChanged(int index);
    // Into every universe and the model's frame rate.
    void frameRateChanged(int value);
    // The adapter box's entry `index` became current (-1 while it is cleared).
    void adapterChanged(int index);

signals:
    // The chosen adapter cannot reach nodes (no global IPv4 address) or the socket
    // could not be bound; the text says which. Empty: the adapter is usable again.
    void adapterProblem(const QString& text);

private:
    PelkCore* m_pelkcore;
    ArtNetDiscovery* m_discovery;
    NetworkAdapterExplorer* m_adapters;
    Widgets m_widgets;
    QString m_adapterWarning;
};
