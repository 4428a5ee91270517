#pragma once
// The add-block button at the end of a timeline layer.

#include <QPushButton>

class PButton_AddBlock : public QPushButton {
    Q_OBJECT
public:
    explicit PButton_AddBlock(QWidget* parent = nullptr);

    int index = 0; // the layer this button ends

signals:
    void specClicked(int index);

private slots:
    void onClicked(bool checked);
};
