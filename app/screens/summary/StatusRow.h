#pragma once

// One line of the upload card: the symbol in its tint in a frame 20 wide, the
// title (13 semibold) and the detail (12, tertiary), both wrapping rather than
// cut, the title keeping its width first, then a space and the row's small
// button. The texts are painted as plain text; the row is one accessibility
// element of its texts, its button a second.

#include "screens/UploadCard.h"

#include <QWidget>

namespace veltrano {

class CapsuleButton;

class StatusRow : public QWidget {
    Q_OBJECT
public:
    explicit StatusRow(UploadCard::Row row, QWidget* parent = nullptr);

    const UploadCard::Row& row() const { return m_row; }
    CapsuleButton* button() const { return m_button; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void actionTriggered(veltrano::UploadCard::Action action);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Geometry {
        QRectF symbol;
        QRectF title;
        QRectF detail;
        double height = 20;
    };
    Geometry geometry(double width) const;

    UploadCard::Row m_row;
    CapsuleButton* m_button = nullptr;
};

} // namespace veltrano
