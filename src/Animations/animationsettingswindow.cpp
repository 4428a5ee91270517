/*
 * Binds a window's form controls to fields of the animation settings and keeps the two in step
 * both ways. bindFields finds each control by object name and connects its change signal, chosen
 * by widget type, to storeValue, storeText or storeNumberText. An edit is stored through
 * exclusion.editSettings. The control is then corrected to what the setter actually kept, and the
 * field's after hook runs. reload and updateValues go the other way, from the record to the
 * controls, and store back any value a control had to clamp. m_controls is indexed like m_fields.
 */
#include "animationsettingswindow.h"

#include "engine/model/pelkcore.h"

#include <QAbstractSlider>
#include <QCheckBox>
#include <QComboBox>
#include <QDebug>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QSpinBox>

// No controls are bound here: the concrete window calls bindFields after setupUi, because
// findChild needs the form's widgets to exist already.
AnimationSettingsWindow::AnimationSettingsWindow(PelkCore* pelkcore, QWidget* parent)
    : QMainWindow(parent)
    , pelkcore(pelkcore)
    , exclusion(pelkcore)
{
}

void AnimationSettingsWindow::bindFields(const QVector<SettingsField>& fields)
{
    // m_controls is rebuilt so that slot i always belongs to m_fields[i]. A control that is not
    // found still takes a null slot, which reload checks.
    m_fields = fields;
    m_controls.clear();
    for (int i = 0; i < m_fields.size(); ++i) {
        const SettingsField& f = m_fields[i];
        // findChild searches all descendants by object name and returns null when no widget has
        // that name.
        QWidget* w = findChild<QWidget*>(f.control);
        m_controls.append(w);
        if (!w) {
            qWarning() << "settings window" << objectName() << "has no control" << f.control;
            continue;
        }
        if (auto* spin = qobject_cast<QSpinBox*>(w)) {
            if (f.controlRange) {
                // The range is set with signals blocked, so the spin box clamping its current
                // value into the new range stores nothing; binding must not write into the
                // settings.
                const QSignalBlocker blocker(spin);
                spin->setRange(f.controlRange->lo, f.controlRange->hi);
            }
            // With keyboard tracking off, the spin box emits valueChanged only on Enter or when it
            // loses focus, not on each typed digit.
            if (f.storeWhenEditingEnds)
                spin->setKeyboardTracking(false);
            // Each lambda captures the field's index, not the field, so m_fields and m_controls
            // must not be reordered after binding.
            connect(spin, &QSpinBox::valueChanged, this, [this, i](int v) { storeValue(i, v); });
        } else if (auto* slider = qobject_cast<QAbstractSlider*>(w)) {
            if (f.controlRange) {
                const QSignalBlocker blocker(slider);
                slider->setRange(f.controlRange->lo, f.controlRange->hi);
            }
            connect(slider, &QAbstractSlider::valueChanged, this, [this, i](int v) { storeValue(i, v); });
        } else if (auto* check = qobject_cast<QCheckBox*>(w)) {
            // clicked fires on user clicks but not on setChecked, so reload can set a check box
            // without storing anything.
            connect(check, &QCheckBox::clicked, this, [this, i](bool on) { storeValue(i, on ? 1 : 0); });
        } else if (auto* combo = qobject_cast<QComboBox*>(w)) {
            // currentIndexChanged also fires on setCurrentIndex, so a reload that moves a combo
            // box stores its new index back through the setter.
            connect(combo, &QComboBox::currentIndexChanged, this, [this, i](int v) { storeValue(i, v); });
        } else if (auto* edit = qobject_cast<QLineEdit*>(w)) {
            // textEdited fires only on typing, never on setText, so reload and the write-back
            // below do not store again.
            if (f.storeText)
                connect(edit, &QLineEdit::textEdited, this, [this, i](const QString& t) { storeText(i, t); });
            else
                connect(edit, &QLineEdit::textEdited, this, [this, i](const QString& t) { storeNumberText(i, t); });
        } else {
            qWarning() << "settings window" << objectName() << "cannot edit with" << f.control;
        }
    }
}

// A field without a setter still runs its after hook. That hook receives the value the control
// sent, which may differ from the one the setter kept.
void AnimationSettingsWindow::storeValue(int index, int value)
{
    const SettingsField& f = m_fields[index];
    if (f.store) {
        exclusion.editSettings([&](pelk::AnimationSettings& s) { f.store(s, value); });
        showStored(index, value);
    }
    if (f.after)
        f.after(value);
}

// Only spin boxes and sliders are corrected. Example: a user enters 150, the setter keeps 100, and
// the spin box is set to 100 with signals blocked, so there is no second store.
void AnimationSettingsWindow::showStored(int index, int sent)
{
    // A value control shows what its setter stored (a refused or clamped value);
    // setting it to the stored value stores nothing new.
    const SettingsField& f = m_fields[index];
    if (!f.show || !f.showIsExact)
        return;
    const int stored = f.show(pelkcore->animationSettings);
    if (stored == sent)
        return;
    QWidget* w = m_controls.value(index);
    const QSignalBlocker blocker(w);
    if (auto* spin = qobject_cast<QSpinBox*>(w))
        spin->setValue(stored);
    else if (auto* slider = qobject_cast<QAbstractSlider*>(w))
        slider->setValue(stored);
}

// Every field bound to the named control is reloaded, in table order. An unknown name does
// nothing.
void AnimationSettingsWindow::reloadControl(const QString& control)
{
    for (int i = 0; i < m_fields.size(); ++i)
        if (m_fields[i].control == control)
            reload(i);
}

void AnimationSettingsWindow::storeNumberText(int index, const QString& text)
{
    const SettingsField& f = m_fields[index];
    // Empty text takes whenEmpty when the field has one. Otherwise it falls to 0, as does any text
    // that is not a base-10 integer, such as "12a" or "0x10".
    int value = 0;
    if (text.isEmpty() && f.whenEmpty) {
        value = *f.whenEmpty;
    } else {
        bool ok = false;
        value = text.toInt(&ok, 10);
        if (!ok)
            value = 0;
    }
    storeValue(index, value);
    // A lone sign is a number still being typed: it is stored but left in the box.
    const bool sign = text == QLatin1String("-") || text == QLatin1String("+");
    // The box is rewritten to the stored number when the setter changed the value or the text was
    // not in plain form. For example, "007" becomes "7", and "500" clamped to 255 becomes "255".
    if (f.writeBack && f.show && !sign) {
        const int stored = f.show(pelkcore->animationSettings);
        if (stored != value || text != QString::number(value))
            if (auto* edit = qobject_cast<QLineEdit*>(m_controls[index]))
                edit->setText(QString::number(stored));
    }
}

// Text fields run no after hook and get no write-back.
void AnimationSettingsWindow::storeText(int index, const QString& text)
{
    const SettingsField& f = m_fields[index];
    // A string's storage is replaced: never while a worker copies the record.
    exclusion.editSettings([&](pelk::AnimationSettings& s) { f.storeText(s, text); });
}

// Controls that were not found are skipped. For a found control, beforeReload runs before the
// record is read.
void AnimationSettingsWindow::reload(int index)
{
    const SettingsField& f = m_fields[index];
    QWidget* w = m_controls.value(index);
    if (!w)
        return;
    if (f.beforeReload)
        f.beforeReload();
    // The GUI thread is the settings' only writer: it reads them without the lock.
    const pelk::AnimationSettings& s = pelkcore->animationSettings;
    // A line edit shows showText when the field has it, otherwise the number from show.
    if (auto* edit = qobject_cast<QLineEdit*>(w)) {
        edit->setText(f.showText ? f.showText(s) : QString::number(f.show(s)));
        return;
    }
    if (!f.show)
        return;
    const int v = f.show(s);
    if (auto* check = qobject_cast<QCheckBox*>(w)) {
        check->setChecked(v != 0);
        return;
    }
    // shown reads the value back after the control has clamped it. For example, a spin box with
    // range 0..100 that is set to 150 shows 100, and that 100 is stored below.
    int shown = v;
    if (auto* spin = qobject_cast<QSpinBox*>(w)) {
        spin->setValue(v);
        shown = spin->value();
    } else if (auto* slider = qobject_cast<QAbstractSlider*>(w)) {
        slider->setValue(v);
        shown = slider->value();
    } else if (auto* combo = qobject_cast<QComboBox*>(w)) {
        combo->setCurrentIndex(v);
        shown = combo->currentIndex();
    }
    // The control already showed its clamped value and so emitted nothing.
    if (shown != f.show(pelkcore->animationSettings))
        storeValue(index, shown);
}

// valuesReloaded runs once, after every field is set, so a subclass can derive states from several
// fields at once.
void AnimationSettingsWindow::updateValues()
{
    for (int i = 0; i < m_fields.size(); ++i)
        reload(i);
    valuesReloaded();
}
