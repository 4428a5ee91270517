/*
 * Applies the top bar's output choices to the shared model: the Art-Net switch, the channel mode,
 * the frame rate and the adapter. The switch slots set the captions, the box and the model's
 * udpTransferOpen flag together, so the menu entries and the box always agree. The adapter slot
 * rebinds the discovery socket and reports through adapterProblem, where an empty text means no
 * problem.
 */
#include "MainWindow/outputcontrols.h"

#include "AnimationDataSave/networkadapterexplorer.h"
#include "engine/output/artnetdiscovery.h"
#include "engine/model/pelkcore.h"

#include <QAction>
#include <QCheckBox>
#include <QDebug>

OutputControls::OutputControls(PelkCore* pelkcore, ArtNetDiscovery* discovery, NetworkAdapterExplorer* adapters,
                               Widgets widgets, QObject* parent)
    : QObject(parent), m_pelkcore(pelkcore), m_discovery(discovery), m_adapters(adapters), m_widgets(widgets)
{
}

void OutputControls::enableArtNet()
{
    if (m_widgets.enableArtNet)
        m_widgets.enableArtNet->setText(enableCaption(true));
    if (m_widgets.disableArtNet)
        m_widgets.disableArtNet->setText(disableCaption(true));
    if (m_widgets.artNetBox)
        m_widgets.artNetBox->setChecked(true);
    m_pelkcore->udpTransferOpen = true;
    if (m_discovery)
        m_discovery->restartPolling();
}

void OutputControls::disableArtNet()
{
    if (m_widgets.disableArtNet)
        m_widgets.disableArtNet->setText(disableCaption(false));
    if (m_widgets.enableArtNet)
        m_widgets.enableArtNet->setText(enableCaption(false));
    m_pelkcore->udpTransferOpen = false;
    if (m_widgets.artNetBox)
        m_widgets.artNetBox->setChecked(false);
}

void OutputControls::artNetBoxClicked(bool checked)
{
    // The flag is set again by enableArtNet or disableArtNet, so it always ends equal to checked.
    m_pelkcore->udpTransferOpen = checked;
    if (checked)
        enableArtNet();
    else
        disableArtNet();
}

void OutputControls::channelModeChanged(int index)
{
    // Case 0 leaves is1024Channel as it was, since it only matters while fullChannelOpen is true.
    // Choosing 2 and then 0 keeps it true, which is why case 1 resets it.
    switch (index) {
    case 0: m_pelkcore->fullChannelOpen = false; break;
    case 1:
        m_pelkcore->fullChannelOpen = true;
        m_pelkcore->is1024Channel = false;
        break;
    case 2:
        m_pelkcore->fullChannelOpen = true;
        m_pelkcore->is1024Channel = true;
        break;
    default: break;
    }
}

void OutputControls::frameRateChanged(int value)
{
    // The patch is republished only if some universe took the new value. For example, choosing 30
    // while every universe already holds 30 only updates the model's FPS.
    bool changed = false;
    for (PelkCore::Device& device : m_pelkcore->devices) {
        for (PelkCore::Universe& universe : device.universe) {
            if (universe.subItemVariables.FPS != value) {
                universe.subItemVariables.FPS = value;
                changed = true;
            }
        }
    }
    m_pelkcore->FPS = value;
    if (changed)
        m_pelkcore->publishPatch();
}

void OutputControls::adapterChanged(int index)
{
    // An index of -1 or one out of range returns before anything is reset, so the discovered
    // addresses and the last warning stay.
    if (!m_adapters || index < 0 || index >= m_adapters->interfaces.size())
        return;
    const NetworkAdapter& adapter = m_adapters->interfaces[index];
    if (clearDiscoveredAddresses)
        clearDiscoveredAddresses();
    // The socket stays bound to every address whatever is chosen: an adapter without a
    // global address (the loopback listed first) must not leave discovery and output
    // dead. Playback sends through the model's own descriptor, which the rebind
    // replaces under its lock, so the output needs no pause.
    QString warning;
    // A failed bind outranks the adapter checks. An adapter with a global IPv4 address and a good
    // bind gives an empty warning, which is still emitted to clear a shown problem.
    if (m_discovery && !m_discovery->bindSocket())
        warning = tr("The Art-Net port could not be opened: %1").arg(m_discovery->lastBindError());
    else if (adapter.firstGlobalIPv4().isNull() && adapter.hasLoopback())
        warning = tr("The adapter \"%1\" has only a loopback address: only Art-Net nodes on this computer can be "
                     "reached through it.")
                      .arg(adapter.name);
    else if (adapter.firstGlobalIPv4().isNull())
        warning = tr("The adapter \"%1\" has no network address: Art-Net nodes cannot be reached through it.")
                      .arg(adapter.name);
    if (!warning.isEmpty())
        qWarning().noquote() << warning;
    m_adapterWarning = warning;
    emit adapterProblem(warning);
}
