#pragma once
// The base of every animation settings window: the window's form plus a table
// of SettingsField. The base finds each field's control by object name, gives
// spin boxes and sliders the field's range, stores every change through the
// field's validated setter under the settings lock, and reloads the controls
// from the record.

#include "settingsfield.h"

#include <QMainWindow>
#include <QVector>

class PelkCore;
class QWidget;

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

protected:
    // Called once by the concrete window after its form is built. Building
    // writes nothing into the settings.
    void bindFields(const QVector<SettingsField>& fields);

    PelkCore* pelkcore;

private:
    void storeValue(int index, int value);
    void storeNumberText(int index, const QString& text);
    void storeText(int index, const QString& text);
    void reload(int index);

    QVector<SettingsField> m_fields;
    QVector<QWidget*> m_controls;
};
