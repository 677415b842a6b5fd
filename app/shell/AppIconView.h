#pragma once

// The application's icon (the window icon) at 80 points with its drop shadow:
// black at 0.45, 8 points down, blurred by 16. The view leaves room for the
// shadow around the icon (kShadowRoom on every side); the shadow's faint far
// end below the icon falls outside it. Decorative: it takes no input and is
// not announced.

#include <QIcon>
#include <QImage>
#include <QWidget>

namespace veltrano {

class AppIconView : public QWidget {
    Q_OBJECT
public:
    static constexpr int kSide = 80;
    static constexpr int kShadowRoom = 16;

    explicit AppIconView(QWidget* parent = nullptr);

    // Where the icon itself is drawn.
    QRect iconRect() const { return {kShadowRoom, kShadowRoom, kSide, kSide}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QIcon m_icon;
    QImage m_shadow;
};

} // namespace veltrano
