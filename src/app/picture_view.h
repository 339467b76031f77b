#pragma once

#include <QLabel>

namespace ebf {

/// A label that shows its picture as large as its room allows with the
/// picture's shape kept, so a window on a small screen may shrink it (the
/// package still gets the whole picture).
class PictureView : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;
    /// A quarter of the picture's area is the least it is shown at.
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace ebf
