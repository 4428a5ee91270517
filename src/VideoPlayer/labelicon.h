#pragma once
// The icon of a timeline block and the drop target for media-library tiles.

#include <QLabel>

#include <functional>

class QDropEvent;
class QMimeData;

class LabelIcon : public QLabel {
    Q_OBJECT
public:
    explicit LabelIcon(QWidget* parent = nullptr);

    // The text every media-tile drag of this program carries.
    static const QString TileDragText;
    // True when the data carries exactly the tile-drag text.
    static bool isTileDrag(const QMimeData* data);

    // Whether a media tile of this program is being dragged now (the owner checks the
    // model's dragged tile). Unset: never.
    std::function<bool()> tileDragged;

signals:
    void droppedItem(QDropEvent* event);

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    // A drag started inside this process (the toolkit knows its source only then).
    virtual bool fromThisProcess(const QDropEvent* event) const;

private:
    bool acceptable(const QDropEvent* event) const;
};
