#pragma once

// A key drawn as a small cap: its name in 11-point semibold on a faint rounded
// plate, 17 points high. Decorative: the hint beside it says what the key does.

#include <QString>
#include <QWidget>

class QPainter;

namespace veltrano {

class KeyCap : public QWidget {
    Q_OBJECT
public:
    explicit KeyCap(const QString& text = {}, QWidget* parent = nullptr);

    void setText(const QString& text);
    QString text() const { return m_text; }

    // The cap's size for `text`, and the cap painted into `rect`, for views
    // that paint their hints themselves.
    static QSizeF capSize(const QString& text);
    static void paint(QPainter& painter, const QRectF& rect, const QString& text);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_text;
};

} // namespace veltrano
