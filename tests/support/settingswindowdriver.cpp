/*
 * Drives the controls of a settings window through simulated input, reads back what they display,
 * and checks which field setters leave values that the settings repair would alter. operate() and
 * shown() pick the control's kind by qobject_cast in a fixed order. Anything not matched as a
 * known kind is typed into by operate() and reads as an empty string in shown().
 */
#include "settingswindowdriver.h"

#include "engine/drawing/animationsettingsjson.h"
#include "previewrig.h"

#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QtTest>

namespace windowdriver {

void operate(QWidget* control, const QString& input)
{
    if (auto* check = qobject_cast<QCheckBox*>(control)) {
        previewtest::click(check);
    } else if (auto* slider = qobject_cast<QAbstractSlider*>(control)) {
        previewtest::slideTo(slider, input.toInt());
    } else if (auto* combo = qobject_cast<QComboBox*>(control)) {
        combo->setFocus();
        const int target = input.toInt();
        // Arrow keys step one item at a time. When a key leaves the index unchanged, as with
        // target 5 in a three-item box stopping at 2, the loop ends instead of repeating forever.
        while (combo->currentIndex() != target) {
            const int before = combo->currentIndex();
            QTest::keyClick(combo, target > before ? Qt::Key_Down : Qt::Key_Up);
            if (combo->currentIndex() == before)
                break;
        }
    } else if (auto* spin = qobject_cast<QAbstractSpinBox*>(control)) {
        previewtest::typeAndFinish(spin, input);
    } else {
        previewtest::typeInto(control, input);
    }
}

QString shown(const QWidget* control)
{
    if (auto* check = qobject_cast<const QCheckBox*>(control))
        return check->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
    if (auto* spin = qobject_cast<const QAbstractSpinBox*>(control))
        return spin->text();
    if (auto* slider = qobject_cast<const QAbstractSlider*>(control))
        return QString::number(slider->value());
    if (auto* combo = qobject_cast<const QComboBox*>(control))
        return QString::number(combo->currentIndex());
    if (auto* edit = qobject_cast<const QLineEdit*>(control))
        return edit->text();
    return QString();
}

QString storeNeedingRepair(const QVector<SettingsField>& fields, const pelk::AnimationSettings& base,
                           const QList<int>& probes)
{
    for (const SettingsField& f : fields) {
        if (!f.store && !f.storeText)
            continue; // shows a value only
        for (int v : probes) {
            pelk::AnimationSettings s = base;
            // store takes the number directly; storeText gets the same number as text, for example
            // 7 as "7".
            if (f.store)
                f.store(s, v);
            else
                f.storeText(s, QString::number(v));
            pelk::AnimationSettings repaired = s;
            AnimationSettingsJson::repair(repaired);
            // Compares the text forms of the repaired and unrepaired copies. The first difference,
            // in field order and then probe order, is the one reported.
            if (AnimationSettingsJson::toText(repaired, 0) != AnimationSettingsJson::toText(s, 0))
                return QStringLiteral("%1 <- %2").arg(f.control).arg(v);
        }
    }
    return QString();
}

} // namespace windowdriver
