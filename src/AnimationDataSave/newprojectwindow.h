#pragma once
// The "New Patch" window: the user picks the device family of a new patch. "OK"
// writes the family's settings into the model, appends the patch's first device
// with the family's universes and emits openPatchScreen().

#include "engine/model/pelkcore.h"

#include <QMainWindow>
#include <QString>

namespace Ui {
class NewProjectWindow;
}

// The families in the order of the window's list, with the list's texts.
struct NewPatchFamily {
    pelk::DeviceType type;
    const char* entry;
};
// Entry index of the list; an index outside it gives the last entry's family.
NewPatchFamily newPatchFamily(int index);
int newPatchFamilyCount();

class NewProjectWindow : public QMainWindow {
    Q_OBJECT

public:
    NewProjectWindow(PelkCore* pelkcore, QWidget* parent = nullptr);
    ~NewProjectWindow() override;

    // The list entry chosen at the last "OK".
    int curr_Index = 0;

public slots:
    void Set_UNIVERSESIZE(PelkCore::Device* device, int count);
    void on_btn_OK_clicked();
    void Set_CHANNELSIZE();

signals:
    void openPatchScreen();

private:
    Ui::NewProjectWindow* ui;
    PelkCore* pelkcore;
};
