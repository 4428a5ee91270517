#include "settingswindowdriver.h"

#include "Animations/animationpreviewkinds.h"
#include "pelkcore.h"

#include <QAbstractSlider>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QSpinBox>
#include <QtTest>

namespace windowdriver {

namespace {

void typeOver(QWidget* box, const QString& keys)
{
    box->setFocus();
    if (auto* spin = qobject_cast<QAbstractSpinBox*>(box))
        spin->selectAll();
    else if (auto* edit = qobject_cast<QLineEdit*>(box))
        edit->selectAll();
    if (keys.isEmpty())
        QTest::keyClick(box, Qt::Key_Backspace);
    else
        QTest::keyClicks(box, keys);
}

void slideTo(QAbstractSlider* slider, int target)
{
    slider->setFocus();
    // Page keys for the long way, arrows for the rest.
    while (slider->value() != target) {
        const int before = slider->value();
        const int distance = target - before;
        if (std::abs(distance) >= slider->pageStep())
            QTest::keyClick(slider, distance > 0 ? Qt::Key_PageUp : Qt::Key_PageDown);
        else
            QTest::keyClick(slider, distance > 0 ? Qt::Key_Right : Qt::Key_Left);
        if (slider->value() == before)
            break; // at the end of its range
    }
}

} // namespace

void operate(QWidget* control, const QString& input)
{
    if (auto* check = qobject_cast<QCheckBox*>(control)) {
        QTest::mouseClick(check, Qt::LeftButton, Qt::NoModifier, QPoint(8, check->height() / 2));
    } else if (auto* slider = qobject_cast<QAbstractSlider*>(control)) {
        slideTo(slider, input.toInt());
    } else if (auto* combo = qobject_cast<QComboBox*>(control)) {
        combo->setFocus();
        const int target = input.toInt();
        while (combo->currentIndex() != target) {
            const int before = combo->currentIndex();
            QTest::keyClick(combo, target > before ? Qt::Key_Down : Qt::Key_Up);
            if (combo->currentIndex() == before)
                break;
        }
    } else {
        typeOver(control, input);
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

} // namespace windowdriver

PreviewRig::PreviewRig(PelkCore* core, pelk::VideoAnimationType kind)
    : m_core(core), m_panel(QSize(400, 300))
{
    for (const PreviewKind& k : animationPreviewKinds())
        if (k.kind == kind)
            m_thread = std::make_unique<AnimationPreviewThread>(core, nullptr, AnimationAlgorithms::SamplingFunction(), k);
    Q_ASSERT(m_thread);
    m_core->lbl_AnimationPreview = &m_panel;
    m_thread->startPreview();
}

PreviewRig::~PreviewRig()
{
    m_thread->stop();
    m_thread->wait();
    m_core->lbl_AnimationPreview = nullptr;
}

QImage PreviewRig::nextFrame(int boundMs)
{
    // The frame in progress may hold the old settings; the one after it copies
    // them anew, and is handed over before the third one is counted.
    const int from = m_thread->framesDrawn();
    if (!QTest::qWaitFor([&] { return m_thread->framesDrawn() >= from + 3; }, boundMs))
        return QImage();
    return m_panel.image();
}
