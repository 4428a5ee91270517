#pragma once
// One tile of the media library: frame, thumbnail, editable title and duration.

#include <QIcon>
#include <QMainWindow>
#include <QString>

#include <functional>

namespace Ui {
class VideoIconClass;
}

class VideoIconClass : public QMainWindow {
    Q_OBJECT
public:
    VideoIconClass(const QString& videoTitle, const QString& videoPath, QIcon videoIcon, double durationTime,
                   QWidget* parent = nullptr);
    ~VideoIconClass() override;

    QString VideoTitle;
    QString VideoPath;
    QIcon VideoIcon;
    bool isAnimation = false;
    double DurationTime = 0.0;
    int animationVectorIndex = -1;
    int animationListIndex = 0;
    int animType = 0;
    Ui::VideoIconClass* ui = nullptr;

    // Redraws the thumbnail from VideoIcon at the thumbnail's current size.
    void UpdateIcon();
    // Marks a tile whose file is not there; it keeps its path for the next save.
    void markMissing();
    bool isMissing() const { return m_missing; }
    // A thumbnail made when it is needed: on the tile's first paint (a tile scrolled out
    // of sight costs nothing), or when icon() is asked first. A later VideoIcon set
    // through setIcon() replaces it.
    void setPendingIcon(std::function<QIcon()> make);
    bool iconPending() const { return bool(m_makeIcon); }
    // VideoIcon, made first if it is pending.
    const QIcon& icon();
    void setIcon(const QIcon& icon);
    // "mm:ss" from whole seconds; minutes are not wrapped into hours (6000 s gives "100:00").
    static QString formatTime(double seconds);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_missing = false;

private slots:
    // The title is editable in the tile only; the entry keeps its name.
    void on_lbl_Text_textEdited(const QString&);

private:
    std::function<QIcon()> m_makeIcon;
};
