#pragma once
// The base of every animation settings window: the window's form plus a table
// of SettingsField. The base finds each field's control by object name, gives
// spin boxes and sliders the field's range, stores every change through the
// field's validated setter under the settings lock, and reloads the controls
// from the record.

#include "previewexclusion.h"
#include "settingsfield.h"

#include <QMainWindow>
#include <QVector>

class PelkCore;
class QWidget;
class RGBTabWindow;

class AnimationSettingsWindow : public QMainWindow {
    Q_OBJECT
public:
    AnimationSettingsWindow(PelkCore* pelkcore, QWidget* parent);

    // Sets every control from the record, in table order, without blocking
    // signals: a value control whose value changes stores it back. A value
    // control that cannot show its field (the field lies outside the control's
    // range) stores the value it shows. Check boxes and line edits store nothing.
    void updateValues();
    // The same, under the name some windows' callers use.
    void UpdateValues() { updateValues(); }

    const QVector<SettingsField>& fields() const { return m_fields; }

    // The colour picker whose roles point into the settings (null: none); a
    // window that moves colour storage withdraws and hands the roles again.
    void setColourPicker(RGBTabWindow* picker) { exclusion.setColourPicker(picker); }

protected:
    // After updateValues() has set every control: what depends on several
    // fields (enabled states, value labels).
    virtual void valuesReloaded() {}
    // Sets one control from the record, as updateValues() does.
    void reloadControl(const QString& control);

    // Called once by the concrete window after its form is built. Building
    // writes nothing into the settings.
    void bindFields(const QVector<SettingsField>& fields);

    PelkCore* pelkcore;
    // Every edit of the settings and of the running state goes through here.
    PreviewExclusion exclusion;

private:
    void storeValue(int index, int value);
    void showStored(int index, int sent);
    void storeNumberText(int index, const QString& text);
    void storeText(int index, const QString& text);
    void reload(int index);

    QVector<SettingsField> m_fields;
    QVector<QWidget*> m_controls;
};
