#pragma once
// The universe settings panel of the patch editor: name, Art-Net numbers, start
// address, frame rate and target node address of the universe under the model's
// insertion cursor, and the copy of that address to a range of universes.
//
// The checks and the writes live in UniverseSettings; this panel shows the
// values and words the refusals. Showing a universe (SetParams) changes none of
// its stored values.

#include "engine/model/universesettings.h"

#include <QMainWindow>
#include <QString>
#include <QStringList>

class PelkCore;
class QComboBox;
class QGroupBox;
class QLabel;

namespace Ui {
class SubItemClass;
}

class SubItemClass : public QMainWindow {
    Q_OBJECT

public:
    SubItemClass(PelkCore* pelkcore, QWidget* parent = nullptr);
    ~SubItemClass() override;

    // Fills the panel from the universe under the cursor; the argument is not used.
    void SetParams(int);
    // The same, storing nothing, not even the entry index shown: for a patch just
    // opened or restored, which must stay as it was read.
    void showStoredUniverse();
    QGroupBox* getGroupBoxOfIP();
    // The panel was last filled from the universe at this place.
    bool shows(int device, int universe) const { return m_shownDevice == device && m_shownUniverse == universe; }
    // Copies the cursor universe's address to universes first..last of the first
    // device; "Range Error: Universe" and no change when the range is not inside it.
    void ApplyIpInRange(int first, int last);
    // Offers a discovered node's address as a target entry, once, while the list
    // has room; anything but a dotted IPv4 address is ignored. True when added.
    bool addNodeAddress(const QString& address);

    QLabel* lbl_Universe = nullptr;
    QComboBox* cbox_ips = nullptr;

public slots:
    // Writes an address of four parts into the target universes with the current entry index.
    void setIP(QList<QString> parts);

signals:
    void UniverseNameChanged();

private slots:
    void on_txt_UniverseName_textEdited(const QString& text);
    void on_cbox_ips_currentTextChanged(const QString& text);
    void on_cbox_ips_currentIndexChanged(int index);
    void on_txt_IP_textEdited(const QString& text);
    void on_txt_IP_returnPressed();
    void on_txt_IP_editingFinished();
    void on_comboBox_currentIndexChanged(int index);
    void on_btn_Apply_clicked();
    void on_sBox_Universe_valueChanged(int value);
    void on_sld_SubNet_valueChanged(int value);
    void on_sld_Net_valueChanged(int value);
    void on_sbox_startAddress_valueChanged(int value);
    void on_sBox_FPS_valueChanged(int value);

private:
    // The manual box enabled and white, or disabled and grey, with its text.
    void showManualBox(bool enabled, const QString& text);
    // Puts the cursor universe's stored address back into the manual box.
    void showStoredAddress();
    // Puts the stored values of the cursor universe back into the boxes.
    void showStoredNumbers();
    QStringList entryTexts() const;
    void fill(bool storeEntry);

    Ui::SubItemClass* ui;
    PelkCore* pelkcore;
    UniverseSettings m_settings;
    int m_shownDevice = -1;
    int m_shownUniverse = -1;
};
