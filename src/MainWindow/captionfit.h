#pragma once
// Keeps the captions of a fixed-geometry form readable with the fonts of the machine:
// a label, button, check box or combo box whose text does not fit its width gets a
// smaller font, half a point at a time, down to a floor. Forms laid out for one set
// of fonts otherwise clip their captions with another.

class QWidget;

class CaptionFit {
public:
    // Walks root's children (root included) once; GUI thread.
    static void shrinkToFit(QWidget* root, double minPointSize = 6.0);
    // Whether the widget's caption fits its width with its current font (true for
    // widgets without a caption).
    static bool fits(const QWidget* widget);
};
